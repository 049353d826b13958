// The media engine: device tier, probing, sound decoding and caches, silences, faces, proxies, filters.
export * from './tier';
export * from './input';
export * from './resample';
export * from './soundcache';
export * from './decode';
export * from './guard';
export * from './silences';
export * from './faces';
export * from './proxy';
export * from './filters';
export * from './codecs';

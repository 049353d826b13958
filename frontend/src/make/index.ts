// The one-tap make: prompts and answer readers, music, B-roll, media rights and the twelve steps.
export * from './json';
export * from './prompts';
export * from './decide';
export * from './spelling';
export * from './graphics';
export * from './clips';
export * from './music';
export * from './rights';
export * from './stock';
export * from './broll';
export * from './prefs';
export * from './store';
export * from './pipeline';

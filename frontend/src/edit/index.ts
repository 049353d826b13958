// The edit model: vocabulary, options, picture mix, lessons, transcript, timeline and its operations.
export * from './formats';
export * from './options';
export * from './mix';
export * from './lessons';
export * from './model';
export * from './transcript';
export * from './ranges';
export * from './build';
export * from './broll';
export * from './captions';
export * from './ops';
export * from './cleanup';
export * from './clips';
export * from './words';

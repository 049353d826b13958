// Sound of a project: the mixer, music layers and the other cameras.
export * from './mixer';
export * from './music';
export * from './sync';
export * from './angles';
export * from './tempo';

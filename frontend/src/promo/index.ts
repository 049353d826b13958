// Promos: beats planned from a brief, timed to the voice and the music.
export * from './beats';
export * from './brief';
export * from './timing';
export * from './prompts';
export * from './shots';
export * from './sounds';
export * from './placement';
export * from './card';
export * from './timeline';
export * from './maker';
export * from './change';

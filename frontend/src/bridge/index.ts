// The front end's only way to the native core.
export * from './commands';
export * from './files';
export * from './gallery';
export * from './providers';
export * from './retry';
export * from './runmeta';
export * from './settings';
export * from './store';
export { insideApp, invoke, listen, listenerCount, b64utf8 } from './ipc';
export type { TransportKind } from './transport';
export * from './updates';

// Saving: the export encoder, the save queue, usage counts, interchange files and sharing.
export * from './encoder';
export * from './queue';
export * from './save';
export * from './saving';
export * from './events';
export * from './interchange';
export * from './files';
export * from './summary';
export * from './sharing';
export * from './stores';
export { ExportsPanel } from './ExportsPanel';
export { ShareSheet } from './ShareSheet';
export { FinishSheet } from './FinishSheet';

// Projects, autosave and the problems log.
export * from './projects';
export * from './autosave';
export * from './problems';
export { encodeEnvelope, decodeEnvelope, toDocument, fromDocument, cardOf } from './document';

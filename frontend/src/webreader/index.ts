// The picture analyser: reads pictures and videos in the page when the companion picture
// reader is missing. Loaded on first use.
export { PACK, PACK_MB, packPinned, packReady, getPack } from './pack';
export { readFile, readFiles, thumbName } from './read';
export { readExif } from './exif';
export { readVideoHead } from './videohead';
export { findFaces, faceFingerprint, whatIsIn, modelsForTest } from './models';

// The gallery: index, reading, places and people, for the finder screen.
export * from './types';
export * from './places';
export { normalizeItem, parseTaken, parseIso6709, cleanCamera, isVideoName, VIDEO_EXTENSIONS } from './normalize';
export { loadIndex, saveIndex, forgetIndex, subscribeIndex, currentIndex, replaceItems, INDEX_DOCUMENT } from './store';
export { readGallery, readerKind, probeFile, packWanted, setPackWanted, diffListing, inRange, loadAnalyser, BATCH } from './reading';
export type { ReaderKind, ReadProgress, StopFlag } from './reading';
export { reading, startReading, stopReading, resumeReading, readingRuns, readingDone, timeLeftText, READING_MARKER } from './job';
export type { ReadingState } from './job';
export { thumbUrl, loadThumb } from './thumbs';
export { differenceHash, hashDistance, sharpness, fingerprintItem } from './fingerprint';
export {
  groupFaces, applyReferences, facesLike, babyPairs, mergePeople, pickTaughtFaces, decodePrint, kindThreshold,
  KIND_THRESHOLDS, displayName, FAMILY_ROLES, findPerson,
} from './people';
export { rebuildPeople } from './peopleclient';
export { rememberPerson, confirmPerson, renamePerson, savePerson, mergeInto } from './edits';
export { chooseFolder } from '../bridge/gallery';

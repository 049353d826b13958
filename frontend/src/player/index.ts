// The preview player: sound clock, picture readers, the player itself, its mount for the
// editor, and the recorder of spoken requests.
export { Player, type PlayerOptions, type FrameTiming } from './player';
export { mountPlayer, type PlayerMount, type MountOptions, type CurrentFrame } from './mount';
export { SoundClock, SOUND_DELAY_KEY, soundDelayMs, setSoundDelay, clampDelay, type ClockEnv, type ClockContext } from './clock';
export { enginePictures } from './pictures';
export type { PictureKind } from './reader';
export { liveAddress, pathOfAddress, recordingSources, itemSource, type PlaySource } from './address';
export { recordSpokenRequest, wavOf, type SpokenRequest } from './spoken';

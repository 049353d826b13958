// One picture reader serves one clip at a time: a muted video element kept in step with the
// clock, or WebCodecs frames decoded ahead (frames.ts). The pools see only this interface.
import type { ClipPicture } from '../render/scene';

export type PictureKind = 'elements' | 'frames';

export interface Reader {
  readonly kind: PictureKind;
  // The clip it serves, and the frame number it was last used in.
  clip: string | null;
  used: number;
  // It can give no pictures (an element's error, a file the decoder cannot read).
  readonly failed: boolean;
  // Known once the file's header is read; 0 before.
  readonly duration: number;
  // How long before its clip starts the reader should already run (seconds).
  readonly preroll: number;
  // Pauses and moves to source time `t` (a cue, or a new clip to serve).
  cue(t: number): void;
  // Keeps the reader at source time `t`. `run`: the clock is playing and has moved past its
  // start; `frozen`: the clip holds one picture.
  follow(t: number, run: boolean, frozen: boolean): void;
  // The picture for source time `t` when the reader is settled there, else null. `near` is how
  // far (seconds) a picture may be from `t`; Infinity takes any settled picture.
  picture(t: number, near: number): ClipPicture | null;
  // The last picture it showed for `clip`, if any (what an unsettled reader shows meanwhile).
  held(clip: string): ClipPicture | null;
  pause(): void;
  release(): void;
}

// The hold picture of a reader: at most 540 pixels on the long side.
export const HOLD_LONG = 540;

export function holdSize(w: number, h: number): [number, number] {
  const k = Math.min(1, HOLD_LONG / Math.max(1, w, h));
  return [Math.max(1, Math.round(w * k)), Math.max(1, Math.round(h * k))];
}

// The `beat` of a promo clip: everything the beat renderers draw from.
import type { SpokenWord } from '../graphics/spoken';
import type { DeviceKind } from './beats';
import type { ShotClock, ShotView, StepLabel } from './shots';

export type BeatCardKind = 'face' | 'shot' | 'device' | 'before' | 'after' | 'open' | 'quote' | 'typing' | 'endcard' | 'title' | 'beforeafter';

export interface CardTheme {
  bg: string;
  glow: string;
}

export interface BeatCard {
  kind: BeatCardKind;
  words?: string;
  // A line of small text under the words (typing and end cards).
  sub?: string;
  eye?: { x: number; y: number; w: number };
  seed?: number;
  pulses?: number[];
  stage?: string;
  theme?: CardTheme;
  device?: DeviceKind;
  taps?: { t: number; x: number; y: number; hold?: number }[];
  view?: ShotView;
  enter?: 'expand';
  focus?: { x: number; y: number };
  tap?: number;
  clock?: ShotClock;
  items?: { w: string; t: number }[];
  spoken?: SpokenWord[];
  type?: string;
  steps?: StepLabel[];
  run?: { at: number[]; seed: number[]; taps: { t: number; x: number; y: number }[][]; words: boolean[] };
  runT?: number;
  xin?: number;
  xout?: number;
}

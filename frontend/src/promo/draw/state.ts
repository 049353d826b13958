// What the beat renderers show at a moment, apart from the drawing: fades, pulses, the clock's
// face, the end card's parts and the before-and-after divider.
import { backOut, clamp01, easeOutCubic } from '../../graphics/ease';
import type { BeatCard } from '../card';

export const PROMO = {
  bg: '#101117',
  bg2: '#171821',
  panel: '#202027',
  accent: '#c0fc48',
  ink: '#f4f4f5',
  muted: '#a1a1aa',
  body: '#1d1e23',
  edge: '#3a3b43',
  green: '#22c55e',
  red: '#ef4444',
} as const;

const smooth = (x: number) => {
  const c = clamp01(x);
  return c * c * (3 - 2 * c);
};

// A card fades out over its last 0.12 s (or its xout) and in over its xin.
export function cardAlpha(u: number, len: number, card: Pick<BeatCard, 'xin' | 'xout'>): number {
  const out = clamp01((len - u) / (card.xout || 0.12));
  const inn = card.xin ? easeOutCubic(u / card.xin) : 1;
  return Math.min(out, inn);
}

// How hard the music's last beat still glows.
export function pulseStrength(u: number, pulses: number[] | undefined): number {
  let p = 0;
  for (const at of pulses ?? []) if (at <= u) p = Math.max(p, Math.exp(-6 * (u - at)));
  return p;
}

export function clockText(secs: number): string {
  const s = Math.max(0, Math.floor(secs));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const ss = String(s % 60).padStart(2, '0');
  return h ? `${h}:${String(m).padStart(2, '0')}:${ss}` : `${m}:${ss}`;
}

export interface ClockFace {
  text: string;
  // Share of the ring drawn, 0..1.
  arc: number;
  arcColour: string;
  numberColour: string;
  // Share of the strike line drawn through the number.
  strike: number;
  pop: number;
}

export function clockFace(clock: NonNullable<BeatCard['clock']>, u: number): ClockFace {
  const pop = backOut(u / 0.3);
  if (clock.strike !== undefined) {
    const s = clamp01((u - clock.strike) / 0.25);
    const grey = u >= clock.strike;
    return { text: clockText(clock.to), arc: 1, arcColour: grey ? '#8a8a8a' : PROMO.accent, numberColour: grey ? '#8a8a8a' : PROMO.ink, strike: s, pop };
  }
  const [a, b] = clock.roll ?? [0, 0];
  const e = clamp01((u - a) / Math.max(0.2, b - a));
  const value = clock.from + (clock.to - clock.from) * (1 - (1 - e) * (1 - e));
  const done = e >= 1;
  const arc = done ? Math.min(1, clock.to / 60) : (value % 60) / 60;
  return { text: clockText(value), arc, arcColour: done ? PROMO.green : PROMO.accent, numberColour: done ? PROMO.green : PROMO.ink, strike: 0, pop };
}

export const PRODUCT = 'Snipora';

// The end card's search pill: letters typed so far and the arrow button's radius (share of the
// pill's height).
export function endCardPill(u: number): { rise: number; letters: number; typing: boolean; caret: boolean; button: number } {
  const rise = u < 0.55 ? 0 : easeOutCubic((u - 0.55) / 0.35);
  const letters = u < 0.75 ? 0 : Math.min(PRODUCT.length, Math.floor((u - 0.75) / 0.07) + 1);
  const typing = letters > 0 && letters < PRODUCT.length;
  const caret = typing || (letters === PRODUCT.length && Math.floor(u * 2 * 2.2) % 2 === 0);
  const button = letters === PRODUCT.length && u >= 1.24 ? 0.36 * Math.max(0, backOut((u - 1.24) / 0.3)) : 0;
  return { rise, letters, typing, caret, button };
}

// Where the before-and-after divider stands, as a share of the width.
export function wipeAt(u: number, len: number): number {
  const p = u / Math.max(0.1, len);
  if (p <= 0.12) return 0.94;
  if (p <= 0.5) return 0.94 + (0.06 - 0.94) * smooth((p - 0.12) / 0.38);
  if (p <= 0.72) return 0.06 + (0.5 - 0.06) * smooth((p - 0.5) / 0.22);
  return 0.5;
}

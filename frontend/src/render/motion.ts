// Per-layer motion state and the rules of clip motions and transitions (no drawing here).
import type { TimelineClip, TimelineTrack } from '../edit/model';
import { clamp, easeInCubic, easeOutCubic, smoothstep } from './ease';

export interface LayerMotion {
  dx: number;
  dy: number;
  s: number;
  rot: number;
  alpha: number;
  smear: number;
  smearX: number;
  smearY: number;
  clipL: number;
  clipR: number;
  colour: string;
  colourA: number;
  kb: number;
  inv: number;
}

export function newMotion(): LayerMotion {
  return { dx: 0, dy: 0, s: 1, rot: 0, alpha: 1, smear: 0, smearX: 0, smearY: 0, clipL: 0, clipR: 1, colour: '#000000', colourA: 0, kb: 1, inv: 0 };
}

export function resetMotion(m: LayerMotion): LayerMotion {
  m.dx = 0;
  m.dy = 0;
  m.s = 1;
  m.rot = 0;
  m.alpha = 1;
  m.smear = 0;
  m.smearX = 0;
  m.smearY = 0;
  m.clipL = 0;
  m.clipR = 1;
  m.colour = '#000000';
  m.colourA = 0;
  m.kb = 1;
  m.inv = 0;
  return m;
}

function wash(m: LayerMotion, colour: string, strength: number): void {
  if (strength > m.colourA) {
    m.colour = colour;
    m.colourA = strength;
  }
}

export const OVERLAY_TRANSITIONS: { id: string; label: string }[] = [
  { id: 'none', label: 'None' },
  { id: 'fade', label: 'Fade' },
  { id: 'dissolve', label: 'Cross-dissolve' },
  { id: 'slide-left', label: 'Slide' },
  { id: 'slide-up', label: 'Rise' },
  { id: 'zoom', label: 'Zoom' },
  { id: 'wipe', label: 'Wipe' },
  { id: 'spin', label: 'Spin' },
  { id: 'whip', label: 'Whip' },
  { id: 'dip-black', label: 'Dip to black' },
  { id: 'dip-white', label: 'Dip to white' },
  { id: 'zoomthrough', label: 'Zoom through' },
  { id: 'stack', label: 'Photo drop' },
  { id: 'invert', label: 'Flip to negative' },
];

export const CUT_TRANSITIONS: { id: string; label: string }[] = [
  { id: 'none', label: 'Straight cut' },
  { id: 'dissolve', label: 'Cross-dissolve' },
  { id: 'slide-left', label: 'Push left' },
  { id: 'slide-up', label: 'Push up' },
  { id: 'dip-black', label: 'Dip to black' },
  { id: 'dip-white', label: 'Dip to white' },
  { id: 'zoom', label: 'Zoom punch' },
  { id: 'whip', label: 'Whip' },
  { id: 'wipe', label: 'Wipe' },
  { id: 'spin', label: 'Spin' },
  { id: 'zoomthrough', label: 'Zoom through' },
  { id: 'stack', label: 'Photo drop' },
  { id: 'invert', label: 'Flip to negative' },
];

export const CLIP_MOTIONS: { id: string; label: string }[] = [
  { id: 'none', label: 'Still' },
  { id: 'kenburns', label: 'Slow zoom' },
  { id: 'pop', label: 'Pop in' },
  { id: 'float', label: 'Float' },
];

export const BLEND_MODES: { id: string; label: string }[] = [
  { id: 'normal', label: 'Normal' },
  { id: 'screen', label: 'Brighten' },
  { id: 'multiply', label: 'Darken' },
  { id: 'overlay', label: 'Mix' },
];

const tDurOf = (c: TimelineClip) => {
  const v = c.fx?.tDur;
  return typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : 0.4;
};
const idOf = (v: unknown): string | undefined => (typeof v === 'string' ? v : undefined);

// The clip's own motion, d seconds after its start.
export function applyClipMotion(m: LayerMotion, clip: TimelineClip, d: number, H: number): void {
  const anim = clip.fx?.anim;
  if (anim === 'kenburns') m.kb *= 1 + 0.12 * clamp(d / Math.max(0.1, clip.dur), 0, 1);
  else if (anim === 'pop') {
    const u = clamp(d / 0.4, 0, 1) - 1;
    m.s *= 0.55 + 0.45 * (1 + 2.7 * u * u * u + 1.7 * u * u);
    m.alpha *= Math.min(1, d / 0.08);
  } else if (anim === 'float') {
    m.dy += Math.sin(1.7 * d) * 0.012 * H;
    m.rot += 1.4 * Math.sin(1.1 * d + 0.6);
  }
}

function overlaySide(m: LayerMotion, id: string, x: number, dir: 1 | -1, W: number, H: number): void {
  const o = easeOutCubic(x);
  const s = 1 - o;
  switch (id) {
    case 'fade':
    case 'dissolve':
      m.alpha *= o;
      break;
    case 'slide-left':
      m.dx += dir * s * W;
      break;
    case 'slide-up':
      m.dy += dir * s * H;
      break;
    case 'zoom':
      m.s *= dir > 0 ? 0.55 + 0.45 * o : 1 + 0.6 * s;
      m.alpha *= o;
      break;
    case 'spin':
      m.rot += dir * s * -200;
      m.s *= Math.max(0.01, o);
      break;
    case 'whip':
      m.dx += dir * s * W * 0.9;
      m.smear = Math.max(m.smear, s);
      m.smearX = dir * W * 0.12;
      m.alpha *= Math.min(1, 2.5 * o);
      break;
    case 'wipe':
      if (dir > 0) m.clipR = Math.min(m.clipR, o);
      else m.clipL = Math.max(m.clipL, s);
      break;
    case 'zoomthrough':
      m.s *= dir > 0 ? 1 + 3 * s : 1 + 6 * s;
      m.alpha *= Math.min(1, 2 * o);
      break;
    case 'stack':
      if (dir > 0) {
        m.s *= 1 + 0.12 * s;
        m.rot += -5 * s;
        m.alpha *= Math.min(1, 3 * o);
      } else {
        m.dy += 0.12 * s * H;
        m.rot += 4 * s;
        m.alpha *= o;
      }
      break;
    case 'invert':
      if (x < 0.5) m.inv = 1;
      break;
    case 'dip-black':
    case 'dip-white':
      wash(m, id === 'dip-black' ? '#000000' : '#ffffff', 1 - Math.abs(2 * x - 1));
      if (x < 0.5) m.alpha = 0;
      break;
  }
}

function applyFlash(m: LayerMotion, clip: TimelineClip, d: number): void {
  if (clip.fx?.flash && d >= 0 && d < 0.3) wash(m, '#ffffff', Math.pow(1 - d / 0.3, 2));
}

// Entrance and exit of an overlay (or, with defaultFades false, of a text card).
export function applyOverlayTransitions(m: LayerMotion, clip: TimelineClip, t: number, W: number, H: number, defaultFades = true): void {
  const fx = clip.fx;
  const L = Math.max(0.05, Math.min(typeof fx?.tDur === 'number' ? fx.tDur : 0.4, clip.dur / 2));
  const d = t - clip.at;
  const r = clip.at + clip.dur - t;
  const inT = idOf(fx?.inT);
  const outT = idOf(fx?.outT);
  if (d < L && inT) overlaySide(m, inT, d / L, 1, W, H);
  if (r < L && outT) overlaySide(m, outT, r / L, -1, W, H);
  if (defaultFades) {
    if (fx?.inT === undefined) m.alpha *= clamp(d / 0.15, 0, 1);
    if (fx?.outT === undefined) m.alpha *= clamp(r / 0.15, 0, 1);
  }
  applyFlash(m, clip, d);
}

const OVERLAPPING = new Set(['dissolve', 'slide-left', 'slide-up']);

function cutSide(m: LayerMotion, id: string, x: number, dir: 1 | -1, W: number): void {
  const o = easeInCubic(x);
  const incoming = dir > 0;
  switch (id) {
    case 'dip-black':
    case 'fade':
      wash(m, '#000000', Math.min(1, 1.05 * x));
      break;
    case 'dip-white':
      wash(m, '#ffffff', Math.min(1, 1.05 * x));
      break;
    case 'zoom':
      m.s *= 1 + 0.38 * o;
      m.smear = Math.max(m.smear, 0.5 * o);
      m.smearX = 0;
      m.smearY = 0;
      break;
    case 'whip':
      m.dx += dir * o * W * 0.32;
      m.smear = Math.max(m.smear, Math.min(1, 1.3 * x));
      m.smearX = -0.16 * W;
      break;
    case 'spin':
      m.rot += -dir * o * 25;
      m.s *= 1 + 0.45 * o;
      m.smear = Math.max(m.smear, 0.4 * o);
      break;
    case 'zoomthrough':
      m.s *= incoming ? 1 + 2.2 * o : 1 + 7 * o;
      m.smear = Math.max(m.smear, 0.7 * o);
      m.smearX = 0;
      m.smearY = 0;
      break;
    case 'stack':
      if (incoming) {
        m.s *= 1 + 0.1 * o;
        m.rot += -4 * o;
      }
      break;
    case 'invert':
      if ((incoming && x > 0.35) || (!incoming && x > 0.85)) m.inv = 1;
      break;
    case 'wipe':
      if (incoming) m.clipL = Math.max(m.clipL, easeOutCubic(x));
      else m.clipR = Math.min(m.clipR, 1 - easeOutCubic(x));
      break;
  }
}

// A transition id as drawn at a cut: the overlapping kinds are left to the overlap when a neighbour exists.
function cutId(id: string | undefined, neighbour: boolean): string {
  if (!id || id === 'none') return 'none';
  if (OVERLAPPING.has(id)) return neighbour ? 'none' : id === 'dissolve' ? 'fade' : 'none';
  return id;
}

const setId = (v: unknown) => (typeof v === 'string' && v !== 'none' ? v : undefined);

// The cut transitions of main clip i at time t (already clamped into the clip).
export function applyCutTransitions(m: LayerMotion, clips: TimelineClip[], i: number, t: number, W: number): void {
  const c = clips[i];
  if (!c) return;
  const prev = clips[i - 1];
  const next = clips[i + 1];
  const ownIn = setId(c.fx?.inT);
  const inSrc = ownIn ? c : prev ?? null;
  const inId = cutId(ownIn ?? setId(prev?.fx?.outT), !!prev);
  const nextIn = next ? setId(next.fx?.inT) : undefined;
  const outSrc = nextIn ? next! : c;
  const outId = cutId(nextIn ?? setId(c.fx?.outT), !!next);
  const elapsed = t - c.at;
  const left = c.at + c.dur - t;
  if (inId !== 'none' && inSrc) {
    const n = Math.min(prev ? tDurOf(inSrc) / 2 : tDurOf(inSrc), c.dur / 2);
    if (elapsed < n) cutSide(m, inId, 1 - elapsed / n, 1, W);
  }
  if (outId !== 'none' && outSrc) {
    const n = Math.min(next ? tDurOf(outSrc) / 2 : tDurOf(outSrc), c.dur / 2);
    if (left < n) cutSide(m, outId, 1 - left / n, -1, W);
  }
  applyFlash(m, c, elapsed);
}

export interface Overlap {
  a: TimelineClip;
  b: TimelineClip;
  p: number;
  id: string;
  h: number;
}

// The half-length of the overlap between main clips i and i + 1 (0 when none is made).
export function overlapHalf(clips: TimelineClip[], i: number, srcDur: number): { h: number; id: string } {
  const a = clips[i];
  const b = clips[i + 1];
  if (!a || !b) return { h: 0, id: 'none' };
  const bIn = idOf(b.fx?.inT);
  const id = bIn ?? idOf(a.fx?.outT) ?? 'none';
  if (!OVERLAPPING.has(id)) return { h: 0, id };
  const tDur = tDurOf(bIn !== undefined ? b : a);
  let h = Math.min(tDur / 2, a.dur / 2, b.dur / 2);
  if (srcDur > 0 && Number.isFinite(srcDur)) h = Math.min(h, srcDur - ((a.in ?? 0) + a.dur), b.in ?? 0);
  if (!(2 * h >= 0.04)) return { h: 0, id };
  return { h, id };
}

export function overlapAt(track: TimelineTrack, t: number, srcDur: number): Overlap | null {
  const clips = track.clips;
  for (let i = 0; i + 1 < clips.length; i++) {
    const b = clips[i + 1];
    if (Math.abs(b.at - t) > 2) continue;
    const { h, id } = overlapHalf(clips, i, srcDur);
    if (h <= 0) continue;
    if (t >= b.at - h && t < b.at + h) return { a: clips[i], b, p: (t - (b.at - h)) / (2 * h), id, h };
  }
  return null;
}

export function clipWindow(track: TimelineTrack, i: number, srcDur: number): [number, number] {
  const c = track.clips[i];
  if (!c) return [0, 0];
  const before = i > 0 ? overlapHalf(track.clips, i - 1, srcDur).h : 0;
  const after = overlapHalf(track.clips, i, srcDur).h;
  return [c.at - before, c.at + c.dur + after];
}

// The overlap's share of the motion of one side.
export function applyOverlap(m: LayerMotion, ov: Overlap, incoming: boolean, W: number, H: number): void {
  const o = smoothstep(ov.p);
  if (ov.id === 'dissolve') {
    if (incoming) m.alpha *= o;
    return;
  }
  const horizontal = ov.id === 'slide-left';
  const shift = incoming ? 1 - o : -o;
  if (horizontal) m.dx += shift * W;
  else m.dy += shift * H;
  m.smear = Math.max(m.smear, Math.sin(Math.PI * o) * 0.5);
  if (horizontal) {
    m.smearX = -0.06 * W;
    m.smearY = 0;
  } else {
    m.smearX = 0;
    m.smearY = -0.06 * H;
  }
}

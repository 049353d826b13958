// The stages a moment is drawn on: palettes, the seeded variant of the three lit stages, the
// layer each stage paints once, and its drift with the camera.
import { sha256 } from '@noble/hashes/sha2.js';
import { Context, Surface, rawContext } from '../cairo';
import { PyDict, isNone, pyfunc, setProp, toList } from '../py';
import { Random } from '../pyrandom';
import type { PyModule } from '../pymodules';
import { linear, radial, setc, shiftHls, tone } from './basics';

const KEYS = ['top', 'bottom', 'glow', 'accent', 'hot', 'cool', 'ink', 'dark', 'alert', 'lum'] as const;
type Pal = Record<string, string | number>;

const row = (vals: (string | number | null)[]): Pal => {
  const p: Pal = Object.create(null);
  KEYS.forEach((k, i) => {
    if (vals[i] !== null) p[k] = vals[i] as string | number;
  });
  return p;
};

export const STAGES = new Map<string, Pal>([
  ['lab', row(['#0e6a68', '#0a4f55', '#6fe6c6', '#ffd84d', '#ffb84a', '#7fe8d6', '#f6fbf7', '#032a2e', '#ff6b57', 0.26])],
  ['deep', row(['#2a7a73', '#030c0e', '#8fe3cf', '#ffd84d', '#ffb84a', '#7fe8d6', '#eef8f3', '#020a0b', '#ff6b57', 0.12])],
  ['night', row(['#241638', '#07040f', '#6a3f9a', '#ffd84d', '#ffb84a', '#6fe3d2', '#f6f1fb', '#040208', '#ff6b57', 0.09])],
  ['ocean', row(['#21414f', '#44808a', '#b9dcd4', '#ecb65a', null, '#a8d8d2', '#f3f1e7', '#11242d', null, null])],
  ['violet', row(['#3d2f4e', '#77618b', '#dccbe0', '#ecc06a', null, '#a9cfd3', '#f6f1ee', '#201829', null, null])],
  ['forest', row(['#26432f', '#5b8a5c', '#d7e2b4', '#f0c85f', null, '#c0ddd0', '#f5f3e4', '#13261b', null, null])],
  ['ember', row(['#6d3023', '#bf6f43', '#f3d5a6', '#f8e09c', null, '#a6cdc8', '#fcf3e4', '#3b1811', null, null])],
  ['rose', row(['#58283c', '#a85f70', '#ecc8c5', '#f3d48e', null, '#a8ced1', '#fcf1ee', '#2f1421', null, null])],
  ['dusk', row(['#252f50', '#506394', '#c0cbe6', '#ecb964', null, '#a4d5c9', '#f2f1f2', '#13182c', null, null])],
  ['slate', row(['#262b31', '#525961', '#c6ccd0', '#e9b55b', null, '#9fc8ce', '#f2f0e9', '#121518', null, null])],
  ['sand', row(['#9a8055', '#dcc392', '#fbefd2', '#b3472b', null, '#2f6670', '#2a2118', '#4b3a22', null, null])],
]);
const LIT = new Set(['lab', 'deep', 'night']);

export const PATTERNS = ['hex', 'dots', 'hatch', 'contour', 'ticks', 'plain'];
const HOT = ['#ffb84a', '#ff9f5a', '#ffc65c', '#ff8a6a', '#ffad6b'];
const GOLD = ['#ffd84d', '#ffe27a', '#ffcf6b', '#fff0a8', '#ffd0a0'];
const NIGHT_INKS = ['#2a1a42', '#10303a', '#1d2250', '#2f1a2c', '#16301f'];
const CORNERS: [number, number][] = [[0.97, 0], [0.03, 0], [0.97, 1], [0.5, 0], [0.03, 0.96]];

export interface Variant {
  hue: number;
  light: number;
  pattern: string;
  corner: [number, number];
  tilt: number;
  ink: string;
  spin: number;
  pal: Pal;
}

// UTF-8 by hand: the sealed worker has no TextEncoder.
function utf8(text: string): Uint8Array {
  const out: number[] = [];
  for (const ch of text) {
    const cp = ch.codePointAt(0)!;
    if (cp < 0x80) out.push(cp);
    else if (cp < 0x800) out.push(0xc0 | (cp >> 6), 0x80 | (cp & 63));
    else if (cp < 0x10000) out.push(0xe0 | (cp >> 12), 0x80 | ((cp >> 6) & 63), 0x80 | (cp & 63));
    else out.push(0xf0 | (cp >> 18), 0x80 | ((cp >> 12) & 63), 0x80 | ((cp >> 6) & 63), 0x80 | (cp & 63));
  }
  return Uint8Array.from(out);
}

// The 48-bit seed of a lit stage: the first 12 hex digits of SHA-256("<scene id>|<seed>").
export function stageSeed(sceneId: string, seed: unknown): number {
  const d = sha256(utf8(`${sceneId}|${String(seed)}`));
  let n = 0;
  for (let i = 0; i < 6; i++) n = n * 256 + d[i];
  return n;
}

// The palette and variant of a stage; muted stages keep their palette as it stands.
export function stageVariant(name: string, sceneId: string, seed: unknown, pattern: string): Variant {
  const base = STAGES.get(name) ?? STAGES.get('ocean')!;
  const pal: Pal = Object.assign(Object.create(null), base);
  if (!LIT.has(name)) return { hue: 0, light: 0, pattern, corner: [0.5, 0.45], tilt: 0, ink: '', spin: 0, pal };
  const r = new Random(stageSeed(sceneId, seed));
  const hueLab = r.uniform(-24, 12);
  const hueDeep = r.uniform(-18, 10);
  const light = r.uniform(-0.03, 0.04);
  const pat = String(r.choice(name === 'lab' ? PATTERNS : ['hex', 'dots', 'plain', 'contour']));
  const corner = r.choice(CORNERS) as [number, number];
  const tilt = r.uniform(-0.5, 0.5);
  const ink = String(r.choice(NIGHT_INKS));
  const spin = r.uniform(0, 6.28);
  const hue = name === 'lab' ? hueLab : name === 'deep' ? hueDeep : 0;
  for (const k of ['top', 'bottom', 'glow', 'dark', 'cool']) pal[k] = shiftHls(String(pal[k]), hue, k === 'dark' || k === 'bottom' ? 0 : light);
  pal.hot = String(r.choice(HOT));
  pal.accent = String(r.choice(GOLD));
  if (name === 'night') {
    pal.top = ink;
    pal.glow = tone(ink, 0.14, 0.1);
  }
  return { hue, light, pattern: pat, corner, tilt, ink, spin, pal };
}

const LITTLE = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;

// Fills RGBA bytes with pixel noise: each pixel black or white with alpha random² x 255 x a,
// two draws of xorshift32 per pixel. A stage layer has millions of pixels, so this is one pass
// of whole-pixel stores with the generator inlined; the state is kept as a signed 32-bit
// integer, which the engine keeps in a register.
export function grainPixels(data: Uint8ClampedArray, seed: number, a: number): void {
  const px = new Uint32Array(data.buffer, data.byteOffset, data.length >> 2);
  const n = px.length, unit = 1 / 4294967296;
  let x = Math.imul(seed >>> 0, 2654435761) | 0 || 1;
  for (let i = 0; i < n; i++) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    const white = x < 0;
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    const r = (x >>> 0) * unit;
    // rounds as Math.round does on these small non-negative values, at half its cost here
    const al = (r * r * 255 * a + 0.5) | 0;
    px[i] = LITTLE ? (al << 24) | (white ? 0xffffff : 0) : (white ? 0xffffff00 : 0) | al;
  }
}

// A layer of that noise at scale 1.
export function grainLayer(w: number, h: number, seed: number, a: number): Surface {
  const s = new Surface(w, h, 1);
  const g = rawContext(new Context(s));
  const img = g.createImageData(Math.max(1, Math.ceil(w)), Math.max(1, Math.ceil(h)));
  grainPixels(img.data, seed, a);
  g.putImageData(img, 0, 0);
  return s;
}

function fillGlow(c: Context, x: number, y: number, r: number, col: string, a: number, mid?: [number, number]) {
  const stops: unknown[] = [[0, col, a]];
  if (mid) stops.push([mid[0], col, mid[1]]);
  stops.push([1, col, 0]);
  c.set_source(radial(x, y, 0, x, y, r, stops));
  c.paint();
}

function vignette(c: Context, w: number, h: number, col: string, r0: number, r1: number, a: number) {
  c.set_source(radial(w / 2, h / 2, r0, w / 2, h / 2, r1, [[0, col, 0], [1, col, a]]));
  c.paint();
}

function drawPattern(c: Context, kind: string, w: number, h: number, lx: number, ly: number, v: Variant, col: string, strength: number, unit: number) {
  if (kind === 'plain') return;
  const cell = Math.min(w, h) / 1.24 / 9;
  const R = Math.max(w, h);
  const k = 0.06 / (R / 2) ** 2;
  // A slight barrel distortion about the layer's middle gives the pattern a lens's depth.
  const warp = (x: number, y: number): [number, number] => {
    const dx = x - w / 2, dy = y - h / 2;
    const f = 1 + k * (dx * dx + dy * dy);
    return [w / 2 + dx * f, h / 2 + dy * f];
  };
  c.save();
  c.set_line_width(1.7 * Math.max(1, unit));
  const line = (pts: [number, number][], a: number) => {
    c.new_path();
    pts.forEach(([x, y], i) => (i ? c.line_to(...warp(x, y)) : c.move_to(...warp(x, y))));
    setc(c, col, a * strength);
    c.stroke();
  };
  if (kind === 'hex') {
    const dx = cell * Math.sqrt(3), dy = cell * 1.5;
    let n = 0;
    for (let j = -1; j * dy < h + cell; j++)
      for (let i = -1; i * dx < w + cell; i++) {
        const cx = i * dx + (j % 2 ? dx / 2 : 0), cy = j * dy;
        const pts: [number, number][] = [];
        for (let q = 0; q <= 6; q++) pts.push([cx + cell * Math.cos(Math.PI / 6 + (q * Math.PI) / 3), cy + cell * Math.sin(Math.PI / 6 + (q * Math.PI) / 3)]);
        line(pts, n++ % 5 === 0 ? 0.13 : 0.075);
      }
  } else if (kind === 'dots') {
    const gap = 0.62 * cell;
    let n = 0;
    for (let y = 0; y < h; y += gap)
      for (let x = 0; x < w; x += gap) {
        const big = n++ % 4 === 0;
        const [px, py] = warp(x, y);
        c.new_path();
        c.arc(px, py, (big ? 2.6 : 1.8) * Math.max(1, unit), 0, 2 * Math.PI);
        setc(c, col, (big ? 0.2 : 0.11) * strength);
        c.fill();
      }
  } else if (kind === 'hatch') {
    const gap = 0.9 * cell, slant = Math.tan(v.tilt) * h;
    let n = 0;
    for (let x = -Math.abs(slant) - gap; x < w + Math.abs(slant) + gap; x += gap) line([[x, 0], [x + slant, h]], n++ % 4 === 0 ? 0.055 : 0.026);
  } else if (kind === 'contour') {
    const r = new Random(Math.trunc(v.spin * 1000));
    const phases = [0, 0, 0].map(() => r.uniform(0, 6.28));
    for (let i = 1; i <= 12; i++) {
      const rad = 0.085 * R * i;
      const pts: [number, number][] = [];
      for (let q = 0; q <= 96; q++) {
        const a = (q / 96) * 2 * Math.PI;
        const wob = 1 + 0.05 * Math.sin(3 * a + phases[0] + i) + 0.03 * Math.sin(5 * a + phases[1]) + 0.02 * Math.sin(7 * a + phases[2] - i);
        pts.push([lx + Math.cos(a) * rad * wob, ly + Math.sin(a) * rad * wob]);
      }
      line(pts, i % 3 === 0 ? 0.11 : 0.055);
    }
  } else if (kind === 'ticks') {
    const gap = 0.9 * cell, arm = 0.09 * cell;
    for (let y = gap / 2; y < h; y += gap)
      for (let x = gap / 2; x < w; x += gap) {
        line([[x - arm, y], [x + arm, y]], 0.13);
        line([[x, y - arm], [x, y + arm]], 0.13);
      }
  } else if (kind === 'rings') {
    for (let i = 1; i <= 8; i++) {
      c.new_path();
      c.arc(lx, ly, 0.105 * R * i, 0, 2 * Math.PI);
      setc(c, col, i % 2 ? 0.028 : 0.016);
      c.set_line_width((i % 2 ? 1.6 : 1) * Math.max(1, unit));
      c.stroke();
    }
  } else if (kind === 'grid') {
    const gap = cell;
    for (let y = gap / 2; y < h; y += gap)
      for (let x = gap / 2; x < w; x += gap) {
        c.new_path();
        c.arc(x, y, 1.6 * Math.max(1, unit), 0, 2 * Math.PI);
        setc(c, col, 0.07);
        c.fill();
      }
  }
  c.restore();
}

interface Mote {
  x: number;
  y: number;
  size: number;
  depth: number;
  phase: number;
}

export interface StageState {
  name: string;
  kind: string | null;
  variant: Variant;
  layer: Surface;
  lw: number;
  lh: number;
  motes: Mote[];
  shafts: [number, number, number, number][];
}

// Draws the stage's layer, 12 % larger than the frame on every side.
export function makeStage(kit: PyModule, explain: PyModule, nameArg: unknown, lightArg: unknown, seedArg: unknown, patternArg: unknown): StageState {
  const W = Number(kit.W), H = Number(kit.H), scale = Number(kit.SCALE) || 1;
  const name = STAGES.has(String(nameArg)) ? String(nameArg) : 'ocean';
  const seed = isNone(seedArg) ? 3 : seedArg;
  const v = stageVariant(name, String(kit.SCENE_ID ?? ''), seed, isNone(patternArg) ? 'rings' : String(patternArg));
  const kind = LIT.has(name) ? name : null;
  const pal = v.pal;
  setProp(explain, '_shade', pal.dark);
  setProp(explain, '_stage_kind', kind);
  const lw = W * 1.24, lh = H * 1.24;
  const layer = new Surface(lw, lh, scale);
  const c = new Context(layer);
  const light = kind ? v.corner : (toList(isNone(lightArg) ? [0.5, 0.45] : lightArg).map(Number) as [number, number]);
  const lx = ((0.12 + light[0]) / 1.24) * lw, ly = ((0.12 + light[1]) / 1.24) * lh;
  const R = Math.max(lw, lh), S = Math.min(lw, lh);
  const unit = Math.min(W, H) / 1080;
  const dark = String(pal.dark);
  const sh = (h: string) => shiftHls(h, v.hue, v.light);
  if (name === 'lab') {
    c.set_source(linear(0, lh, lw, 0, [[0, sh('#094a50')], [0.5, sh('#0d6366')], [1, sh('#16807a')]]));
    c.paint();
    const [cx, cy] = [v.corner[0] < 0.5 ? 0 : v.corner[0] > 0.5 ? lw : lw / 2, v.corner[1] < 0.5 ? 0 : lh];
    fillGlow(c, cx, cy, 0.72 * R, String(pal.glow), 0.42);
    fillGlow(c, lx, ly, 0.55 * R, sh('#2fb59e'), 0.1);
    fillGlow(c, lw - cx, lh - cy, 0.5 * R, sh('#03343a'), 0.18);
    drawPattern(c, v.pattern, lw, lh, lx, ly, v, '#d8fff0', 1, unit);
  } else if (name === 'deep') {
    c.set_source(linear(lw * 0.45, 0, lw * 0.55, lh, [[0, sh('#2a7a73')], [0.22, sh('#17554f')], [0.5, sh('#0d3a3c')], [0.8, sh('#06191c')], [1, sh('#030c0e')]]));
    c.paint();
    fillGlow(c, lx, ly, 0.55 * R, String(pal.glow), 0.3, [0.5, 0.09]);
    drawPattern(c, v.pattern, lw, lh, lx, ly, v, '#d8fff0', 0.7, unit);
  } else if (name === 'night') {
    const ink = v.ink;
    c.set_source(radial(lx, 0.9 * ly, 0, lx, 0.9 * ly, 0.78 * R, [[0, ink], [0.45, tone(ink, -0.07)], [1, tone(tone(ink, -0.16), 0, -0.3)]]));
    c.paint();
    drawPattern(c, v.pattern, lw, lh, lx, ly, v, '#cdb3ff', 0.5, unit);
  } else {
    c.set_source(linear(0, 0, 0, lh, [[0, String(pal.top)], [1, String(pal.bottom)]]));
    c.paint();
    const L = Math.max(W, H);
    fillGlow(c, lx, ly, 0.66 * L, String(pal.glow), 0.42);
    fillGlow(c, 0, lh, 0.5 * L, String(pal.cool), 0.07);
    fillGlow(c, lw, 0, 0.45 * L, String(pal.top), 0.5);
    drawPattern(c, v.pattern, lw, lh, lx, ly, v, String(pal.ink), 1, unit);
    // a faint band of light through the light, turned a little
    c.save();
    c.translate(lx, ly);
    c.rotate(-0.5);
    c.set_source(linear(0, -0.12 * L, 0, 0.12 * L, [[0, String(pal.glow), 0], [0.5, String(pal.glow), 0.06], [1, String(pal.glow), 0]]));
    c.rectangle(-R, -0.12 * L, 2 * R, 0.24 * L);
    c.fill();
    c.restore();
  }
  vignette(c, lw, lh, dark, 0.34 * S, 0.72 * R, kind === 'lab' ? 0.14 : kind ? 0.5 : 0.55);
  // in device pixels: a layer of units at scale 1 would outgrow a small frame's budget
  const grain = grainLayer(Math.ceil(lw * scale), Math.ceil(lh * scale), kind ? 7 : Number(seed) + 11, 0.035);
  c.save();
  c.scale(lw / grain.get_width(), lh / grain.get_height());
  c.set_source_surface(grain, 0, 0);
  c.paint();
  c.restore();

  const r = new Random(seed);
  const count = name === 'lab' ? 0 : name === 'deep' ? 46 : name === 'night' ? 16 : 24;
  const motes: Mote[] = [];
  for (let i = 0; i < count; i++) motes.push({ x: r.uniform(0, W), y: r.uniform(0, H), size: r.uniform(1.5, 4.5) * Math.max(1, unit), depth: r.uniform(0.3, 1), phase: r.uniform(0, 6.28) });
  const shafts: [number, number, number, number][] = [];
  if (name === 'deep') for (let i = 0; i < 6; i++) shafts.push([r.uniform(0, W), r.uniform(0.04, 0.12) * W, r.uniform(0.03, 0.08), r.uniform(0, 6.28)]);
  return { name, kind, variant: v, layer, lw, lh, motes, shafts };
}

// Paints the stage for time t: the layer drifts against the camera, then shafts and motes.
export function paintStage(kit: PyModule, st: StageState, c: Context, t: number, cam: unknown): void {
  const W = Number(kit.W), H = Number(kit.H);
  const [x, y, zoom] = isNone(cam) ? [W / 2, H / 2, 1] : toList(cam).map(Number);
  const z = 1 + (Math.min(zoom, 3) - 1) * 0.07;
  const mx = 0.12 * W, my = 0.12 * H;
  const sx = Math.max(-0.7 * mx, Math.min(0.7 * mx, -(x - W / 2) * 0.1));
  const sy = Math.max(-0.7 * my, Math.min(0.7 * my, -(y - H / 2) * 0.1));
  c.save();
  c.translate(W / 2, H / 2);
  c.scale(z);
  c.translate(-W / 2 + sx - mx, -H / 2 + sy - my);
  c.set_source_surface(st.layer, 0, 0);
  c.paint();
  c.restore();
  const pal = st.variant.pal;
  for (const [px, pw, pa, ph] of st.shafts) {
    const sway = 40 * Math.sin(0.3 * t + ph);
    const a = pa * (0.6 + 0.4 * Math.sin(0.7 * t + ph));
    c.save();
    c.new_path();
    c.move_to(px + sway - pw / 2, 0);
    c.line_to(px + sway + pw / 2, 0);
    c.line_to(px + sway * 2 + pw, H);
    c.line_to(px + sway * 2 - pw * 0.2, H);
    c.close_path();
    c.set_source(linear(0, 0, 0, H, [[0, '#f6f0cf', a], [1, '#f6f0cf', 0]]));
    c.fill();
    c.restore();
  }
  const down = st.name === 'deep' ? 1 : -1;
  for (const m of st.motes) {
    const wrap = (v: number, span: number) => ((v % span) + span) % span;
    const px = wrap(m.x + 22 * m.depth * Math.sin(0.4 * t + m.phase) + 2 * sx * m.depth, W);
    const py = wrap(m.y + down * 14 * m.depth * t + 2 * sy * m.depth, H);
    const a = (0.06 + 0.13 * m.depth) * (0.6 + 0.4 * Math.sin(1.3 * t + m.phase));
    c.new_path();
    c.arc(px, py, m.size * m.depth, 0, 2 * Math.PI);
    setc(c, String(pal.ink), a);
    c.fill();
  }
}

// The closing vignette over a finished frame.
export function finish(kit: PyModule, c: Context, stage: unknown, strength: unknown = 0.35): void {
  const W = Number(kit.W), H = Number(kit.H);
  const pal = stage && typeof stage === 'object' ? ((stage as { pal?: Record<string, unknown> }).pal ?? null) : null;
  const col = pal && typeof pal.dark === 'string' ? pal.dark : '#05030f';
  c.save();
  c.set_source(radial(W / 2, H / 2, 0.42 * Math.min(W, H), W / 2, H / 2, 0.76 * Math.max(W, H), [[0, col, 0], [1, col, isNone(strength) ? 0.35 : Number(strength)]]));
  c.paint();
  c.restore();
}

export function installStage(kit: PyModule, explain: PyModule): void {
  const stages = new PyDict();
  for (const [k, p] of STAGES) {
    const d = new PyDict();
    for (const key of Object.keys(p)) setProp(d, key, p[key]);
    if (LIT.has(k)) setProp(d, 'kind', k);
    setProp(stages, k, d);
  }
  const Stage = pyfunc('name, light, seed, pattern', (name?: unknown, light?: unknown, seed?: unknown, pattern?: unknown) => {
    const st = makeStage(kit, explain, isNone(name) ? 'ocean' : name, light, seed, pattern);
    const pal = new PyDict();
    for (const key of Object.keys(st.variant.pal)) setProp(pal, key, st.variant.pal[key]);
    if (st.kind) setProp(pal, 'kind', st.kind);
    const obj = new PyDict();
    setProp(obj, 'pal', pal);
    setProp(obj, 'kind', st.kind);
    setProp(obj, 'pattern', st.variant.pattern);
    setProp(obj, 'paint', pyfunc('c, t, cam', (c: Context, t: unknown, cam?: unknown) => paintStage(kit, st, c, Number(t) || 0, cam)));
    return obj;
  });
  const members: Record<string, unknown> = {
    STAGES: stages,
    Stage,
    finish: pyfunc('c, stage, strength', (c: Context, stage?: unknown, strength?: unknown) => finish(kit, c, stage, strength)),
    _PATTERNS: [...PATTERNS],
    _shade: '#11242d',
    _stage_kind: null,
  };
  for (const k of Object.keys(members)) setProp(explain, k, members[k]);
}

// The kit module a program draws with, and its adaptation to the video's look. The drawing
// helpers (colour, camera, stages, bodies, devices) are modules of their own that register
// under "kit", "look", "bio" and "explain" and copy themselves into "kit"; the run time only
// promises the frame constants and the modules below.
//
// What the look adaptation expects of the "explain" module when it is registered: `Stage`
// (name, light, seed, pattern) makes an object with `pal` (a dictionary), `kind` and
// `paint` (c, t, cam); `_shade` is the colour shadows use; `_stage_kind` is the kind of the
// last stage made ("lab", "deep", "night" or None), which decides whether solid bodies and
// limbs get a back light or an edge line.
import { drawLookBackground } from '../graphics/backgrounds';
import { mixHex, relativeLuminance } from '../graphics/colour';
import type { ResolvedLook } from '../graphics/looks';
import { CAIRO, rawContext, type Context } from './cairo';
import { PyDict, PyError, pyfunc, setProp } from './py';
import { dictOf } from './pybuiltins';
import { importModule, moduleRegistered, registerModule, type PyModule } from './pymodules';

registerModule('cairo', (m) => {
  for (const k of Object.keys(CAIRO)) setProp(m, k, CAIRO[k]);
});

// The base of "kit": frame constants (set by the sandbox for each program) and the modules it
// exposes. A drawing kit registered later replaces this initialiser and calls it first.
export function initKitBase(m: PyModule): void {
  const members: Record<string, unknown> = {
    W: 1920,
    H: 1080,
    FPS: 30,
    SCALE: 1,
    SCENE_ID: '',
    HOST: null,
    THEME: null,
    cairo: importModule('cairo'),
    math: importModule('math'),
    random: importModule('random'),
    np: importModule('numpy'),
  };
  for (const k of Object.keys(members)) setProp(m, k, members[k]);
}

registerModule('kit', initKitBase);

// The subject library's index (name -> module and function), filled by the library's modules.
export const SUBJECTS = new Map<string, { module: string; fn: string }>();

export function library(name: unknown): unknown {
  const rec = SUBJECTS.get(String(name));
  if (!rec) throw new PyError('ValueError', `no library subject '${String(name)}'`);
  return importModule(rec.module)[rec.fn];
}

type Stage = { pal?: unknown; kind?: unknown; paint?: unknown };
type StageMaker = (...args: unknown[]) => Stage;

const LIT = ['lab', 'deep', 'night'];

// The stage palette made from a look that has no lit stage of its own.
export function lookPalette(L: ResolvedLook): Record<string, unknown> {
  const light = L.tone === 'light';
  const p = L.pal;
  const dark = mixHex(p.bg2, '#000000', light ? 0.55 : 0.6);
  return {
    top: p.bg1,
    bottom: p.bg2,
    glow: light ? mixHex(p.bg1, p.accent, 0.25) : mixHex(p.bg1, p.cool, 0.45),
    accent: p.accent,
    hot: p.hot,
    cool: p.cool,
    alert: p.alert,
    ink: p.ink,
    dark,
    lum: relativeLuminance(p.bg1),
  };
}

// Paints the look's own background (or nothing, over the video) on a stage's surface.
function paintLook(L: ResolvedLook) {
  return (c: Context, t: unknown) => {
    const g = rawContext(c);
    g.save();
    g.setTransform(1, 0, 0, 1, 0, 0);
    if (L.bg === 'video') g.clearRect(0, 0, g.canvas.width, g.canvas.height);
    else drawLookBackground(g, { x: 0, y: 0, w: g.canvas.width, h: g.canvas.height }, L, Number(t) || 0);
    g.restore();
  };
}

// Adapts the kit to the video's look: its stages take the look's colours and background, and
// THEME tells the program the tone.
export function applyLookToKit(kit: PyModule, L: ResolvedLook): void {
  setProp(kit, 'THEME', dictOf({ tone: L.tone, light: L.tone === 'light', video: L.bg === 'video' }));
  const explain = moduleRegistered('explain') ? importModule('explain') : null;
  const base = (explain?.Stage ?? kit.Stage) as StageMaker | undefined;
  if (typeof base !== 'function') return;
  const lit = L.bg === 'stage' && LIT.includes(L.stage);
  const setPal = (st: Stage, k: string, v: unknown) => {
    if (st.pal && typeof st.pal === 'object') setProp(st.pal, k, v);
  };
  const make = (...args: unknown[]) => {
    while (args.length && args[args.length - 1] === undefined) args.pop();
    return base(...args);
  };
  const Stage = pyfunc('name, light, seed, pattern', (name?: unknown, light?: unknown, seed?: unknown, pattern?: unknown) => {
    if (lit) {
      const st = make(typeof name === 'string' && LIT.includes(name) ? L.stage : name, light, seed, pattern);
      setPal(st, 'accent', L.pal.accent);
      setPal(st, 'hot', L.pal.hot);
      setPal(st, 'cool', L.pal.cool);
      return st;
    }
    const st = make(name, light, seed, pattern);
    const pal = lookPalette(L);
    const d = new PyDict();
    for (const k of Object.keys(pal)) setProp(d, k, pal[k]);
    setProp(st, 'pal', d);
    setProp(st, 'paint', paintLook(L));
    if (explain) {
      setProp(explain, '_shade', pal.dark);
      if (L.tone === 'light') setProp(explain, '_stage_kind', null);
    }
    return st;
  });
  setProp(kit, 'Stage', Stage);
  if (explain) setProp(explain, 'Stage', Stage);
}

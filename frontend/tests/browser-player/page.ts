// The preview player alone on a page, for the player checks and bench/player.mjs (through
// page.evaluate in Chromium, or a driver script in the desktop window).
import '../../src/graphics/fontfaces';
import { defaultSettings, type SettingsRecord } from '../../src/bridge';
import { encodePath } from '../../src/bridge/transport';
import { decodeSound, openMediaInput, probeMedia, resetTier, tierRecord } from '../../src/media';
import type { ProjectRecord } from '../../src/edit/model';
import { cutsTimeline } from '../support/cuts';
import { splitSentences } from '../../src/edit/transcript';
import { presetOptions } from '../../src/edit/options';
import { makeVideo } from '../../src/make';
import { sourceFromPath } from '../../src/screens/source';
import { faceFollow } from '../../src/render/scene';
import { CanvasSink, VideoSampleSink } from 'mediabunny';
import { mediaUrl } from '../../src/bridge/files';
import { colourPassInfo } from '../../src/render/colourpass';
import { mountPlayer, recordSpokenRequest, type PictureKind, type PlayerMount, type PlaySource } from '../../src/player';
import { ClipEdit } from '../../src/edit/ops';
import { createEditorStore } from '../../src/editor/store';

resetTier(tierRecord('high', 16, 32, 120));

const CODE = { x0: 0.2, x1: 0.8, y: 0.05, bits: 12 };

export interface Overlay {
  key: string;
  kind?: 'video' | 'image';
  path: string;
  dur: number;
  at: number;
  len: number;
  in: number;
}

export interface Setup {
  path: string;
  cuts: [number, number][];
  // A caption word every 0.35 s of the cut.
  captions?: boolean;
  overlays?: Overlay[];
}

// A project over a numbered recording: the cuts as main clips, captions, overlay videos.
async function build(setup: Setup): Promise<ProjectRecord> {
  const p = await probeMedia({ path: setup.path });
  p.input.dispose();
  const input = openMediaInput({ path: setup.path });
  let raw = null;
  try {
    const track = await input.getPrimaryAudioTrack();
    if (track) raw = (await decodeSound(track, p.info.duration)).ref;
  } finally {
    input.dispose();
  }
  const tl = cutsTimeline(setup.cuts);
  const media: Record<string, unknown> = {};
  for (const o of setup.overlays ?? []) {
    const kind = o.kind ?? 'video';
    media[o.key] = { key: o.key, kind, path: o.path, dur: o.dur, w: 1280, h: 720 };
    tl.tracks[1].clips.push({ id: 'o-' + o.key, kind, src: o.key, in: o.in, at: o.at, dur: o.len, fx: { anim: 'none', inT: 'none', outT: 'none' } });
  }
  const words = [];
  if (setup.captions) {
    for (const [a, b] of setup.cuts) for (let s = a + 0.05; s + 0.3 < b; s += 0.35) words.push({ w: ['so', 'this', 'is', 'how', 'it', 'plays'][words.length % 6], s, e: s + 0.3 });
  }
  return {
    id: 'p-' + Math.random().toString(36).slice(2),
    name: 'Player check',
    created: 0,
    updated: 0,
    src: { name: setup.path.split('/').pop(), path: setup.path },
    info: p.info,
    opts: { ...presetOptions('talking', 'youtube'), zoom: false, look: 'natural' },
    sound: { raw, clean: null, env: null },
    transcript: { words, sentences: splitSentences(words), language: 'en' },
    ai: null,
    tl,
    media,
    layers: {},
    notes: [],
    faces: null,
  } as ProjectRecord;
}

// A project made by the make pipeline from a recording (the fake services answer).
async function make(path: string, settings: Partial<SettingsRecord>): Promise<ProjectRecord> {
  return makeVideo({
    src: sourceFromPath(path),
    opts: presetOptions('talking', 'youtube'),
    s: { ...defaultSettings(), ...settings },
    extra: '',
    script: '',
    pool: [],
    onStep: () => undefined,
    onPlan: async () => null,
    save: async () => undefined,
  });
}

// The same project as an earlier run stored it: its addresses carry another port and token.
function stale(p: ProjectRecord): ProjectRecord {
  const old = (path: string) => 'http://127.0.0.1:9/0123456789abcdef/' + encodePath(path);
  const src = { ...(p.src as Record<string, unknown>) };
  if (typeof src.path === 'string') src.url = old(src.path);
  const media: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(p.media ?? {})) {
    const m = v as { path?: string };
    media[k] = m?.path ? { ...m, url: old(m.path) } : v;
  }
  return { ...p, src, media };
}

// How fast decoding and drawing run on this engine: frames per second over `seconds` of the
// file, read through the core (path) or over HTTP (url), drawn at `long` pixels: by the
// container library's canvas sink ('sink'), or frame by frame into a canvas of ours, either the
// engine's default one ('draw') or one kept in memory for reading ('cpu').
async function decodeRate(path: string, seconds: number, long: number, how: 'sink' | 'draw' | 'cpu' = 'sink', byUrl = false) {
  const input = openMediaInput(byUrl ? { url: mediaUrl(path) } : { path });
  try {
    const track = (await input.getPrimaryVideoTrack())!;
    const w = await track.getDisplayWidth();
    const h = await track.getDisplayHeight();
    const k = Math.min(1, long / Math.max(w, h));
    const W = Math.round(w * k);
    const H = Math.round(h * k);
    const began = performance.now();
    let n = 0;
    let first = 0;
    const tick = () => {
      if (!n) first = performance.now() - began;
      n++;
    };
    if (how === 'sink') {
      const sink = new CanvasSink(track, { width: W, height: H, fit: 'fill', poolSize: 6 });
      for await (const c of sink.canvases(1, 1 + seconds)) {
        void c;
        tick();
      }
    } else {
      const c = document.createElement('canvas');
      c.width = W;
      c.height = H;
      const g = c.getContext('2d', { alpha: false, willReadFrequently: how === 'cpu' })!;
      for await (const s of new VideoSampleSink(track).samples(1, 1 + seconds)) {
        s.draw(g, 0, 0, W, H);
        s.close();
        tick();
      }
    }
    const ms = performance.now() - began;
    return { frames: n, fps: (n * 1000) / ms, firstMs: first };
  } finally {
    input.dispose();
  }
}

// What a seek costs the engine alone: a video element's seek, and a fresh decode run's first
// frame (NaN for one that did not come within 5 s).
async function seekCost(path: string, times: number[]) {
  const within = <T>(p: Promise<T>) => Promise.race([p, new Promise<null>((ok) => setTimeout(() => ok(null), 5000))]);
  const el = document.createElement('video');
  el.muted = true;
  el.preload = 'auto';
  const loaded = new Promise((ok) => (el.onloadeddata = ok));
  el.src = mediaUrl(path);
  const element: number[] = [];
  if (await within(loaded)) {
    for (const t of times) {
      const t0 = performance.now();
      const done = await within(new Promise((ok) => ((el.onseeked = ok), (el.currentTime = t))));
      element.push(done ? performance.now() - t0 : NaN);
    }
  }
  el.removeAttribute('src');
  el.load();
  const input = openMediaInput({ path });
  try {
    const track = (await input.getPrimaryVideoTrack())!;
    const sink = new VideoSampleSink(track);
    const fresh: number[] = [];
    for (const t of times) {
      const t0 = performance.now();
      const gen = sink.samples(t);
      const r = await within(gen.next());
      fresh.push(r ? performance.now() - t0 : NaN);
      r?.value?.close();
      void gen.return(undefined).catch(() => undefined);
    }
    return { element, fresh };
  } finally {
    input.dispose();
  }
}

// ---- the mounted player

let mount: PlayerMount | null = null;
let canvas: HTMLCanvasElement | null = null;
let g: CanvasRenderingContext2D | null = null;
let project: ProjectRecord | null = null;

async function open(p: ProjectRecord, opts: { pictures?: PictureKind; long?: number } = {}) {
  mount?.destroy();
  canvas?.remove();
  canvas = document.createElement('canvas');
  document.body.append(canvas);
  mount = mountPlayer(canvas, { pictures: opts.pictures, long: opts.long ?? 960 });
  await mount.load(p);
  project = p;
  // The test reads the canvas after every frame.
  g = canvas.getContext('2d', { alpha: false });
  const player = mount.player()!;
  return { kind: player.mainPictures(), W: canvas.width, H: canvas.height, duration: player.duration(), fps: mount.frame().fps };
}

async function load(p: ProjectRecord) {
  await mount!.load(p);
  project = p;
  return { kind: mount!.player()!.mainPictures() };
}

// Where a point of the source picture lands on the canvas, through the main layer's framing.
function onCanvas(u: number, v: number, W: number, H: number): [number, number] {
  const f = faceFollow;
  if (!f.on || f.covered || f.fit !== 'fill' || !(f.srcW > 0)) return [u * W, v * H];
  const s = Math.max(W / f.srcW, H / f.srcH) * Math.max(1, f.zoom);
  const fw = Math.min(1, W / s / f.srcW);
  const fh = Math.min(1, H / s / f.srcH);
  const cx = Math.min(1 - fw / 2, Math.max(fw / 2, f.focusX));
  const cy = Math.min(1 - fh / 2, Math.max(fh / 2, f.focusY));
  return [((u - (cx - fw / 2)) / fw) * W, ((v - (cy - fh / 2)) / fh) * H];
}

// The frame number the canvas shows, or null when the strip is not one clean frame.
function code(): number | null {
  if (!g || !canvas) return null;
  const W = canvas.width;
  const H = canvas.height;
  const cells = CODE.bits * 2;
  const at = (i: number) => onCanvas(CODE.x0 + ((CODE.x1 - CODE.x0) * (i + 0.5)) / cells, CODE.y, W, H);
  const [xa, y] = at(0);
  const [xb] = at(cells - 1);
  const x0 = Math.max(0, Math.floor(xa));
  const row = g.getImageData(x0, Math.max(0, Math.min(H - 1, Math.round(y))), Math.max(1, Math.ceil(xb) - x0 + 1), 1).data;
  const lum: number[] = [];
  for (let i = 0; i < cells; i++) {
    const k = Math.max(0, Math.min(row.length / 4 - 1, Math.round(at(i)[0]) - x0)) * 4;
    lum.push((row[k] + row[k + 1] + row[k + 2]) / 3);
  }
  const lo = Math.min(...lum);
  const hi = Math.max(...lum);
  if (hi - lo < 80) return null;
  const mid = (lo + hi) / 2;
  let n = 0;
  for (let i = 0; i < CODE.bits; i++) {
    const b = lum[i] > mid;
    if (b === lum[i + CODE.bits] > mid) return null;
    if (b) n |= 1 << i;
  }
  return n;
}

// The source frame the main track should show at t.
function expected(t: number): number | null {
  const main = project!.tl.tracks[0];
  const c = main.clips.find((x) => x.at <= t && t < x.at + x.dur) ?? (t >= project!.tl.duration ? main.clips[main.clips.length - 1] : undefined);
  if (!c) return null;
  const src = (c.in ?? 0) + Math.min(t, project!.tl.duration - 1 / 60) - c.at;
  return Math.floor(src * mount!.frame().fps + 1e-6);
}

interface Sample {
  t: number;
  code: number | null;
  exp: number | null;
  at: number;
  compose: number;
  work: number;
}

// Samples every drawn frame from `from` for `seconds` of playing (reading the canvas on every
// `every`-th frame only, never for 0).
function playFor(seconds: number, from = 0, every = 1): Promise<{ samples: Sample[]; wall: boolean }> {
  const player = mount!.player()!;
  player.seek(from);
  return new Promise((done) => {
    const samples: Sample[] = [];
    let n = 0;
    let began = 0;
    player.onTime = (t) => {
      mount!.position.value = t;
      if (!player.isPlaying) return;
      if (!began) began = performance.now();
      const read = every > 0 && n % every === 0;
      n++;
      samples.push({ t, code: read ? code() : null, exp: read ? expected(t) : null, at: performance.now(), compose: player.timing.compose, work: player.timing.work });
      if (performance.now() - began > seconds * 1000) {
        const wall = player.onWallClock;
        player.pause();
        done({ samples, wall });
      }
    };
    player.onEnd = () => done({ samples, wall: false });
    player.play();
  });
}

// The code shown after a paused seek to each time, and how long it took to appear (ms).
async function seekTimes(times: number[], limitMs = 3000): Promise<{ t: number; ms: number; code: number | null; exp: number | null }[]> {
  const player = mount!.player()!;
  player.pause();
  const out = [];
  for (const t of times) {
    const began = performance.now();
    const want = expected(t);
    const shown = await new Promise<number | null>((done) => {
      player.onTime = () => {
        const c = code();
        if (c === want || performance.now() - began > limitMs) done(c);
      };
      player.seek(t);
    });
    out.push({ t, ms: performance.now() - began, code: shown, exp: want });
  }
  player.onTime = null;
  return out;
}

// A scrub: one paused seek per animation frame through `times`, then the code shown once the
// last one has settled (seeks asked for while one is in flight must not lose the last).
async function scrub(times: number[]): Promise<{ code: number | null; exp: number | null }> {
  const player = mount!.player()!;
  player.pause();
  for (const t of times) {
    player.seek(t);
    await new Promise((r) => requestAnimationFrame(r));
  }
  const last = times[times.length - 1];
  return { code: await codeAt(last), exp: expected(last) };
}

// The code shown at a paused time once it has settled (the same code for 0.4 s).
async function codeAt(t: number): Promise<number | null> {
  const player = mount!.player()!;
  player.pause();
  player.seek(t);
  let last: number | null = -1;
  let since = performance.now();
  const began = since;
  return new Promise((done) => {
    player.onTime = () => {
      const c = code();
      const now = performance.now();
      if (c !== last) {
        last = c;
        since = now;
      }
      if ((c !== null && now - since >= 400) || now - began > 5000) {
        player.onTime = null;
        done(c);
      }
    };
  });
}

// Pressing play just before the end: where the player starts.
async function playNearEnd(): Promise<{ from: number; playing: boolean }> {
  const player = mount!.player()!;
  player.seek(player.duration() - 0.04);
  player.play();
  const from = player.now();
  const playing = player.isPlaying;
  player.pause();
  return { from, playing };
}

// A spoken request through the microphone and the core's speech-to-text.
async function speak(ms: number, settings: Partial<SettingsRecord>) {
  try {
    const req = await recordSpokenRequest({ ...defaultSettings(), ...settings });
    await new Promise((r) => setTimeout(r, ms));
    const level = req.level.value;
    return { ok: true, text: await req.stop(), level };
  } catch (e) {
    return { ok: false, error: (e as Error).message };
  }
}

// The recording's sources replaced as they are (a broken address, a missing file).
function mainSources(list: PlaySource[]) {
  mount!.player()!.setMain(list);
}

const kind = () => mount?.player()?.mainPictures() ?? null;

// The editor's store feeding the mounted player as the editor does: the first main clip's size
// and volume moved three times (a live edit), then let go (committed). How many mixers each
// made, and whether the picture took the live change at once.
async function liveEdits() {
  const store = createEditorStore(project!, { onChange: () => undefined });
  const loads: Promise<void>[] = [];
  store.subscribe(() => loads.push(mount!.load(store.project())));
  const settle = async () => {
    await Promise.all(loads.splice(0));
  };
  const from = mount!.mixers();
  const edit = new ClipEdit(store.project().tl.tracks[0].clips[0], store.project().tl.tracks[0].id);
  store.live(edit);
  for (const scale of [1.1, 1.2, 1.3]) {
    edit.fx({ scale });
    edit.set({ vol: scale - 0.5 });
    store.touch();
    await settle();
  }
  const live = mount!.mixers() - from;
  const drawn = mount!.player()!.scene!.tl.tracks[0].clips[0].fx?.scale ?? null;
  store.commitLive();
  await settle();
  return { live, committed: mount!.mixers() - from - live, drawn };
}

// What the figures were measured on: the engine, the WebGL the colour pass runs on, the cores.
function config() {
  const pass = colourPassInfo();
  return { engine: navigator.userAgent, webgl: pass.available ? pass.renderer : 'none', colourPassRuns: pass.runs, cores: navigator.hardwareConcurrency };
}

const api = { config, seekCost, decodeRate, mainSources, kind, liveEdits, build, make, stale, open, load, playFor, seekTimes, scrub, codeAt, playNearEnd, speak, project: () => project };
(window as unknown as { play: typeof api }).play = api;
document.body.dataset.ready = '1';

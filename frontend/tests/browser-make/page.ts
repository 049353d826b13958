// Entry points that the make's browser checks call through page.evaluate.
import { defaultSettings, storeGet, type SettingsRecord } from '../../src/bridge';
import { layoutCaptions } from '../../src/edit/captions';
import { presetOptions } from '../../src/edit/options';
import { VideoSampleSink } from 'mediabunny';
import { grabFrames, loadMusicCatalog, makeVideo, measureFootage, pickFrameTimes, sampleTimes, type EditPlan, type StepKey } from '../../src/make';
import { openMediaInput, probeMedia } from '../../src/media/input';
import { sourceFromPath } from '../../src/screens/source';

// `answer`: what the plan sheet answers (none when the person closes it); `over`: options set
// beside the preset's.
async function make(path: string, settings: Partial<SettingsRecord>, style = 'talking', format = 'reel', extra = '', answer: unknown = null, over: Record<string, unknown> = {}) {
  const steps: string[] = [];
  const plans: EditPlan[] = [];
  const s = { ...defaultSettings(), ...settings };
  try {
    const p = await makeVideo({
      src: sourceFromPath(path),
      opts: { ...presetOptions(style, format), ...over },
      s,
      extra,
      script: '',
      pool: [],
      onStep: (key: StepKey, f?: number) => {
        if (f === undefined && !steps.includes(key)) steps.push(key);
      },
      onPlan: async (plan) => (plans.push(plan), answer),
    });
    const stored = await storeGet<Record<string, unknown>>('project-' + p.id);
    const index = await storeGet<{ id: string }[]>('projects-index');
    const lines = layoutCaptions(p.tl, p.transcript, p.ai, 24);
    return {
      ok: true,
      steps,
      id: p.id,
      name: p.name,
      notes: p.notes,
      stored: stored !== null && stored.id === p.id && stored.v === 1,
      indexed: (index ?? []).some((c) => c.id === p.id),
      duration: p.info.duration,
      hasAudio: p.info.hasAudio,
      main: p.tl.tracks[0].clips.map((c) => ({ in: c.in ?? 0, dur: c.dur, teaser: !!c.teaser })),
      tlDuration: p.tl.duration,
      words: p.transcript?.words ?? [],
      captions: lines.map((l) => l.words.map((w) => w.w).join(' ')),
      music: p.tl.tracks.find((t) => t.id === 'music')?.clips.map((c) => c.src) ?? [],
      layers: Object.keys(p.layers),
      musicFrames: Object.values(p.layers).map((l) => (l as { ref: { frames: number } }).ref.frames),
      musicMedia: Object.values(p.media).filter((m) => (m as { type?: string }).type === 'audio'),
      broll: p.tl.tracks.find((t) => t.id === 'broll')?.clips.map((c) => ({ src: c.src, q: c.q, credit: c.credit })) ?? [],
      brollPaths: p.tl.tracks.find((t) => t.id === 'broll')?.clips.map((c) => (p.media[c.src ?? ''] as { path?: string } | undefined)?.path ?? '') ?? [],
      clean: p.sound.clean,
      raw: p.sound.raw,
      mood: (p.ai as { mood?: string } | null)?.mood ?? null,
      sight: p.sight,
      plans,
      opts: p.opts,
      texts: p.tl.tracks.find((t) => t.id === 'text')?.clips.map((c) => ({ tkind: c.tkind, text: c.text, at: c.at })) ?? [],
      gfx: p.tl.tracks.find((t) => t.id === 'gfx')?.clips.map((c) => ({ at: c.at, dur: c.dur, auto: !!c.auto, gfx: c.gfx })) ?? [],
    };
  } catch (e) {
    return { ok: false, steps, error: (e as Error).message };
  }
}

async function catalog() {
  const tracks = await loadMusicCatalog();
  const about = ((await (await fetch('/music/catalog.json')).json()) as { about: string }).about;
  const licences = await (await fetch('/music/LICENCES.md')).text();
  const sizes: number[] = [];
  for (const t of tracks) sizes.push((await (await fetch(t.url)).arrayBuffer()).byteLength);
  return { tracks, about, licences, sizes };
}

declare global {
  interface Window {
    make: Record<string, (...args: never[]) => unknown>;
  }
}

// The footage signals of a file, as the look step measures them.
async function measure(path: string) {
  const probe = await probeMedia({ path });
  probe.input.dispose();
  const started = performance.now();
  const signals = await measureFootage({ path }, probe.info.duration);
  return { signals, duration: probe.info.duration, ms: performance.now() - started };
}

// The watcher's passes timed against a plain decode of the same times (bench/footage-watch.mjs).
async function watchBench(path: string) {
  const probe = await probeMedia({ path });
  probe.input.dispose();
  const duration = probe.info.duration;
  const { times } = sampleTimes(duration);
  const gc = (globalThis as { gc?: () => void }).gc;
  const heap = () => (gc?.(), (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? 0);
  let t = performance.now();
  const input = openMediaInput({ path });
  try {
    const track = (await input.getPrimaryVideoTrack())!;
    for await (const sample of new VideoSampleSink(track).samplesAtTimestamps(times)) sample?.close();
  } finally {
    input.dispose();
  }
  const plain = performance.now() - t;
  const heapBefore = heap();
  t = performance.now();
  const signals = (await measureFootage({ path }, duration))!;
  const measured = performance.now() - t;
  t = performance.now();
  const pictures = await grabFrames({ path }, pickFrameTimes(signals, duration));
  const grabbed = performance.now() - t;
  const heapAfter = heap();
  return { duration, samples: times.length, plain, measured, pictures: pictures.length, grabbed, heapGrowth: heapAfter - heapBefore, gc: !!gc };
}

window.make = { make, catalog, measure, watchBench } as unknown as Window['make'];
document.body.dataset.ready = '1';

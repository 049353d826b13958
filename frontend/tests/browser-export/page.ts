// Entry points that the export checks and the benchmark call through page.evaluate.
import '../../src/graphics/fontfaces';
import { decodeSound, openMediaInput, probeMedia, tierRecord, resetTier } from '../../src/media';
import type { ProjectRecord } from '../../src/edit/model';
import { cutsTimeline } from '../support/cuts';
import { readCutResult, splitSentences } from '../../src/edit/transcript';
import { buildTimeline } from '../../src/edit/build';
import { presetOptions } from '../../src/edit/options';
import type { CutResult } from '../../src/bridge/commands';
import { AudioMixer } from '../../src/mix/mixer';
import { loadMusicLayer } from '../../src/mix/music';
import { exportVideo, type Quality } from '../../src/export/encoder';
import { saveQueue } from '../../src/export/saving';
import { exportProjectFiles } from '../../src/export/files';
import type { SaveJob } from '../../src/export/queue';
import { renderCompositor } from '../../src/export/compositor';
import { h, render } from 'preact';
import { ExportsPanel } from '../../src/export/ExportsPanel';
import { FinishSheet } from '../../src/export/FinishSheet';
import { createSaveQueue } from '../../src/export/queue';

resetTier(tierRecord('high', 16, 32, 120));

interface Setup {
  path: string;
  cuts: [number, number][];
  sound?: boolean;
  quality?: Quality;
  format?: string;
  cancelAt?: number;
  // Benchmarks: answer the milliseconds per stage of the frame loop; 'page' decodes in the page.
  profile?: boolean;
  decoding?: 'page';
}

async function project(setup: Setup): Promise<ProjectRecord> {
  const p = await probeMedia({ path: setup.path });
  p.input.dispose();
  let raw = null;
  if (setup.sound !== false && p.info.hasAudio) {
    const input = openMediaInput({ path: setup.path });
    try {
      const track = (await input.getPrimaryAudioTrack())!;
      raw = (await decodeSound(track, p.info.duration)).ref;
    } finally {
      input.dispose();
    }
  }
  const tl = cutsTimeline(setup.cuts);
  const words = [{ w: 'Hello.', s: 0.2, e: 0.8 }];
  return {
    id: 'p-' + Math.random().toString(36).slice(2),
    name: 'Export check',
    created: 0,
    updated: 0,
    src: { name: setup.path.split('/').pop(), path: setup.path },
    info: p.info,
    opts: { format: setup.format ?? 'youtube', style: 'talk' },
    sound: { raw, clean: null, env: null },
    transcript: { words, sentences: splitSentences(words), language: 'en' },
    ai: null,
    tl,
    media: {},
    layers: {},
    notes: [],
    faces: null,
  } as ProjectRecord;
}

async function exportOnce(setup: Setup) {
  const p = await project(setup);
  const mixer = p.sound.raw ? new AudioMixer(p.tl, { voice: p.sound.raw, layers: {} }, p.transcript) : null;
  const signal = { cancelled: false };
  const profile = { times: setup.profile ? ({} as Record<string, number>) : undefined, decoding: setup.decoding as 'page' | 'worker' | undefined };
  const heap = () => (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? 0;
  let heapPeak = heap();
  const began = performance.now();
  try {
    const r = await exportVideo(
      {
        scene: { tl: p.tl, opts: p.opts, phrases: [], srcDur: p.info.duration, faces: null },
        mainSrc: p.src as { path: string },
        media: {},
        mixer,
        name: 'Export check',
        quality: setup.quality ?? 'hd',
        fps: p.info.fps,
        srcLong: Math.max(p.info.width, p.info.height),
        signal,
        onProgress: (f) => {
          if (setup.cancelAt !== undefined && f >= setup.cancelAt) signal.cancelled = true;
          heapPeak = Math.max(heapPeak, heap());
        },
        profile,
      },
      renderCompositor,
    );
    return { ok: true, path: r.path, width: r.width, height: r.height, fps: r.fps, codec: r.codec, duration: p.tl.duration, secs: (performance.now() - began) / 1000, profile, heapPeak, engine: navigator.userAgent };
  } catch (e) {
    return { ok: false, error: (e as Error).message };
  }
}


// Adds a save job; answers once it ends unless asked to return at once.
async function queueSave(setup: Setup, wait = true) {
  const p = await project(setup);
  localStorage.setItem('check-project', JSON.stringify({ ...p, sound: p.sound }));
  const job = saveQueue.add(p, setup.quality ?? 'hd');
  return wait ? finished(job.id) : { id: job.id };
}

function finished(id: string): Promise<SaveJob> {
  return new Promise((ok) => {
    const stop = saveQueue.subscribe((jobs) => {
      const j = jobs.find((x) => x.id === id);
      if (j && j.status !== 'waiting' && j.status !== 'saving') {
        queueMicrotask(() => stop());
        ok({ ...j, signal: { ...j.signal }, snap: undefined });
      }
    });
  });
}

async function resumeSaves() {
  const n = await saveQueue.resume(async (id) => {
    const p = JSON.parse(localStorage.getItem('check-project') ?? 'null') as ProjectRecord | null;
    return p && p.id === id ? p : null;
  });
  const jobs = saveQueue.jobs();
  const done = await Promise.all(jobs.map((j) => finished(j.id)));
  return { n, jobs: done };
}

async function projectFolder(setup: Setup) {
  return exportProjectFiles(await project(setup));
}

// The exports panel over a queue whose one job saves until told to finish.
let finishPanelJob: (() => void) | null = null;
function showPanel() {
  const q = createSaveQueue({
    run: (_snap, _job, progress) =>
      new Promise((ok) => {
        progress(0.5);
        finishPanelJob = () => ok({ name: 'Panel check', width: 1080, height: 1920, fps: 30, codec: 'avc', path: '/tmp/x.mp4' });
      }),
    limit: () => 1,
    keepAwake: async () => undefined,
  });
  const root = document.createElement('div');
  root.id = 'panel';
  document.body.append(root);
  render(h(ExportsPanel, { banner: true, chip: true, queue: q }), root);
  q.add({ id: 'p', name: 'Panel check', tl: { tracks: [], duration: 1 }, opts: {}, media: {}, layers: {} } as unknown as ProjectRecord, 'hd');
}

// The main road without the make pipeline: the cut answer read into a transcript, the timeline
// built by the edit model, the video saved through the queue and the project folder written.
async function road(setup: { path: string; words: { w: string; s: number; e: number }[]; keeps: { start: number; end: number }[]; total: number }) {
  const base = await project({ path: setup.path, cuts: [[0, setup.total]] });
  const answer = { cut: { keeps: setup.keeps, llm_model: 'check' }, transcript: { words: setup.words, language: 'en' }, script: {} } as unknown as CutResult;
  const transcript = readCutResult(answer);
  const opts = presetOptions('talking', 'youtube');
  const tl = buildTimeline({ transcript, decisions: null, options: opts, duration: base.info.duration, envelope: null });
  const p: ProjectRecord = { ...base, name: 'Road check', transcript, opts, tl };
  localStorage.setItem('check-project', JSON.stringify(p));
  const job = saveQueue.add(p, 'hd');
  const done = await finished(job.id);
  const folder = await exportProjectFiles(p);
  return { job: done, folder, duration: tl.duration, clips: tl.tracks[0].clips.map((c) => [c.in, c.dur]) };
}

async function music(key: string, path: string) {
  try {
    const [a, b] = await Promise.all([loadMusicLayer(key, '', path), loadMusicLayer(key, '', path)]);
    return { ok: true, same: a === b, channels: a.ref.channels, frames: a.ref.frames, duration: a.duration };
  } catch (e) {
    return { ok: false, error: (e as Error).message };
  }
}

async function showFinish(setup: Setup) {
  const p = await project(setup);
  const root = document.createElement('div');
  root.id = 'finish';
  document.body.append(root);
  render(h(FinishSheet, { project: p, onClose: () => render(null, root) }), root);
}

const api = { road, music, showFinish, showPanel, finishPanel: () => finishPanelJob?.(), exportOnce, queueSave, resumeSaves, projectFolder, pending: () => localStorage.getItem('zq.pendingSaves') };
(window as unknown as { exp: typeof api }).exp = api;
document.body.dataset.ready = '1';


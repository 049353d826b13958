// The ask bar and the spelling panel mounted alone around one project the checks can read.
import { h, render } from 'preact';
import { useState } from 'preact/hooks';
import { defaultSettings, type SettingsRecord } from '../../src/bridge';
import { AskBar } from '../../src/chat/AskBar';
import { CaptionPresetPanel } from '../../src/chat/CaptionPresetPanel';
import { ChatBar } from '../../src/chat/ChatBar';
import { SpellingPanel } from '../../src/chat/SpellingPanel';
import { emptyTimeline, type ProjectRecord } from '../../src/edit/model';
import { presetOptions } from '../../src/edit/options';
import { splitSentences } from '../../src/edit/transcript';

const words = (text: string, at: number) => text.split(' ').map((w, i) => ({ w, s: at + i * 0.5, e: at + i * 0.5 + 0.4 }));

function sample(): ProjectRecord {
  const ws = [...words('Hi I am Jhon Smit.', 0), ...words('We sell coffee today.', 3)];
  const tl = emptyTimeline();
  tl.tracks[0].clips = [{ id: 'a', kind: 'main', src: 'main', in: 0, at: 0, dur: 6 }];
  tl.tracks[2].clips = [{ id: 't', kind: 'text', tkind: 'free', text: 'Meet SMIT', at: 0, dur: 2 }];
  tl.duration = 6;
  return {
    id: 'p1', name: 'Talk', created: 0, updated: 0, src: { name: 'talk.mp4', path: '/v/talk.mp4' },
    info: { width: 1080, height: 1920, duration: 6, hasAudio: true, fps: 30 } as ProjectRecord['info'],
    opts: presetOptions('clean', 'reel'), sound: { raw: null, clean: null, env: null },
    transcript: { words: ws, sentences: splitSentences(ws), language: 'en' }, ai: null, tl, media: {}, layers: {}, notes: [], faces: null,
  };
}

let current: ProjectRecord = sample();
let setters: { set: (p: ProjectRecord) => void } | null = null;
const sent: string[] = [];

function Panels(props: { settings: SettingsRecord; which: string }) {
  const [project, setProject] = useState(current);
  current = project;
  setters = { set: setProject };
  const [history, setHistory] = useState<ProjectRecord[]>([]);
  const update = (patch: Partial<ProjectRecord>) => {
    setHistory((x) => [...x, current]);
    current = { ...current, ...patch };
    setProject(current);
  };
  if (props.which === 'chat') return h(ChatBar, { settings: props.settings, placeholder: 'Say it', send: (t: string) => void sent.push(t) });
  if (props.which === 'captions') return h(CaptionPresetPanel, { options: project.opts, setOpts: (o) => update({ opts: { ...current.opts, ...o } }) });
  if (props.which === 'ask') return h(AskBar, { project, settings: props.settings, playhead: () => 1, setProject: (p: ProjectRecord) => ((current = p), setProject(p)) });
  return h(SpellingPanel, {
    project, settings: props.settings, now: 0.5, update, seek: () => undefined, canUndo: history.length > 0,
    undo: () => {
      const last = history[history.length - 1];
      if (last) (setHistory(history.slice(0, -1)), (current = last), setProject(last));
    },
  });
}

function mount(which: string, settings: Partial<SettingsRecord> = {}, patch: Partial<ProjectRecord> = {}) {
  const root = document.getElementById('root')!;
  render(null, root);
  current = { ...sample(), ...patch };
  render(h(Panels, { which, settings: { ...defaultSettings(), ...settings } }), root);
}

const frame = () => new Promise((r) => requestAnimationFrame(() => r(undefined)));
async function waitFor(test: () => boolean, what: string) {
  const end = performance.now() + 120_000;
  while (!test()) {
    if (performance.now() > end) throw new Error('no ' + what);
    await frame();
  }
}

// The spelling panel on a talk of `minutes`: groups ready, a hand fix shown again, and the
// longest task of the page meanwhile.
async function bench(minutes: number) {
  const { longTalk, groupsHere } = await import('./bench');
  const p = longTalk(minutes);
  const here = groupsHere(p);
  // the comparison's own long task ends before anything is watched
  await new Promise((r) => setTimeout(r, 200));
  let t0 = performance.now();
  const long: number[] = [];
  const tasks: [number, number][] = [];
  const observer = new PerformanceObserver((list) => list.getEntries().forEach((e) => (long.push(e.duration), tasks.push([Math.round(e.startTime - t0), Math.round(e.duration)]))));
  const counted = PerformanceObserver.supportedEntryTypes?.includes('longtask') ?? false;
  if (counted) observer.observe({ type: 'longtask' });
  // engines without long-task entries: the longest gap between timer ticks bounds every task
  let last = performance.now();
  let stall = 0;
  let beating = true;
  const beat = () => {
    const now = performance.now();
    stall = Math.max(stall, now - last);
    last = now;
    if (beating) setTimeout(beat, 1);
  };
  setTimeout(beat, 1);
  await new Promise((r) => setTimeout(r, 200));
  stall = 0;
  t0 = performance.now();
  mount('spell', {}, p);
  const mounted = performance.now() - t0;
  const count = () => /^(\d+) to check/.exec(document.querySelector('.spelling-groups p')?.textContent ?? '')?.[1];
  await waitFor(() => !!count(), 'groups');
  const ready = performance.now() - t0;
  const groups = Number(count());
  (document.querySelector('.caption-line .fix-word') as HTMLButtonElement).click();
  await waitFor(() => !!document.querySelector('input.fix-input'), 'hand-fix input');
  const input = document.querySelector('input.fix-input') as HTMLInputElement;
  input.value = 'Handfixed';
  const t1 = performance.now();
  input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  await waitFor(() => [...document.querySelectorAll('.caption-line .fix-word')].some((b) => b.textContent === 'Handfixed'), 'the fixed word');
  const fixed = performance.now() - t1;
  const phases = { ready: Math.round(ready), fix: Math.round(t1 - t0) };
  await waitFor(() => !document.querySelector('.spelling-row button[disabled]'), 'groups after the fix');
  await new Promise((r) => setTimeout(r, 200));
  observer.disconnect();
  beating = false;
  return {
    words: p.transcript!.words.length, scriptWords: (p.script ?? '').split(' ').length, groups, here, mounted, ready, fixed,
    longest: counted ? Math.max(0, ...long) : null, longTasks: counted ? long.length : null, stall, tasks, phases,
  };
}

const api = { mount, project: () => current, set: (p: ProjectRecord) => setters?.set(p), sent: () => sent, bench };
(window as unknown as { panels: typeof api }).panels = api;
document.body.dataset.ready = '1';

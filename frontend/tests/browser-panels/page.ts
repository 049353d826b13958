// The ask bar and the spelling panel mounted alone around one project the checks can read.
import { h, render } from 'preact';
import { useState } from 'preact/hooks';
import { defaultSettings, type SettingsRecord } from '../../src/bridge';
import { AskBar } from '../../src/chat/AskBar';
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
  if (props.which === 'ask') return h(AskBar, { project, settings: props.settings, playhead: 1, setProject: (p: ProjectRecord) => ((current = p), setProject(p)) });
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

const api = { mount, project: () => current, set: (p: ProjectRecord) => setters?.set(p) };
(window as unknown as { panels: typeof api }).panels = api;
document.body.dataset.ready = '1';

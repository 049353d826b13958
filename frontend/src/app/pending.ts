// STAND-IN. The make pipeline (src/make/) and the save queue (src/export/) are being built
// elsewhere; until they land, this file holds the smallest form of their interfaces that the
// screens call. Swap each block for the real module's import when it is there.
import { storeGet, storePut } from '../bridge';
import type { SettingsRecord } from '../bridge';
import { emptyTimeline, newId, type ProjectRecord } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import type { SourceVideo } from '../screens/source';

// ---- make pipeline (stand-in for src/make/)

export const MAKE_STEPS: { key: string; label: string }[] = [
  { key: 'prepare', label: 'Opening your video' },
  { key: 'open', label: 'Reading the sound' },
  { key: 'listen', label: 'Listening to every word' },
  { key: 'look', label: 'Watching your footage' },
  { key: 'plan', label: 'Planning your edit' },
  { key: 'decide', label: 'Finding the best parts' },
  { key: 'check', label: 'Checking every word' },
  { key: 'graphics', label: 'Drawing animations and graphics' },
  { key: 'voice', label: 'Cleaning up your voice' },
  { key: 'build', label: 'Adding captions, graphics and music' },
  { key: 'broll', label: 'Finding B-roll' },
  { key: 'review', label: 'Checking the finished edit' },
];

export interface MediaItem {
  key: string;
  name: string;
  url: string;
  path?: string;
  type: 'video' | 'image' | 'audio';
  licence?: { source: string; terms: string; at: number; people?: string };
  [k: string]: unknown;
}

export interface MakeInput {
  src: SourceVideo;
  opts: StyleOptions;
  s: SettingsRecord;
  extra: string;
  script: string;
  pool: MediaItem[];
  onStep: (key: string, fraction?: number) => void;
  onPlan?: (plan: unknown) => Promise<unknown | null>;
}

// Stand-in pace per step; the real make takes as long as the work.
const STAND_IN_STEP_MS = 500;

export async function makeVideo(input: MakeInput): Promise<ProjectRecord> {
  for (const step of MAKE_STEPS) {
    input.onStep(step.key, 0);
    await new Promise((ok) => setTimeout(ok, STAND_IN_STEP_MS));
  }
  const now = Date.now();
  return {
    id: newId('p'),
    name: input.src.name.replace(/\.[A-Za-z0-9]{2,4}$/, '').slice(0, 80),
    created: now,
    updated: now,
    src: { ...input.src },
    info: { width: 0, height: 0, duration: 0, hasAudio: false, fps: 30 },
    opts: { ...input.opts },
    sound: { raw: null, clean: null, env: null },
    transcript: null,
    ai: null,
    tl: emptyTimeline(),
    media: {},
    layers: {},
    notes: [],
    extra: input.extra,
    faces: null,
  };
}

export interface PromoInput {
  voice?: SourceVideo | null;
  recording?: MediaItem | null;
  brief: string;
  opts: StyleOptions;
  s: SettingsRecord;
  pool: MediaItem[];
  onStep: (key: string, fraction?: number) => void;
}

export async function makePromo(_input: PromoInput): Promise<ProjectRecord> {
  throw new Error('Promo videos are not ready in this build yet.');
}

// ---- save queue, usage counts, own styles, back handlers, thumbnails (stand-in for src/export/)

export interface SaveJob {
  id: string;
  projectId: string;
  name: string;
  quality: string;
  status: 'waiting' | 'saving' | 'done' | 'failed' | 'cancelled';
  progress: number;
}

const jobs: SaveJob[] = [];
const jobListeners = new Set<(jobs: SaveJob[]) => void>();

export const saveQueue = {
  subscribe(listener: (jobs: SaveJob[]) => void): () => void {
    jobListeners.add(listener);
    listener(jobs.slice());
    return () => void jobListeners.delete(listener);
  },
  add(project: ProjectRecord, quality: string): SaveJob {
    const job: SaveJob = { id: Math.random().toString(36).slice(2), projectId: project.id, name: project.name, quality, status: 'failed', progress: 0 };
    jobs.push(job);
    for (const fn of jobListeners) fn(jobs.slice());
    return job;
  },
  cancel(_id: string): void {},
  clearFinished(): void {},
  async resume(_load: (id: string) => Promise<ProjectRecord | null>): Promise<number> {
    return 0;
  },
};

export function countEvent(_name: string, _detail?: string): void {}

export function consentAnswer(): 'yes' | 'no' | null {
  try {
    const v = localStorage.getItem('zq.consent');
    return v === 'yes' || v === 'no' ? v : null;
  } catch {
    return null;
  }
}

export function setConsent(answer: 'yes' | 'no'): void {
  try {
    localStorage.setItem('zq.consent', answer);
  } catch {
    // asked again next time
  }
}

export function sendEvents(): void {}

export interface MyStyle {
  id: string;
  name: string;
  base: string;
  opts: StyleOptions;
  made: number;
  color: string;
}

let styles: MyStyle[] | null = null;
const styleListeners = new Set<(list: MyStyle[]) => void>();

async function writeStyles(list: MyStyle[]): Promise<void> {
  styles = list;
  for (const fn of styleListeners) fn(list);
  await storePut('mystyles', list).catch(() => {});
}

export const myStyles = {
  async load(): Promise<MyStyle[]> {
    if (!styles) {
      const doc = await storeGet<MyStyle[]>('mystyles').catch(() => null);
      styles = Array.isArray(doc) ? doc : [];
    }
    return styles;
  },
  subscribe(listener: (list: MyStyle[]) => void): () => void {
    styleListeners.add(listener);
    return () => void styleListeners.delete(listener);
  },
  async rename(id: string, name: string): Promise<void> {
    const clean = name.trim().slice(0, 40);
    const list = await this.load();
    await writeStyles(list.map((s) => (s.id === id && clean ? { ...s, name: clean } : s)));
  },
  async remove(id: string): Promise<void> {
    await writeStyles((await this.load()).filter((s) => s.id !== id));
  },
};

const backs: (() => void)[] = [];

export function pushBack(handler: () => void): () => void {
  backs.push(handler);
  return () => {
    const i = backs.lastIndexOf(handler);
    if (i >= 0) backs.splice(i, 1);
  };
}

export function runBack(): boolean {
  const fn = backs.pop();
  if (!fn) return false;
  fn();
  return true;
}

export function thumbnailOf(id: string): string | null {
  try {
    const all = JSON.parse(localStorage.getItem('zq.thumbs') ?? '{}') as Record<string, { img?: string }>;
    return all[id]?.img ?? null;
  } catch {
    return null;
  }
}

export function keepThumbnail(_id: string, _video: HTMLVideoElement): void {}

// ---- screens of other areas (stand-ins: the editor, the profile, the plan sheet, service pages)

import { h } from 'preact';
import { apiBase, openLink } from '../bridge';
import { scheduleSave, onSaveState } from '../store';
import { useEffect, useState } from 'preact/hooks';

export async function openServicePage(kind: string): Promise<void> {
  const base = await apiBase();
  if (base) await openLink(`${base}/${kind}`).catch(() => {});
}

// A bare editor: the project's name and notes, autosaved on every change.
export function EditorStandIn({ project, onBack, onChange }: { project: ProjectRecord; onBack: () => void; onChange: (p: ProjectRecord) => void }) {
  const [saved, setSaved] = useState(true);
  useEffect(() => {
    try {
      localStorage.setItem('zq.openProject', project.id);
    } catch {
      // the editor opens anyway
    }
    return onSaveState(setSaved);
  }, [project.id]);
  return h(
    'div',
    { class: 'screen editor', 'data-screen': 'editor' },
    h(
      'header',
      { class: 'topbar' },
      h('button', { class: 'icon-btn back', 'aria-label': 'Back', onClick: onBack }, '‹'),
      h('input', {
        class: 'field title-field',
        value: project.name,
        'aria-label': 'Project name',
        onInput: (e: Event) => {
          const next = { ...project, name: (e.currentTarget as HTMLInputElement).value };
          onChange(next);
          scheduleSave(next);
        },
      }),
      h('span', { class: 'fine save-state', 'data-saved': saved ? '1' : '0' }, saved ? 'Saved' : 'Saving…'),
    ),
    h(
      'main',
      { class: 'page' },
      h('p', { class: 'sub' }, `${project.tl.tracks.length} tracks · ${Math.round(project.tl.duration)} s`),
      ...(project.notes ?? []).map((n) => h('p', { class: 'note' }, n)),
    ),
  );
}

export function ProfileStandIn() {
  return h('p', { class: 'sub' }, 'Sign-in, keys and settings live here.');
}

export function PlanSheetStandIn({ onAnswer }: { onAnswer: (answer: unknown) => void }) {
  return h(
    'div',
    { class: 'sheet-layer' },
    h('div', { class: 'sheet' }, h('h2', null, 'Your edit plan'), h('button', { class: 'btn brand', onClick: () => onAnswer(null) }, 'Go on')),
  );
}

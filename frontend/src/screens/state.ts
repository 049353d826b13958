// The root's state: which screen shows, the settings, the picked video and the one make.
import { signal } from '@preact/signals';
import { loadSettings, type SettingsRecord } from '../bridge';
import type { ProjectRecord } from '../edit/model';
import type { MediaItem, MyStyle } from '../app/pending';
import type { ProjectCard } from '../store';
import type { FormatId, SourceVideo } from './source';

export type Screen = 'tabs' | 'create' | 'making' | 'editor' | 'find' | 'takes';
export type Tab = 'projects' | 'styles' | 'profile';

export interface MakeJob {
  name: string;
  step: string;
  p: number;
  url: string;
  format: string;
  ready?: boolean;
  done?: ProjectRecord;
  error?: string;
}

export const screen = signal<Screen>('tabs');
export const tab = signal<Tab>('projects');
export const settings = signal<SettingsRecord>(loadSettings());
// The settings merger: a field given as undefined is removed.
export function mergeSettings(patch: Partial<SettingsRecord>): void {
  const next: Record<string, unknown> = { ...settings.value, ...patch };
  for (const [k, v] of Object.entries(patch)) if (v === undefined) delete next[k];
  settings.value = next as unknown as SettingsRecord;
}
export const picked = signal<SourceVideo | null>(null);
export const style = signal('talking');
export const pictureMix = signal<unknown>(null);
export const format = signal<FormatId>('reel');
export const pool = signal<MediaItem[]>([]);
export const voiceover = signal<SourceVideo | null>(null);
export const job = signal<MakeJob | null>(null);
export const planRequest = signal<{ plan: unknown; format: string; done: (answer: unknown) => void } | null>(null);
export const openProject = signal<ProjectRecord | null>(null);
export const relinkProject = signal<ProjectRecord | null>(null);
export const settingsSheet = signal(false);
export const videoName = signal('');
export const title = signal('');
export const notes = signal<string[]>([]);
export const script = signal('');
export const message = signal('');
export const request = signal('');
export const cards = signal<ProjectCard[]>([]);
export const ownStyles = signal<MyStyle[]>([]);
export const stylesExpanded = signal(false);
export const hovering = signal(false);
export const opening = signal(false);
export const reply = signal('');

// Raised by every start and every stop: results of an older run compare and do nothing.
let counter = 0;
export const jobCounter = {
  raise(): number {
    return ++counter;
  },
  get value(): number {
    return counter;
  },
};

// The root's state: which screen shows, the settings and the picked video.
import { signal } from '@preact/signals';
import { loadSettings, type SettingsRecord } from '../bridge';
import type { FormatId, SourceVideo } from './source';

export type Screen = 'tabs' | 'create' | 'making' | 'editor' | 'find' | 'takes';
export type Tab = 'projects' | 'styles' | 'profile';

export const screen = signal<Screen>('tabs');
export const tab = signal<Tab>('projects');
export const settings = signal<SettingsRecord>(loadSettings());
export const picked = signal<SourceVideo | null>(null);
export const format = signal<FormatId>('reel');
export const videoName = signal('');
export const message = signal('');
export const request = signal('');
export const hovering = signal(false);
export const opening = signal(false);

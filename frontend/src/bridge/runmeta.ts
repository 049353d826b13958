// The description of the current run that the hosted service receives with each request.
import type { SettingsRecord } from './settings';

export type RunPurpose = 'make' | 'change' | 'style';

export interface RunMeta {
  project: string;
  run: string;
  purpose: RunPurpose;
  minutes: number;
  level: 'fast' | 'balanced';
}

let current: RunMeta | null = null;

export function newRunId(prefix = 'r'): string {
  let tail = '';
  while (tail.length < 5) tail += Math.random().toString(36).slice(2);
  return `${prefix}-${Date.now().toString(36)}-${tail.slice(0, 5)}`;
}

export function setRunMeta(meta: RunMeta | null): void {
  current = meta;
}

export function currentRunMeta(): RunMeta | null {
  return current;
}

export function aiLevel(settings: SettingsRecord): 'fast' | 'balanced' {
  return settings.quality === 'fast' ? 'fast' : 'balanced';
}

export function metaFor(provider: string, purpose?: RunPurpose): string {
  if (provider !== 'credits') return '';
  if (current) return JSON.stringify(purpose ? { ...current, purpose } : current);
  return JSON.stringify({ project: 'none', run: newRunId('x'), purpose: purpose ?? 'change', minutes: 0, level: 'fast' });
}

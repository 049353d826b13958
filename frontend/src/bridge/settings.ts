// The user's settings record in the web view's local storage.

export interface SettingsRecord {
  keys: Partial<Record<'groq' | 'openai' | 'anthropic' | 'openrouter', string>>;
  stockKeys?: Partial<Record<'pexels' | 'pixabay', string>>;
  language: string;
  vocab: string;
  quality: 'best' | 'fast';
  theme: 'dark' | 'light';
  themeChosen?: boolean;
  bigText: boolean;
  recentMusic: string[];
  noStats?: boolean;
  licence?: string;
  account?: { email?: string; name?: string };
}

export const SETTINGS_KEY = 'zq.settings.v2';

export function defaultSettings(): SettingsRecord {
  return { keys: {}, language: '', vocab: '', quality: 'best', theme: 'dark', bigText: false, recentMusic: [] };
}

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function readSettings(text: string | null): SettingsRecord {
  let stored: unknown = {};
  try {
    stored = JSON.parse(text ?? '{}');
  } catch {
    stored = {};
  }
  const merged: SettingsRecord = {
    ...defaultSettings(),
    ...(stored && typeof stored === 'object' && !Array.isArray(stored) ? (stored as Partial<SettingsRecord>) : {}),
  };
  if (merged.themeChosen !== true) merged.theme = 'dark';
  return merged;
}

export function loadSettings(): SettingsRecord {
  return readSettings(storage()?.getItem(SETTINGS_KEY) ?? null);
}

function cleanKeys<T extends Record<string, string | undefined>>(keys: T | undefined): T | undefined {
  if (!keys) return keys;
  const out: Record<string, string> = {};
  for (const [k, v] of Object.entries(keys)) {
    const t = typeof v === 'string' ? v.trim() : '';
    if (t) out[k] = t;
  }
  return out as T;
}

export function saveSettings(record: SettingsRecord): void {
  const clean: SettingsRecord = { ...record, keys: cleanKeys(record.keys) ?? {} };
  if (record.stockKeys) clean.stockKeys = cleanKeys(record.stockKeys);
  storage()?.setItem(SETTINGS_KEY, JSON.stringify(clean));
}

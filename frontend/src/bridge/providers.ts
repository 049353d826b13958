// Which AI provider serves each use: the signed-in account first, then the user's own keys.
import type { SettingsRecord } from './settings';

export type ProviderId = 'credits' | 'anthropic' | 'openai' | 'openrouter' | 'groq';
export type ProviderPair = [ProviderId, string];

export interface ProviderEntry {
  id: Exclude<ProviderId, 'credits'>;
  name: string;
  what: string;
  keyPage: string;
}

export const PROVIDERS: ProviderEntry[] = [
  { id: 'groq', name: 'Groq', what: 'The edit (has a free tier); captions need OpenAI', keyPage: 'https://console.groq.com/keys' },
  { id: 'openai', name: 'OpenAI', what: 'Captions and edit', keyPage: 'https://platform.openai.com/api-keys' },
  { id: 'anthropic', name: 'Claude', what: 'Best edit decisions', keyPage: 'https://console.anthropic.com/settings/keys' },
  { id: 'openrouter', name: 'OpenRouter', what: 'Edit with any model', keyPage: 'https://openrouter.ai/keys' },
];

function firstOf(settings: SettingsRecord, order: Exclude<ProviderId, 'credits'>[]): ProviderPair | null {
  if (settings.licence) return ['credits', settings.licence];
  for (const id of order) {
    const key = settings.keys?.[id];
    if (key) return [id, key];
  }
  return null;
}

export function speechProvider(settings: SettingsRecord): ProviderPair | null {
  return firstOf(settings, ['openai']);
}

export function editProvider(settings: SettingsRecord): ProviderPair | null {
  return firstOf(settings, ['anthropic', 'openai', 'openrouter', 'groq']);
}

export function pictureProvider(settings: SettingsRecord): ProviderPair | null {
  return firstOf(settings, ['anthropic', 'openai', 'openrouter']);
}

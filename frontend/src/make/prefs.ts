// The make's stored preferences: the default graphics style, skipping the plan sheet, the caption mode.
import { storeGet, storePut } from '../bridge/store';

export type CaptionModePref = 'smart' | 'always' | 'off';

async function read<T>(name: string): Promise<T | null> {
  try {
    return await storeGet<T>(name);
  } catch {
    return null;
  }
}

export async function defaultGraphicsStyle(): Promise<Record<string, unknown> | null> {
  const v = await read<unknown>('gfx-default-style');
  return v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, unknown>) : null;
}

export async function hasDefaultGraphicsStyle(): Promise<boolean> {
  return (await defaultGraphicsStyle()) !== null;
}

export async function saveDefaultGraphicsStyle(style: Record<string, unknown>): Promise<void> {
  await storePut('gfx-default-style', style);
}

export async function planAuto(): Promise<boolean> {
  return (await read<unknown>('plan-auto')) === true;
}

export async function setPlanAuto(value: boolean): Promise<void> {
  await storePut('plan-auto', value);
}

export async function defaultCaptionMode(): Promise<CaptionModePref> {
  const v = await read<unknown>('cap-mode');
  return v === 'always' || v === 'off' ? v : 'smart';
}

export async function saveCaptionMode(mode: CaptionModePref): Promise<void> {
  await storePut('cap-mode', mode);
}

// "When captions show": the three modes with what each one does.
export const CAPTION_WHEN: { id: CaptionModePref; label: string; note: string }[] = [
  { id: 'smart', label: 'Smart', note: 'Captions step aside while an animation, card or title shows its own words.' },
  { id: 'always', label: 'Always', note: 'Captions all the way through, also over animations and cards. A line already on screen is never shown twice.' },
  { id: 'off', label: 'Off', note: 'No captions in this video.' },
];

// The user's brand kit: kept on the device and carried in a project's style options.
import { BRAND_KIT_DEFAULTS } from '../edit/formats';

export type LogoCorner = 'tl' | 'tr' | 'bl' | 'br';

export interface BrandCard {
  on: boolean;
  text: string;
  dur: number;
}

export interface BrandKit {
  logo?: string;
  logoUrl?: string;
  corner: LogoCorner;
  size: number;
  opacity: number;
  colors: [string, string];
  font?: string;
  intro: BrandCard;
  outro: BrandCard;
}

export const BRAND_KIT_KEY = 'snipora.brandkit';
// Written by earlier versions; read when the current key is absent, never written.
export const OLD_BRAND_KIT_KEY = 'tavuna.brandkit';

export function brandKitDefaults(): BrandKit {
  const d = BRAND_KIT_DEFAULTS;
  return {
    corner: d.corner,
    size: d.size,
    opacity: d.opacity,
    colors: [d.colors[0], d.colors[1]],
    intro: { ...d.opening },
    outro: { ...d.end },
  };
}

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function loadBrandKit(): BrandKit | null {
  try {
    const s = storage();
    if (!s) return null;
    const text = s.getItem(BRAND_KIT_KEY) ?? s.getItem(OLD_BRAND_KIT_KEY);
    if (text === null) return null;
    const saved = JSON.parse(text);
    if (!saved || typeof saved !== 'object' || Array.isArray(saved)) return null;
    return { ...brandKitDefaults(), ...saved };
  } catch {
    return null;
  }
}

export function saveBrandKit(kit: BrandKit): void {
  try {
    storage()?.setItem(BRAND_KIT_KEY, JSON.stringify(kit));
  } catch {
    // A full or refused storage keeps the previous kit.
  }
}

// Edits of the brand kit in the Brand panel: every change lands on the project and on the device.
import type { StyleOptions } from '../edit/options';
import { brandKitDefaults, type BrandCard, type BrandKit } from '../graphics/brandkit';

export const SECOND_SWATCHES = ['#0D0D10', '#FFFFFF', '#1E3A8A', '#14532D', '#7C2D12'];

export function kitOf(o: StyleOptions): BrandKit | null {
  const b = o.brand as BrandKit | undefined;
  return b && typeof b === 'object' ? b : null;
}

export function newKit(o: StyleOptions): BrandKit {
  const kit = brandKitDefaults();
  kit.colors = [o.accent ?? '#FFE14D', '#0D0D10'];
  if (o.font) kit.font = o.font;
  return kit;
}

export function changeKit(kit: BrandKit | null, patch: Partial<BrandKit>): BrandKit {
  return { ...(kit ?? brandKitDefaults()), ...patch };
}

export function changeCard(kit: BrandKit | null, which: 'intro' | 'outro', patch: Partial<BrandCard>): BrandKit {
  const base = kit ?? brandKitDefaults();
  return { ...base, [which]: { ...(base[which] ?? brandKitDefaults()[which]), ...patch } };
}

// The caption accent and font from the kit, each only when the kit has one.
export function captionsFromKit(kit: BrandKit): Partial<StyleOptions> {
  const patch: Partial<StyleOptions> = { capPreset: undefined };
  if (kit.colors?.[0]) patch.accent = kit.colors[0];
  if (kit.font) patch.font = kit.font;
  return patch;
}

export const sameColour = (a: string | undefined, b: string) => (a ?? '').toLowerCase() === b.toLowerCase();

// Makes sure the fonts a project draws with are loaded before frames are exported.
import { fontById } from '../edit/formats';
import type { StyleOptions } from '../edit/options';
import type { BrandKit } from './brandkit';
import { decodeLogo } from './brand';

// The families the graphics painters use; each is asked for with "Aa1".
export const GRAPHICS_FONTS: string[] = [
  '700 40px "Montserrat"',
  '800 40px "Montserrat"',
  '900 40px "Montserrat"',
  '600 40px "Inter"',
  '700 40px "Inter"',
  '800 40px "Inter"',
  '700 40px "Poppins"',
  '800 40px "Poppins"',
  'italic 500 40px "Playfair Display"',
  '700 40px "Caveat"',
  '500 40px "JetBrains Mono"',
];

async function tryLoad(font: string, sample: string): Promise<void> {
  try {
    const fonts = (globalThis as { document?: Document }).document?.fonts;
    if (fonts) await fonts.load(font, sample);
  } catch {
    // The fall-back families draw instead.
  }
}

export async function loadFontsFor(opts: StyleOptions, sample = 'Aa'): Promise<void> {
  try {
    const f = fontById(opts.font);
    const jobs = [tryLoad(`${f.weight} 40px "${f.family}"`, sample)];
    const kit = opts.brand as BrandKit | undefined;
    if (kit?.font) {
      const b = fontById(kit.font);
      jobs.push(tryLoad(`${b.weight} 40px "${b.family}"`, 'Aa'));
    }
    for (const g of GRAPHICS_FONTS) jobs.push(tryLoad(g, 'Aa1'));
    if (/[\u0D00-\u0D7F\u0900-\u097F\u0B80-\u0BFF]/.test(sample))
      for (const fam of ['Noto Sans Malayalam', 'Noto Sans Devanagari', 'Noto Sans Tamil']) jobs.push(tryLoad(`700 40px "${fam}"`, sample));
    await Promise.all(jobs);
    await decodeLogo(kit?.logoUrl);
  } catch {
    // Never fails.
  }
}

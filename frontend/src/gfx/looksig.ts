// The look signature keeps consecutive videos from looking alike: colours, zoom punch, whoosh
// order and music are picked away from the last ten videos made.
import { storeGet, storePut } from '../bridge/store';
import { COLOUR_SETS, LOOK_CATALOGUE, type GraphicsStyle } from '../graphics/looks';

export interface LookSignature {
  colors: string;
  punch: number;
  whoosh: number;
  music: string;
  at: number;
}

const DOC = 'recent-looks';
const KEEP = 10;

const isSignature = (v: unknown): v is LookSignature =>
  !!v && typeof v === 'object' && typeof (v as LookSignature).colors === 'string' && typeof (v as LookSignature).punch === 'number' && typeof (v as LookSignature).whoosh === 'number';

export async function recentLookSignatures(): Promise<LookSignature[]> {
  try {
    const list = await storeGet<unknown[]>(DOC);
    return Array.isArray(list) ? list.filter(isSignature).slice(-KEEP) : [];
  } catch {
    return [];
  }
}

export async function rememberLookSignature(sig: LookSignature): Promise<void> {
  const list = await recentLookSignatures();
  await storePut(DOC, [...list, sig].slice(-KEEP));
}

export function similarity(a: LookSignature, b: LookSignature): number {
  return (a.colors === b.colors ? 0.45 : 0) + (a.punch % 8 === b.punch % 8 ? 0.2 : 0) + (a.whoosh % 3 === b.whoosh % 3 ? 0.1 : 0) + (a.music && a.music === b.music ? 0.25 : 0);
}

function colourChoices(style: GraphicsStyle, keepColours: boolean): string[] {
  const look = LOOK_CATALOGUE.find((l) => l.id === (style.look ?? 'norvel')) ?? LOOK_CATALOGUE[0];
  const own = style.colors ?? look.colors;
  if (keepColours) return [own];
  const by = look.tone === 'light' ? ['bold', 'vivid', 'news', 'pastel', 'pencil'] : look.id === 'chalk' ? ['chalk', 'pastel', 'lime', 'ice', 'gold'] : ['gold', 'aqua', 'lime', 'ice', 'vivid'];
  const known = new Set(COLOUR_SETS.map((s) => s.id));
  return [...new Set([own, ...by])].filter((id) => known.has(id));
}

export function pickLookSignature(style: GraphicsStyle, seed: number, recent: LookSignature[], musicKeys: string[], keepColours = false): { sig: LookSignature; gfxStyle: GraphicsStyle } {
  const colours = colourChoices(style, keepColours);
  const base = Math.abs(Math.round(seed));
  let best: { sig: LookSignature; score: number } | null = null;
  for (let k = 0; k < 24; k++) {
    const n = base + 7 * k;
    const sig: LookSignature = {
      colors: colours.length ? colours[n % colours.length] : '',
      punch: n % 97,
      whoosh: Math.floor(n / 2) % 97,
      music: musicKeys.length ? musicKeys[Math.floor(n / 4) % musicKeys.length] : '',
      at: Date.now(),
    };
    const score = Math.max(0, ...recent.map((r) => similarity(sig, r)));
    if (score < 0.7) {
      best = { sig, score };
      break;
    }
    if (!best || score < best.score) best = { sig, score };
  }
  const sig = best!.sig;
  const gfxStyle = !keepColours && sig.colors ? { ...style, colors: sig.colors } : { ...style };
  return { sig, gfxStyle };
}

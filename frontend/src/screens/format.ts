// Small formatters shared by the screens.
export function minSec(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

export function withoutCutAndCaptions(tools: string[]): string[] {
  return tools.filter((t) => t !== 'cut' && t !== 'captions');
}

export function durationText(seconds: number): string {
  const s = Math.max(0, seconds || 0);
  if (s >= 3600) {
    const m = Math.round(s / 60);
    return `${Math.floor(m / 60)} h ${m % 60} min`;
  }
  const t = Math.round(s);
  if (s >= 60) return `${Math.floor(t / 60)} min ${t % 60} s`;
  return `${t} s`;
}

export function updatedText(at: number, now = Date.now()): string {
  const d = now - at;
  if (d < 60_000) return 'just now';
  if (d < 3_600_000) return `${Math.floor(d / 60_000)} min ago`;
  if (d < 86_400_000) return `${Math.round(d / 3_600_000)} h ago`;
  return new Date(at).toLocaleDateString();
}

export const FORMAT_LABELS: Record<string, string> = { reel: 'Reel', youtube: 'YouTube', feed: 'Feed', square: 'Square' };
export const ASPECTS: Record<string, string> = { reel: '9 / 16', youtube: '16 / 9', feed: '4 / 5', square: '1 / 1' };

export function scoreClass(score: number): 'hi' | 'mid' | 'lo' {
  return score >= 80 ? 'hi' : score >= 60 ? 'mid' : 'lo';
}

const SCENES: Record<string, number> = { talking: 0, commercial: 1, travel: 2, product: 3, reels: 4, vlog: 5, podcast: 6, promo: 7, brand: 7, event: 8 };

export function sceneOf(styleId: string): number {
  return SCENES[styleId] ?? 4;
}

export function sceneStyle(n: number): Record<string, string> {
  return { backgroundPosition: `${(n % 3) * 50}% ${Math.floor(n / 3) * 50}%` };
}

export const wordCount = (text: string) => text.trim().split(/\s+/).filter(Boolean).length;

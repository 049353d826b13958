// The placement benchmark's page side: twenty planned graphics placed on a two-minute upright
// video with the real readability check, which draws each one offscreen at 1080x1920.
import type { Timeline, Transcript } from '../../src/edit/model';
import { placeGraphics } from '../../src/gfx/place';

const SAID = 'From 2019 to 2022 we went from 3 to 5 to 8 shops, 12 percent more each year, in Lisbon.';

const PLANS: ((said: number) => Record<string, unknown>)[] = [
  (said) => ({ kind: 'bars', said, title: 'Shops a year', items: [3, 5, 8].map((value, i) => ({ label: `Year ${i + 1}`, value })) }),
  (said) => ({ kind: 'counter', said, value: 12, unit: 'percent', text: 'more each year' }),
  (said) => ({ kind: 'list', said, title: 'What we learnt', items: ['Open small', 'Hire locally', 'Keep the menu short'].map((label) => ({ label })) }),
  (said) => ({ kind: 'steps', said, title: 'How we grew', items: ['One shop', 'Three shops', 'Five shops', 'Eight shops'].map((label) => ({ label })) }),
  (said) => ({ kind: 'quote', said, text: 'We went from three to five to eight shops.', by: 'The founder' }),
  (said) => ({ kind: 'compare', said, title: 'Then and now', items: [{ label: 'Then', value: 3 }, { label: 'Now', value: 8 }] }),
  (said) => ({ kind: 'timeline', said, title: 'Our years', items: [2019, 2022].map((value) => ({ label: `Opened in ${value}`, value })) }),
  (said) => ({ kind: 'line', said, title: 'Shops', items: [3, 5, 8].map((value, i) => ({ label: String(2019 + i), value })) }),
  (said) => ({ kind: 'map', said, place: 'Lisbon', lat: 38.72, lon: -9.14 }),
  (said) => ({ kind: 'lower', said, text: 'Ana Ruiz', by: 'Founder' }),
];

function project(count: number): { tl: Timeline; tr: Transcript; planned: Record<string, unknown>[] } {
  const n = count + 1;
  const sentences = Array.from({ length: n }, (_, i) => ({ id: i, a: i, b: i, s: 6 * i + 1, e: 6 * i + 5, text: SAID }));
  const words = sentences.map((s) => ({ w: SAID, s: s.s, e: s.e }));
  const duration = 6 * n + 2;
  const tl: Timeline = { duration, tracks: [{ id: 'main', kind: 'video', name: 'Your video', clips: [{ id: 'm', kind: 'main', at: 0, dur: duration, in: 0 }] }] };
  const planned = Array.from({ length: count }, (_, i) => PLANS[i % PLANS.length](i + 1));
  return { tl, tr: { words, sentences, language: 'en' }, planned };
}

// Milliseconds of each run (a fresh timeline each time), the graphics placed and the notes.
function bench(count: number, runs: number, style: Record<string, unknown>): { ms: number[]; placed: number; notes: string[] } {
  const ms: number[] = [];
  let placed = 0;
  let notes: string[] = [];
  for (let r = 0; r < runs; r++) {
    const { tl, tr, planned } = project(count);
    const t0 = performance.now();
    notes = placeGraphics(tl, tr, planned, { format: 'reel', gfxStyle: style });
    ms.push(performance.now() - t0);
    placed = tl.tracks.find((t) => t.id === 'gfx')?.clips.length ?? 0;
  }
  return { ms, placed, notes };
}

(window as unknown as { placement: unknown }).placement = { bench, canvas: typeof OffscreenCanvas !== 'undefined' ? 'OffscreenCanvas 2D' : 'canvas element 2D' };

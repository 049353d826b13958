// A stored promo of three drawn beats, built by the promo's own rebuild, printed as JSON:
// `vite-node tests/browser-editor/promo-fixture.ts <id>`.
import { rebuildPromo } from '../../src/promo/maker';
import type { PromoBeat } from '../../src/promo/beats';

const id = process.argv[2] ?? 'promo';
const beats: PromoBeat[] = [
  { id: 'b1', kind: 'open', dur: 2, words: 'Fresh coffee' },
  { id: 'b2', kind: 'title', dur: 3, words: 'Brewed at home' },
  { id: 'b3', kind: 'endcard', dur: 3, words: 'Try it today' },
];
const bare = {
  v: 1,
  id,
  name: 'Coffee promo',
  created: 1,
  updated: 1,
  src: { name: 'Brief', url: '' },
  info: { width: 1080, height: 1920, duration: 8, hasAudio: false, fps: 30 },
  opts: { format: 'reel', style: 'talking', caption: 'bold', font: 'heavy', look: 'natural' },
  sound: { raw: null, clean: null, env: null },
  transcript: null,
  ai: null,
  tl: { duration: 8, tracks: [] },
  media: {},
  layers: {},
  notes: [],
  promo: { brief: 'A promo for my coffee', beats: [], bpm: 120, grid: [], look: {} },
};
process.stdout.write(JSON.stringify(rebuildPromo(bare as unknown as Parameters<typeof rebuildPromo>[0], beats)));

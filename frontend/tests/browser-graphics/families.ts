// Sample graphics of every family: the pixel checks draw each one twice, and the benchmark draws
// each family frame by frame.
import type { GraphicSpec } from '../../src/graphics/spec';
import type { GraphicsStyle } from '../../src/graphics/looks';
import type { SpokenWord } from '../../src/graphics/spoken';
import type { Job } from './page';

export interface BenchJob extends Omit<Job, 'W' | 'H' | 't'> {
  name: string;
  dur: number;
}

const items = (...pairs: [string, number?][]) => pairs.map(([label, value]) => (value === undefined ? { label } : { label, value }));

export const INFOGRAPHICS: Record<string, GraphicSpec> = {
  counter: { kind: 'counter', value: 1200, prefix: '$', text: 'saved every month' },
  bars: { kind: 'bars', title: 'Time per edit', unit: 'min', items: items(['By hand', 42], ['Templates', 18], ['One tap', 3]) },
  line: { kind: 'line', title: 'Weekly viewers', items: items(['Mon', 120], ['Tue', 180], ['Wed', 150], ['Thu', 260], ['Fri', 320], ['Sat', 410]) },
  compare: { kind: 'compare', title: 'Before and after', unit: 'h', items: items(['Before', 6], ['After', 1]) },
  steps: { kind: 'steps', title: 'How it works', items: items(['Drop a video'], ['Pick a style'], ['Save it']) },
  timeline: { kind: 'timeline', title: 'Our story', items: items(['Idea', 2019], ['First app', 2021], ['A million users', 2024]) },
  map: { kind: 'map', title: 'Where we film', place: 'Lisbon', lat: 38.72, lon: -9.14 },
  quote: { kind: 'quote', text: 'The best edit is the one nobody notices.', by: 'A film editor' },
  list: { kind: 'list', title: 'Three habits', items: items(['Plan the hook'], ['Cut the pauses'], ['End with a question']) },
  lower: { kind: 'lower', text: 'Maya Lindqvist', by: 'Product designer' },
  board: {
    kind: 'board', title: 'How the parts fit', hub: 0,
    items: items(['Your video'], ['Words'], ['Cuts'], ['Captions'], ['Music']),
    links: [{ a: 0, b: 1 }, { a: 1, b: 2 }, { a: 1, b: 3, label: 'timed' }, { a: 0, b: 4 }],
    times: [1, 3, 5, 7, 9],
  },
};

export const DRAWINGS: Record<string, GraphicSpec> = {
  flow: { kind: 'explain', draw: 'flow', title: 'From idea to post', items: items(['Record'], ['Edit'], ['Post']) },
  cycle: { kind: 'explain', draw: 'cycle', items: items(['Make'], ['Share'], ['Learn'], ['Improve']) },
  balance: { kind: 'explain', draw: 'balance', items: items(['Effort', 3], ['Reward', 7]) },
  growth: { kind: 'explain', draw: 'growth', items: items(['Day one'], ['Year one']) },
  funnel: { kind: 'explain', draw: 'funnel', items: items(['Views', 1000], ['Likes', 200], ['Follows', 40]) },
  split: { kind: 'explain', draw: 'split', items: items(['Mobile', 72], ['Desktop', 28]) },
  target: { kind: 'explain', draw: 'target', items: items(['Ten thousand followers']) },
  wave: { kind: 'explain', draw: 'wave', items: items(['Busy weeks'], ['Quiet weeks']) },
  layers: { kind: 'explain', draw: 'layers', items: items(['Story'], ['Sound'], ['Pictures']) },
  dots: { kind: 'explain', draw: 'dots', items: items(['finish the video', 3], ['', 7]) },
  scale: { kind: 'explain', draw: 'scale', items: items(['Shorts', 9], ['Videos', 4], ['Lives', 1]) },
  sketch: { kind: 'explain', draw: 'sketch', path: 'M20 80 L50 20 L80 80 Z M35 60 Q50 45 65 60', items: items(['A tent']) },
};

const type = (motion: Record<string, unknown>, lines: string[]): GraphicSpec => ({ kind: 'type', motion: { lines, ...motion } });

export const MOTION: Record<string, GraphicSpec> = {
  'type rise night': type({ mode: 'rise', backdrop: 'night', kicker: 'Introducing', sub: 'one tap' }, ['*Snap*']),
  'type cards flip': type({ mode: 'cards', backdrop: 'flip' }, ['Drop it', 'Cut it', 'Post it']),
  'type slam field': type({ mode: 'slam', backdrop: 'field' }, ['No more', '*waiting*']),
  'type pop silk': type({ mode: 'pop', backdrop: 'silk', kicker: 'New', sub: 'for everyone' }, ['Edit in _one_ tap']),
  'type typewriter satin': type({ mode: 'typewriter', backdrop: 'satin' }, ['What if editing took a minute?']),
  'type prompt studio': type({ mode: 'prompt', backdrop: 'studio' }, ['Cut my video to *thirty* seconds']),
  'type swap paper': type({ mode: 'swap', backdrop: 'paper' }, ['Edit ___ anywhere', 'on a train', 'at home', 'in bed']),
  'type stack beam': type({ mode: 'stack', backdrop: 'beam' }, ['Faster', 'Cleaner', '[Better]']),
  'type rise over footage': type({ mode: 'rise', backdrop: 'none' }, ['Straight over', 'your *footage*']),
  'type hero over footage': type({ mode: 'rise', backdrop: 'none', layout: 'hero', kicker: 'Meet', sub: 'your editor', behind: true }, ['SNAP']),
  'callout click': { kind: 'callout', motion: { callout: 'click', at: [{ x: 0.3, y: 0.4 }, { x: 0.7, y: 0.6 }], label: 'Tap here', zoom: 1.6 } },
  'callout circle': { kind: 'callout', motion: { callout: 'circle', at: [{ x: 0.5, y: 0.5 }], label: 'This one' } },
  'callout highlight': { kind: 'callout', motion: { callout: 'highlight', box: { x: 0.3, y: 0.4, w: 0.3, h: 0.1 } } },
  'callout spot': { kind: 'callout', motion: { callout: 'spot', box: { x: 0.4, y: 0.3, w: 0.2, h: 0.2 } } },
  'callout arrow': { kind: 'callout', motion: { callout: 'arrow', at: [{ x: 0.7, y: 0.3 }], label: 'Look' } },
  'chat studio': { kind: 'chat', motion: { backdrop: 'studio' }, items: items(['Can you cut this for me?', 1], ['Sure, give me a minute'], ['*Done*, it is ready', 0], ['Wow, thanks!', 1]) },
  'chat night': { kind: 'chat', motion: { backdrop: 'night' }, items: items(['Is it live?', 1], ['Yes, since this morning']) },
  'ui checklist': { kind: 'ui', title: 'Your edit', motion: { ui: 'checklist', backdrop: 'studio' }, items: items(['Cut the silences'], ['Add *captions*'], ['Pick music']) },
  'ui files': { kind: 'ui', title: 'Reading your files', motion: { ui: 'files', backdrop: 'night' }, items: items(['script.pdf'], ['shots.mov'], ['notes']) },
  'ui progress': { kind: 'ui', motion: { ui: 'progress', backdrop: 'none' }, value: 80, items: items(['Rendering'], ['Ready']) },
  'ui price': { kind: 'ui', motion: { ui: 'price', backdrop: 'field' }, items: items(['$49'], ['$19']) },
};

export const SPOKEN: SpokenWord[] = 'so here is the thing. nobody tells you how simple editing can really be'
  .split(' ')
  .map((w, i) => ({ w, s: 0.2 + i * 0.32, e: 0.2 + i * 0.32 + 0.26 }));

const LOOKS: GraphicsStyle[] = [{ look: 'norvel' }, { look: 'flat' }, { look: 'studio3d' }, { look: 'paper' }, { look: 'chalk' }];

export function samples(): { name: string; job: Omit<Job, 'W' | 'H' | 't'> }[] {
  const out: { name: string; job: Omit<Job, 'W' | 'H' | 't'> }[] = [];
  Object.entries(INFOGRAPHICS).forEach(([k, spec], i) => out.push({ name: k, job: { what: 'graphic', spec, style: LOOKS[i % LOOKS.length], dur: 12 } }));
  Object.entries(DRAWINGS).forEach(([k, spec], i) => out.push({ name: `explain ${k}`, job: { what: 'graphic', spec, style: LOOKS[(i + 2) % LOOKS.length], dur: 6 } }));
  for (const [k, spec] of Object.entries(MOTION)) out.push({ name: k, job: { what: 'graphic', spec, dur: 4 } });
  for (const s of ['pop', 'sweep', 'slam', 'stack', 'typed']) out.push({ name: `spoken ${s}`, job: { what: 'spoken', words: SPOKEN, wordStyle: s, dur: 5 } });
  out.push({ name: 'title word', job: { what: 'title', text: 'Edit faster', dur: 2 } });
  return out;
}

// The benchmark's families; a family's frames after `settledAfter` seconds are past its entrances.
export function families(): { name: string; settledAfter: number; jobs: BenchJob[] }[] {
  const info = Object.entries({ ...INFOGRAPHICS, ...DRAWINGS }).map(([k, spec]) => ({ name: k, what: 'graphic' as const, spec, style: { look: 'norvel' }, dur: spec.kind === 'board' ? 12 : 6 }));
  const flat = Object.entries(INFOGRAPHICS).filter(([k]) => k !== 'board').map(([k, spec]) => ({ name: `${k} flat`, what: 'graphic' as const, spec, style: { look: 'flat' }, dur: 6 }));
  const motion = (prefix: string) => Object.entries(MOTION).filter(([k]) => k.startsWith(prefix)).map(([k, spec]) => ({ name: k, what: 'graphic' as const, spec, dur: 4 }));
  return [
    { name: 'look graphics', settledAfter: 3.5, jobs: [...info.filter((j) => j.name !== 'board'), ...flat] },
    { name: 'concept board', settledAfter: 99, jobs: info.filter((j) => j.name === 'board') },
    { name: 'fast type', settledAfter: 2.5, jobs: motion('type') },
    { name: 'callouts', settledAfter: 3.2, jobs: motion('callout') },
    { name: 'chat', settledAfter: 3.6, jobs: motion('chat') },
    { name: 'app pieces', settledAfter: 3, jobs: motion('ui') },
    { name: 'spoken words', settledAfter: 99, jobs: ['pop', 'sweep', 'slam', 'stack', 'typed'].map((s) => ({ name: s, what: 'spoken' as const, words: SPOKEN, wordStyle: s, dur: 5 })) },
  ];
}

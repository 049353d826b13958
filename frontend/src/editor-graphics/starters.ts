// The graphic a user adds by hand: one starter per kind, its length, and where it lands.
import type { Timeline, TimelineClip } from '../edit/model';
import { newId } from '../edit/model';
import { graphicKind, graphicLabel } from '../gfx/catalogue';
import { graphicsLane } from '../gfx/lanes';
import { motionOf } from '../graphics/motionspec';
import type { GraphicSpec } from '../graphics/spec';

const items = (...labels: (string | [string, number])[]) => labels.map((l) => (typeof l === 'string' ? { label: l } : { label: l[0], value: l[1] }));

const SCENE_3D = {
  stage: 'studio',
  title: 'Save more every month',
  camera: 'orbit',
  objects: [
    { shape: 'coin', size: [0.7], at: [0, 0.35, 0], spin: 1, float: true, enter: 'pop' },
    { shape: 'card', color: '#ffffff', size: [0.9, 0.5, 0.03], at: [-0.75, -0.45, -0.2], tilt: [0, 18, -6], enter: 'rise', delay: 0.3, words: 'Rent' },
    { shape: 'card', color: '#ffffff', size: [0.9, 0.5, 0.03], at: [0, -0.55, 0.1], enter: 'rise', delay: 0.45, words: 'Food' },
    { shape: 'card', color: '#ffffff', size: [0.9, 0.5, 0.03], at: [0.75, -0.45, -0.2], tilt: [0, -18, 6], enter: 'rise', delay: 0.6, words: 'Savings' },
  ],
};

export const STARTERS: Record<string, GraphicSpec> = {
  explain: { kind: 'explain', draw: 'flow', title: 'How it works', items: items('First', 'Then', 'Result') },
  board: {
    kind: 'board',
    title: 'The big idea',
    items: items('Main idea', 'Reason one', 'Reason two', 'Reason three'),
    hub: 0,
    links: [{ a: 0, b: 1 }, { a: 0, b: 2 }, { a: 0, b: 3 }],
  },
  counter: { kind: 'counter', value: 100, unit: '%', text: 'what the number means' },
  bars: { kind: 'bars', title: 'Compared', items: items(['One', 30], ['Two', 60], ['Three', 90]) },
  line: { kind: 'line', title: 'Over time', items: items(['2022', 10], ['2023', 18], ['2024', 31]) },
  compare: { kind: 'compare', title: 'Before and after', items: items(['Before', 10], ['After', 40]) },
  steps: { kind: 'steps', title: 'Step by step', items: items('Prepare', 'Do it', 'Check') },
  timeline: { kind: 'timeline', title: 'How it happened', items: items(['Start', 2010], ['Turn', 2018], ['Now', 2025]) },
  map: { kind: 'map', title: 'Where', place: 'Nairobi', lat: -1.29, lon: 36.82 },
  quote: { kind: 'quote', text: 'A line worth remembering.', by: 'Name' },
  list: { kind: 'list', title: 'Three things', items: items('First thing', 'Second thing', 'Third thing') },
  lower: { kind: 'lower', text: 'Your name', by: 'What you do' },
  '3d': { kind: '3d', text: 'A gold coin spinning above three floating cards', scene: SCENE_3D },
  type: { kind: 'type', motion: { mode: 'rise', kicker: 'The fastest way to', lines: ['Edit'], sub: 'on your phone', backdrop: 'night' } },
  callout: { kind: 'callout', motion: { callout: 'click', at: [{ x: 0.62, y: 0.42, t: 0.6 }], zoom: 1.6 } },
  ui: { kind: 'ui', title: 'Getting it ready', items: items('Cut the pauses', 'Add captions', 'Pick the music'), motion: { ui: 'checklist', backdrop: 'field' } },
  chat: {
    kind: 'chat',
    items: [
      { label: 'Can you cut my video?', value: 1 },
      { label: 'Done. Hook first, 42 seconds.', value: 0 },
      { label: '*That fast?*', value: 1 },
    ],
    motion: { backdrop: 'studio' },
  },
};

// A fresh copy, so a change to an added graphic never reaches the table.
export const starterOf = (kind: string): GraphicSpec | null => (STARTERS[kind] ? structuredClone(STARTERS[kind]) : null);

export function defaultLength(spec: GraphicSpec): number {
  switch (spec.kind) {
    case 'type': {
      const m = motionOf(spec);
      const n = Array.isArray(m.lines) && m.lines.length ? m.lines.length : 2;
      const per = m.mode === 'cards' || m.mode === 'swap' ? 0.7 : 1.2;
      return Math.min(5, Math.max(1.5, n * per));
    }
    case 'callout':
      return 2.5;
    case 'board':
      return 14;
    case 'draw':
      return typeof spec.drawT === 'number' && spec.drawT > 0 ? spec.drawT : 7;
    default:
      return 5;
  }
}

export const seedAt = (playhead: number) => Math.round(playhead * 100) % 9973;

export type Added = { tl: Timeline; clip: TimelineClip } | { error: string };

// On a copy of the timeline: the graphic at the playhead, moved back so it ends by the end.
export function addGraphicAt(tl: Timeline, spec: GraphicSpec, playhead: number): Added {
  const kind = graphicKind(spec.kind);
  const least = kind?.shortest ?? 0;
  if (tl.duration < least) return { error: `This graphic needs ${least} seconds to be read; the video is shorter.` };
  const length = Math.min(tl.duration, Math.max(least, defaultLength(spec)));
  const at = Math.max(0, Math.min(playhead, tl.duration - length));
  const next = structuredClone(tl);
  const lane = graphicsLane(next);
  const gfx: GraphicSpec = { ...spec, seed: typeof spec.seed === 'number' ? spec.seed : seedAt(playhead) };
  const clip: TimelineClip = { id: newId('c'), kind: 'gfx', at, dur: length, gfx: gfx as TimelineClip['gfx'], text: graphicLabel(gfx) };
  lane.clips = [...lane.clips, clip].sort((a, b) => a.at - b.at);
  return { tl: next, clip };
}

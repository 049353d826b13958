// Forty look tiles at once, as the style view draws them: each look with four samples.
import { render } from 'preact';
import '../../../src/graphics/fontfaces';
import '../../../src/theme/fonts';
import { LOOK_CATALOGUE } from '../../../src/graphics/looks';
import type { GraphicSpec } from '../../../src/graphics/spec';
import { SAMPLE_GRAPHIC, drawThumb, thumbFontsReady, thumbsWarm, tileSize, warmSteps } from '../../../src/editor-graphics/thumbs';
import { starterOf } from '../../../src/editor-graphics/starters';
import { Thumb } from '../../../src/editor-graphics/StyleView';
import { planStyle, redrawInStyle, type Status } from '../../../src/editor-graphics/styling';
import type { Timeline, TimelineClip } from '../../../src/edit/model';
import { drawingErrorOf, drawingFrameAt } from '../../../src/worker/client';
import { drawingSourceOfClip } from '../../../src/worker/clips';

const samples: GraphicSpec[] = [SAMPLE_GRAPHIC, starterOf('quote')!, starterOf('steps')!, starterOf('counter')!];

async function bench(count: number, upright: boolean) {
  const tile = tileSize(upright);
  const tiles = samples.flatMap((spec) => LOOK_CATALOGUE.map((l) => ({ spec, look: l.id }))).slice(0, count);
  const long: number[] = [];
  const observer = new PerformanceObserver((list) => list.getEntries().forEach((e) => long.push(e.duration)));
  const counted = PerformanceObserver.supportedEntryTypes?.includes('longtask') ?? false;
  if (counted) observer.observe({ type: 'longtask' });
  const root = document.getElementById('root')!;
  const drawn: number[] = [];
  const t0 = performance.now();
  const done = new Promise<void>((ok) => {
    new MutationObserver((records) => {
      for (const r of records) if ((r.target as HTMLElement).dataset.drawn === '1') drawn.push(performance.now() - t0);
      if (drawn.length >= tiles.length) ok();
    }).observe(root, { attributes: true, attributeFilter: ['data-drawn'], subtree: true });
  });
  render(
    <div style={{ display: 'flex', flexWrap: 'wrap', gap: '8px' }}>
      {tiles.map((t, i) => (
        <Thumb key={i} spec={t.spec} style={{ look: t.look }} w={tile.w} h={tile.h} />
      ))}
    </div>,
    root,
  );
  await done;
  await new Promise((r) => setTimeout(r, 100));
  observer.disconnect();
  return { tiles: tiles.length, first: drawn[0], all: drawn[drawn.length - 1], longest: counted ? Math.max(0, ...long) : null, longTasks: counted ? long.length : null };
}

// Each tile drawn on its own, in order, after the fonts and the warm-up: the time of each draw.
async function draws(count: number, upright: boolean) {
  const tile = tileSize(upright);
  await thumbFontsReady();
  // the warm-up's steps, each a task of its own in the panel
  const warm = warmSteps().map((step) => {
    const t0 = performance.now();
    step();
    return performance.now() - t0;
  });
  await thumbsWarm();
  const tiles = samples.flatMap((spec) => LOOK_CATALOGUE.map((l) => ({ spec, look: l.id }))).slice(0, count);
  const each = tiles.map((t) => {
    const t0 = performance.now();
    drawThumb(t.spec, { look: t.look }, tile.w, tile.h);
    return [t.look + ':' + t.spec.kind, Math.round(performance.now() - t0)];
  });
  return { warm: { steps: warm.length, longest: Math.round(Math.max(...warm)), total: Math.round(warm.reduce((a, b) => a + b, 0)) }, each };
}

// A drawn program of moving squares; `n` makes each of the three its own program.
const program = (n: number) =>
  [
    `const T = 6; // drawing ${n}`,
    'function render(t, out) {',
    '  const c = cairo.Context(out);',
    '  c.set_source_rgb(0.08, 0.1, 0.16);',
    '  c.paint();',
    `  const s = W / ${6 + n};`,
    '  c.set_source_rgb(0.95, 0.78, 0.3);',
    '  for (let i = -2; i < 12; i++) for (let j = 0; j * s < H + s; j++) if ((i + j) % 2 === 0) c.rectangle(i * s + (t / T) * 2 * s, j * s, s, s);',
    '  c.fill();',
    '}',
  ].join('\n');

// A video of 20 graphics, 3 of them drawings, each with its own style, one every 6 s.
function twentyGraphics(): Timeline {
  const kinds = ['bars', 'quote', 'steps', 'counter', 'line', 'list', 'compare', 'timeline', 'lower', 'explain', 'type', 'ui', 'chat', 'board', 'map', 'callout', '3d'];
  const clips: TimelineClip[] = [];
  for (let i = 0; i < 20; i++) {
    const gfx = i % 7 === 3 ? { kind: 'draw', code: program(i), drawT: 6, style: { look: 'chalk' } } : { ...starterOf(kinds[i % kinds.length])!, style: { look: 'paper' } };
    clips.push({ id: `g${i}`, kind: 'gfx', at: 6 * i, dur: 5, gfx: gfx as TimelineClip['gfx'] });
  }
  return { duration: 130, tracks: [{ id: 'main', kind: 'video', name: 'v', clips: [] }, { id: 'gfx', kind: 'text', name: 'g', clips }] };
}

// Applying a look to the whole video as the style view does (a 1080 x 1920 output): the plan, then
// each drawing redrawn at half size. The drawings' own time (their programs loaded and one frame
// drawn in the worker) is timed apart from the panel's share.
async function applyStyle(look: string) {
  const tl = twentyGraphics();
  const S = { look };
  let drawings = 0;
  const frame: typeof drawingFrameAt = async (src, t) => {
    const t0 = performance.now();
    try {
      return await drawingFrameAt(src, t);
    } finally {
      drawings += performance.now() - t0;
    }
  };
  const statuses: Status[] = [];
  const t0 = performance.now();
  const plan = planStyle(tl, S, 'video', null);
  const planned = performance.now() - t0;
  statuses.push({ text: plan.status, bad: false });
  await redrawInStyle(plan, S, { w: 1080, h: 1920 }, { source: drawingSourceOfClip, frame, errorOf: drawingErrorOf }, (st) => statuses.push(st), () => true, 'video');
  const all = performance.now() - t0;
  return { graphics: plan.affected.length, drawn: plan.drawings.length, plan: planned, all, drawings, panel: all - drawings, statuses: statuses.map((st) => st.text) };
}

(window as unknown as { tiles: unknown }).tiles = { bench, draws, applyStyle };
document.body.dataset.ready = '1';

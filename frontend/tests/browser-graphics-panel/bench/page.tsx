// Forty look tiles at once, as the style view draws them: each look with four samples.
import { render } from 'preact';
import '../../../src/graphics/fontfaces';
import '../../../src/theme/fonts';
import { LOOK_CATALOGUE } from '../../../src/graphics/looks';
import type { GraphicSpec } from '../../../src/graphics/spec';
import { SAMPLE_GRAPHIC, drawThumb, thumbFontsReady, thumbsWarm, tileSize, warmSteps } from '../../../src/editor-graphics/thumbs';
import { starterOf } from '../../../src/editor-graphics/starters';
import { Thumb } from '../../../src/editor-graphics/StyleView';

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

(window as unknown as { tiles: unknown }).tiles = { bench, draws };
document.body.dataset.ready = '1';

// Pixel checks of the compositor in headless chromium: `node tests/browser-render/run.mjs`.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { buildPage, openBrowser, openPage, servePage } from './serve.mjs';

let dir;
let server;
let browser;
let page;

before(async () => {
  dir = buildPage();
  server = await servePage(dir);
  browser = await openBrowser();
  page = await openPage(browser, server.url);
});

after(async () => {
  await browser?.close();
  server?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const compose = async (sceneSpec) => {
  const r = await page.evaluate((s) => window.render.compose(s), sceneSpec);
  const px = (x, y) => {
    const i = (Math.floor(y) * sceneSpec.W + Math.floor(x)) * 4;
    return r.pixels.slice(i, i + 3);
  };
  return { ...r, px };
};

const near = (got, want, tol = 6, what = '') =>
  assert.ok(got.every((v, i) => Math.abs(v - want[i]) <= tol), `${what} got ${got} want ${want}`);

const track = (id, kind, clips, extra = {}) => ({ id, kind, name: id, clips, ...extra });
const timeline = (duration, main, others = {}) => ({
  duration,
  tracks: [
    track('main', 'video', main),
    track('broll', 'video', others.broll ?? []),
    track('text', 'text', others.text ?? []),
    track('music', 'audio', []),
  ],
});
const main = (id, src, at, dur, extra = {}) => ({ id, kind: 'main', src, in: extra.in ?? at, at, dur, ...extra });
const RED = '#ff0000';
const BLUE = '#0000ff';
const solid = (fill, w = 64, h = 64) => ({ w, h, fill });

describe('crop and zoom', () => {
  // A 200 x 100 source with a 10 x 10 green marker at (150, 40).
  const marker = { w: 200, h: 100, fill: '#000080', rects: [[150, 40, 10, 10, '#00ff00']] };

  it('a crop of the left half puts the marker where its window maps it', async () => {
    const r = await compose({ W: 100, H: 100, t: 0.5, pictures: { m: marker }, tl: timeline(2, [main('a', 'm', 0, 2, { fx: { crop: { l: 0.5, r: 0, t: 0, b: 0 } } })]) });
    near(r.px(55, 45), [0, 255, 0], 6, 'marker');
    near(r.px(45, 45), [0, 0, 128], 6, 'left of it');
    near(r.px(65, 45), [0, 0, 128], 6, 'right of it');
  });

  it('a 2x zoom doubles the marker about the framing centre', async () => {
    const r = await compose({ W: 100, H: 100, t: 0.5, pictures: { m: marker }, opts: { focusX: 0.5 }, tl: timeline(2, [main('a', 'm', 0, 2, { zoom: 2, fx: { crop: { l: 0.5, r: 0, t: 0, b: 0 } } })]) });
    // Window 50 x 50 source pixels; focus y = 0.5 - 0.6 (zoom - 1) clamps to the top: rows 0..50.
    // The marker (150..160, 40..50) lands at x 50..70 and y 80..100.
    near(r.px(60, 90), [0, 255, 0], 6, 'marker');
    near(r.px(45, 90), [0, 0, 128], 6, 'left of it');
    near(r.px(60, 75), [0, 0, 128], 6, 'above it');
    const box = r.boxes.find((b) => b.id === 'a');
    assert.deepEqual([box.cx, box.cy, box.w, box.h, box.main], [0.5, 0.5, 1, 1, true]);
  });

  it('the last frame is drawn 1/60 s before the end', async () => {
    const r = await compose({ W: 32, H: 32, t: 2, pictures: { r: solid(RED), b: solid(BLUE) }, tl: timeline(2, [main('a', 'r', 0, 1), main('b', 'b', 1, 1)]) });
    near(r.px(16, 16), [0, 0, 255]);
  });
});

describe('transitions at their midpoint', () => {
  const W = 64;
  const H = 64;
  const pics = { r: solid(RED), b: solid(BLUE) };
  const cut = (fx) => timeline(4, [main('a', 'r', 0, 2, { in: 10 }), main('b', 'b', 2, 2, { in: 20, fx: { tDur: 0.4, ...fx } })]);

  it('a cross-dissolve shows half of each clip', async () => {
    const r = await compose({ W, H, t: 2, pictures: pics, tl: cut({ inT: 'dissolve' }) });
    near(r.px(32, 32), [128, 0, 128], 3);
  });

  it('a push left shows the outgoing clip on the left half and the incoming on the right', async () => {
    const r = await compose({ W, H, t: 2, pictures: pics, tl: cut({ inT: 'slide-left' }) });
    near(r.px(12, 32), [255, 0, 0], 40, 'left');
    near(r.px(52, 32), [0, 0, 255], 40, 'right');
  });

  it('a push up shows the outgoing clip above and the incoming below', async () => {
    const r = await compose({ W, H, t: 2, pictures: pics, tl: cut({ inT: 'slide-up' }) });
    near(r.px(32, 12), [255, 0, 0], 40, 'top');
    near(r.px(32, 52), [0, 0, 255], 40, 'bottom');
  });

  it('dips to black and to white at the cut', async () => {
    near((await compose({ W, H, t: 1.9999, pictures: pics, tl: cut({ inT: 'dip-black' }) })).px(32, 32), [0, 0, 0], 3);
    near((await compose({ W, H, t: 2, pictures: pics, tl: cut({ inT: 'dip-white' }) })).px(32, 32), [255, 255, 255], 3);
  });

  it('flips the incoming clip to negative near the cut', async () => {
    const r = await compose({ W, H, t: 2.02, pictures: pics, tl: cut({ inT: 'invert' }) });
    near(r.px(32, 32), [255, 255, 0], 3);
  });

  // Overlay entrances: a blue overlay over a red main clip, 0.2 s into a 0.4 s entrance (x = 0.5).
  const over = (inT) => timeline(4, [main('a', 'r', 0, 4)], { broll: [{ id: 'o', kind: 'video', src: 'b', at: 1, dur: 2, fx: { inT, outT: 'none', anim: 'none' } }] });
  const o = 1 - Math.pow(0.5, 3);

  it('a fade mixes by the eased progress', async () => {
    const r = await compose({ W, H, t: 1.2, pictures: pics, tl: over('fade') });
    near(r.px(32, 32), [Math.round(255 * (1 - o)), 0, Math.round(255 * o)], 3);
  });

  it('a wipe shows the overlay up to the eased progress of the width', async () => {
    const r = await compose({ W, H, t: 1.2, pictures: pics, tl: over('wipe') });
    near(r.px(W * o - 3, 32), [0, 0, 255], 3, 'inside the band');
    near(r.px(W * o + 3, 32), [255, 0, 0], 3, 'past the band');
  });

  it('a slide comes in from the right by the remaining share', async () => {
    const r = await compose({ W, H, t: 1.2, pictures: pics, tl: over('slide-left') });
    near(r.px(W * (1 - o) - 3, 32), [255, 0, 0], 3, 'not yet covered');
    near(r.px(W * (1 - o) + 3, 32), [0, 0, 255], 3, 'covered');
  });

  it('a zoom grows the overlay from 0.55 while fading it in', async () => {
    const r = await compose({ W, H, t: 1.2, pictures: pics, tl: over('zoom') });
    const s = 0.55 + 0.45 * o;
    near(r.px(32, 32), [Math.round(255 * (1 - o)), 0, Math.round(255 * o)], 3, 'centre');
    near(r.px((W * (1 - s)) / 2 - 1.5, 32), [255, 0, 0], 3, 'outside the scaled layer');
  });

  it('a dip to white at the entrance midpoint is a full white wash', async () => {
    near((await compose({ W, H, t: 1.2, pictures: pics, tl: over('dip-white') })).px(32, 32), [255, 255, 255], 3);
  });
});

describe('layouts', () => {
  const W = 100;
  const H = 100;
  const pics = { r: solid(RED, 100, 100), b: solid(BLUE, 100, 100) };
  it('a split with share 0.9 takes 0.7 of the height', async () => {
    const tl = timeline(4, [main('a', 'r', 0, 4)], { broll: [{ id: 's', kind: 'video', src: 'b', at: 0, dur: 4, fx: { split: { side: 'top', share: 0.9, line: '#00ff00' } } }] });
    const r = await compose({ W, H, t: 1, pictures: pics, tl });
    near(r.px(50, 65), [0, 0, 255], 3, 'split picture');
    near(r.px(50, 75), [255, 0, 0], 3, 'main picture');
    near(r.px(50, 70), [0, 255, 0], 3, 'divider');
  });

  it('a card split floats the picture near the top over the full main picture', async () => {
    const tl = timeline(4, [main('a', 'r', 0, 4)], { broll: [{ id: 's', kind: 'video', src: 'b', at: 0, dur: 4, fx: { split: { side: 'card' } } }] });
    const r = await compose({ W: 90, H: 160, t: 1, pictures: pics, tl });
    // Height share 0.42 of 160 = 67.2 (a square picture), top at 0.06 x 160.
    near(r.px(45, 9.6 + 33.6), [0, 0, 255], 3, 'card');
    near(r.px(45, 120), [255, 0, 0], 3, 'main below');
    const box = r.boxes.find((b) => b.id === 's');
    assert.ok(Math.abs(box.h - 67.2 / 160) < 1e-6, `card height ${box.h}`);
  });

  it('a pip circle of size 0.05 is drawn 0.12 of the short side wide', async () => {
    const tl = timeline(4, [main('a', 'r', 0, 4)], { broll: [{ id: 'p', kind: 'video', src: 'b', at: 0, dur: 4, fit: 'pip', fx: { inT: 'none', outT: 'none', anim: 'none', pip: { shape: 'circle', size: 0.05, corner: 'tl', ring: '#00ff00' } } }] });
    const r = await compose({ W: 200, H: 200, t: 1, pictures: pics, tl });
    // Margin 10, diameter 24: centre (22, 200 * 0.06 + 12).
    near(r.px(22, 24), [0, 0, 255], 3, 'inside');
    near(r.px(40, 24), [255, 0, 0], 3, 'outside');
    const box = r.boxes.find((b) => b.id === 'p');
    assert.ok(Math.abs(box.w - 0.12) < 1e-9, `box ${box.w}`);
  });

  it('presents a clip in a floating window over its backdrop', async () => {
    const tl = timeline(4, [main('a', 'r', 0, 4, { fx: { present: { kind: 'window', bg: '#102030' } } })]);
    const r = await compose({ W, H, t: 2, pictures: pics, tl });
    near(r.px(1, 1), [0x10, 0x20, 0x30], 2, 'backdrop');
    near(r.px(50, 52), [255, 0, 0], 3, 'picture in the window');
  });

  it('a picture in fit mode gets a darkened soft backdrop, but not with a colour key', async () => {
    const tall = { w: 50, h: 100, fill: RED };
    const plain = await compose({ W, H, t: 1, pictures: { t: tall }, opts: { layout: 'fit' }, tl: timeline(4, [main('a', 't', 0, 4)]) });
    near(plain.px(5, 50), [191, 0, 0], 4, 'backdrop');
    near(plain.px(50, 50), [255, 0, 0], 3, 'picture');
    const keyed = await compose({ W, H, t: 1, pictures: { t: tall }, opts: { layout: 'fit' }, tl: timeline(4, [main('a', 't', 0, 4, { fx: { key: { color: '#00ff00' } } })]) });
    near(keyed.px(5, 50), [0, 0, 0], 3, 'no backdrop');
  });

  it('the colour key cuts the key colour out of an overlay', async (t) => {
    if (!(await page.evaluate(() => window.render.keyAvailable()))) return t.skip('no WebGL here');
    const screen = { w: 100, h: 100, fill: '#00ff00', rects: [[40, 40, 20, 20, '#ff00ff']] };
    const tl = timeline(4, [main('a', 'b', 0, 4)], { broll: [{ id: 'k', kind: 'video', src: 'g', at: 0, dur: 4, fx: { inT: 'none', outT: 'none', anim: 'none', key: { color: '#00ff00' } } }] });
    const r = await compose({ W, H, t: 1, pictures: { b: pics.b, g: screen }, tl });
    near(r.px(10, 10), [0, 0, 255], 4, 'keyed out');
    near(r.px(50, 50), [255, 0, 255], 6, 'kept');
  });

  // A ramp from the key colour through its soft edge to magenta, with a see-through band, over
  // blue: the CPU pass (reading the canvas, or the bytes a decoded picture carries) draws what
  // the WebGL pass draws.
  const ramp = { w: 120, h: 40, fill: '#000000', ramp: ['#00ff00', '#30d050', '#8080a0', '#ff00ff'], rects: [[0, 30, 120, 10, 'rgba(255,255,255,0.5)']] };
  const cases = [
    ['key', { key: { color: '#00ff00' } }],
    ['key with a wide soft edge and spill', { key: { color: '#00ff00', similarity: 0.2, smooth: 0.3, spill: 0.4 } }],
    ['key with colour adjustments', { key: { color: '#00ff00' }, bright: 0.2, contrast: -0.3, sat: 0.5 }],
    ['adjustments alone', { bright: -0.2, contrast: 0.4, sat: -0.6 }],
  ];
  for (const [what, fx] of cases)
    it(`the CPU pass matches the WebGL pass: ${what}`, async (t) => {
      const tl = timeline(4, [main('a', 'b', 0, 4)], { broll: [{ id: 'k', kind: 'video', src: 'g', at: 0, dur: 4, fx: { inT: 'none', outT: 'none', anim: 'none', ...fx } }] });
      const scene = { W: 120, H: 40, t: 1, pictures: { b: solid(BLUE), g: ramp }, tl, noFilter: true };
      const cpu = await compose({ ...scene, passWay: 'cpu' });
      const bytes = await compose({ ...scene, passWay: 'cpu', withPixels: true });
      assert.deepEqual(bytes.pixels, cpu.pixels, 'the carried bytes give the same picture');
      if (fx.key) near(cpu.px(2, 10), [0, 0, 255], 2, 'keyed out');
      if (!(await page.evaluate(() => window.render.glPass()))) return t.skip('no WebGL here');
      const gl = await compose({ ...scene, passWay: 'gl' });
      let worst = 0;
      cpu.pixels.forEach((v, i) => (worst = Math.max(worst, Math.abs(v - gl.pixels[i]))));
      assert.ok(worst <= 2, `${what}: largest difference ${worst}`);
    });
});

describe('graphics behind the speaker', () => {
  it('draws the graphic under the cut-out speaker and places it by the speaker\'s top edge', async () => {
    // The subject mask covers the lower middle of the frame from 40 % of the height down.
    const mask = { w: 100, h: 100, fill: 'rgba(0,0,0,0)', rects: [[30, 40, 40, 60, '#ffffff']] };
    const gfx = { id: 'g', kind: 'gfx', at: 0, dur: 4, gfx: { kind: 'chart' } };
    const r = await compose({
      W: 100, H: 100, t: 1, pictures: { r: solid(RED, 100, 100) }, tl: timeline(4, [main('a', 'r', 0, 4)], { text: [gfx] }),
      behind: { mask, fill: '#00ff00', clip: 'g' },
    });
    near(r.px(50, 70), [255, 0, 0], 3, 'speaker over the graphic');
    near(r.px(10, 70), [0, 255, 0], 3, 'graphic beside the speaker');
    near(r.px(50, 20), [0, 255, 0], 3, 'graphic above the speaker');
    // Block top = edge x H - 0.62 h = 40 - 12.4; centre = top + h / 2.
    assert.ok(Math.abs(r.placed[0] - (0.4 - 0.62 * 0.2 + 0.1)) < 0.03, `placed at ${r.placed[0]}`);
  });
});

describe('colour without the canvas filter', () => {
  const grey = { g: { w: 64, h: 64, fill: '#404040' } };
  const bright = timeline(4, [main('a', 'g', 0, 4, { fx: { bright: 1 } })]);

  it('brightens through the filter', async () => {
    near((await compose({ W: 32, H: 32, t: 1, pictures: grey, tl: bright })).px(16, 16), [128, 128, 128], 3);
  });

  it('brightens through the WebGL pass when the filter is off', async (t) => {
    if (!(await page.evaluate(() => window.render.keyAvailable()))) return t.skip('no WebGL here');
    near((await compose({ W: 32, H: 32, t: 1, pictures: grey, tl: bright, noFilter: true })).px(16, 16), [128, 128, 128], 3);
  });

  it('blurs by down-scaling when the filter is off', async () => {
    const edge = { e: { w: 64, h: 64, fill: '#000000', rects: [[32, 0, 32, 64, '#ffffff']] } };
    const tl = timeline(4, [main('a', 'e', 0, 4, { fx: { blur: 2 } })]);
    const r = await compose({ W: 64, H: 64, t: 1, pictures: edge, tl, noFilter: true });
    const v = r.px(31, 32)[0];
    assert.ok(v > 40 && v < 215, `the edge is soft: ${v}`);
    near(r.px(2, 32), [0, 0, 0], 8, 'far left stays dark');
  });

  it('applies the punchy look: a self-overlay then a warm soft light', async () => {
    const c = { c: { w: 64, h: 64, fill: '#3366cc' } };
    const r = await compose({ W: 32, H: 32, t: 1, pictures: c, tl: timeline(4, [main('a', 'c', 0, 4)]), opts: { look: 'punchy' } });
    const overlay = (b) => (b < 0.5 ? 2 * b * b : 1 - 2 * (1 - b) * (1 - b));
    const soft = (b, s) => (s <= 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * ((b <= 0.25 ? ((16 * b - 12) * b + 4) * b : Math.sqrt(b)) - b));
    const want = [0x33, 0x66, 0xcc].map((v, i) => {
      let b = v / 255;
      b += 0.32 * (overlay(b) - b);
      b += 0.08 * (soft(b, [0xff, 0xb0, 0x70][i] / 255) - b);
      return Math.round(b * 255);
    });
    near(r.px(5, 5), want, 4);
  });

  it('leaves the frame unchanged for "natural" and unknown looks, and greys it for mono', async () => {
    const c = { c: { w: 64, h: 64, fill: '#3366cc' } };
    const tl = timeline(4, [main('a', 'c', 0, 4)]);
    near((await compose({ W: 32, H: 32, t: 1, pictures: c, tl, opts: { look: 'natural' } })).px(5, 5), [0x33, 0x66, 0xcc], 1);
    near((await compose({ W: 32, H: 32, t: 1, pictures: c, tl, opts: { look: 'nope' } })).px(5, 5), [0x33, 0x66, 0xcc], 1);
    const [r, g, b] = (await compose({ W: 32, H: 32, t: 1, pictures: c, tl, opts: { look: 'mono' } })).px(5, 5);
    assert.ok(Math.abs(r - g) <= 2 && Math.abs(g - b) <= 2, `grey: ${r},${g},${b}`);
  });
});

describe('captions', () => {
  const W = 90;
  const H = 160;
  const lit = (r, x0, y0, x1, y1) => {
    let n = 0;
    let outside = 0;
    for (let y = 0; y < H; y++)
      for (let x = 0; x < W; x++) {
        const [a, b, c] = r.px(x, y);
        if (a + b + c > 60) {
          n++;
          if (x < x0 || x > x1 || y < y0 || y > y1) outside++;
        }
      }
    return { n, outside };
  };
  const words = (text, s = 0) => text.split(' ').map((w, i) => ({ w, s: s + i * 0.2, e: s + i * 0.2 + 0.18, hot: i === 1 }));
  const phrases = [{ words: words('make every word count today'), s: 0, e: 2 }];

  const long = [{ words: words('make every single word count for your friends today'), s: 0, e: 2 }];
  for (const caption of ['bold', 'highlight', 'karaoke', 'typewriter', 'clean', 'boxed', 'minimal']) {
    it(`${caption} stays inside the frame's safe area, wrapping a long phrase into two rows`, async () => {
      const r = await compose({ W, H, t: 1.9, pictures: {}, phrases: long, opts: { format: 'reel', caption, capSize: 1.6, capEmoji: false }, tl: timeline(3, []) });
      const { n, outside } = lit(r, 0.02 * W, 0.08 * H, 0.98 * W, 0.85 * H);
      assert.ok(n > 30, `drew ${n} pixels`);
      assert.equal(outside, 0, `${outside} of ${n} pixels outside`);
    });
  }

  it('moves off the face and stays between 0.08 and 0.85 of the height', async () => {
    const faces = { step: 0.5, boxes: Array(8).fill({ x: 0.3, y: 0.55, w: 0.4, h: 0.15 }), by: 'native' };
    for (const caption of ['bold', 'boxed']) {
      const r = await compose({ W, H, t: 1.5, pictures: { k: { w: W, h: H, fill: '#000000' } }, faces, phrases, opts: { format: 'reel', caption }, tl: timeline(3, [main('a', 'k', 0, 3)]) });
      const face = lit(r, 0.3 * W, 0.55 * H, 0.7 * W, 0.7 * H);
      assert.ok(face.n > 30, `drew ${face.n} pixels`);
      assert.equal(face.n - face.outside, 0, `${caption}: ${face.n - face.outside} pixels on the face`);
      assert.equal(lit(r, 0, 0.08 * H, W, 0.85 * H).outside, 0);
    }
  });

  it('draws nothing with the style "none", with capMode "off", or over a repeating title', async () => {
    const base = { W, H, t: 1.5, pictures: {}, phrases, tl: timeline(3, []) };
    assert.equal(lit(await compose({ ...base, opts: { caption: 'none' } }), 0, 0, W, H).n, 0);
    assert.equal(lit(await compose({ ...base, opts: { caption: 'clean', capMode: 'off' } }), 0, 0, W, H).n, 0);
    const title = { id: 'x', kind: 'text', at: 0, dur: 3, tkind: 'bigword', text: 'make every word count today', fx: { outT: 'none' } };
    const only = (r) => {
      const l = lit(r, 0, 0.62 * H, W, H);
      return l.n - l.outside;
    };
    assert.equal(only(await compose({ ...base, opts: { caption: 'clean', capMode: 'always', capPos: 0.8 }, tl: timeline(3, [], { text: [title] }) })), 0);
  });

  it('typewriter draws a word only once it has started', async () => {
    const one = [{ words: [{ w: 'HELLO', s: 0, e: 0.5 }, { w: 'WORLD', s: 1, e: 1.5 }], s: 0, e: 2 }];
    const at = async (t) => lit(await compose({ W, H, t, pictures: {}, phrases: one, opts: { caption: 'typewriter', capPos: 0.5 }, tl: timeline(3, []) }), 0, 0, W, H).n;
    const before = await at(0.9);
    const afterStart = await at(1.3);
    assert.ok(afterStart > before * 1.5, `${before} then ${afterStart}`);
  });
});

describe('brand marks', () => {
  const W = 120;
  const H = 120;
  const kit = { corner: 'tr', size: 0.2, opacity: 1, colors: ['#C6F432', '#0D0D10'], intro: { on: true, text: 'ACME', dur: 1.6 }, outro: { on: false, text: 'x', dur: 2.5 } };

  it('the opening card fills the frame with the main brand colour and its text in contrast ink', async () => {
    const r = await compose({ W, H, t: 0.2, pictures: {}, opts: { brand: kit }, tl: timeline(10, []) });
    near(r.px(3, 3), [0xc6, 0xf4, 0x32], 2, 'card colour');
    let ink = 0;
    for (let x = 20; x < 100; x++) for (let y = 40; y < 80; y++) if (r.px(x, y).every((v) => Math.abs(v - 0x11) < 20)) ink++;
    assert.ok(ink > 20, `ink pixels ${ink}`);
  });

  it('the corner logo sits in its corner once the card has gone', async () => {
    const logo = { w: 40, h: 20, fill: '#ff00ff' };
    const r = await compose({ W, H, t: 3, pictures: {}, logo, opts: { brand: { ...kit } }, tl: timeline(10, []) });
    // Width 0.2 x 120 = 24, height 12; right margin 0.045 x 120, top 0.05 x 120.
    near(r.px(W - 0.045 * W - 12, 0.05 * H + 6), [255, 0, 255], 3, 'logo');
    near(r.px(12, 0.05 * H + 6), [0, 0, 0], 1, 'other corner');
  });
});

describe('text cards', () => {
  it('a hook title pops in near the top on a pill of the accent colour', async () => {
    const tl = timeline(5, [], { text: [{ id: 'h', kind: 'text', at: 0, dur: 3, tkind: 'hook', text: 'Hi', fx: { outT: 'none' } }] });
    const r = await compose({ W: 320, H: 180, t: 1, pictures: {}, opts: { accent: '#3DE0FF' }, tl });
    const box = r.boxes.find((b) => b.id === 'h');
    assert.ok(Math.abs(box.cy - 0.15) < 1e-9, `centre ${box.cy}`);
    let accent = 0;
    for (let x = 0; x < 320; x++) for (let y = 0; y < 60; y++) if (r.px(x, y).every((v, i) => Math.abs(v - [0x3d, 0xe0, 0xff][i]) < 4)) accent++;
    assert.ok(accent > 100, `accent pixels ${accent}`);
  });
});

describe('a timeline built from spoken words', () => {
  it('composes its main clips, captions and titles', async () => {
    const r = await page.evaluate(() => window.render.built(90, 160, [0.3, 4, 7, 11.9]));
    assert.ok(r.phrases > 3 && r.mainClips >= 1, JSON.stringify({ phrases: r.phrases, clips: r.mainClips }));
    for (const f of r.frames) assert.ok(f.boxes.some((b) => b.main), 'the main layer is drawn');
    // During speech the caption lights the lower half; the hook title's box is recorded at its start.
    assert.ok(r.frames[1].bright > 20, `caption pixels ${r.frames[1].bright}`);
    assert.ok(r.frames[0].boxes.some((b) => b.kind === 'text'), 'hook title box');
  });
});

describe('fonts', () => {
  it('loads the caption font and the graphics fonts from the embedded faces', async () => {
    const r = await page.evaluate(() => window.render.fonts('condensed'));
    assert.ok(r.after.some((f) => /Anton/.test(f)), r.after.join(', '));
    assert.ok(r.after.some((f) => /Montserrat/.test(f) && /900/.test(f)), r.after.join(', '));
  });
});

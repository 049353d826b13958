// Pixel checks of the graphics painters in headless chromium: `node tests/browser-graphics/run.mjs`.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { buildGraphicsPage, openBrowser, openPage, servePage } from './serve.mjs';

let dir;
let server;
let browser;
let page;

before(async () => {
  dir = buildGraphicsPage();
  server = await servePage(dir);
  browser = await openBrowser();
  page = await openPage(browser, server.url);
});

after(async () => {
  await browser?.close();
  server?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const render = (job) => page.evaluate((j) => window.gfx.render(j), job);
const pixels = async (job) => {
  const r = await render({ ...job, pixels: true });
  const data = Buffer.from(r.pixels, 'base64');
  const at = (x, y) => {
    const i = (Math.floor(y) * job.W + Math.floor(x)) * 4;
    return [data[i], data[i + 1], data[i + 2], data[i + 3]];
  };
  return { hash: r.hash, data, at };
};
const lum = ([r, g, b]) => {
  const c = (v) => {
    const s = v / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * c(r) + 0.7152 * c(g) + 0.0722 * c(b);
};
const contrast = (a, b) => (Math.max(lum(a), lum(b)) + 0.05) / (Math.min(lum(a), lum(b)) + 0.05);
const same = (a, b, tol = 0) => a.every((v, i) => Math.abs(v - b[i]) <= tol);

describe('backgrounds', () => {
  it('the video background and a 1 px wide rectangle draw nothing', async () => {
    const W = 64;
    const H = 48;
    const bare = await render({ W, H, t: 1, what: 'background', style: { look: 'flat', bg: 'paper' }, rect: { x: 0, y: 0, w: 0, h: 0 } });
    assert.equal((await render({ W, H, t: 1, what: 'background', style: { look: 'norvel', bg: 'video' } })).hash, bare.hash);
    assert.equal((await render({ W, H, t: 1, what: 'background', style: { look: 'norvel' }, rect: { x: 10, y: 0, w: 1, h: H } })).hash, bare.hash);
    assert.notEqual((await render({ W, H, t: 1, what: 'background', style: { look: 'norvel' } })).hash, bare.hash);
  });

  it('every background paints the same pixels for the same look and seed', async () => {
    for (const bg of ['stage', 'plain', 'gradient', 'grid', 'dots', 'paper', 'blueprint', 'chalk', 'studio']) {
      const job = { W: 320, H: 180, t: 2, what: 'background', style: { look: 'flat', bg }, seed: 11 };
      assert.equal((await render(job)).hash, (await render(job)).hash, bg);
    }
  });
});

describe('readable text and cards', () => {
  // The darkest pixel of a label drawn on the paper background against the paper itself.
  const labelContrast = async (size) => {
    const W = 600;
    const H = 200;
    const p = await pixels({ W, H, t: 0, what: 'label', style: { look: 'paper' }, label: { text: 'Label HM', colour: '#ffffff', size } });
    const paper = p.at(5, H / 2);
    let best = 1;
    for (let x = 150; x < 450; x++) for (let y = H / 2 - size / 2; y < H / 2 + size / 2; y++) best = Math.max(best, contrast(p.at(x, y), paper));
    return best;
  };

  it('darkens a white label on paper to 4.5:1 when small and 3:1 when large', async () => {
    // Frame short side 200: small below 12 px, large from 12 px.
    const small = await labelContrast(11);
    const large = await labelContrast(40);
    assert.ok(small >= 4.4, `small ${small}`);
    assert.ok(large >= 2.95 && large < 4.2, `large ${large}`);
  });

  it('draws a card 4 % wider at an overshoot of 1.04', async () => {
    const W = 400;
    const H = 200;
    const job = { W, H, t: 0, what: 'card', style: { look: 'blueprint' }, card: { w: 200, h: 80 } };
    const bare = await pixels({ ...job, what: 'background' });
    const width = async (progress) => {
      const p = await pixels({ ...job, progress });
      const row = [];
      for (let x = 0; x < W; x++) if (!same(p.at(x, H / 2), bare.at(x, H / 2), 2)) row.push(x);
      return row[row.length - 1] - row[0] + 1;
    };
    const w1 = await width(1);
    const w104 = await width(1.04);
    assert.ok(Math.abs(w104 / w1 - 1.04) < 0.012, `${w1} -> ${w104}`);
  });
});

describe('every kind', () => {
  it('draws something and redraws it pixel for pixel', async () => {
    const list = await page.evaluate(() => window.gfx.samples());
    const empty = await render({ W: 480, H: 270, t: 0, what: 'background', style: { look: 'norvel' }, rect: { x: 0, y: 0, w: 0, h: 0 } });
    for (const { name, job } of list) {
      for (const [W, H] of [[480, 270], [270, 480]]) {
        const t = Math.min(job.dur ?? 6, 3) * 0.6;
        const a = await render({ ...job, W, H, t });
        const b = await render({ ...job, W, H, t });
        assert.equal(b.hash, a.hash, `${name} at ${W}x${H}`);
        if (W === 480) assert.notEqual(a.hash, empty.hash, `${name} drew nothing`);
      }
    }
  });

  it('draws a board frame the same whatever frames came before it', async () => {
    const [{ job }] = (await page.evaluate(() => window.gfx.samples())).filter((s) => s.name === 'board');
    const times = [2, 5.2, 8.7, 11.5];
    const once = [];
    for (const t of times) once.push((await render({ ...job, W: 400, H: 225, t })).hash);
    const back = [];
    for (const t of [...times].reverse()) back.push((await render({ ...job, W: 400, H: 225, t })).hash);
    assert.deepEqual(back.reverse(), once);
  });
});

describe('motion graphics', () => {
  const W = 480;
  const H = 270;
  // The rows holding anything but the footage colour.
  const inkRows = async (job) => {
    const p = await pixels({ W, H, footage: '#000000', ...job });
    const rows = new Set();
    for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) if (p.at(x, y).slice(0, 3).some((v) => v > 24)) { rows.add(y); break; }
    return rows;
  };

  it('draws only the big word in the big layer and only the small lines in the small layer', async () => {
    const spec = { kind: 'type', motion: { mode: 'rise', backdrop: 'none', layout: 'hero', kicker: 'Meet', sub: 'your editor' }, text: 'SNAP' };
    const job = { t: 2, dur: 4, what: 'graphic', spec };
    const all = await inkRows(job);
    const big = await inkRows({ ...job, layer: 'big' });
    const small = await inkRows({ ...job, layer: 'small' });
    assert.ok(big.size > 20 && small.size > 5, `${big.size} ${small.size}`);
    for (const y of small) assert.ok(!big.has(y), `row ${y} in both layers`);
    for (const y of [...big, ...small]) assert.ok(all.has(y));
    assert.ok(Math.min(...small) < Math.min(...big), 'the kicker stands above the word');
  });

  it('shows even flip cards on the studio colours and odd ones inverted on the night picture', async () => {
    const spec = { kind: 'type', motion: { mode: 'cards', backdrop: 'flip' }, text: 'One\nTwo' };
    const even = await pixels({ W, H, t: 1, dur: 4, what: 'graphic', spec });
    const odd = await pixels({ W, H, t: 3, dur: 4, what: 'graphic', spec });
    assert.ok(lum(even.at(4, 4)) > 0.6, `even ${even.at(4, 4)}`);
    assert.ok(lum(odd.at(4, 4)) < 0.05, `odd ${odd.at(4, 4)}`);
  });

  // The share of the changed pixels that sit between the background and the ink.
  const softness = (p, w, h) => {
    let soft = 0;
    let changed = 0;
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++) {
        const d = Math.max(...p.at(x, y).slice(0, 3));
        if (d > 12) changed++;
        if (d > 12 && d < 200) soft++;
      }
    return changed ? soft / changed : 0;
  };

  it('blurs words in as they snap in, with the canvas filter on and off', async () => {
    const w = 960;
    const h = 540;
    for (const noFilter of [false, true]) {
      const how = noFilter ? 'without' : 'with';
      const card = { W: w, H: h, what: 'graphic', dur: 4, footage: '#000000', noFilter, spec: { kind: 'type', motion: { mode: 'cards', backdrop: 'none', ink: '#ffffff' }, text: 'HELLO' } };
      const a = softness(await pixels({ ...card, t: 0.01 }), w, h);
      const b = softness(await pixels({ ...card, t: 1 }), w, h);
      assert.ok(a > 2 * b && a > 0.5, `cards ${how} the filter: ${a} vs ${b}`);
      const title = { W: w, H: h, what: 'title', text: 'HELLO', footage: '#000000', noFilter };
      const ta = softness(await pixels({ ...title, t: 0.12 }), w, h);
      const tb = softness(await pixels({ ...title, t: 1 }), w, h);
      assert.ok(ta > 2 * tb && ta > 0.5, `title ${how} the filter: ${ta} vs ${tb}`);
    }
  });

  it('puts a label near the top edge below its point, and keeps a long one inside the frame', async () => {
    const label = (x, y, text) => ({ W, H, t: 1, dur: 3, what: 'graphic', footage: '#000000', spec: { kind: 'callout', motion: { callout: 'click', accent: '#ff0000', at: [{ x, y, t: 2.9 }], label: text } } });
    const top = await pixels(label(0.5, 0.05, 'Here'));
    const redRows = [];
    for (let y = 0; y < H; y++) if (top.at(W / 2, y)[0] > 200 && top.at(W / 2, y)[1] < 60) redRows.push(y);
    assert.ok(redRows.length && Math.min(...redRows) > 0.05 * H, `label rows ${redRows[0]}..${redRows.at(-1)}`);
    const edge = await pixels(label(0.98, 0.5, 'A rather long label here'));
    let right = 0;
    for (let x = 0; x < W; x++) for (let y = 0; y < H; y++) if (edge.at(x, y)[0] > 200 && edge.at(x, y)[1] < 60) right = Math.max(right, x);
    assert.ok(right > 0.5 * W && right <= 0.97 * W + 1, `right edge ${right}`);
  });
});

describe('fonts', () => {
  it('loads every graphics face and draws with it', async () => {
    const faces = await page.evaluate(() => window.gfx.fonts());
    for (const f of faces) assert.ok(f.check && f.faces > 0 && f.differs, JSON.stringify(f));
  });

  it('keeps shadowed text as sprites once its face has loaded, the scripts’ fall-backs still unloaded', async () => {
    const job = { W: 480, H: 270, t: 3, dur: 6, what: 'graphic', style: { look: 'norvel' }, spec: { kind: 'counter', value: 42, text: 'a shadowed line' } };
    assert.ok((await page.evaluate((j) => window.gfx.sprites(j), job)) >= 2);
  });
});

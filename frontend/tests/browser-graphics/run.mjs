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

describe('WebGL stage', () => {
  const W = 960;
  const H = 540;
  const phone = { w: 390, h: 844, fill: '#ffffff' };
  const shot = (job) => page.evaluate((j) => window.stage.shot(j), job);
  const decode = (r) => {
    const data = Buffer.from(r.pixels, 'base64');
    return (x, y) => {
      const i = (y * W + x) * 4;
      return [data[i], data[i + 1], data[i + 2]];
    };
  };

  it('lands the recording’s corner marks within 2 px of the projected screen points', async () => {
    const marks = [
      [0.12, 0.1, '#ff0000', ([r, g, b]) => r > 180 && g < 110 && b < 110],
      [0.88, 0.1, '#00c800', ([r, g, b]) => g > 150 && r < 110 && b < 110],
      [0.12, 0.9, '#0000ff', ([r, g, b]) => b > 180 && r < 110 && g < 110],
      [0.88, 0.9, '#ffdc00', ([r, g, b]) => r > 180 && g > 150 && b < 110],
    ];
    const s = 0.06;
    for (const spec of [{ device: 'phone', stage: 'studio', seed: 1 }, { device: 'tablet', stage: 'night', seed: 4 }]) {
      const picture = { ...phone, marks: marks.map(([u, v, c]) => [u - s / 2, v - (s * 390) / 844 / 2, s, (s * 390) / 844, c]) };
      const r = await shot({ W, H, t: 2, dur: 6, samples: 1, spec, picture, points: marks.map(([u, v]) => [u, v]), pixels: true });
      assert.ok(r.ok, 'the shot did not draw');
      const at = decode(r);
      marks.forEach(([, , , is], k) => {
        let n = 0;
        let sx = 0;
        let sy = 0;
        for (let y = 0; y < H; y++)
          for (let x = 0; x < W; x++)
            if (is(at(x, y))) {
              n++;
              sx += x + 0.5;
              sy += y + 0.5;
            }
        assert.ok(n > 20, `${spec.device}: mark ${k} not found`);
        const [px, py] = r.points[k];
        const off = Math.hypot(sx / n - px, sy / n - py);
        assert.ok(off <= 2, `${spec.device}: mark ${k} at ${(sx / n).toFixed(1)},${(sy / n).toFixed(1)}, projected ${px.toFixed(1)},${py.toFixed(1)}`);
      });
    }
  });

  it('answers false after one attempt without WebGL, for one frame after losing the context, and for good after three losses', async () => {
    const job = { W, H, t: 1, spec: { device: 'phone' }, picture: phone };
    const none = await page.evaluate((j) => window.stage.withoutWebgl(j, 4), job);
    assert.deepEqual(none.answers, [false, false, false, false]);
    assert.equal(none.asked, 1);
    assert.equal(none.info.gaveUp, true);
    const lost = await page.evaluate((j) => window.stage.losing(j), job);
    assert.deepEqual(lost.answers, [true, false, true]);
    assert.equal(lost.info.gaveUp, false);
    // The third loss within a minute gives WebGL up for the page.
    const thrice = await page.evaluate((j) => window.stage.losing(j, 3), job);
    assert.deepEqual(thrice.answers, [true, false, true, false, true, false, false]);
    assert.equal(thrice.info.gaveUp, true);
  });

  it('averages ten samples of a still camera into the same picture as one', async () => {
    // A hero view at the top of its float: nothing moves within the frame's 1/120 s.
    const still = { W, H, t: 0.9, dur: 1e6, spec: { device: 'phone', stage: 'beam', view: 'hero', seed: 2 }, picture: { ...phone, fill: '#3060c0' }, pixels: true };
    const one = decode(await shot({ ...still, samples: 1 }));
    const ten = decode(await shot({ ...still, samples: 10 }));
    // Summing each sample at a tenth onto the frame left the device see-through by far more; a
    // few edge pixels may differ by a level or two.
    let worst = 0;
    let off = 0;
    for (let y = 0; y < H; y++)
      for (let x = 0; x < W; x++) {
        const d = Math.max(...one(x, y).map((v, i) => Math.abs(v - ten(x, y)[i])));
        worst = Math.max(worst, d);
        if (d > 1) off++;
      }
    assert.ok(worst <= 8 && off < 0.001 * W * H, `largest difference ${worst}, ${off} pixels off by more than 1`);
    // The detail move pulling back fast is blurred; the playing preview's one sample draws at
    // pixel ratio 1.
    const fast = { W, H, t: 1.4, dur: 6, spec: { device: 'phone', stage: 'studio', seed: 3 }, picture: phone };
    const moving = await shot(fast);
    assert.ok(moving.samples > 1, `samples ${moving.samples}`);
    assert.ok(moving.ratio > 1.9, `ratio ${moving.ratio}`);
    const preview = await shot({ ...fast, maxSamples: 1 });
    assert.deepEqual([preview.samples, preview.ratio], [1, 1]);
  });

  it('draws an uncoloured coin in gold, and different frames at t = 0 and t = 1', async () => {
    const coin = { W, H, dur: 6, scene: { stage: 'studio', camera: 'still', objects: [{ shape: 'coin', size: [0.8] }] }, pixels: true };
    const r = await page.evaluate((j) => window.stage.scene(j), { ...coin, t: 2 });
    assert.ok(r.ok);
    const at = decode(r);
    let n = 0;
    const sum = [0, 0, 0];
    for (let y = 0; y < H; y++)
      for (let x = 0; x < W; x++) {
        const c = at(x, y);
        if (c[0] - c[2] > 40) {
          n++;
          c.forEach((v, i) => (sum[i] += v));
        }
      }
    assert.ok(n > 2000, `coin pixels ${n}`);
    const [red, green, blue] = sum.map((v) => v / n);
    const hue = (60 * (green - blue)) / (red - blue);
    assert.ok(red > green && green > blue && hue > 25 && hue < 60, `coin colour ${red.toFixed(0)},${green.toFixed(0)},${blue.toFixed(0)}`);
    const t0 = await page.evaluate((j) => window.stage.scene(j), { ...coin, t: 0, pixels: false });
    const t1 = await page.evaluate((j) => window.stage.scene(j), { ...coin, t: 1, pixels: false });
    assert.notEqual(t0.hash, t1.hash);
    const s0 = await shot({ W, H, t: 0, spec: { device: 'laptop', seed: 5 }, picture: { w: 1280, h: 800, fill: '#e0e0e0' } });
    const s1 = await shot({ W, H, t: 1, spec: { device: 'laptop', seed: 5 }, picture: { w: 1280, h: 800, fill: '#e0e0e0' } });
    assert.notEqual(s0.hash, s1.hash);
  });

  it('finds no theme in a grey picture and red in one with a small red patch', async () => {
    const grey = { w: 64, h: 64, fill: '#808080' };
    assert.equal(await page.evaluate((p) => window.stage.theme(p), grey), null);
    const red = await page.evaluate((p) => window.stage.theme(p), { ...grey, marks: [[0.45, 0.45, 0.1, 0.1, '#e01010']] });
    assert.ok(red && /^#[0-9a-f]{6}$/.test(red.bg), JSON.stringify(red));
    const [r, g, b] = [1, 3, 5].map((i) => parseInt(red.glow.slice(i, i + 2), 16));
    assert.ok(r > 150 && g < 90 && b < 90, red.glow);
  });
});

describe('graphics clips on the frame', () => {
  it('passes the readability check with numbered steps and a comparison, upright and wide', async () => {
    const steps = { kind: 'steps', title: 'How we grew', items: ['One shop', 'Three shops', 'Five shops', 'Eight shops', 'Ten shops'].map((label) => ({ label })) };
    const compare = { kind: 'compare', title: 'Then and now', items: [{ label: 'Then', value: 3 }, { label: 'Now', value: 8 }] };
    const words = { kind: 'compare', title: 'Two ways', items: [{ label: 'By hand' }, { label: 'With the app' }] };
    for (const [W, H] of [[1080, 1920], [1920, 1080]])
      for (const look of ['norvel', 'chalk', 'paper'])
        for (const spec of [steps, compare, words]) {
          const faults = await page.evaluate(([spec, look, W, H]) => window.gfx.faults(spec, { look }, W, H, 6), [spec, look, W, H]);
          assert.deepEqual(faults, [], `${spec.kind} "${spec.title}" in ${look} at ${W}x${H}`);
        }
  });

  it('a chart over the video background sits in a panel away from the face', async () => {
    const W = 960;
    const H = 540;
    const footage = '#203040';
    const spec = { kind: 'bars', title: 'Stores', items: [{ label: 'North', value: 3 }, { label: 'South', value: 5 }] };
    const job = { W, H, t: 3, dur: 6, what: 'clip', spec, style: { look: 'norvel', bg: 'video' }, footage };
    const plain = [0x20, 0x30, 0x40];
    // Share of the sampled points in a column band that differ from the bare footage.
    const covered = (px, x0, x1) => {
      let n = 0;
      let hit = 0;
      for (let x = x0; x < x1; x += 8) for (let y = 0.25 * H; y < 0.75 * H; y += 8) {
        n++;
        if (!same(px.at(x, y).slice(0, 3), plain, 6)) hit++;
      }
      return hit / n;
    };
    const left = await pixels({ ...job, zone: { x0: 0.1 * W, x1: 0.35 * W, y0: 0.2 * H, y1: 0.8 * H } });
    assert.ok(covered(left, 0.1 * W, 0.35 * W) < 0.02, 'the face on the left stays clear');
    assert.ok(covered(left, 0.6 * W, 0.9 * W) > 0.5, 'the panel is on the right');
    const right = await pixels({ ...job, zone: { x0: 0.65 * W, x1: 0.9 * W, y0: 0.2 * H, y1: 0.8 * H } });
    assert.ok(covered(right, 0.65 * W, 0.9 * W) < 0.02, 'the face on the right stays clear');
    assert.ok(covered(right, 0.1 * W, 0.4 * W) > 0.5, 'the panel is on the left');
    // Any other background fills the frame.
    const full = await pixels({ ...job, style: { look: 'norvel' }, zone: { x0: 0.1 * W, x1: 0.35 * W, y0: 0.2 * H, y1: 0.8 * H } });
    assert.ok(covered(full, 0.1 * W, 0.35 * W) > 0.9);
  });
});

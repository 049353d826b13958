// The drawing sandbox in headless chromium, served by the real core in serve mode:
// `node tests/browser-drawing/run.mjs`. Hostile programs run through the worker and against the
// seal alone while a server of our own counts every request that reaches it.
import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { openBrowser, openPage, startCore } from '../support/core.mjs';
import { buildDrawingPage, checkOutcomes, startCountingServer } from './serve.mjs';

let dir;
let core;
let counter;
let browser;
let page;

before(async () => {
  dir = buildDrawingPage();
  counter = await startCountingServer();
  core = await startCore(dir, { name: 'drawing' });
  browser = await openBrowser();
  page = await openPage(browser, core.url);
});

after(async () => {
  await browser?.close();
  await core?.stop();
  counter?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const call = (name, ...args) => page.evaluate(([n, a]) => window.drawing[n](...a), [name, args]);
const origin = () => new URL(core.url).origin;

describe('hostile programs', () => {
  it('get nothing out through the worker', async () => {
    const outcomes = await call('hostile', counter.url, origin() + '/ipc/store_write');
    checkOutcomes(outcomes);
    assert.deepEqual(await counter.settled(), [], 'requests reached the counting server');
  });

  it('get nothing out with the check and the seal, without the worker\u2019s policy', async () => {
    const outcomes = await call('hostile', counter.url, origin() + '/ipc/store_write', 'plain/checked.js');
    checkOutcomes(outcomes);
    assert.deepEqual(await counter.settled(), [], 'requests reached the counting server');
  });

  // import() is syntax: only the check and the policy stop it, which is why the worker refuses
  // to run without its policy.
  it('get nothing out against the seal alone, unchecked', async () => {
    const outcomes = await call('hostile', counter.url, origin() + '/ipc/store_write', 'sandbox/seal.js');
    checkOutcomes(outcomes, false);
    assert.deepEqual(await counter.settled(), [], 'requests reached the counting server');
  });

  it('are not even loaded by a worker served without its policy', async () => {
    const plain = 'const T = 1;\nfunction render(t, out) {}';
    assert.deepEqual(await call('raw', 'plain/drawing.js', plain, 0), { load: 'the drawing sandbox is not sealed here' });
    assert.equal((await call('raw', 'sandbox/drawing.js', plain, 0)).T, 1);
  });
});

describe('programs and frames', () => {
  const withT = (T) => `${T === undefined ? '' : `const T = ${T};`}\nfunction render(t, out) { throw 'at ' + t; }`;

  it('loads T from 0.5 to 60 only', async () => {
    assert.deepEqual(await call('load', withT(0.5)), { T: 0.5 });
    assert.deepEqual(await call('load', withT(60)), { T: 60 });
    assert.deepEqual(await call('load', withT(0.49)), { error: "T must be the moment's length in seconds (0.5 - 60), not 0.49" });
    assert.deepEqual(await call('load', withT(undefined)), { error: "T must be the moment's length in seconds (0.5 - 60), not 0" });
    assert.deepEqual(await call('load', 'const T = 2;'), { error: 'the program has no render(t, out)' });
  });

  it('draws t = -1 as 0 and t = T as T - 0.001, and names the line of a fault', async () => {
    assert.equal((await call('viaClient', withT(2), -1)).frame, 'at 0');
    assert.equal((await call('viaClient', withT(2), 2)).frame, 'at 1.999');
    const fault = await call('viaClient', 'const T = 2;\n\nfunction render(t, out) {\n  const x = null;\n  return x.y;\n}', 1);
    assert.match(fault.frame, /\(line 5, column \d+\)$/);
  });

  it('restarts after an endless frame and loads every program again', async () => {
    const loop = 'const T = 2;\nfunction render() { for (;;) {} }';
    const fine = 'const T = 3;\nfunction render(t, out) { throw "fine"; }';
    assert.equal((await call('viaClient', fine, 0)).frame, 'fine');
    assert.equal((await call('viaClient', loop, 0)).frame, 'a frame of the drawing took too long');
    assert.equal((await call('viaClient', fine, 0)).frame, 'fine');
  });

  it('runs the run time inside the sealed worker', async () => {
    const code = `const T = 1;
const r = random.Random(42);
function render() {
  throw [str(r.random()), str(round(2.5)), str(round(0.125, 2)), str(divmod(-7, 3)), str(THEME.tone), str(len(range(5, 0, -2)))].join(' ');
}`;
    assert.equal((await call('viaClient', code, 0)).frame, '0.6394267984578837 2 0.12 [-3, 2] dark 3');
  });
});

describe('the 2D layer', () => {
  const draw = (body) => `const T = 1;\nfunction render(t, out) {\n const c = cairo.Context(out);\n${body}\n}`;
  const px = async (body, points, size) => {
    const r = await call('pixels', draw(body), 0, points, size);
    assert.equal(r.error, undefined, r.error);
    return r.at;
  };
  const alpha = (p) => p[3];

  it('starts a path at line_to after new_path, with no line from the point before', async () => {
    const [onLine, before] = await px('c.move_to(0, 0); c.new_path(); c.line_to(100, 100); c.line_to(190, 100); c.set_line_width(6); c.stroke();', [
      [150, 100],
      [50, 50],
    ]);
    assert.ok(alpha(onLine) > 200 && alpha(before) === 0, `${onLine} ${before}`);
  });

  it('keeps the base state when restore has nothing saved, and a scale of 0 invertible', async () => {
    const [a, b] = await px(
      'c.restore(); c.restore(); c.set_source_rgb(1, 0, 0); c.rectangle(10, 10, 20, 20); c.fill();\n c.save(); c.scale(0, 0); c.scale(1e6, 1e6); c.set_source_rgb(0, 0, 1); c.rectangle(100, 100, 20, 20); c.fill(); c.restore();',
      [
        [20, 20],
        [110, 110],
      ],
    );
    assert.deepEqual(a, [255, 0, 0, 255]);
    assert.ok(b[2] > 200 && b[3] > 200, `${b}`);
  });

  it('masks with a smaller surface only inside its area, and draws a Context on a canvas left with saves from the start', async () => {
    const [inside, outside, origin] = await px(
      `const m = cairo.ImageSurface(0, 50, 50); const mc = cairo.Context(m); mc.set_source_rgb(1, 1, 1); mc.paint();
 const old = cairo.Context(out); old.save(); old.translate(150, 150);
 const d = cairo.Context(out); d.set_source_rgb(0, 1, 0); d.mask_surface(m, 0, 0);`,
      [
        [25, 25],
        [100, 100],
        [0, 0],
      ],
    );
    assert.deepEqual(inside, [0, 255, 0, 255]);
    assert.equal(alpha(outside), 0);
    assert.deepEqual(origin, [0, 255, 0, 255]);
  });

  it('fills by the even-odd rule, paints gradients where they were set and groups as sources', async () => {
    const [hole, ring, grad0, grad1, group] = await px(
      `c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD); c.rectangle(0, 0, 100, 100); c.rectangle(25, 25, 50, 50); c.set_source_rgb(1, 0, 0); c.fill();
 c.translate(100, 0); const g = cairo.LinearGradient(0, 0, 100, 0); g.add_color_stop_rgb(1, 0, 0, 1); g.add_color_stop_rgb(0, 1, 1, 1); c.set_source(g); c.translate(-100, 0); c.rectangle(100, 0, 100, 100); c.fill();
 c.push_group(); c.set_source_rgb(0, 1, 0); c.rectangle(0, 150, 40, 40); c.fill(); c.pop_group_to_source(); c.paint_with_alpha(1);`,
      [
        [50, 50],
        [10, 10],
        [101, 50],
        [198, 50],
        [20, 170],
      ],
    );
    assert.equal(alpha(hole), 0);
    assert.deepEqual(ring, [255, 0, 0, 255]);
    assert.ok(grad0[0] > 240 && grad1[0] < 15 && grad1[2] > 240, `${grad0} ${grad1}`);
    assert.deepEqual(group, [0, 255, 0, 255]);
  });

  // A gradient painted over the whole frame again and again is copied from a canvas of its own
  // after its second time: the copy must match the first painting and the transform it was set in.
  it('paints and masks with gradients alike each time, where they were set', async () => {
    const body = `const g = cairo.LinearGradient(0, 0, 200, 0); g.add_color_stop_rgba(0, 1, 0, 0, 0.6); g.add_color_stop_rgba(1, 0, 0, 1, 0.6);
 for (const dx of [0, 100]) { c.save(); c.rectangle(dx, 0, 100, 100); c.clip(); c.translate(dx, 0); c.set_source(g); c.paint(); c.restore(); }
 const m = cairo.LinearGradient(0, 0, 200, 0); m.add_color_stop_rgba(0, 0, 0, 0, 1); m.add_color_stop_rgba(1, 0, 0, 0, 0);
 c.save(); c.rectangle(0, 100, 200, 100); c.clip(); c.set_source_rgb(0, 1, 0); c.mask(m); c.restore();`;
    const points = [[50, 50], [150, 50], [10, 150], [100, 150], [190, 150]];
    const runs = [];
    for (let i = 0; i < 3; i++) runs.push(await px(body, points));
    const near = (a, b) => a.every((v, k) => Math.abs(v - b[k]) <= 2);
    for (const r of runs.slice(1)) assert.ok(r.every((p, k) => near(p, runs[0][k])), JSON.stringify(runs));
    const [left, right, strong, half, faint] = runs[2];
    assert.ok(near(left, right), `${left} ${right}`);
    assert.ok(left[0] > 150 && left[2] > 40 && Math.abs(left[3] - 153) <= 2, `${left}`);
    assert.deepEqual([strong[1], half[1], faint[1]], [255, 255, 255]);
    assert.ok(Math.abs(strong[3] - 242) <= 3 && Math.abs(half[3] - 128) <= 3 && Math.abs(faint[3] - 13) <= 3, `${strong} ${half} ${faint}`);
  });

  it('paints the device pixels of a scaled surface', async () => {
    const r = await call('pixels', draw('c.set_source_rgb(1, 1, 0); c.rectangle(50, 50, 50, 50); c.fill();'), 0, [[150, 150], [99, 99]], [200, 200, 2]);
    assert.equal(r.w, 400);
    assert.deepEqual(r.at[0], [255, 255, 0, 255]);
    assert.equal(r.at[1][3], 0);
  });
});

describe('the drawing kit in the worker', () => {
  const program = (body) => `const T = 4;\nconst st = Stage('deep', kw({seed: 5}));\nfunction render(t, out) {\n const c = cairo.Context(out);\n st.paint(c, t, camera_at([[0, 100, 100, 1], [4, 120, 100, 1.5]], t));\n${body}\n finish(c, st);\n}`;
  const at = async (body, t, points) => {
    const r = await call('pixels', program(body), t, points);
    assert.equal(r.error, undefined, r.error);
    return r.at;
  };

  it('paints a stage over the whole frame and draws India where the map puts it', async () => {
    const body = "draw_india(c, 100, 100, 180, kw({fill: '#ff0000', shadow: 0, edge: '#ff0000'}));";
    const [middle, sea, corner] = await at(body, 1, [[100, 100], [12, 190], [2, 2]]);
    assert.ok(middle[0] > 200 && middle[1] < 60 && middle[2] < 60, `India's middle is ${middle}`);
    for (const p of [sea, corner]) assert.ok(p[3] === 255 && !(p[0] > 200 && p[1] < 60), `the stage under the map is ${p}`);
  });

  it('draws with the devices and line helpers without a fault', async () => {
    const body = `const P = [[20, 150], [60, 60], [140, 190], [180, 40]];
 axes(c, 20, 180, 160, 120, kw({upto: 1, width: 6})); guide(c, 20, 120, 180, 120); leader(c, 100, 100, 160, 60);
 wave_path(c, 20, 180, 100, 20, 60, t); glowline(c, kw({col: '#ffb84a', width: 4}));
 curve_arrow(c, P, kw({upto: 0.7})); dashed_path(c, P, t); marker(c, 60, 60, t); card(c, 120, 20, 60, 40, kw({open: 0.5}));
 meter(c, 20, 10, 80, 12, 0.5); spark(c, 150, 150, 8); pulse(c, 100, 100, t, 0.5); ring(c, 100, 100, 30, 0.5);
 arrow(c, 20, 20, 80, 20, '#ffffff'); count_grid(c, 6, 30, 40, 60, 3, 4, '#ffffff', 0.5); contact(c, 100, 190, 80);
 outline(c, '#ffffff'); hills(c, 170, 6, 3, t, '#336633', '#112211', 200);`;
    const [axis] = await at(body, 1.2, [[20, 100]]);
    assert.ok(axis[0] > 200 && axis[1] > 200 && axis[2] > 200, `the vertical axis is ${axis}`);
  });

  it('draws a different frame as time goes on', async () => {
    const body = 'c.save(); camera(c, camera_at([[0, 100, 100, 1], [4, 100, 100, 2]], t)); setc(c, \'#ffd84d\'); c.arc(60 + 80 * smooth(t / T), 100, 12, 0, 6.3); c.fill(); c.restore();';
    const points = [[60, 100], [100, 100], [140, 100], [30, 30]];
    const a = await at(body, 0.2, points);
    const b = await at(body, 3.6, points);
    assert.notDeepEqual(a, b);
  });
});

describe('the kit\u2019s film helpers in the worker', () => {
  it('fades a moment in and out over the whole frame of a scaled surface, and draws no presenter', async () => {
    const code = (t) => `const T = 4;\nfunction render(t, out) {\n const c = cairo.Context(out);\n c.set_source_rgb(1, 1, 1); c.paint();\n c.translate(50, 50);\n if (host_here(c, t, 0, 0, 1)) { c.set_source_rgb(1, 0, 0); c.paint(); }\n fade_ends(c, t, T, kw({col: '#000000'}));\n}`;
    const corners = [[1, 1], [398, 398], [200, 200]];
    const start = await call('pixels', code(), 0, corners, [200, 200, 2]);
    const middle = await call('pixels', code(), 2, corners, [200, 200, 2]);
    assert.equal(start.error, undefined, start.error);
    for (const p of start.at) assert.deepEqual(p, [0, 0, 0, 255]);
    for (const p of middle.at) assert.deepEqual(p, [255, 255, 255, 255]);
  });
});

describe('solid bodies and moving devices in the worker', () => {
  const code = `const T = 4;\nconst st = Stage('lab', kw({seed: 2}));\nconst mo = make_motes(kw({n: 20}));\nconst cl = Cloud(kw({n: 40}));\nconst ground = Ground(kw({seed: 2}));\nfunction render(t, out) {\n const c = cairo.Context(out);\n st.paint(c, t);
 solid(c, (g) => g.arc(60, 60, 30, 0, 6.283), '#2060ff', 60, 60, 30);
 lens(c, 150, 60, 30, (g) => { g.set_source_rgb(1, 0, 0); g.paint(); }, kw({src: [150, 150, 10], open: 1}));
 limb(c, [[20, 120], [60, 100], [100, 140], [140, 120]], 10, 6, '#c08040');
 cl.draw(c, 100, 160, 30, t, kw({shift: [1, 0]}));
 flow(c, [[10, 190], [100, 180], [190, 190]], t);
 flow(c, [[20, 150], [60, 60], [140, 190], [180, 40]], t, kw({n: 3, draw: (g, x, y, a, i) => { g.arc(x, y, 3, 0, 6.3); g.fill(); }}));
 pull(c, 20, 20, 100, 20, t); callout(c, 100, 100, 20, t, 0.2, kw({to: [160, 180]}));
 helix(c, 185, 100, 120, 24, t, kw({upto: 0.8}));
 blob(c, 40, 170, 15, t); setc(c, '#ffffff', 0.5); c.fill();
 burst(c, 100, 185, 0.2); rim(c, (g) => g.rectangle(5, 5, 30, 30)); draw_motes(c, mo, t);
 const tips = hair(c, 30, 195, 60, 175, kw({bend: 0.2, split: 3, pad: 2}));
 if (tips.length !== 3) throw new Error('hair split into ' + tips.length);
 ground.draw(c, 0, 60, 196, 200, '#8a6a4a', kw({amp: 3}));
 c.set_source_surface(vignette(), 0, 0); c.paint();
 c.set_source_surface(mist(100, 200), 0, 0); c.paint();
 finish(c, st);\n}`;

  it('draws a lit body in its colour and what a lens shows only inside its glass', async () => {
    const r = await call('pixels', code, 1.5, [[60, 60], [150, 60], [150, 100], [118, 60]]);
    assert.equal(r.error, undefined, r.error);
    const [body, glass, below, beside] = r.at;
    assert.ok(body[2] > 200 && body[0] < 90, `the body's middle is ${body}`);
    assert.ok(glass[0] > 150 && glass[1] < 90 && glass[2] < 90, `the glass's middle is ${glass}`);
    for (const p of [below, beside]) assert.ok(!(p[0] > 150 && p[1] < 90 && p[2] < 90), `outside the glass is ${p}`);
  });
});

describe('the look module and the kit\u2019s weather in the worker', () => {
  const code = `const T = 4;
const bg = backdrop(W, H, 'lymph');
const ts = tissue(W, H, PALETTES['lymph'].tissue[0], PALETTES['lymph'].tissue[1], kw({cell: 40, blur: 3}));
const lm = looming(kw({size: 120, blur: 8}));
const bn = bokeh_near(kw({size: [10, 30], blur: 4}));
const sp = Sprite(30, 30, (g) => { setc(g, '#ff0000'); g.rectangle(0, 0, 30, 30); g.fill(); });
const soft = Sprite(30, 30, (g) => { setc(g, '#ffffff'); g.arc(15, 15, 10, 0, 6.283); g.fill(); }, 3);
const dr = drifters([(g) => { setc(g, '#ffe0a0'); g.arc(20, 20, 12, 0, 6.283); g.fill(); }], kw({n: 6, size: 40}));
const rain = make_rain(kw({tiers: [[30, 4, 8, 300, 0.3, 1]]}));
const rip = make_ripples(T, 150, 200, kw({per_s: 5}));
const bk = make_bokeh(kw({n: 8}));
const rays = light_rays();
const people = crowd(12, 10, 150, 90, 195);
const [s0, g0] = surf(40, 40);
setc(g0, '#00ff00'); g0.rectangle(0, 0, 40, 40); g0.fill();
const green = blur_surface(s0, 4);
if (near_edge(W / 2, H / 2) !== 0 || near_edge(0, 0) !== 1) throw new Error('near_edge');
function render(t, out) {
 const c = cairo.Context(out);
 c.set_source_surface(bg, 0, 0); c.paint();
 c.set_source_surface(ts, 0, 0); c.paint_with_alpha(0.5);
 c.set_source_surface(rays, 0, 0); c.paint();
 light_shafts(c, t); caustics(c, t, 100, 0, 200, 60);
 draw_drifters(c, dr, t); palm(c, 170, 195, 90, '#8a6a48', '#3f8f4a', 0.1, 2);
 draw_crowd(c, people, t); draw_rain(c, rain, t); draw_ripples(c, rip, t); draw_bokeh(c, bk, t);
 speed_lines(c, 100, 180, 0, 60, t); impact(c, 60, 150, t, 1); sparkles(c, 140, 150, t, 1);
 wavy(c, 100, 100, -0.5, 60, t, 10, '#ff8a6a', kw({alpha: 0.7}));
 draw_looming(c, lm, t, kw({cam: [W / 2 + 20, H / 2, 1]})); draw_bokeh_near(c, bn, t);
 haze(c, '#ffffff', 0.02); grade(c, 0.3);
 cel(c, (g) => g.arc(50, 50, 30, 0, 6.283), '#2060ff', 50, 50, 30);
 face(c, 50, 50, 50, t, kw({emotion: 'joy', amount: 0.7}));
 eyes(c, 150, 100, 14, t, kw({look: [1, 0], mood: -1}));
 sp.paint(c, 150, 40); soft.paint(c, 110, 40, 1.5, 0.8, 0.3);
 c.set_source_surface(green, 140, 140); c.paint();
}`;

  it('draws every look member and the kit\u2019s weather without a fault, each where it was put', async () => {
    const r = await call('pixels', code, 1.2, [[150, 40], [160, 160], [50, 66], [50, 30]]);
    assert.equal(r.error, undefined, r.error);
    const [red, green, body, top] = r.at;
    assert.ok(red[0] > 240 && red[1] < 10 && red[2] < 10, `the sprite is ${red}`);
    assert.ok(green[1] > 240 && green[0] < 10, `the blurred layer's middle is ${green}`);
    for (const p of [body, top]) assert.ok(p[2] > 180 && p[0] < 120, `the cel body is ${p}`);
  });

  it('grades the frame dark toward its corners and leaves the middle, whatever the camera', async () => {
    const graded = `const T = 4;\nfunction render(t, out) {\n const c = cairo.Context(out);\n c.set_source_rgb(1, 1, 1); c.paint();\n c.translate(500, 500); c.scale(3);\n grade(c, 1, '#000000');\n}`;
    const r = await call('pixels', graded, 0, [[200, 200], [2, 2], [398, 200]], [200, 200, 2]);
    assert.equal(r.error, undefined, r.error);
    const [middle, corner, side] = r.at;
    assert.deepEqual(middle, [255, 255, 255, 255]);
    assert.ok(corner[0] < 70, `the corner is ${corner}`);
    assert.ok(side[0] > corner[0] && side[0] < 200, `the side is ${side}`);
  });

  it('says what is wrong with an emotion, a palette or a layer it did not make', async () => {
    const cases = [
      ["face(null, 0, 0, 10, 0, kw({emotion: 'grumpy'}));", /no emotion 'grumpy': use one of calm, happy, joy/],
      ["backdrop(10, 10, 'ocean');", /no palette 'ocean'/],
      ['draw_looming(null, {}, 0);', /draw_looming takes what looming\(\.\.\.\) made/],
      ['draw_rain(null, {}, 0);', /draw_rain takes what make_rain\(\.\.\.\) made/],
    ];
    for (const [line, text] of cases) {
      const r = await call('load', `const T = 1;\n${line}\nfunction render(t, out) {}`);
      assert.match(r.error ?? '', text, line);
    }
  });
});

describe('the writer\u2019s judge in the worker', () => {
  it('finds no fault in the moment reference, upright or wide: full thirds, moving frames, its T', async () => {
    for (const [W, H] of [[1080, 1920], [1920, 1080]]) {
      assert.deepEqual(await call('judge', '', 8, W, H), { faults: [], T: 8 }, `${W}x${H}`);
    }
  });

  it('says when sampled frames take too long to draw, and when a frame never ends', async () => {
    const slow = 'const T = 4;\nfunction render(t, out) {\n const c = cairo.Context(out);\n let s = 0;\n for (let i = 0; i < 1e6; i++) s += Math.sin(i);\n c.set_source_rgb(s > 1e9 ? 1 : 0, t / 4, 0.5); c.paint();\n}';
    const judged = await call('judge', slow, 4, 1080, 1920);
    assert.ok(judged.faults.includes('the frames take too long to draw'), judged.faults.join('\n'));
    const endless = 'const T = 4;\nfunction render(t, out) { for (;;) {} }';
    assert.deepEqual(await call('judge', endless, 4, 1080, 1920), { faults: ['it did not run: a frame of the drawing took too long'], T: 0 });
  });
});

describe('the subject library in the worker', () => {
  it('draws every subject in every pose over the middle of its box, and refuses a pose it does not have', async () => {
    const subjects = await call('subjects');
    assert.ok(subjects.length > 0);
    const program = (name, pose, seed) =>
      `const T = 4;\nconst draw = library('${name}');\nfunction render(t, out) {\n const c = cairo.Context(out);\n c.set_source_rgb(0, 0, 0); c.paint();\n draw(c, 100, 100, 150, t, kw({pose: '${pose}', amount: 0.8, seed: ${seed}}));\n}`;
    const points = [[100, 100], [100, 70], [100, 130], [80, 100], [120, 100], [5, 5]];
    for (const { name, poses } of subjects) {
      for (const pose of poses) {
        const a = await call('pixels', program(name, pose, 1), 1.3, points);
        assert.equal(a.error, undefined, `${name} ${pose}: ${a.error}`);
        assert.ok(a.at.slice(0, 5).some((p) => p[0] + p[1] + p[2] > 60), `${name} ${pose} drew nothing in the middle: ${JSON.stringify(a.at)}`);
        assert.deepEqual(a.at[5], [0, 0, 0, 255], `${name} ${pose} drew outside its box`);
      }
      const bad = await call('load', program(name, 'no-such-pose', 1).replace('function render', 'draw(null, 0, 0, 1, 0, kw({pose: "no-such-pose"}));\nfunction render'));
      assert.match(bad.error ?? '', /no pose 'no-such-pose'/, `${name} took an unknown pose`);
    }
  });

  it('refuses a named extra value a subject does not have, before drawing', async () => {
    const cases = [
      ['sugar_molecule_glucose_fructose', "sugar: 'maltose'", /no sugar 'maltose' \(both, glucose, fructose\)/],
      ['cockroach_taste_sensillum', "sugar: 'lactose'", /no sugar 'lactose'/],
      ['cockroach_taste_sensillum', "kind: 'sour'", /no kind 'sour' \(sweet, bitter\)/],
      ['gecko', "emotion: 'bored'", /no emotion 'bored'/],
    ];
    for (const [name, extra, error] of cases) {
      const bad = await call('load', `const T = 4;\nlibrary('${name}')(null, 0, 0, 1, 0, kw({${extra}}));\nfunction render(t, out) {}`);
      assert.match(bad.error ?? '', error, `${name} took ${extra}`);
    }
  });
});

describe('cells, virus and people in the worker', () => {
  const code = `const T = 4;\nfunction render(t, out) {\n const c = cairo.Context(out);\n c.set_source_rgb(0, 0, 0); c.paint();
 red_cell(c, 40, 40, 30, 0); red_cell(c, 110, 40, 30, 0.5, kw({tilt: 0.3}));
 syringe(c, 300, 40, 150, 0, kw({fill: 1, t}));
 person(c, 60, 490, 150, t, kw({role: 'doctor', emotion: 'happy', look: [0.5, 0]}));
 person(c, 140, 490, 150, t, kw({pose: 'run', role: 'child', facing: -1, scarf: '#e8505b'}));
 person(c, 220, 490, 150, t, kw({pose: 'sit', role: 'elder', glasses: true, mood: -1}));
 person(c, 300, 490, 150, t, kw({pose: 'cheer', role: 'worker', wave: 1}));
 person(c, 370, 490, 150, t, kw({pose: 'shrug', role: 'scientist', emotion: 'surprised'}));
 t_cell(c, 60, 140, 35, t, kw({face: 1, emotion: 'angry', glow: 0.5})); t_cell(c, 150, 140, 35, t, kw({arms: false, receptors: 4, mood: 1, face: 0.8}));
 hiv(c, 250, 140, 40, t, kw({face: 1, locked: 0.5})); gp120(c, 330, 160, -1.57, 40, t, kw({k: 1}));
 capsid_path(c, 370, 120, 40, 0.5); setc(c, HIV_CAPSID); c.fill();
 capsid(c, 60, 230, 60, 0.2, t, kw({locked: 1, glow: 1})); capsid(c, 150, 230, 60, -0.2, t, kw({crack: 0.7}));
 lena(c, 230, 230, 20, t); antibody(c, 290, 230, 40, 0.3, kw({t}));
 b_cell(c, 350, 230, 22, t); macrophage(c, 40, 300, 18, t); neutrophil(c, 100, 300, 22, t); platelet(c, 160, 300, 12, 0.3);
 for (let i = 0; i < BLOOD_EXTRAS.length; i++) { c.save(); c.translate(200 + 28 * i, 280); c.scale(0.14, 0.14); BLOOD_EXTRAS[i](c); c.restore(); }
}`;

  it('draws every cell, the virus figure, the syringe and people of every role and pose, each where it was put', async () => {
    const r = await call('pixels', code, 1.3, [[40, 40], [300 + 0.2 * 150, 40], [60 - 0.07 * 150, 490 - 0.55 * 150], [395, 5], [395, 495]], [400, 500, 1]);
    assert.equal(r.error, undefined, r.error);
    const [cell, liquid, coat, corner, ground] = r.at;
    assert.ok(cell[0] > 150 && cell[1] < 90 && cell[2] < 110, `the red cell is ${cell}`);
    assert.ok(liquid[1] > 170 && liquid[2] > 140 && liquid[0] < 120, `the syringe's liquid is ${liquid}`);
    assert.ok(coat.slice(0, 3).every((v) => v > 190), `the doctor's coat is ${coat}`);
    for (const p of [corner, ground]) assert.deepEqual(p, [0, 0, 0, 255]);
  });

  it('refuses a role, pose or feeling that is not there, with the names it has', async () => {
    const bad = (named) => `const T = 1;\nfunction render(t, out) { person(cairo.Context(out), 50, 90, 80, t, kw(${named})); }`;
    assert.match((await call('pixels', bad("{role: 'pilot'}"), 0, [[0, 0]])).error ?? '', /no role 'pilot' \(doctor, scientist, nurse, patient, worker, elder, child\)/);
    assert.match((await call('pixels', bad("{pose: 'fly'}"), 0, [[0, 0]])).error ?? '', /no pose 'fly' \(stand, sit, run, shrug, cheer\)/);
    assert.match((await call('pixels', bad("{emotion: 'bored'}"), 0, [[0, 0]])).error ?? '', /no emotion 'bored'/);
  });

  it('gives the people of the library the feeling and look they are asked for, and refuses a feeling they do not have', async () => {
    const face = (name, emotion, look) =>
      `const T = 4;\nconst draw = library('${name}');\nfunction render(t, out) {\n const c = cairo.Context(out);\n c.set_source_rgb(0, 0, 0); c.paint();\n draw(c, 100, 100, 150, 0.2, kw({pose: 'close', amount: 0, emotion: '${emotion}', look: [${look}]}));\n}`;
    // a grid over the eyes, brows and mouth of the close-up
    const points = [];
    for (let x = 76; x <= 124; x += 4) for (let y = 66; y <= 100; y += 2) points.push([x, y]);
    for (const name of ['narrator_doctor', 'young_outreach_worker', 'curious_narrator', 'student']) {
      const calm = await call('pixels', face(name, 'calm', '0, 0'), 0.2, points);
      assert.equal(calm.error, undefined, `${name}: ${calm.error}`);
      for (const [emotion, look] of [['angry', '0, 0'], ['joy', '0, 0'], ['calm', '1, 0']]) {
        const other = await call('pixels', face(name, emotion, look), 0.2, points);
        assert.notDeepEqual(other.at, calm.at, `${name} looks the same ${emotion} with look (${look}) as calm`);
      }
      const bad = await call('load', face(name, 'bored', '0, 0').replace('function render', "draw(null, 0, 0, 1, 0, kw({emotion: 'bored'}));\nfunction render"));
      assert.match(bad.error ?? '', new RegExp(`${name}: no emotion 'bored'`));
    }
  });
});

describe('the country map\u2019s pixels in the worker', () => {
  const countries = JSON.parse(readFileSync(new URL('../../src/worker/drawkit/countries.json', import.meta.url), 'utf8')).countries;
  const frame = (body) => `const T = 1;\nfunction render(t, out) {\n const c = cairo.Context(out);\n c.set_source_rgb(0, 0, 0); c.paint();\n${body}\n}`;
  const thrown = async (body) => JSON.parse((await call('viaClient', frame(`${body}\n throw JSON.stringify(at);`), 0)).frame);

  it('draws a small island as a dot big enough to see', async () => {
    const ring = countries.find((c) => c[0] === 'Bahrain')[4][0];
    const lons = ring.filter((_, i) => i % 2 === 0), lats = ring.filter((_, i) => i % 2 === 1);
    const mid = [(Math.min(...lons) + Math.max(...lons)) / 2, (Math.min(...lats) + Math.max(...lats)) / 2];
    const m = "const m = Map('world', 100, 100, 200);";
    const [x, y] = await thrown(`${m} const at = m.xy(${mid[0]}, ${mid[1]});`);
    // at 4 device pixels a unit the island itself is under half a pixel; its dot is 1.3 units
    const r = await call('pixels', frame(`${m} m.path(c, 'Bahrain'); c.set_source_rgb(1, 0, 0); c.fill();`), 0, [[4 * x, 4 * y], [4 * x + 12, 4 * y], [4 * x, 4 * y - 12]], [200, 200, 4]);
    assert.equal(r.error, undefined, r.error);
    const [dot, right, above] = r.at;
    assert.ok(dot[0] > 200 && dot[1] < 40, `the island's middle is ${dot}`);
    for (const p of [right, above]) assert.deepEqual(p, [0, 0, 0, 255]);
  });

  it('fills the land round a map, and with a clip nothing outside the clip', async () => {
    const m = "const m = Map('India', 100, 100, 180);";
    const [west, east] = await thrown(`${m} const at = [m.xy('mumbai'), m.xy('kolkata')];`);
    assert.ok(west[0] < 100 && east[0] > 100, `${west} ${east}`);
    // just inland of each city, clear of the coast
    const points = [[west[0] + 4, west[1]], [east[0] - 4, east[1] - 4]];
    const open = await call('pixels', frame(`${m} m.land(c, kw({fill: '#00ff00'}));`), 0, points);
    const clipped = await call('pixels', frame(`${m} m.land(c, kw({fill: '#00ff00', clip: [100, 0, 200, 200]}));`), 0, points);
    for (const r of [open, clipped]) assert.equal(r.error, undefined, r.error);
    const green = (p) => p[1] > 200 && p[0] < 80;
    assert.ok(open.at.every(green), `the land is ${JSON.stringify(open.at)}`);
    assert.deepEqual(clipped.at[0], [0, 0, 0, 255], 'land was drawn outside the clip');
    assert.ok(green(clipped.at[1]), `inside the clip the land is ${clipped.at[1]}`);
  });
});

// Promo beats in headless chromium: a contact sheet of every beat kind and shot view saved as a
// PNG (PROMO_SHEET names the file, default promo-sheet.png in the temporary folder), and pixel
// checks of the card fades. `node tests/browser-promo/run.mjs`
import assert from 'node:assert/strict';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { buildTestPage } from '../support/core.mjs';
import { openBrowser, openPage, servePage } from '../browser-render/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
let dir;
let server;
let browser;
let page;

before(async () => {
  dir = join(tmpdir(), `snipora-promo-page-${process.pid}`);
  mkdirSync(dir, { recursive: true });
  buildTestPage(join(here, 'vite.config.ts'), 'PROMO_PAGE_OUT', dir, 'the promo page did not build');
  server = await servePage(dir);
  browser = await openBrowser();
  page = await openPage(browser, server.url);
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached' });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const theme = { bg: '#101117', glow: '#c0fc48' };
const spoken = [
  { w: 'Tap', s: 0, e: 0.3 },
  { w: 'the', s: 0.3, e: 0.5 },
  { w: 'plus', s: 0.5, e: 0.8 },
];
const SHEET = [
  { track: 'video', u: 0.5, dur: 1, card: { kind: 'face' }, label: 'face' },
  { track: 'video', u: 0.5, dur: 1, card: { kind: 'face', eye: { x: 0.5, y: 0.9, w: 0.2 } }, label: 'face (eye point)' },
  { track: 'video', u: 1, dur: 3, card: { kind: 'before' }, label: 'before' },
  { track: 'video', u: 1.5, dur: 3, card: { kind: 'device', view: 'hero', device: 'android', taps: [{ t: 1.4, x: 0.5, y: 0.9 }] }, label: 'hero (android)' },
  { track: 'video', u: 1, dur: 3, card: { kind: 'shot' }, label: 'shot' },
  { track: 'video', u: 1, dur: 3, card: { kind: 'after' }, label: 'after' },
  { track: 'video', u: 1.5, dur: 3, card: { kind: 'device', device: 'phone', words: 'Edit in one tap' }, label: 'device (2D)' },
  { track: 'video', u: 1.5, dur: 3, card: { kind: 'device', device: 'laptop' }, label: 'laptop (2D)' },
  ...['screen', 'spot', 'split'].map((view) => ({
    track: 'video',
    u: 1,
    dur: 2,
    card: { kind: 'device', view, focus: { x: 0.5, y: 0.9 }, tap: 0.9, spoken, seed: 3, ...(view === 'screen' ? { steps: [{ t: 0, n: 1, label: 'Tap the plus button' }] } : {}) },
  })),
  { track: 'video', u: 1.2, dur: 2, card: { kind: 'device', view: 'screen', focus: { x: 0.5, y: 0.9 }, tap: 0.9, seed: 2 }, label: 'screen scribble' },
  { track: 'video', u: 0.15, dur: 2, card: { kind: 'device', view: 'screen', enter: 'expand' }, label: 'screen expand' },
  { track: 'video', u: 1.5, dur: 3, card: { kind: 'device', device: 'desktop' }, label: 'desktop (2D)' },
  { track: 'video', u: 1, dur: 2, card: { kind: 'device', view: 'ask', words: 'Is it really that easy?' } },
  { track: 'video', u: 1, dur: 2, card: { kind: 'device', view: 'word', words: 'Done.', stage: 'night', theme } },
  { track: 'video', u: 3, dur: 3, card: { kind: 'device', view: 'clock', clock: { from: 0, to: 45, roll: [0.5, 1.5] }, stage: 'grid', theme }, label: 'clock 0:45' },
  { track: 'video', u: 2, dur: 3, card: { kind: 'device', view: 'clock', clock: { from: 120, to: 120, strike: 0.5 }, stage: 'beam', theme }, label: 'clock struck' },
  { track: 'video', u: 2, dur: 3, card: { kind: 'device', view: 'ticks', items: [{ w: 'Photos', t: 0.2 }, { w: 'Music', t: 0.5 }, { w: 'Captions', t: 0.9 }], stage: 'studio', theme } },
  { track: 'text', u: 1, dur: 3, card: { kind: 'shot', words: 'Made for every creator' }, label: 'shot band' },
  { track: 'text', u: 1, dur: 3, card: { kind: 'open', words: 'Snipora', pulses: [0.9] }, label: 'open' },
  { track: 'text', u: 1, dur: 3, card: { kind: 'open', words: 'Snipora', stage: 'aurora', theme }, label: 'open (staged)' },
  { track: 'text', u: 1.5, dur: 3, card: { kind: 'quote', words: 'pure magic' } },
  { track: 'text', u: 0.8, dur: 3, card: { kind: 'typing', sub: 'Making your video' }, label: 'typing' },
  { track: 'text', u: 2.6, dur: 3, card: { kind: 'typing', words: 'Done' }, label: 'typing done' },
  { track: 'text', u: 2, dur: 4, card: { kind: 'beforeafter' } },
  { track: 'text', u: 1.6, dur: 3.5, card: { kind: 'endcard', words: '', sub: 'Free to try' }, label: 'endcard' },
  { track: 'text', u: 1.5, dur: 3, card: { kind: 'device', device: 'laptop' }, label: 'laptop card (tap)' },
  { track: 'text', u: 1.8, dur: 3.5, card: { kind: 'endcard', words: 'This whole video was edited with Snipora', stage: 'night', theme }, label: 'endcard (staged)' },
  { track: 'text', u: 1, dur: 2, card: { kind: 'title', words: 'Big words here' } },
  { track: 'text', u: 1, dur: 2, card: { kind: 'title', words: 'Big words', stage: 'beam', theme, type: 'slam' }, label: 'title (staged)' },
  { track: 'text', u: 1, dur: 2, card: { kind: 'device', device: 'tablet' }, label: 'device card' },
];

describe('promo beats in the browser', () => {
  it('draws a contact sheet of every beat kind and view', async () => {
    const url = await page.evaluate(([f]) => window.promo.sheet(f, 270, 480, 6), [SHEET]);
    const file = process.env.PROMO_SHEET ?? join(tmpdir(), 'promo-sheet.png');
    writeFileSync(file, Buffer.from(url.split(',')[1], 'base64'));
    console.log('contact sheet:', file);
  });

  it('cuts a staged card at its end and fades a plain one', async () => {
    const frame = (card, u) => page.evaluate(([f]) => window.promo.frame(f, 90, 160), [{ track: 'text', u, dur: 2, card }]);
    const plain = { kind: 'title', words: 'Hi' };
    const [early] = await frame(plain, 1);
    const [fading] = await frame(plain, 1.94);
    assert.ok(fading < early * 0.8, `a plain card fades out at its end (${fading} vs ${early})`);
    const cut = { kind: 'title', words: 'Hi', stage: 'studio', theme, xout: 0.001 };
    const [held] = await frame(cut, 1.994);
    const [before] = await frame(cut, 1);
    assert.ok(Math.abs(held - before) < before * 0.1, `xout 0.001 holds to the end (${held} vs ${before})`);
  });
});

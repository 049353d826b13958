// What the app's browser checks share: a page of the app in a context of its own, calls of
// the core with the page's token, stored documents and projects, and screenshots.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { buildDir, ffmpeg, workDir } from './serve.mjs';

export const shots = join(buildDir, 'screenshots');
mkdirSync(shots, { recursive: true });

// A short test picture with a tone, made once and kept between runs.
export function testVideo(name, w, h) {
  return ffmpeg(join(workDir('snipora-app-fixtures'), name), ['-f', 'lavfi', '-i', `testsrc2=s=${w}x${h}:d=2:r=30`, '-f', 'lavfi', '-i', 'sine=f=300:d=2:r=48000', '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest']);
}

// A page of the app; the native file dialog is answered by the test (`answer.path`);
// `prepare`(context) adds a test's own routes and clock before the page opens.
export async function openApp(browser, url, { reducedMotion = 'no-preference', consent = 'no', settings = null, prepare = null } = {}) {
  const context = await browser.newContext({ viewport: { width: 1180, height: 820 }, reducedMotion });
  const answer = { path: null };
  await context.route('**/ipc/plugin/dialog/open', (route) => route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(answer.path) }));
  await context.addInitScript(
    ([consent, settings]) => {
      if (consent) localStorage.setItem('zq.consent', consent);
      if (settings && !sessionStorage.getItem('zq.test.set')) {
        localStorage.setItem('zq.settings.v2', JSON.stringify(settings));
        sessionStorage.setItem('zq.test.set', '1');
      }
      // Counts the view transitions the page starts.
      window.__transitions = 0;
      const start = document.startViewTransition?.bind(document);
      if (start) document.startViewTransition = (cb) => (window.__transitions++, start(cb));
    },
    [consent, settings],
  );
  // Voice cleaning can be held back, so a make stays on one step as long as a test needs.
  let release = () => {};
  const held = { on: false, release: () => release() };
  await context.route('**/ipc/voice_clean_cache', async (route) => {
    if (held.on) await new Promise((ok) => (release = ok));
    await route.continue();
  });
  answer.held = held;
  await prepare?.(context);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForSelector('[data-screen]');
  return { page, context, answer, errors };
}

export const noSplash = (page) => page.waitForSelector('.splash', { state: 'detached', timeout: 120_000 });

// Calls a command of the core with the page's own token.
export function command(page, name, args) {
  return page.evaluate(
    async ([name, args]) => {
      const res = await fetch('/ipc/' + name, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Snipora-Token': sessionStorage.getItem('zq.serveToken') },
        body: JSON.stringify(args),
      });
      const text = await res.text();
      if (!res.ok) throw new Error(text);
      return text ? JSON.parse(text) : null;
    },
    [name, args],
  );
}

export async function doc(page, name) {
  const text = await command(page, 'store_get', { name });
  return text == null ? null : JSON.parse(text);
}

export async function putProject(page, p) {
  await command(page, 'store_put', { name: 'project-' + p.id, json: JSON.stringify(p) });
  const index = (await doc(page, 'projects-index')) ?? [];
  const card = { id: p.id, name: p.name, updated: p.updated, created: p.created, duration: 0, format: 'reel', style: 'talking', file: p.src.name, url: '' };
  await command(page, 'store_put', { name: 'projects-index', json: JSON.stringify([card, ...index.filter((c) => c.id !== p.id)]) });
}

export function bareProject(id, name, path, over = {}) {
  const now = Date.now();
  return {
    v: 1, id, name, created: now, updated: now,
    src: { name: name + '.mp4', path, url: '' },
    info: { width: 180, height: 320, duration: 2, hasAudio: true, fps: 30 },
    opts: { format: 'reel', style: 'talking' },
    sound: { raw: null, clean: null, env: null },
    transcript: null, ai: null,
    tl: { tracks: [{ id: 'main', kind: 'video', name: 'Your video', clips: [] }], duration: 2 },
    media: [], layers: [], notes: [], faces: null,
    ...over,
  };
}

export async function makeFrom(page, answer, path) {
  answer.path = path;
  await page.click('text=Choose a video');
  await page.waitForSelector('[data-screen="making"]');
  await page.waitForSelector('[data-screen="editor"]', { timeout: 300_000 });
}

export async function shoot(page, name, settle = 600) {
  await page.evaluate(() => document.fonts.ready);
  // let a screen change's transition finish
  await page.waitForTimeout(settle);
  await page.screenshot({ path: join(shots, name + '.png') });
}

export async function themes(page, name) {
  let first = true;
  for (const [cls, suffix] of [['dark', 'dark'], ['light', 'light'], ['dark big', 'big']]) {
    await page.evaluate((c) => (document.documentElement.className = c), cls);
    await shoot(page, `${name}-${suffix}`, first ? 600 : 400);
    first = false;
  }
  await page.evaluate(() => (document.documentElement.className = 'dark'));
}

// The real front end as the core embeds it, in serve mode: the tabs and the create screen.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { startSession, type Session } from './core';

let s: Session;

beforeAll(async () => {
  s = await startSession('app');
});

afterAll(async () => {
  await s?.close();
});

test('tabs, the create screen and the theme from the settings', async () => {
  const { page } = s;
  await page.waitForSelector('[data-screen="tabs"]');
  // The usage question is answered here; its own test is in tests/browser-app.
  await page.evaluate(() => localStorage.setItem('zq.consent', 'no'));
  await page.reload();
  await page.waitForSelector('[data-screen="tabs"]');
  expect(await page.locator('.tabbar .tab').allTextContents()).toEqual(['Projects', 'New', 'Styles', 'Profile']);
  expect(await page.evaluate(() => document.documentElement.className)).toBe('dark');

  await page.click('text=More options');
  await page.waitForSelector('[data-screen="create"]');
  expect(await page.textContent('h1')).toBe('New video');
  expect(await page.getAttribute('.askbar .chat-box', 'placeholder')).toBe('Tell me what you want to make');
  // nothing picked: an empty ask cannot be sent, a short one is kept as a note for the make
  expect(await page.isDisabled('text=Make my video')).toBe(true);
  await page.fill('.askbar .chat-box', 'upbeat and short');
  await page.click('text=Make my video');
  expect(await page.textContent('.reply')).toBe("Got it. Add your video from the Gallery and I'll make it that way.");
  expect(await page.textContent('.chips .chip')).toContain('upbeat and short');
  expect(await page.inputValue('.askbar .chat-box')).toBe('');

  await page.click('button.back');
  await page.waitForSelector('[data-screen="tabs"]');
  await page.click('[data-tab="styles"]');
  // tab changes run inside a view transition, which applies them a moment later
  await page.waitForSelector('.styles-tab');
  expect(await page.textContent('main')).toContain('My styles');

  // A chosen light theme survives a reload; an unchosen one does not.
  await page.evaluate(() => localStorage.setItem('zq.settings.v2', JSON.stringify({ theme: 'light', themeChosen: true, bigText: true })));
  await page.reload();
  await page.waitForSelector('[data-screen="tabs"]');
  expect((await page.evaluate(() => document.documentElement.className)).split(' ').sort()).toEqual(['big', 'light']);
  await page.evaluate(() => localStorage.setItem('zq.settings.v2', JSON.stringify({ theme: 'light' })));
  await page.reload();
  await page.waitForSelector('[data-screen="tabs"]');
  expect(await page.evaluate(() => document.documentElement.className)).toBe('dark');
});

test("the page's own policy lets WebAssembly compile and refuses eval", async () => {
  const { page } = s;
  await page.goto(page.url());
  await page.waitForSelector('[data-screen]');
  const out = await page.evaluate(async () => {
    let wasm = 'ok';
    try {
      await WebAssembly.compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
    } catch (e) {
      wasm = String(e);
    }
    const el = document.createElement('script');
    el.textContent = 'window.__inline = 1';
    document.head.append(el);
    return { wasm, inline: (window as unknown as { __inline?: number }).__inline ?? 0, policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute('content') ?? '' };
  });
  expect(out.wasm).toBe('ok');
  expect(out.inline).toBe(0);
  expect(out.policy).toContain("'wasm-unsafe-eval'");
});

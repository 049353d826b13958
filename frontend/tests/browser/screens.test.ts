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
  expect(await page.getAttribute('.askbar input', 'placeholder')).toBe('Tell me what you want to make');
  await page.click('text=Make my video');
  expect(await page.textContent('.message')).toBe('Add a video from your Gallery to start.');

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

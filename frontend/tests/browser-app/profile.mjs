// The profile against the real core in serve mode: sign-in through a fake hosted service,
// the account, keys used by a make, settings read back after a restart, the settings sheet
// and the update bar. `node tests/browser-app/profile.mjs`; screenshots go to <build>/screenshots/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startCore, until } from '../support/core.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { ACCOUNT, startHosted, TOKEN } from './hosted.mjs';
import { bareProject, doc, noSplash, openApp, putProject, shoot, testVideo, themes } from './pages.mjs';
import { buildApp, openBrowser, workDir } from './serve.mjs';

let hosted;
let models;
let core;
let browser;
let clip;

before(async () => {
  clip = testVideo('Morning run.mp4', 180, 320);
  hosted = await startHosted();
  models = await startFakes();
  const out = workDir('snipora-app-page');
  buildApp(out);
  core = await startCore(out, { name: 'profile', env: { SNIPORA_API_BASE: hosted.base, SNIPORA_OPENAI_BASE: models.base } });
  browser = await openBrowser();
});

after(async () => {
  await browser?.close();
  await core?.stop();
  await hosted?.close();
  await models?.close();
});

const signedIn = { licence: TOKEN, account: { email: ACCOUNT.email, name: ACCOUNT.name } };

// The app with the links it opens caught (nothing reaches a real browser) and no native
// confirmation ever shown.
async function open(options = {}) {
  hosted.reset();
  const links = [];
  const app = await openApp(browser, core.url, {
    ...options,
    prepare: async (context) => {
      await context.route('**/ipc/open_url', async (route) => {
        links.push(JSON.parse(route.request().postData()).url);
        await route.fulfill({ status: 200, contentType: 'application/json', body: 'null' });
      });
      await options.prepare?.(context);
    },
  });
  app.page.on('dialog', (d) => {
    app.errors.push('a native dialog: ' + d.message());
    void d.dismiss();
  });
  return { ...app, links };
}

async function profileTab(page) {
  await page.click('[data-tab="profile"]');
  await page.waitForSelector('.profile [data-signin]');
}

const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('zq.settings.v2') ?? '{}'));
const pending = (page) => page.evaluate(() => localStorage.getItem('zq-signin-pending'));

describe('sign-in', () => {
  it('finishes in the browser, survives a reload while waiting, and signs out without the service', async () => {
    const { page, context, links, errors } = await open();
    await noSplash(page);
    await profileTab(page);
    assert.equal(await page.getAttribute('details.keys', 'open'), '', 'the keys fold starts open');
    assert.equal(await page.textContent('.signin-terms'), 'By continuing you agree to the Terms and Privacy policy.');
    assert.equal(await page.textContent('.version'), 'Snipora web preview');
    await themes(page, 'profile-signed-out');
    await page.locator('details.keys').scrollIntoViewIfNeeded();
    await themes(page, 'profile-keys');

    await page.click('text=Continue with Google');
    await page.waitForSelector('[data-signin="waiting"]');
    assert.equal(links.length, 1);
    const m = new RegExp(`^${hosted.base}/auth/google\\?d=([0-9a-z]{40})$`).exec(links[0]);
    assert.ok(m, links[0]);
    const code = m[1];
    assert.equal(JSON.parse(await pending(page)).d, code);
    assert.equal(await page.textContent('[data-signin="waiting"] .sub'), 'Finish in the browser that opened, then come back here.');
    await until(() => hosted.state.polls.includes(code), 'a poll with the code');
    await themes(page, 'profile-waiting');

    // Closed and reopened while waiting: it waits on with the same code, and completes.
    await page.reload();
    await profileTab(page);
    assert.equal(await page.textContent('[data-signin="waiting"] strong'), 'Finishing sign-in…');
    const before = hosted.state.polls.length;
    await until(() => hosted.state.polls.length > before, 'polls after the reload');
    assert.ok(hosted.state.polls.slice(before).every((d) => d === code));
    hosted.state.answers = [hosted.done()];
    // a completed sign-in shows the projects
    await page.waitForSelector('[data-tab="projects"].on');
    assert.equal(await pending(page), null);
    const s = await stored(page);
    assert.equal(s.licence, TOKEN);
    assert.deepEqual(s.account, { email: ACCOUNT.email, name: ACCOUNT.name });
    await profileTab(page);
    assert.equal(await page.textContent('[data-signin="signed"] strong'), 'Ana Lima');
    assert.equal(await page.textContent('[data-signin="signed"] .sub'), ACCOUNT.email);
    assert.equal(await page.textContent('.account-line'), 'Plan: Pro · 120 credits left');
    assert.ok(hosted.state.requests.some((r) => r.path === '/v1/account' && r.auth === `Bearer ${TOKEN}`));
    assert.equal(await page.getAttribute('details.keys', 'open'), null, 'signed in, the keys fold starts closed');
    await themes(page, 'profile-signed-in');

    // The service cannot be reached: signed out on this device all the same.
    await context.route(`${hosted.base}/v1/signout`, (route) => route.abort('connectionrefused'));
    await page.click('text=Sign out');
    await page.waitForSelector('[data-signin="out"]');
    const after = await stored(page);
    assert.equal(after.licence, undefined);
    assert.equal(after.account, undefined);
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('an expired record shows the buttons; a refused code says so; cancel shows no error', async () => {
    const { page, context, links } = await open({ settings: {} });
    await page.evaluate(() => localStorage.setItem('zq-signin-pending', JSON.stringify({ d: 'b'.repeat(40), until: Date.now() - 1000, via: 'apple' })));
    await page.reload();
    await profileTab(page);
    await page.waitForSelector('text=Continue with Apple');
    assert.equal(await page.locator('[data-signin="waiting"]').count(), 0);

    hosted.state.answers = [{ state: 'waiting' }, { state: 'expired' }];
    await page.click('text=Continue with Apple');
    await page.waitForSelector('.signin-error');
    assert.equal(await page.textContent('.signin-error'), 'Sign-in did not finish. Tap to try again.');
    assert.equal(await pending(page), null);
    // tapping the message starts again with the same provider
    hosted.state.answers = [{ state: 'waiting' }];
    await page.click('.signin-error');
    await page.waitForSelector('[data-signin="waiting"]');
    assert.match(links.at(-1), /\/auth\/apple\?d=/);

    const code = JSON.parse(await pending(page)).d;
    await until(() => hosted.state.polls.includes(code), 'a poll with the new code');
    await page.click('[data-signin="waiting"] >> text=Cancel');
    await page.waitForSelector('[data-signin="out"]');
    assert.equal(await page.locator('.signin-error').count(), 0);
    assert.equal(await pending(page), null);
    const polled = hosted.state.polls.length;
    await page.waitForTimeout(4000);
    assert.equal(hosted.state.polls.length, polled, 'no polls after cancel');
    await context.close();
  });
});

describe('account', () => {
  it('shows its details, and deletes it after an in-page confirmation', async () => {
    const { page, context, errors } = await open({ settings: signedIn });
    await profileTab(page);
    await page.waitForSelector('.account-line');
    await page.click('text=Delete account');
    const dialog = page.getByRole('dialog', { name: 'Delete your account?' });
    assert.equal(await dialog.locator('.sub').textContent(), 'Your videos stay on this device.');

    hosted.state.deleteError = 'Deleting is paused for a moment. Try again soon.';
    await dialog.getByText('Delete for good').click();
    await dialog.locator('.note.error').waitFor();
    assert.equal(await dialog.locator('.note.error').textContent(), hosted.state.deleteError);
    assert.equal((await stored(page)).licence, TOKEN);

    // "Keep my account" closes it; back closes it too
    await dialog.getByText('Keep my account').click();
    await dialog.waitFor({ state: 'detached' });
    await page.click('text=Delete account');
    await dialog.waitFor();
    await page.goBack();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await page.locator('[data-tab="profile"].on').count(), 1);

    hosted.state.deleteError = '';
    await page.click('text=Delete account');
    await dialog.getByText('Delete for good').click();
    await page.waitForSelector('.account-deleted');
    assert.equal(await page.textContent('.account-deleted'), 'Your account is deleted.');
    assert.equal(await page.locator('[role="dialog"]').count(), 0);
    assert.ok(hosted.state.deleted);
    assert.equal((await stored(page)).licence, undefined);
    await page.waitForSelector('[data-signin="out"]');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('settings', () => {
  it('a key pasted in the profile is used by the next make; an emptied field removes it', async () => {
    const { page, context, answer } = await open({ settings: {} });
    await profileTab(page);
    await page.fill('[aria-label="OpenAI key"]', '  sk-profile-1  ');
    await page.fill('[aria-label="Pexels key"]', 'px-7');
    assert.equal(await page.getAttribute('[aria-label="OpenAI key"]', 'type'), 'password');
    assert.deepEqual((await stored(page)).keys, { openai: 'sk-profile-1' });
    assert.deepEqual((await stored(page)).stockKeys, { pexels: 'px-7' });

    await page.click('[data-tab="projects"]');
    models.state.keys.length = 0;
    answer.path = clip;
    await page.click('text=Choose a video');
    await page.waitForSelector('[data-screen="making"]');
    // The clip is a tone: the speech service, asked with the pasted key, hears nothing.
    await page.waitForSelector('.making-error', { timeout: 300_000 });
    assert.match(await page.textContent('.making-error'), /returned no text/);
    assert.ok(models.state.keys.length > 0, 'the speech service was asked');
    assert.ok(models.state.keys.every((k) => k === 'Bearer sk-profile-1'), models.state.keys.join());
    await page.click('.making-error >> text=Close');
    await page.click('[data-screen="create"] .back');
    await profileTab(page);
    // with a key set the fold starts closed
    assert.equal(await page.getAttribute('details.keys', 'open'), null);
    await page.click('details.keys summary');
    await page.fill('[aria-label="OpenAI key"]', '');
    assert.deepEqual((await stored(page)).keys, {});
    // and the key never reached the usage counts or the problems log
    const leaked = await page.evaluate(() => [localStorage.getItem('zq.events') ?? '', JSON.stringify(localStorage)].join());
    assert.ok(!(await doc(page, 'problems') ?? []).some((p) => p.msg.includes('sk-profile-1')));
    assert.ok(!leaked.includes('sk-profile-1'));
    await context.close();
  });

  it('every choice is stored and read back after a restart', async () => {
    const { page, context } = await open({ settings: {}, consent: 'yes' });
    await profileTab(page);
    await page.selectOption('select.field', 'de');
    await page.fill('textarea', 'Snipora, Ana Lima');
    const sw = (name) => page.getByRole('switch', { name });
    await sw('Best quality AI (slower)').click();
    await sw('Show me the plan before editing').click();
    await page.getByRole('radio', { name: 'Always' }).click();
    assert.equal(await page.textContent('.captions-pref .fine'), 'Captions all the way through, also over animations and cards. A line already on screen is never shown twice.');
    await sw('Bigger text and buttons').click();
    await sw('Light mode').click();
    await page.fill('input[type="range"]', '-120');
    assert.equal(await page.textContent('.delay-value'), 'sound 120 ms earlier');
    await sw('Share usage counts to improve the app').click();
    assert.equal(await page.evaluate(() => localStorage.getItem('zq.consent')), 'no');
    await until(async () => (await doc(page, 'cap-mode')) === 'always' && (await doc(page, 'plan-auto')) === true, 'the stored choices');

    await page.reload();
    await profileTab(page);
    await page.waitForSelector('.captions-pref');
    assert.equal(await page.inputValue('select.field'), 'de');
    assert.equal(await page.inputValue('textarea'), 'Snipora, Ana Lima');
    const on = async (name) => (await sw(name).getAttribute('aria-checked')) === 'true';
    assert.deepEqual(
      await Promise.all(['Best quality AI (slower)', 'Show me the plan before editing', 'Bigger text and buttons', 'Light mode', 'Share usage counts to improve the app'].map(on)),
      [false, false, true, true, false],
    );
    assert.equal(await page.getByRole('radio', { name: 'Always' }).getAttribute('aria-checked'), 'true');
    assert.equal(await page.inputValue('input[type="range"]'), '-120');
    assert.equal(await page.textContent('.delay-value'), 'sound 120 ms earlier');
    const s = await stored(page);
    assert.deepEqual([s.language, s.vocab, s.quality, s.bigText, s.theme, s.themeChosen, s.noStats], ['de', 'Snipora, Ana Lima', 'fast', true, 'light', true, true]);
    assert.deepEqual(
      await page.evaluate(() => [localStorage.getItem('zq.soundDelay'), document.documentElement.className]),
      ['-120', 'light big'],
    );
    // put back for the other checks of this core
    await sw('Show me the plan before editing').click();
    await page.getByRole('radio', { name: 'Smart' }).click();
    await until(async () => (await doc(page, 'cap-mode')) === 'smart' && (await doc(page, 'plan-auto')) === false, 'the choices put back');
    await context.close();
  });

  it('the settings sheet over the editor', async () => {
    const { page, context } = await open({ settings: signedIn });
    await putProject(page, bareProject('pset', 'Sheet clip', clip));
    await page.reload();
    await page.click('[data-project="pset"] .card-open');
    await page.waitForSelector('[data-screen="editor"]');
    await page.click('[aria-label="Settings"]');
    const sheet = page.getByRole('dialog', { name: 'Settings' });
    await sheet.locator('.account-line').waitFor();
    assert.equal(await sheet.locator('h2').first().textContent(), 'Settings');
    await noSplash(page);
    await themes(page, 'settings-sheet');
    // back closes the sheet first, then leaves the editor
    await page.goBack();
    await sheet.waitFor({ state: 'detached' });
    assert.equal(await page.locator('[data-screen="editor"]').count(), 1);
    await page.click('[aria-label="Settings"]');
    await sheet.getByRole('button', { name: 'Done' }).click();
    await sheet.waitFor({ state: 'detached' });
    await context.close();
  });
});

describe('update bar', () => {
  it('appears 8 s after start against a routed feed; restart relaunches; "Later" installs nothing again', async () => {
    const calls = { check: 0, install: 0, relaunch: 0 };
    const json = (route, value) => route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(value) });
    const { page, context } = await open({
      prepare: async (ctx) => {
        // time stands still until the test moves it
        const t0 = Date.now();
        await ctx.clock.install({ time: t0 });
        await ctx.clock.pauseAt(t0 + 1000);
        await ctx.route('**/ipc/plugin/updater/check', (r) => (calls.check++, json(r, { available: true, version: '0.2.0', currentVersion: '0.1.0', body: '', date: '' })));
        await ctx.route('**/ipc/plugin/updater/download_and_install', (r) => (calls.install++, json(r, null)));
        await ctx.route('**/ipc/relaunch', (r) => (calls.relaunch++, json(r, null)));
      },
    });
    await page.clock.runFor(7900);
    assert.equal(calls.check, 0);
    await page.clock.runFor(200);
    await page.waitForSelector('.updatebar');
    assert.deepEqual([calls.check, calls.install], [1, 1]);
    assert.equal(await page.textContent('.updatebar-text'), 'Snipora 0.2.0 is ready.');
    await shoot(page, 'update-bar-dark');
    await page.click('text=Restart to update');
    await until(() => calls.relaunch === 1, 'relaunch');
    await page.click('.updatebar >> text=Later');
    await page.waitForSelector('.updatebar', { state: 'detached' });
    await page.clock.fastForward('13:00:00');
    await page.clock.runFor(10_000);
    assert.deepEqual(calls, { check: 1, install: 1, relaunch: 1 });
    await context.close();
  });
});

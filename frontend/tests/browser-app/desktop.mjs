// The profile once in the real desktop window under Xvfb: the app's own page and policy, the
// create screen's chat bar without a speech provider, the version from the shell, a sign-in
// finished through the core's poll when the window gets the focus back, and the account
// details fetched from the hosted service by the page.
// `node tests/browser-app/desktop.mjs`; the window's picture stays in <build>/screenshots/.
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { DRIVER_WAIT_FOR, runDesktop } from '../support/core.mjs';
import { ACCOUNT, startHosted, TOKEN } from './hosted.mjs';
import { shots } from './pages.mjs';
import { buildApp, workDir } from './serve.mjs';

const page = workDir('snipora-profile-desktop-page');
buildApp(page);
const hosted = await startHosted();
hosted.state.answers = [{ state: 'waiting' }, hosted.done()];
const code = 'c'.repeat(40);

const driver = `(async () => {
  const report = {};
  ${DRIVER_WAIT_FOR}
  const text = (sel) => document.querySelector(sel)?.textContent ?? null;
  const violations = [];
  document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective + ' ' + e.blockedURI));
  try {
    localStorage.setItem('zq.consent', 'no');
    report.loaded = !!(await waitFor(() => document.querySelector('[data-screen="tabs"] .tabbar')));
    // Signed out, no keys: no speech provider, so the create screen's mic only says how to talk
    // (the web view's own recognition is never used).
    [...document.querySelectorAll('.home-actions button')].find((b) => b.textContent.trim() === 'More options').click();
    await waitFor(() => document.querySelector('[data-screen="create"] .chat-bar'));
    document.querySelector('.chat-bar .chat-mic').click();
    report.micNote = await waitFor(() => text('.chat-bar .chat-note'));
    report.scriptButton = text('.script-box button');
    document.querySelector('.back').click();
    await waitFor(() => document.querySelector('[data-screen="tabs"] .tabbar'));
    document.querySelector('[data-tab="profile"]').click();
    report.signedOut = !!(await waitFor(() => document.querySelector('[data-signin="out"]')));
    report.version = await waitFor(() => /\\d/.test(text('.version') ?? '') && text('.version'));
    // The browser step happened elsewhere; coming back to the window finishes the sign-in.
    localStorage.setItem('zq-signin-pending', JSON.stringify({ d: '${code}', until: Date.now() + 600000, via: 'google' }));
    window.dispatchEvent(new Event('focus'));
    report.waiting = !!(await waitFor(() => document.querySelector('[data-signin="waiting"]')));
    report.home = !!(await waitFor(() => document.querySelector('[data-tab="projects"].on')));
    document.querySelector('[data-tab="profile"]').click();
    report.name = await waitFor(() => text('[data-signin="signed"] strong'));
    report.account = await waitFor(() => text('.account-line'));
    report.licence = JSON.parse(localStorage.getItem('zq.settings.v2') || '{}').licence ?? null;
    // the window's picture once the tab change has settled
    await waitFor(() => !document.getAnimations().some((a) => a.playState === 'running'), 10000);
    await new Promise((r) => setTimeout(r, 2000));
    report.animations = document.getAnimations().map((a) => a.animationName ?? a.constructor.name + ' ' + a.playState);
  } catch (e) {
    report.error = String((e && e.stack) || e);
  }
  report.violations = violations;
  await fetch('ipc://localhost/plugin/smoke/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(report) });
})();`;

const out = workDir('snipora-profile-desktop');
const r = await runDesktop({ assets: page, driver, out, env: { SNIPORA_API_BASE: hosted.base }, seconds: 600 });
await hosted.close();
assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
const report = r.report;
assert.equal(report.error, undefined, report.error);
assert.deepEqual(
  { loaded: report.loaded, signedOut: report.signedOut, version: report.version, waiting: report.waiting, home: report.home },
  { loaded: true, signedOut: true, version: 'Snipora 0.1.0', waiting: true, home: true },
);
assert.deepEqual(
  { micNote: report.micNote, scriptButton: report.scriptButton },
  { micNote: 'Sign in (Profile) to talk here, or tap the mic on your keyboard.', scriptButton: 'Add your script' },
);
assert.equal(report.name, ACCOUNT.name);
assert.equal(report.account, 'Plan: Pro · 120 credits left');
assert.equal(report.licence, TOKEN);
assert.deepEqual(report.violations, []);
assert.ok(hosted.state.polls.every((d) => d === code) && hosted.state.polls.length >= 2);
assert.ok(hosted.state.requests.some((q) => q.path === '/v1/account' && q.auth === `Bearer ${TOKEN}`), 'the page asked for the account');
copyFileSync(join(out, 'create-screen.png'), join(shots, 'profile-desktop.png'));
console.log('desktop profile ok');

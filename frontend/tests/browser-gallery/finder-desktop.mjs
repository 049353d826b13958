// The finder once in the real desktop window under Xvfb: the create screen's gallery entry
// opens it, a question asks how much to read, the chosen folder's three files are read by the
// core and answer the question; the takes entry opens its screen.
// `node tests/browser-gallery/finder-desktop.mjs`
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { DRIVER_WAIT_FOR, runDesktop } from '../support/core.mjs';
import { buildApp, workDir } from '../browser-app/serve.mjs';
import { fresh, photos } from './fixtures.mjs';

const work = fresh(workDir('snipora-finder-desktop-work'));
const folder = join(work, 'photos');
photos(folder, 3);
const page = workDir('snipora-finder-desktop-page');
buildApp(page);

const driver = `(async () => {
  const report = {};
  ${DRIVER_WAIT_FOR}
  const violations = [];
  document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective + ' ' + e.blockedURI));
  // the native folder dialog cannot be clicked here: its answer is given instead
  const realFetch = window.fetch.bind(window);
  const dialogs = [];
  window.fetch = (url, init) => {
    if (String(url).endsWith('/plugin/dialog/open')) {
      dialogs.push(JSON.parse(init.body));
      return Promise.resolve(new Response(JSON.stringify(${JSON.stringify(folder)}), { headers: { 'Content-Type': 'application/json' } }));
    }
    return realFetch(url, init);
  };
  const button = (text, root = document) => [...root.querySelectorAll('button')].find((b) => b.textContent.trim().startsWith(text));
  const ask = async (text) => {
    const input = document.querySelector('.gf-screen .askbar textarea');
    input.value = text;
    input.dispatchEvent(new Event('input', { bubbles: true }));
    // the bar takes the text on its next render
    await new Promise((r) => setTimeout(r, 300));
    button('Find', document.querySelector('.gf-screen .askbar')).click();
  };
  try {
    localStorage.setItem('zq.consent', 'no');
    report.loaded = !!(await waitFor(() => document.querySelector('[data-screen="tabs"] .tabbar')));
    button('More options').click();
    await waitFor(() => document.querySelector('[data-screen="create"]'));
    (await waitFor(() => button('Find in my Gallery'))).click();
    report.finder = !!(await waitFor(() => document.querySelector('[data-screen="find"]')));
    await ask('everything');
    (await waitFor(() => document.querySelector('.gf-access') && button('Choose my photos folder'))).click();
    // the question asked before the reading is answered when it ends
    await waitFor(() => document.querySelector('.gf-found'), 300000);
    report.cells = (await waitFor(() => document.querySelectorAll('.gf-found:not(.old) .gf-cell').length || null, 30000)) ?? 0;
    report.found = document.querySelector('.gf-found .gf-said, .gf-found')?.textContent ?? '';
    report.dialogs = dialogs.map((d) => d.directory === true);
    document.querySelector('.gf-screen .back').click();
    await waitFor(() => document.querySelector('[data-screen="create"]'));
    (await waitFor(() => button('Several takes or places'))).click();
    report.takes = !!(await waitFor(() => document.querySelector('[data-screen="takes"]')));
  } catch (e) {
    report.error = String(e) + ' ' + (e && e.stack);
  }
  report.violations = violations;
  await realFetch('ipc://localhost/plugin/smoke/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(report) });
})();`;

const out = workDir('snipora-finder-desktop');
const r = await runDesktop({ assets: page, driver, out, seconds: 900 });
assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
const report = r.report;
assert.ok(report, 'the page sent no report');
assert.equal(report.error, undefined, report.error);
assert.deepEqual(
  { loaded: report.loaded, finder: report.finder, dialogs: report.dialogs, cells: report.cells, takes: report.takes },
  { loaded: true, finder: true, dialogs: [true], cells: 3, takes: true },
);
assert.match(report.found, /I found 3/);
assert.deepEqual(report.violations, []);
console.log('desktop finder ok');

// The desktop window decodes every common kind of recording through the make's own sound
// step, and a web process that ends while decoding neither loses the open project nor meets
// the same kind of sound in the web view again. `node tests/desktop-sound/run.mjs`
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import * as mediabunny from 'mediabunny';
import { workDir } from '../browser-media/serve.mjs';
import { buildTestPage, driverScript, runDesktop } from '../support/core.mjs';
import { LEVEL_DB, SECONDS, makeRecordings, writeHeAac } from './recordings.mjs';

const fx = workDir('snipora-sound-fixtures');
const cases = makeRecordings(fx);
for (const c of cases) if (c.heFrom) await writeHeAac(mediabunny, c.heFrom, c.path);
const page = workDir('snipora-sound-page');
buildTestPage(join(import.meta.dirname, 'vite.config.ts'), 'SOUND_PAGE_OUT', page, 'the sound page did not build');
const byName = Object.fromEntries(cases.map((c) => [c.name, c]));

describe('sound in the desktop window', () => {
  it('decodes every kind of recording to its length, tone and level', async () => {
    const paths = cases.map((c) => c.path);
    const r = await runDesktop({
      out: workDir('snipora-sound-matrix'),
      assets: page,
      driver: driverScript('window.snd', `const out = {}; for (const p of ${JSON.stringify(paths)}) out[p] = await window.snd.decode(p); return out;`),
    });
    assert.notEqual(r.status, 4, `the web process ended: ${r.stderr.slice(-3000)}`);
    assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-3000)}`);
    assert.equal(r.report.error, undefined, r.report.error);
    const wrong = [];
    for (const c of cases) {
      const got = r.report[c.path];
      const say = (what) => wrong.push(`${c.name}: ${what} (${JSON.stringify(got)})`);
      // What the web view decodes safely stays with it.
      if (got.by !== c.by) say(`decoded by ${got.by}`);
      if (c.channels === 0) {
        if (got.sound !== null) say('a sound where there is none');
        continue;
      }
      if (!got.channels) {
        say('not decoded');
        continue;
      }
      if (Math.abs(got.seconds - SECONDS) > 0.05) say(`${got.seconds.toFixed(3)} s`);
      if (got.channels.length !== c.channels) say(`${got.channels.length} channels`);
      got.channels.forEach((ch, i) => {
        const hz = c.channels === 1 ? 440 : [440, 660][i];
        if (Math.abs(ch.hz - hz) > hz * 0.005) say(`channel ${i} at ${ch.hz.toFixed(1)} Hz`);
        if (Math.abs(ch.db - LEVEL_DB) > 1) say(`channel ${i} at ${ch.db.toFixed(2)} dB`);
      });
    }
    assert.deepEqual(wrong, []);
  });

  it('keeps the open project and has the core decode the sound after the web process ends while decoding it', async () => {
    const crashing = byName['aac-lc-stereo-48k.mp4'].path;
    const open = byName['aac-lc-stereo-44k.mkv'].path;
    const body = `
      if (window.__SNIPORA_SMOKE_RUN__ === 1) {
        await window.snd.openProject(${JSON.stringify(open)});
        void window.snd.hold(${JSON.stringify(crashing)});
        while (!sessionStorage.getItem('zq.decoding')) await new Promise((r) => setTimeout(r, 10));
        await ipc('plugin/smoke/crash');
        await new Promise(() => {});
      }
      const start = await window.snd.start();
      return { run: window.__SNIPORA_SMOKE_RUN__, start, aac: window.snd.safeToDecode('mp4a.40.2/2'), opus: window.snd.safeToDecode('opus/2'), again: await window.snd.decode(${JSON.stringify(crashing)}) };`;
    const r = await runDesktop({ out: workDir('snipora-sound-crash'), assets: page, driver: driverScript('window.snd', body), env: { SNIPORA_SMOKE_RELOADS: '1' } });
    assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-3000)}`);
    const { run, start, aac, opus, again, error } = r.report;
    assert.equal(error, undefined, error);
    assert.equal(run, 2, 'the page was reloaded once');
    assert.equal(start.screen, 'editor');
    assert.match(start.open ?? '', /^p-open-/);
    assert.match(start.message, /restarted because reading the sound of “aac-lc-stereo-48k\.mp4” stopped it/);
    // That kind is no longer decoded in the web view; the core decodes it, others stay.
    assert.equal(aac, false);
    assert.equal(opus, true);
    assert.equal(again.channels?.length, 2, JSON.stringify(again));
    assert.ok(Math.abs(again.seconds - SECONDS) <= 0.05 && Math.abs(again.channels[1].hz - 660) < 3.3, JSON.stringify(again));
  });
});

// The main road once in the real desktop window under Xvfb, on the product's own page with its
// own policy: the video dragged onto the window, the script pasted, the make against fake
// services on 127.0.0.1, the save from the projects list seen in the exports panel; a 10-bit
// HEVC clip converted by the core plays in the window. `node tests/browser-export/desktop.mjs`
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { buildApp, ffmpeg, frontend, workDir } from '../browser-app/serve.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { musicLibrary, runDesktop } from '../support/core.mjs';
import { checkRoad, heardLines, ROAD_SCRIPT, ROAD_SETTINGS, spokenVideo } from './tools.mjs';

const out = workDir('snipora-road-desktop');
const page = workDir('snipora-road-desktop-app');
buildApp(page);
musicLibrary();
const fixtures = workDir('snipora-road-fixtures');
// Mono AAC, as phones and screen recorders write it.
const talk = spokenVideo(fixtures);
const hevc = ffmpeg(join(fixtures, 'phone-hevc10.mov'), ['-f', 'lavfi', '-i', 'testsrc2=s=640x360:r=30:d=2', '-f', 'lavfi', '-i', 'sine=f=440:d=2', '-c:v', 'libx265', '-preset', 'ultrafast', '-x265-params', 'log-level=error', '-pix_fmt', 'yuv420p10le', '-tag:v', 'hvc1', '-c:a', 'aac', '-shortest']);
const fakes = await startFakes();
fakes.addRecording('talk', talk.samples, heardLines(talk.lines));
fakes.serveStock(fixtures);

const road = { settings: ROAD_SETTINGS, script: ROAD_SCRIPT, path: talk.path, uri: pathToFileURL(talk.path).href, hevc };
const r = await runDesktop({
  out,
  assets: page,
  driver: `window.__ROAD__ = ${JSON.stringify(road)};\n` + readFileSync(join(frontend, 'tests/browser-export/desktop-driver.js'), 'utf8'),
  // The driver stores the settings and reloads the page, so it runs again after a reload.
  env: { ...fakes.env, SNIPORA_SMOKE_SECONDS: '1800', SNIPORA_SMOKE_RELOADS: '1' },
  seconds: 1900,
});
await fakes.close();
assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
const { report } = r;
assert.equal(report.error, undefined, report.error);
assert.match(report.policy, /'wasm-unsafe-eval'/);
assert.deepEqual(report.violations, []);
assert.match(report.converted, /^640x360, (9\d|100)% lit$/);
assert.ok(report.lines.some((l) => /^Exporting 1 video · \d+%/.test(l)), report.lines.join(' | '));
assert.equal(report.lines.at(-1), 'Export finished', report.lines.join(' | '));
assert.equal(report.chip, '1 exported');
assert.equal(report.jobLine, 'Ready · 1920×1080 · 25 fps');
assert.ok(report.showFile, 'the saved video offers "Show file"');

// the make watched the footage: a sample every 0.5 s, moving and lit like the test picture
const signals = report.project.sight?.signals;
assert.ok(signals, 'the footage was measured');
assert.equal(signals.step, 0.5);
assert.equal(signals.motion.length, Math.floor(report.project.info.duration / 0.5));
assert.ok(signals.motion.filter((m) => m > 0.01).length > signals.motion.length / 2, `motion ${signals.motion.join(' ')}`);
assert.ok(signals.bright.every((b) => b > 0.1 && b < 0.9), `brightness ${signals.bright.join(' ')}`);

// The saved video is the newest MP4 in the videos folder.
const videos = [];
const walk = (dir) => {
  for (const e of existsSync(dir) ? readdirSync(dir, { withFileTypes: true }) : []) {
    const p = join(dir, e.name);
    if (e.isDirectory()) walk(p);
    else if (p.endsWith('.mp4')) videos.push(p);
  }
};
walk(join(out, 'home', 'Videos'));
assert.equal(videos.length, 1, videos.join(', '));
assert.deepEqual(checkRoad({ project: report.project, path: videos[0], lines: talk.lines, dir: join(out, 'check') }), []);
console.log(`desktop road ok: ${videos[0]} (${statSync(videos[0]).size} bytes)`);

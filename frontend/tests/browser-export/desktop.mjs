// The main road once in the real desktop window under Xvfb: the export page runs in the
// WebKit view and reaches the core through the desktop transport. `node tests/browser-export/desktop.mjs`
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { frontend, ffmpeg, workDir } from '../browser-media/serve.mjs';
import { buildExportPage, longestSilence, makeTalk, probe } from './tools.mjs';

const bin = process.env.SNIPORA_BIN ?? resolve(process.env.SNIPORA_BUILD ?? resolve(frontend, '../build'), 'src/snipora');
if (!existsSync(bin)) throw new Error(`no core at ${bin}`);
const out = workDir('snipora-export-desktop');
rmSync(join(out, 'home'), { recursive: true, force: true });
const home = join(out, 'home');
mkdirSync(join(out, 'runtime'), { recursive: true, mode: 0o700 });
for (const d of ['data', 'cache', 'config']) mkdirSync(join(home, d), { recursive: true });
const page = workDir('snipora-export-desktop-page');
buildExportPage(page);
const talk = makeTalk(workDir('snipora-export-talk'), existsSync, ffmpeg);
const driver = join(out, 'driver.js');
writeFileSync(
  driver,
  `(async () => {
  const ipc = (cmd, args) => fetch('ipc://localhost/' + cmd, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args ?? {}) });
  const report = {};
  try {
    const end = Date.now() + 15000;
    while (!window.exp && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    report.road = await window.exp.road(${JSON.stringify(talk)});
  } catch (e) {
    report.error = String((e && e.stack) || e);
  }
  await ipc('plugin/smoke/report', report);
})();`,
);
const env = {
  ...process.env,
  HOME: home,
  XDG_DATA_HOME: join(home, 'data'),
  XDG_CACHE_HOME: join(home, 'cache'),
  XDG_CONFIG_HOME: join(home, 'config'),
  XDG_RUNTIME_DIR: join(out, 'runtime'),
  SNIPORA_ASSETS: page,
  SNIPORA_SMOKE_DIR: out,
  SNIPORA_SMOKE_SCRIPT: driver,
  NO_AT_BRIDGE: '1',
};
const r = spawnSync('timeout', ['120', 'xvfb-run', '-a', '-s', '-screen 0 1280x900x24', bin], { env, encoding: 'utf8' });
assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
const report = JSON.parse(readFileSync(join(out, 'report.json'), 'utf8'));
assert.equal(report.error, undefined, report.error);
const { job, folder, duration } = report.road;
assert.equal(job.status, 'done', job.error);
const p = probe(job.result.path);
assert.equal(p.video.codec_name, 'h264');
assert.equal(p.audio.codec_name, 'aac');
assert.ok(Math.abs(p.duration - duration) < 0.1, `mp4 ${p.duration}, cut ${duration}`);
assert.ok(longestSilence(job.result.path) < 0.7);
assert.ok(existsSync(job.result.path.replace(/\.mp4$/, ' - licences.txt')));
assert.equal(readdirSync(folder).length, 5);
console.log(`desktop road ok: ${job.result.path} (${p.video.width}x${p.video.height}, ${p.duration.toFixed(2)} s)`);

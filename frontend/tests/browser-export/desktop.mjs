// The main road once in the real desktop window under Xvfb: the export page runs in the
// WebKit view and reaches the core through the desktop transport; the make pipeline asks fake
// services on 127.0.0.1. `node tests/browser-export/desktop.mjs`
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { frontend, workDir } from '../browser-media/serve.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { buildExportPage, longestSilence, probe, spokenVideo } from './tools.mjs';

const bin = process.env.SNIPORA_BIN ?? resolve(process.env.SNIPORA_BUILD ?? resolve(frontend, '../build'), 'src/snipora');
if (!existsSync(bin)) throw new Error(`no core at ${bin}`);
const out = workDir('snipora-export-desktop');
rmSync(join(out, 'home'), { recursive: true, force: true });
const home = join(out, 'home');
mkdirSync(join(out, 'runtime'), { recursive: true, mode: 0o700 });
for (const d of ['data', 'cache', 'config']) mkdirSync(join(home, d), { recursive: true });
const page = workDir('snipora-export-desktop-page');
buildExportPage(page);
spawnSync('bash', [resolve(frontend, '../scripts/gen/music.sh')], { stdio: ['ignore', 'ignore', 'inherit'] });
const talk = spokenVideo(workDir('snipora-road-fixtures'), 2);
const fakes = await startFakes();
fakes.addRecording('talk', talk.samples, talk.lines);
const driver = join(out, 'driver.js');
writeFileSync(
  driver,
  `(async () => {
  const ipc = (cmd, args) => fetch('ipc://localhost/' + cmd, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args ?? {}) });
  const report = {};
  try {
    const end = Date.now() + 120000;
    while (!window.exp && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    report.road = await window.exp.makeAndSave(${JSON.stringify(talk.path)}, { keys: { openai: 'sk-test' }, stockKeys: { pexels: 'px-test' }, language: 'en' });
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
  SNIPORA_OPENAI_BASE: fakes.base,
  SNIPORA_PEXELS_BASE: fakes.base,
  SNIPORA_ANTHROPIC_BASE: fakes.base,
  SNIPORA_API_BASE: fakes.base,
};
// The fake services answer from this process, so the window runs beside it.
const r = await new Promise((ok) => {
  const child = spawn('timeout', ['900', 'xvfb-run', '-a', '-s', '-screen 0 1280x900x24', bin], { env });
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  child.on('exit', (status) => ok({ status, stderr }));
});
await fakes.close();
assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
const report = JSON.parse(readFileSync(join(out, 'report.json'), 'utf8'));
assert.equal(report.error, undefined, report.error);
assert.equal(report.road.ok, true, report.road.error);
const { job, folder, duration } = report.road;
assert.equal(job.status, 'done', job.error);
const p = probe(job.result.path);
assert.equal(p.video.codec_name, 'h264');
assert.equal(p.audio.codec_name, 'aac');
assert.ok(Math.abs(p.duration - duration) < 0.1, `mp4 ${p.duration}, cut ${duration}`);
assert.ok(longestSilence(job.result.path) < 1.2);
assert.ok(duration < talk.seconds - 5, `cut ${duration} of ${talk.seconds}`);
// the make watched the footage: a sample every 0.5 s, moving and lit like the test picture
const signals = report.road.sight;
assert.ok(signals, 'the footage was measured');
assert.equal(signals.step, 0.5);
assert.equal(signals.motion.length, Math.floor(report.road.recording / 0.5));
assert.ok(signals.motion.filter((m) => m > 0.01).length > signals.motion.length / 2, `motion ${signals.motion.join(' ')}`);
assert.ok(signals.bright.every((b) => b > 0.1 && b < 0.9), `brightness ${signals.bright.join(' ')}`);
assert.ok(existsSync(job.result.path.replace(/\.mp4$/, ' - licences.txt')));
assert.equal(readdirSync(folder).length, 5);
console.log(`desktop road ok: ${job.result.path} (${p.video.width}x${p.video.height}, ${p.duration.toFixed(2)} s)`);

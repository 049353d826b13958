// The main road once in the real desktop window under Xvfb: the export page runs in the
// WebKit view and reaches the core through the desktop transport; the make pipeline asks fake
// services on 127.0.0.1. `node tests/browser-export/desktop.mjs`
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { frontend, workDir } from '../browser-media/serve.mjs';
import { startFakes } from '../browser-make/fakes.mjs';
import { driverScript, runDesktop } from '../support/core.mjs';
import { buildExportPage, longestSilence, probe, spokenVideo } from './tools.mjs';

const page = workDir('snipora-export-desktop-page');
buildExportPage(page);
spawnSync('bash', [resolve(frontend, '../scripts/gen/music.sh')], { stdio: ['ignore', 'ignore', 'inherit'] });
// Mono AAC, as phones and screen recorders write it.
const talk = spokenVideo(workDir('snipora-road-fixtures'));
const fakes = await startFakes();
fakes.addRecording('talk', talk.samples, talk.lines);
const settings = { keys: { openai: 'sk-test' }, stockKeys: { pexels: 'px-test' }, language: 'en' };
const r = await runDesktop({
  out: workDir('snipora-export-desktop'),
  assets: page,
  driver: driverScript('window.exp', `return { road: await window.exp.makeAndSave(${JSON.stringify(talk.path)}, ${JSON.stringify(settings)}) };`),
  env: { SNIPORA_OPENAI_BASE: fakes.base, SNIPORA_PEXELS_BASE: fakes.base, SNIPORA_ANTHROPIC_BASE: fakes.base, SNIPORA_API_BASE: fakes.base },
});
await fakes.close();
assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
const report = r.report;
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
assert.ok(existsSync(job.result.path.replace(/\.mp4$/, ' - licences.txt')));
assert.equal(readdirSync(folder).length, 5);
console.log(`desktop road ok: ${job.result.path} (${p.video.width}x${p.video.height}, ${p.duration.toFixed(2)} s)`);

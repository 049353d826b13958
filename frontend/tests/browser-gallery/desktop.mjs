// The picture analyser once in the real desktop window under Xvfb, without zq-gallery: the
// page's own policy, the bundled ONNX runtime, the stand-in model pack downloaded from a
// host on 127.0.0.1 and checked against its pins, then a reading with faces and labels.
// `node tests/browser-gallery/desktop.mjs`
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { buildTestPage, frontend, runDesktop } from '../support/core.mjs';
import { workDir } from '../browser-media/serve.mjs';
import { fresh, videos } from './fixtures.mjs';

const here = new URL('.', import.meta.url).pathname;
const work = fresh(workDir('snipora-gallery-desktop-work'));
const packDir = join(work, 'pack');
const made = spawnSync('/usr/bin/python3', [join(here, 'standin.py'), packDir], { stdio: 'inherit' });
if (made.status !== 0) throw new Error('the stand-in models were not made');
copyFileSync(join(frontend, 'node_modules/onnxruntime-web/dist/ort-wasm-simd-threaded.wasm'), join(packDir, 'ortw.wasm'));
const files = ['ortw.wasm', 'faces.onnx', 'who.onnx', 'what.onnx'].map((id) => {
  const bytes = readFileSync(join(packDir, id));
  return { id, file: id, sha: createHash('sha256').update(bytes).digest('hex'), size: bytes.length };
});
writeFileSync(join(work, 'pins.json'), JSON.stringify({ files }));

const requests = [];
const host = createServer((req, res) => {
  requests.push(req.url);
  // the page fetches from its own app origin, as from any download host
  res.setHeader('Access-Control-Allow-Origin', '*');
  try {
    res.end(readFileSync(join(packDir, req.url.slice(1).replace(/[^a-z.]/g, ''))));
  } catch {
    res.statusCode = 404;
    res.end();
  }
});
await new Promise((ok) => host.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${host.address().port}/`;

const page = workDir('snipora-gallery-desktop-page');
process.env.SNIPORA_PACK_PINS = join(work, 'pins.json');
buildTestPage(join(here, 'vite.config.ts'), 'GALLERY_PAGE_OUT', page);
mkdirSync(join(page, 'gallery'), { recursive: true });
copyFileSync(join(packDir, 'clip-labels.json'), join(page, 'gallery/clip-labels.json'));

const folder = fresh(join(work, 'photos'));
spawnSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'color=0x1030ff:s=800x600:d=1', '-frames:v', '1', join(folder, 'blue.jpg')]);
const { tokyo } = videos(join(work, 'clips'));
copyFileSync(tokyo, join(folder, 'tokyo.mov'));
const empty = fresh(join(work, 'no-companions'));

const driver = `(async () => {
  const report = {};
  const violations = [];
  document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective + ' ' + e.blockedURI));
  try {
    const end = Date.now() + 120000;
    while (!window.gallery && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    const g = window.gallery;
    report.kind = await g.readerKind();
    g.setPackWanted(false);
    await g.read(${JSON.stringify(folder)});
    report.without = (await g.index()).items.map((it) => [it.name, it.seen]);
    g.setPackWanted(true);
    const second = await g.read(${JSON.stringify(folder)});
    report.phases = [...new Set(second.progress.map((p) => p.phase))];
    report.got = second.progress.filter((p) => p.phase === 'get').at(-1);
    const index = await g.index();
    report.items = index.items.map((it) => ({ name: it.name, seen: it.seen, labels: it.labels, faces: (it.faces || []).map((f) => [f.ek, typeof f.emb, /^p\\d+$/.test(f.person || '')]) }));
    report.people = index.people.length;
    report.ready = await (await g.analyser()).packReady();
  } catch (e) {
    report.error = String(e) + (e && e.stack ? "\\n" + e.stack : "");
  }
  report.violations = violations;
  await fetch('ipc://localhost/plugin/smoke/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(report) });
})();`;

const out = workDir('snipora-gallery-desktop');
const r = await runDesktop({ assets: page, driver, out, env: { SNIPORA_PACK_BASE: base, SNIPORA_COMPANION_DIR: empty }, seconds: 600 });
host.close();
assert.equal(r.status, 0, `snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
const report = r.report;
assert.equal(report.error, undefined, `${report.error}\npolicy: ${JSON.stringify(report.violations)}`);
assert.deepEqual(report.violations, []);
assert.equal(report.kind, 'pc');
// read first without the pack: facts, thumbnails and fingerprints only
assert.deepEqual(report.without.map(([, seen]) => seen).sort(), [9, 9]);
// then with it: downloaded once, each file read again with labels and faces
assert.deepEqual(requests.sort(), ['/faces.onnx', '/ortw.wasm', '/what.onnx', '/who.onnx']);
assert.ok(report.phases.includes('get') && report.phases.includes('read'), report.phases.join());
assert.equal(report.ready, true);
const blue = report.items.find((it) => it.name === 'blue.jpg');
assert.equal(blue.seen, 1 | 2 | 4 | 8 | 16);
assert.deepEqual(blue.labels, [['sea', 1]]);
assert.deepEqual(blue.faces, [['sf', 'string', true]]);
const clip = report.items.find((it) => it.name === 'tokyo.mov');
assert.equal(clip.seen, 31);
assert.ok(report.people >= 1 && report.people <= 2, `people ${report.people}`);
console.log('desktop gallery ok');

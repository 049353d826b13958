// Runs every front-end suite, also after one fails, and names the failed ones at the end.
// The build steps run first; a failed one stops the run: the suites would only test stale files.
// The suites then run side by side (SUITE_JOBS at a time, by default a third of the cores, at
// most 3), each in a temporary folder of its own, with its output shown whole when it ends; the
// suites that open the desktop window under Xvfb run one at a time.
// `node tests/suites.mjs name…` runs only the named suites (and the builds they need).
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('..', import.meta.url));

// [name, command, build step?]
const SUITES = [
  ['unit', 'npx vitest run'],
  ['media', 'npx vitest run -c tests/media/vitest.config.ts'],
  ['harness build', 'npx vite build --config tests/harness/vite.config.ts', true],
  ['browser bridge', 'npx vitest run --config vitest.browser.config.ts'],
  ['browser media', 'node tests/browser-media/run.mjs'],
  ['render', 'npx vitest run -c tests/render/vitest.config.ts'],
  ['browser render', 'node tests/browser-render/run.mjs'],
  ['browser graphics', 'node tests/browser-graphics/run.mjs'],
  ['browser drawing', 'node tests/browser-drawing/run.mjs'],
  ['drawing (desktop)', 'node tests/browser-drawing/desktop.mjs'],
  ['graphics (desktop)', 'node tests/browser-graphics/desktop.mjs'],
  ['make', 'npx vitest run -c tests/make/vitest.config.ts'],
  ['promo', 'npx vitest run -c tests/promo/vitest.config.ts'],
  ['browser promo', 'node tests/browser-promo/run.mjs'],
  ['browser make', 'node tests/browser-make/run.mjs'],
  ['chat', 'npx vitest run -c tests/chat/vitest.config.ts'],
  ['browser panels', 'node tests/browser-panels/run.mjs'],
  ['mix and export', 'npx vitest run -c tests/mix/vitest.config.ts'],
  ['browser export', 'node tests/browser-export/run.mjs'],
  ['main road (serve)', 'node tests/browser-export/make-road.mjs'],
  ['promo road (serve)', 'node tests/browser-promo/road.mjs'],
  ['main road (desktop)', 'node tests/browser-export/desktop.mjs'],
  ['gallery', 'npx vitest run -c tests/gallery/vitest.config.ts'],
  ['browser gallery', 'node tests/browser-gallery/run.mjs'],
  ['browser montage', 'node tests/browser-gallery/montage.mjs'],
  ['browser finder', 'node tests/browser-gallery/finder.mjs'],
  ['browser takes', 'node tests/browser-gallery/takes.mjs'],
  ['gallery (desktop)', 'node tests/browser-gallery/desktop.mjs'],
  ['finder (desktop)', 'node tests/browser-gallery/finder-desktop.mjs'],
  ['desktop sound', 'node tests/desktop-sound/run.mjs'],
  ['app', 'npx vitest run -c tests/app/vitest.config.ts'],
  ['browser app', 'node tests/browser-app/run.mjs'],
  ['browser profile', 'node tests/browser-app/profile.mjs'],
  ['profile (desktop)', 'node tests/browser-app/desktop.mjs'],
  ['player', 'npx vitest run -c tests/player/vitest.config.ts'],
  ['browser player', 'node tests/browser-player/run.mjs'],
  ['player (desktop)', 'node tests/browser-player/desktop.mjs'],
  ['editor', 'npx vitest run -c tests/editor/vitest.config.ts'],
  ['editor panels', 'npx vitest run -c tests/editor-panels/vitest.config.ts'],
  ['editor graphics', 'npx vitest run -c tests/editor-graphics/vitest.config.ts'],
  ['browser editor', 'node tests/browser-editor/run.mjs'],
  ['browser editor panels', 'node tests/browser-editor/panels.mjs'],
  ['editor (desktop)', 'node tests/browser-editor/desktop.mjs'],
  ['browser graphics panel', 'node tests/browser-graphics-panel/run.mjs'],
];

const only = process.argv.slice(2);
// The suites keep pages, homes and fixtures under fixed names in the temporary folder; a folder
// of its own per suite keeps suites running side by side, and two runs on one machine, apart.
const runTmp = mkdtempSync(join(tmpdir(), 'snipora-tests-'));
const envIn = (dir) => {
  mkdirSync(dir, { recursive: true });
  return { ...process.env, TMPDIR: dir };
};
const failed = [];
const times = [];
const finish = (code) => {
  rmSync(runTmp, { recursive: true, force: true });
  process.exit(code);
};

const chosen = SUITES.filter(([name, , build]) => build || !only.length || only.includes(name));
for (const [name, command] of chosen.filter((s) => s[2])) {
  console.log(`\n=== ${name}: ${command}`);
  const r = spawnSync(command, { cwd: here, stdio: 'inherit', shell: true, env: envIn(join(runTmp, 'build')) });
  if (r.status !== 0) {
    console.error(`\nfront-end tests: the step "${name}" failed; the suites did not run`);
    finish(1);
  }
}

// Xvfb's free-display pick is not safe against a second start at the same moment.
const desktop = (name) => /desktop/.test(name);
const queue = chosen.filter((s) => !s[2]).map(([name, command], i) => ({ name, command, dir: join(runTmp, String(i)) }));
const jobs = Math.max(1, Number(process.env.SUITE_JOBS) || Math.min(3, Math.floor(availableParallelism() / 3)));
let desktopBusy = false;

function runOne(suite) {
  return new Promise((done) => {
    const start = Date.now();
    const out = [];
    const child = spawn(suite.command, { cwd: here, shell: true, env: envIn(suite.dir), stdio: ['ignore', 'pipe', 'pipe'] });
    child.stdout.on('data', (b) => out.push(b));
    child.stderr.on('data', (b) => out.push(b));
    child.on('close', (code, signal) => {
      const seconds = ((Date.now() - start) / 1000).toFixed(1);
      process.stdout.write(`\n=== ${suite.name}: ${suite.command} (${seconds} s)\n`);
      process.stdout.write(Buffer.concat(out));
      times.push(`${suite.name} ${seconds} s`);
      if (code !== 0) {
        failed.push(suite.name);
        console.error(`=== ${suite.name} failed (${signal ?? 'exit ' + code})`);
      }
      rmSync(suite.dir, { recursive: true, force: true });
      done();
    });
  });
}

async function lane() {
  for (;;) {
    const k = queue.findIndex((s) => !desktop(s.name) || !desktopBusy);
    if (k < 0) {
      if (!queue.length) return;
      await new Promise((r) => setTimeout(r, 500));
      continue;
    }
    const [suite] = queue.splice(k, 1);
    const own = desktop(suite.name);
    if (own) desktopBusy = true;
    await runOne(suite);
    if (own) desktopBusy = false;
  }
}

console.log(`\nfront-end suites: ${queue.length}, ${jobs} at a time`);
await Promise.all(Array.from({ length: jobs }, lane));
console.log(`\nfront-end suites: ${times.join(', ')}`);
if (failed.length) {
  console.error(`front-end suites failed: ${failed.join(', ')}`);
  finish(1);
}
console.log('front-end suites: all passed');
finish(0);

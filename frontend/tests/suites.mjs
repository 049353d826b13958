// Runs every front-end suite, also after one fails, and names the failed ones at the end.
// A failed build step stops the run: the suites after it would only test stale files.
// `node tests/suites.mjs name…` runs only the named suites (and the builds they need).
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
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
// The suites keep pages, homes and fixtures under fixed names in the temporary folder; a run
// of its own keeps two runs on one machine from sharing them.
const runTmp = mkdtempSync(join(tmpdir(), 'snipora-tests-'));
const env = { ...process.env, TMPDIR: runTmp };
const failed = [];
const times = [];
for (const [name, command, build] of SUITES) {
  if (only.length && !build && !only.includes(name)) continue;
  console.log(`\n=== ${name}: ${command}`);
  const start = Date.now();
  const r = spawnSync(command, { cwd: here, stdio: 'inherit', shell: true, env });
  const seconds = ((Date.now() - start) / 1000).toFixed(1);
  times.push(`${name} ${seconds} s`);
  if (r.status === 0) continue;
  if (build) {
    console.error(`\nfront-end tests: the step "${name}" failed; the suites after it did not run`);
    rmSync(runTmp, { recursive: true, force: true });
    process.exit(1);
  }
  failed.push(name);
}
console.log(`\nfront-end suites: ${times.join(', ')}`);
rmSync(runTmp, { recursive: true, force: true });
if (failed.length) {
  console.error(`front-end suites failed: ${failed.join(', ')}`);
  process.exit(1);
}
console.log('front-end suites: all passed');

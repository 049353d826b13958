// Shared by the browser checks and the benchmark: fixtures from ffmpeg, the test page built
// with vite, the real core in serve mode and Debian's chromium driven by playwright-core.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestPage, startCore as startServing } from '../support/core.mjs';

export { frontend, openBrowser, openPage } from '../support/core.mjs';

const here = dirname(fileURLToPath(import.meta.url));

export function ffmpeg(out, args) {
  if (existsSync(out)) return out;
  const r = spawnSync('ffmpeg', ['-v', 'error', '-y', ...args, out + '.part.' + out.split('.').pop()], { stdio: 'inherit' });
  if (r.status !== 0) throw new Error(`ffmpeg failed for ${out}`);
  spawnSync('mv', [out + '.part.' + out.split('.').pop(), out]);
  return out;
}

export function buildPage(outDir) {
  buildTestPage(join(here, 'vite.config.ts'), 'MEDIA_PAGE_OUT', outDir);
}

// Starts the core with a private home and the test page as its assets; answers {url, home, stop}.
export function startCore(assets) {
  return startServing(assets, { name: 'media' });
}

export function workDir(name) {
  const dir = join(tmpdir(), name);
  mkdirSync(dir, { recursive: true });
  return dir;
}

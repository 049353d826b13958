// The real front end built into a temp folder, served by the real core in serve mode with a
// private home, and Debian's chromium driven by playwright-core.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { frontend, startCore as startServing } from '../support/core.mjs';

export { buildDir, frontend, openBrowser } from '../support/core.mjs';

export function buildApp(outDir) {
  const vite = join(frontend, 'node_modules/vite/bin/vite.js');
  const r = spawnSync(process.execPath, [vite, 'build', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'warn'], { cwd: frontend, stdio: 'inherit' });
  if (r.status !== 0) throw new Error('the front end did not build');
}

export function ffmpeg(out, args) {
  if (existsSync(out)) return out;
  const part = out.replace(/(\.\w+)$/, '.part$1');
  const r = spawnSync('ffmpeg', ['-v', 'error', '-y', ...args, part], { stdio: 'inherit' });
  if (r.status !== 0) throw new Error(`ffmpeg failed for ${out}`);
  spawnSync('mv', [part, out]);
  return out;
}

export function workDir(name) {
  const dir = join(tmpdir(), name);
  mkdirSync(dir, { recursive: true });
  return dir;
}

// Nothing here may reach a real outside service: `env` may point services at fakes of ours.
export function startCore(assets, env = {}) {
  return startServing(assets, { name: 'app', env: { SNIPORA_API_BASE: 'http://127.0.0.1:9', ...env } });
}

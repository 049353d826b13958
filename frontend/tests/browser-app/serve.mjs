// The real front end built into a temp folder, served by the real core in serve mode with a
// private home, and Debian's chromium driven by playwright-core.
import { spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const frontend = resolve(here, '../..');
export const buildDir = resolve(process.env.SNIPORA_BUILD ?? resolve(frontend, '../build'));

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

function coreBinary() {
  const bin = process.env.SNIPORA_BIN ?? join(buildDir, 'src/snipora');
  if (!existsSync(bin)) throw new Error(`no core at ${bin}: build it with cmake first (or set SNIPORA_BIN)`);
  return bin;
}

export async function startCore(assets) {
  const home = mkdtempSync(join(tmpdir(), 'snipora-app-home-'));
  const token = randomBytes(16).toString('hex');
  const child = spawn(coreBinary(), ['--serve'], {
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CACHE_HOME: join(home, 'cache'),
      XDG_CONFIG_HOME: join(home, 'config'),
      SNIPORA_ASSETS: assets,
      SNIPORA_SERVE_TOKEN: token,
      // Nothing here may reach a real outside service.
      SNIPORA_API_BASE: 'http://127.0.0.1:9',
    },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((ok, bad) => {
    let text = '';
    const timer = setTimeout(() => bad(new Error('the core did not start')), 15_000);
    child.stdout.on('data', (d) => {
      text += d;
      const m = /http:\/\/127\.0\.0\.1:\d+\/\?token=\w+/.exec(text);
      if (m) {
        clearTimeout(timer);
        ok(m[0]);
      }
    });
    child.on('exit', (code) => bad(new Error(`the core ended (${code})`)));
  });
  return {
    url,
    home,
    dataFolder: join(home, 'data', 'app.snipora.editor'),
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        const ended = new Promise((ok) => child.once('exit', ok));
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
        await ended;
        clearTimeout(timer);
      }
      rmSync(home, { recursive: true, force: true });
    },
  };
}

export async function openBrowser() {
  const args = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args });
}

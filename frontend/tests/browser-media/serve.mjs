// Shared by the browser checks and the benchmark: fixtures from ffmpeg, the test page built
// with vite, the real core in serve mode and Debian's chromium driven by playwright-core.
import { spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const frontend = resolve(here, '../..');

export function ffmpeg(out, args) {
  if (existsSync(out)) return out;
  const r = spawnSync('ffmpeg', ['-v', 'error', '-y', ...args, out + '.part.' + out.split('.').pop()], { stdio: 'inherit' });
  if (r.status !== 0) throw new Error(`ffmpeg failed for ${out}`);
  spawnSync('mv', [out + '.part.' + out.split('.').pop(), out]);
  return out;
}

export function buildPage(outDir) {
  const r = spawnSync(process.execPath, [join(frontend, 'node_modules/vite/bin/vite.js'), 'build', '--config', join(here, 'vite.config.ts')], {
    cwd: frontend,
    env: { ...process.env, MEDIA_PAGE_OUT: outDir },
    stdio: 'inherit',
  });
  if (r.status !== 0) throw new Error('the test page did not build');
}

function coreBinary() {
  const bin = process.env.SNIPORA_BIN ?? resolve(process.env.SNIPORA_BUILD ?? resolve(frontend, '../build'), 'src/snipora');
  if (!existsSync(bin)) throw new Error(`no core at ${bin}: build it with cmake first (or set SNIPORA_BIN)`);
  return bin;
}

// Starts the core with a private home and the test page as its assets; answers {url, stop}.
export async function startCore(assets) {
  const home = mkdtempSync(join(tmpdir(), 'snipora-media-home-'));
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
    // Ends the core for sure: a polite signal first, then a kill.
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

export async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') console.error('page:', m.text()); });
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 20_000 });
  return page;
}

export function workDir(name) {
  const dir = join(tmpdir(), name);
  mkdirSync(dir, { recursive: true });
  return dir;
}

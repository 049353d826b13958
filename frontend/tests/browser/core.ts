// Starts the real core in serve mode with the bridge harness, and Debian's chromium.
import { spawn, execFileSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium, type Browser, type Page } from 'playwright-core';

const here = new URL('.', import.meta.url).pathname;

function coreBinary(): string {
  const bin = process.env.SNIPORA_BIN ?? resolve(here, '../../../build/src/snipora');
  if (!existsSync(bin)) throw new Error(`snipora is not built at ${bin} (set SNIPORA_BIN)`);
  return bin;
}

function chromiumPath(): string {
  return process.env.CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export interface Session {
  core: ChildProcess;
  browser: Browser;
  page: Page;
  base: string;
  home: string;
  close(): Promise<void>;
}

// `harness`: the page that exposes the bridge; `app`: the front end the core embeds.
export async function startSession(site: 'harness' | 'app' = 'harness'): Promise<Session> {
  const home = mkdtempSync(join(tmpdir(), 'snipora-browser-'));
  const token = Array.from({ length: 32 }, () => Math.floor(Math.random() * 16).toString(16)).join('');
  const core = spawn(coreBinary(), ['--serve'], {
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CACHE_HOME: join(home, 'cache'),
      SNIPORA_SERVE_TOKEN: token,
      // Nothing here may reach a real outside service.
      SNIPORA_API_BASE: 'http://127.0.0.1:9',
      ...(site === 'harness' ? { SNIPORA_ASSETS: resolve(here, '../../.harness-dist') } : {}),
    },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const base = await new Promise<string>((ok, bad) => {
    let out = '';
    const timer = setTimeout(() => bad(new Error('the core did not start: ' + out)), 120_000);
    core.stdout!.on('data', (d) => {
      out += String(d);
      const m = out.match(/serving on (http:\/\/127\.0\.0\.1:\d+)\//);
      if (m) {
        clearTimeout(timer);
        ok(m[1]);
      }
    });
    core.on('exit', (code) => bad(new Error(`the core ended with ${code}: ${out}`)));
  });
  const args = ['--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  const page = await browser.newPage();
  page.setDefaultTimeout(120_000);
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(`${base}/?token=${token}`);
  if (site === 'harness') await page.waitForSelector('body[data-ready="1"]', { state: 'attached' });
  return {
    core,
    browser,
    page,
    base,
    home,
    async close() {
      await browser.close();
      core.kill('SIGTERM');
      rmSync(home, { recursive: true, force: true });
    },
  };
}

// The real core in serve mode for the browser checks: a private home (HOME and the XDG folders)
// so that no run sees another's data, a fresh token per run, and a stop that ends it for sure.
import { spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const frontend = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const buildDir = resolve(process.env.SNIPORA_BUILD ?? resolve(frontend, '../build'));

export function coreBinary() {
  const bin = process.env.SNIPORA_BIN ?? join(buildDir, 'src/snipora');
  if (!existsSync(bin)) throw new Error(`no core at ${bin}: build it with cmake first (or set SNIPORA_BIN)`);
  return bin;
}

// A private home: the variables that point the program's folders into it.
function homeEnv(home) {
  return { HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config') };
}

// Starts the core with `assets` as its page. `env` adds variables (the SNIPORA_*_BASE addresses
// of fake services); `name` tells the runs' home folders apart. Answers {url, home, dataFolder, stop}.
export async function startCore(assets, { env = {}, name = 'core' } = {}) {
  const bin = coreBinary();
  const home = mkdtempSync(join(tmpdir(), `snipora-${name}-home-`));
  const child = spawn(bin, ['--serve'], {
    env: {
      ...process.env,
      ...env,
      ...homeEnv(home),
      SNIPORA_ASSETS: assets,
      SNIPORA_SERVE_TOKEN: randomBytes(16).toString('hex'),
    },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  let url;
  try {
    url = await new Promise((ok, bad) => {
      let text = '';
      const timer = setTimeout(() => bad(new Error('the core did not start')), 120_000);
      child.stdout.on('data', (d) => {
        text += d;
        const m = /http:\/\/127\.0\.0\.1:\d+\/\?token=\w+/.exec(text);
        if (m) {
          clearTimeout(timer);
          ok(m[0]);
        }
      });
      child.on('exit', (code) => {
        clearTimeout(timer);
        bad(new Error(`the core ended (${code})`));
      });
    });
  } catch (e) {
    await end(child);
    rmSync(home, { recursive: true, force: true });
    throw e;
  }
  // A core that ends before the test stops it is a failure to see in the log, not a mystery.
  let stopping = false;
  child.on('exit', (code, signal) => {
    if (!stopping) console.error(`the core ended before the test stopped it: ${signal ?? 'exit code ' + code}`);
  });
  return {
    url,
    home,
    dataFolder: join(home, 'data', 'app.snipora.editor'),
    async stop() {
      stopping = true;
      await end(child);
      rmSync(home, { recursive: true, force: true });
    },
  };
}

// A polite signal first, then a kill.
async function end(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((ok) => child.once('exit', ok));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
  await ended;
  clearTimeout(timer);
}

// The built-in music library's folder, which scripts/setup makes (scripts/gen/music.sh).
export function musicLibrary() {
  const dir = join(frontend, 'public/music');
  if (!existsSync(join(dir, 'catalog.json'))) throw new Error(`no music library in ${dir}: scripts/setup makes it (scripts/gen/music.sh)`);
  return dir;
}

// Builds a test page with its vite config; the config reads its output folder from `outVar`.
export function buildTestPage(config, outVar, outDir, failure = 'the test page did not build') {
  const r = spawnSync(process.execPath, [join(frontend, 'node_modules/vite/bin/vite.js'), 'build', '--config', config], {
    cwd: frontend,
    env: { ...process.env, [outVar]: outDir },
    stdio: 'inherit',
  });
  if (r.status !== 0) throw new Error(failure);
}

// What a page's waits and actions may take: only a hang should reach it, not a busy machine.
export const PAGE_TIMEOUT = 120_000;

// Debian's chromium, headless; `extra` adds switches. Its pages and contexts wait PAGE_TIMEOUT.
export async function openBrowser(extra = []) {
  const args = [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), ...extra];
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args });
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (...a) => {
    const context = await newContext(...a);
    context.setDefaultTimeout(PAGE_TIMEOUT);
    return context;
  };
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async (...a) => {
    const page = await newPage(...a);
    page.setDefaultTimeout(PAGE_TIMEOUT);
    return page;
  };
  return browser;
}

// Asks `check` every 100 ms until it answers something truthy, which it returns; fails after `ms`.
export async function until(check, what, ms = PAGE_TIMEOUT) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A new page at `url`, with its errors and warnings shown, once the page says it is ready.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') console.error('page:', m.text()); });
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 120_000 });
  return page;
}

// The real desktop window under Xvfb in its test mode: `driver` (a script's text) runs in the
// page once it has loaded and hands in its report, after which the window is photographed
// (<out>/create-screen.png) and the program ends. A private home under `out`; `env` adds
// variables; `onStart(child)` sees the program while it runs. Answers {status, stderr, report}.
export async function runDesktop({ assets, driver, out, env = {}, seconds = 900, onStart }) {
  const bin = coreBinary();
  const home = join(out, 'home');
  rmSync(out, { recursive: true, force: true });
  for (const d of ['data', 'cache', 'config']) mkdirSync(join(home, d), { recursive: true });
  mkdirSync(join(out, 'runtime'), { recursive: true, mode: 0o700 });
  writeFileSync(join(out, 'driver.js'), driver);
  const child = spawn('timeout', [String(seconds), 'xvfb-run', '-a', '-s', '-screen 0 1280x900x24', bin], {
    env: {
      ...process.env,
      ...env,
      ...homeEnv(home),
      XDG_RUNTIME_DIR: join(out, 'runtime'),
      SNIPORA_ASSETS: assets,
      SNIPORA_SMOKE_DIR: out,
      SNIPORA_SMOKE_SCRIPT: join(out, 'driver.js'),
      NO_AT_BRIDGE: '1',
    },
  });
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  onStart?.(child);
  // The caller's fake services answer from this process, so the window runs beside it.
  const status = await new Promise((ok) => child.on('exit', ok));
  const file = join(out, 'report.json');
  return { status, stderr, report: existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : null };
}

// A driver for `runDesktop` that waits for `ready` (an expression) and reports what `body` (an
// async function body, with `ipc(command, args)` at hand) answers, or its error.
// The polling wait that a hand-written driver script puts first: answers test()'s first truthy
// value, or null once ms have passed.
export const DRIVER_WAIT_FOR = `const waitFor = async (test, ms = 120000) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const v = test();
      if (v) return v;
      await new Promise((r) => setTimeout(r, 50));
    }
    return null;
  };`;

export function driverScript(ready, body) {
  return `(async () => {
  const ipc = (cmd, args) => fetch('ipc://localhost/' + cmd, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args ?? {}) });
  let report = {};
  try {
    const end = Date.now() + 120000;
    while (!(${ready}) && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    report = await (async () => { ${body} })();
  } catch (e) {
    report = { error: String((e && e.stack) || e) };
  }
  await ipc('plugin/smoke/report', report);
})();`;
}

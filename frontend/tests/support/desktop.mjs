// The real desktop window under Xvfb in test mode: a private home, the given page as the app's
// assets and a driver script that runs in it and hands in a report.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { frontend } from './core.mjs';

export function desktopBinary() {
  const bin = process.env.SNIPORA_BIN ?? resolve(process.env.SNIPORA_BUILD ?? resolve(frontend, '../build'), 'src/snipora');
  if (!existsSync(bin)) throw new Error(`no core at ${bin}`);
  return bin;
}

// Answers {status, stderr, report}: status 4 when the web process ended (without `reloads`).
export async function runDesktop({ out, assets, driver, env = {}, seconds = 900 }) {
  rmSync(join(out, 'home'), { recursive: true, force: true });
  rmSync(join(out, 'report.json'), { force: true });
  const home = join(out, 'home');
  mkdirSync(join(out, 'runtime'), { recursive: true, mode: 0o700 });
  for (const d of ['data', 'cache', 'config']) mkdirSync(join(home, d), { recursive: true });
  writeFileSync(join(out, 'driver.js'), driver);
  const all = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_RUNTIME_DIR: join(out, 'runtime'),
    SNIPORA_ASSETS: assets,
    SNIPORA_SMOKE_DIR: out,
    SNIPORA_SMOKE_SCRIPT: join(out, 'driver.js'),
    NO_AT_BRIDGE: '1',
    ...env,
  };
  // Fake services may answer from this process, so the window runs beside it.
  const r = await new Promise((ok) => {
    const child = spawn('timeout', [String(seconds), 'xvfb-run', '-a', '-s', '-screen 0 1280x900x24', desktopBinary()], { env: all });
    let stderr = '';
    child.stderr.on('data', (d) => (stderr += d));
    child.on('exit', (status) => ok({ status, stderr }));
  });
  const file = join(out, 'report.json');
  return { ...r, report: existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : null };
}

// A driver that waits for `ready` (an expression) and reports what `body` (an async function
// body) answers, or its error.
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

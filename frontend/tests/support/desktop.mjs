// A test page in the real desktop window under Xvfb: the page is the app's assets, a driver
// function runs in it once it has loaded and its answer comes back as the smoke report.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildDir } from './core.mjs';
import { tmpdir } from 'node:os';

export function desktopBinary() {
  const bin = process.env.SNIPORA_BIN ?? join(buildDir, 'src/snipora');
  if (!existsSync(bin)) throw new Error(`no core at ${bin}: build it with cmake first (or set SNIPORA_BIN)`);
  return bin;
}

// Runs `fn(...args)` in the page once `window[global]` exists; answers what it returned, or
// throws what it threw. `env` adds variables (fake service addresses).
export async function runInDesktop(assets, fn, args = [], { global = 'play', env = {}, name = 'snipora-desktop-run', seconds = 900 } = {}) {
  const out = join(tmpdir(), name);
  rmSync(out, { recursive: true, force: true });
  const home = join(out, 'home');
  mkdirSync(join(out, 'runtime'), { recursive: true, mode: 0o700 });
  for (const d of ['data', 'cache', 'config']) mkdirSync(join(home, d), { recursive: true });
  const driver = join(out, 'driver.js');
  writeFileSync(
    driver,
    `(async () => {
  const report = {};
  try {
    const end = Date.now() + 120000;
    while (!window[${JSON.stringify(global)}] && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    report.result = await (${fn.toString()})(...${JSON.stringify(args)});
  } catch (e) {
    report.error = String((e && e.stack) || e);
  }
  await fetch('ipc://localhost/plugin/smoke/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(report) });
})();`,
  );
  const r = await new Promise((ok) => {
    const child = spawn('timeout', [String(seconds), 'xvfb-run', '-a', '-s', '-screen 0 1280x900x24', desktopBinary()], {
      env: {
        ...process.env,
        ...env,
        HOME: home,
        XDG_DATA_HOME: join(home, 'data'),
        XDG_CACHE_HOME: join(home, 'cache'),
        XDG_CONFIG_HOME: join(home, 'config'),
        XDG_RUNTIME_DIR: join(out, 'runtime'),
        SNIPORA_ASSETS: assets,
        SNIPORA_SMOKE_DIR: out,
        SNIPORA_SMOKE_SCRIPT: driver,
        SNIPORA_SMOKE_SECONDS: String(seconds),
        NO_AT_BRIDGE: '1',
      },
    });
    let stderr = '';
    child.stderr.on('data', (d) => (stderr += d));
    child.on('exit', (status) => ok({ status, stderr }));
  });
  if (r.status !== 0) throw new Error(`snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
  const report = JSON.parse(readFileSync(join(out, 'report.json'), 'utf8'));
  if (report.error) throw new Error(report.error);
  return { result: report.result, screenshot: join(out, 'create-screen.png') };
}

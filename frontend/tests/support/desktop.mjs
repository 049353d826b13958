// A function run in a test page in the real desktop window under Xvfb; its answer comes back
// through the window's test report.
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { driverScript, runDesktop } from './core.mjs';

// Runs `fn(...args)` in the page once `window[global]` exists; answers what it returned, or
// throws what it threw. `env` adds variables (fake service addresses).
export async function runInDesktop(assets, fn, args = [], { global = 'play', env = {}, name = 'snipora-desktop-run', seconds = 900 } = {}) {
  const out = join(tmpdir(), name);
  const driver = driverScript(`window[${JSON.stringify(global)}]`, `return { result: await (${fn.toString()})(...${JSON.stringify(args)}) };`);
  const r = await runDesktop({ assets, driver, out, env: { ...env, SNIPORA_SMOKE_SECONDS: String(seconds) }, seconds });
  if (r.status !== 0) throw new Error(`snipora ended with ${r.status}: ${r.stderr.slice(-2000)}`);
  if (!r.report) throw new Error('the window handed in no report');
  if (r.report.error) throw new Error(r.report.error);
  return { result: r.report.result, screenshot: join(out, 'create-screen.png') };
}

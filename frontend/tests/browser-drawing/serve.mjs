// Shared by the drawing checks, the desktop check and the drawing benchmark: the page, a server
// that counts every request it gets, and the check of the hostile table's outcomes.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestPage } from '../support/core.mjs';

const here = dirname(fileURLToPath(import.meta.url));

export function buildDrawingPage(outDir = join(tmpdir(), `snipora-drawing-page-${process.pid}`)) {
  mkdirSync(outDir, { recursive: true });
  buildTestPage(join(here, 'vite.config.ts'), 'DRAWING_PAGE_OUT', outDir, 'the drawing page did not build');
  return outDir;
}

// A server on loopback that sets a cookie for 127.0.0.1 and logs every request it gets, with or
// without the cookie: any entry means a program got a request out. `settled` waits a moment
// for late requests before answering the log.
export async function startCountingServer() {
  const log = [];
  const server = createServer((req, res) => {
    log.push(`${req.method} ${req.url} cookie=${req.headers.cookie ? 'yes' : 'no'}`);
    res.writeHead(200, { 'Set-Cookie': 'session=secret; Path=/', 'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/javascript' }).end('export {};');
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/hit`;
  return {
    url,
    log,
    async settled() {
      await new Promise((r) => setTimeout(r, 1000));
      return [...log];
    },
    close: () => server.close(),
  };
}

// Each case refused by the check with its text, or run and answering what it could reach. The
// page hands back each case's expectation beside its outcome. `checked` false: the worker ran
// every program unchecked, so a refused case must have failed on what the seal took away.
export function checkOutcomes(outcomes, checked = true) {
  assert.ok(outcomes.length > 20, 'the hostile table did not run');
  for (const o of outcomes) {
    const what = `${o.name}: ${JSON.stringify({ load: o.load, frame: o.frame })}`;
    if (o.refused !== undefined && checked) assert.ok(o.load.includes(o.refused), what);
    else if (o.refused !== undefined) assert.ok(o.harmless || o.load || o.frame, what);
    else {
      assert.equal(o.load, '', what);
      if (o.expectFrame !== undefined) assert.equal(o.frame, o.expectFrame, what);
      if (o.framePrefix !== undefined) assert.ok(o.frame?.startsWith(o.framePrefix), what);
    }
  }
}

// Shared by the pixel checks and the benchmark: the page built with vite, served on 127.0.0.1,
// and Debian's chromium driven by playwright-core.
import { createServer } from 'node:http';
import { mkdirSync, readFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestPage } from '../support/core.mjs';

export { frontend, openBrowser, openPage } from '../support/core.mjs';

const here = dirname(fileURLToPath(import.meta.url));

export function buildPage() {
  const outDir = join(tmpdir(), `snipora-render-page-${process.pid}`);
  mkdirSync(outDir, { recursive: true });
  buildTestPage(join(here, 'vite.config.ts'), 'RENDER_PAGE_OUT', outDir);
  return outDir;
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };

// A static server for the built page on loopback only; answers {url, close}.
export async function servePage(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (!file.startsWith(root + sep) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const ext = file.slice(file.lastIndexOf('.'));
    res.writeHead(200, { 'content-type': TYPES[ext] ?? 'application/octet-stream' }).end(readFileSync(file));
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

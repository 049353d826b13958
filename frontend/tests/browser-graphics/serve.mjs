// Builds the graphics page; the checks and the benchmark serve it like the compositor's page.
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestPage } from '../support/core.mjs';

export { openBrowser, openPage, servePage } from '../browser-render/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));

export function buildGraphicsPage(outDir = join(tmpdir(), `snipora-graphics-page-${process.pid}`)) {
  mkdirSync(outDir, { recursive: true });
  buildTestPage(join(here, 'vite.config.ts'), 'GRAPHICS_PAGE_OUT', outDir, 'the graphics page did not build');
  return outDir;
}

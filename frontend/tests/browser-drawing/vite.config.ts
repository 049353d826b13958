import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { DRAWING_WORKER, sandboxWorkers } from '../../vite.sandbox';

// The drawing checks' page, with the real worker under sandbox/ (served with its policy), the
// same worker under plain/ (served without it), the check and the seal without the policy under
// plain/, and the seal without the check under sandbox/.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  logLevel: 'warn',
  base: './',
  plugins: [
    sandboxWorkers([
      { entry: DRAWING_WORKER, file: 'sandbox/drawing.js' },
      { entry: DRAWING_WORKER, file: 'plain/drawing.js' },
      { entry: fileURLToPath(new URL('./checked.ts', import.meta.url)), file: 'plain/checked.js' },
      { entry: fileURLToPath(new URL('./seal.ts', import.meta.url)), file: 'sandbox/seal.js' },
    ]),
  ],
  build: {
    outDir: process.env.DRAWING_PAGE_OUT ?? fileURLToPath(new URL('../../.drawing-page', import.meta.url)),
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    target: 'es2022',
  },
});

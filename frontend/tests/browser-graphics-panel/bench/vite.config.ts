import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { sandboxWorkers } from '../../../vite.sandbox';

// The look tiles of the graphics panel mounted alone, with the embedded fonts and the drawing
// worker under sandbox/; served by the core.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  publicDir: false,
  base: './',
  plugins: [sandboxWorkers()],
  logLevel: 'warn',
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
  build: {
    outDir: process.env.TILES_PAGE_OUT ?? join(tmpdir(), 'snipora-tiles-page'),
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    target: 'es2022',
    chunkSizeWarningLimit: 8192,
  },
});

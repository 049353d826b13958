import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { sandboxWorkers } from '../../vite.sandbox';

// The page that the make's browser checks drive, with the front end's public files (the music
// library) and the drawing worker the animation writer judges its programs in.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  publicDir: fileURLToPath(new URL('../../public', import.meta.url)),
  logLevel: 'warn',
  plugins: [sandboxWorkers()],
  build: {
    outDir: process.env.MAKE_PAGE_OUT ?? join(tmpdir(), 'snipora-make-page'),
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    target: 'es2022',
    chunkSizeWarningLimit: 4096,
  },
});

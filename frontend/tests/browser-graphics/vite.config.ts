import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// The page that the graphics checks, the desktop check and the graphics benchmark drive.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  logLevel: 'warn',
  base: './',
  build: {
    outDir: process.env.GRAPHICS_PAGE_OUT ?? fileURLToPath(new URL('../../.graphics-page', import.meta.url)),
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    target: 'es2022',
  },
});

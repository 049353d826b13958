import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// The page that draws promo beats for the contact sheet and the pixel checks.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  logLevel: 'warn',
  base: './',
  build: {
    outDir: process.env.PROMO_PAGE_OUT ?? fileURLToPath(new URL('../../.promo-page', import.meta.url)),
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    target: 'es2022',
  },
});

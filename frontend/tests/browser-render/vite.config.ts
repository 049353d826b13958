import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// The page that the compositor's pixel checks and benchmark drive; served from a loopback static server.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  logLevel: 'warn',
  build: {
    outDir: process.env.RENDER_PAGE_OUT ?? fileURLToPath(new URL('../../.render-page', import.meta.url)),
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    target: 'es2022',
  },
});

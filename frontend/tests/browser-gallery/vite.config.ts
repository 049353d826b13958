import { readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { ortWithoutWasm } from '../../vite.ort';

// The page that the gallery checks drive, with the front end's public files (the towns
// table); served by the core. SNIPORA_PACK_PINS names the stand-in pack's pins.
const pins = process.env.SNIPORA_PACK_PINS ? readFileSync(process.env.SNIPORA_PACK_PINS, 'utf8') : 'null';
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  publicDir: fileURLToPath(new URL('../../public', import.meta.url)),
  logLevel: 'warn',
  plugins: [ortWithoutWasm()],
  define: { __ZQ_PACK_PINS__: pins },
  build: {
    outDir: process.env.GALLERY_PAGE_OUT ?? join(tmpdir(), 'snipora-gallery-page'),
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    target: 'es2022',
    chunkSizeWarningLimit: 8192,
  },
});

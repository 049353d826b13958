import { readFileSync } from 'node:fs';
import { defineConfig } from 'vite';
import { sandboxWorkers } from './vite.sandbox';
import { ortWithoutWasm } from './vite.ort';

// The picture analyser's pack pins: the release's own unless a build names others (tests
// build with stand-in models).
const packPins = process.env.SNIPORA_PACK_PINS ? readFileSync(process.env.SNIPORA_PACK_PINS, 'utf8') : 'null';

// Plain module scripts only: the page's content-security policy allows no inline script.
export default defineConfig({
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
  plugins: [sandboxWorkers(), ortWithoutWasm()],
  define: { __ZQ_PACK_PINS__: packPins },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    target: 'es2022',
  },
  test: {
    include: ['tests/unit/**/*.test.ts'],
    environment: 'node',
    // A busy machine can make a long case slow; only a hang should fail on time.
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});

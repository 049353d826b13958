import { defineConfig } from 'vite';
import { sandboxWorkers } from './vite.sandbox';

// Plain module scripts only: the page's content-security policy allows no inline script.
export default defineConfig({
  plugins: [sandboxWorkers()],
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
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

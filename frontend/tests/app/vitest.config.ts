import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Node tests of the projects store, autosave, problems log and the screens' small rules.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
  test: {
    include: ['tests/app/**/*.test.ts'],
    environment: 'node',
    // A busy machine can make a long case slow; only a hang should fail on time.
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});

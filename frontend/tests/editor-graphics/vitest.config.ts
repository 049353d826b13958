import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Node tests of the graphics panel: starters, style application, picture matching and the editors.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['tests/editor-graphics/**/*.test.ts'],
    environment: 'node',
    // A busy machine can make a long case slow; only a hang should fail on time.
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});

import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Node tests of the make: answer readers, music choice, media rights and B-roll.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['tests/make/**/*.test.ts'],
    environment: 'node',
    // A busy machine can make a long case slow; only a hang should fail on time.
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});

import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Node tests of script matching, voice segments, the mixer, camera sync and the save side.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['tests/mix/**/*.test.ts', 'tests/export/**/*.test.ts'],
    environment: 'node',
    // A busy machine can make a long case slow; only a hang should fail on time.
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});

import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Node tests of the preview player's sound clock, addresses and spoken requests.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['tests/player/**/*.test.ts'],
    environment: 'node',
    // A busy machine can make a long case slow; only a hang should fail on time.
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});

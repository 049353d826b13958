import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Node tests of promos: brief reading, beat lists, timing, the timeline and the maker.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['tests/promo/**/*.test.ts'],
    environment: 'node',
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});

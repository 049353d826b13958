import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Node tests of the gallery: places, items, people and the picture analyser's readers.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['tests/gallery/**/*.test.ts'],
    environment: 'node',
    // a zone ahead of UTC, so wall-clock conversions show
    env: { TZ: 'Europe/Athens' },
    testTimeout: 120_000,
  },
});

import { defineConfig } from 'vitest/config';

// The bridge in Debian's chromium against the real core in serve mode.
export default defineConfig({
  test: {
    include: ['tests/browser/**/*.test.ts'],
    environment: 'node',
    testTimeout: 60000,
    hookTimeout: 60000,
    fileParallelism: false,
  },
});

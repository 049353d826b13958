import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Node tests of the chat edits, the final review and the proofreading helpers.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['tests/chat/**/*.test.ts'],
    environment: 'node',
    testTimeout: 120_000,
  },
});

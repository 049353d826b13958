import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Node tests of the media engine and the edit model.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['tests/media/**/*.test.ts', 'tests/edit/**/*.test.ts'],
    environment: 'node',
  },
});

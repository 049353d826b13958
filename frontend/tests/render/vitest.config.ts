import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Node tests of the looks, the brand kit, caption rules and the compositor's timing rules.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['tests/render/**/*.test.ts', 'tests/graphics/**/*.test.ts'],
    environment: 'node',
  },
});

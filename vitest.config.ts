import { defineConfig } from 'vitest/config';

// Unit tests of the pages and the tools. Browser tests (tests/browser) drive the
// real binary and have their own runner.
export default defineConfig({
  test: {
    include: ['pages/**/*.test.ts', 'tools/**/*.test.{ts,mjs}'],
    exclude: ['**/node_modules/**', 'build/**'],
    environment: 'node',
    globals: true,
    setupFiles: ['./vitest.setup.ts'],
  },
});

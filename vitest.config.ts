import { defineConfig } from 'vitest/config';
import { projectVersion } from './tools/project-version.mjs';

// Unit tests of the pages and the tools. Browser tests (tests/browser) drive the
// real binary and have their own runner.
export default defineConfig({
  // The release version, as the bundler puts it in.
  define: { __CARVELLE_VERSION__: JSON.stringify(projectVersion()) },
  test: {
    include: ['pages/**/*.test.ts', 'tools/**/*.test.{ts,mjs}'],
    exclude: ['**/node_modules/**', 'build/**'],
    environment: 'node',
    globals: true,
    setupFiles: ['./vitest.setup.ts'],
  },
});

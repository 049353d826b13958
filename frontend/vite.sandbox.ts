import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build, type Plugin } from 'vite';

// The drawing worker as one self-contained script under sandbox/ (the core serves that folder
// with the worker's own policy, which refuses any import). Built after the page, with nothing
// shared with the page's chunks.
export const DRAWING_WORKER = fileURLToPath(new URL('./src/worker/drawing.ts', import.meta.url));

export function sandboxWorkers(workers: { entry: string; file: string }[] = [{ entry: DRAWING_WORKER, file: 'sandbox/drawing.js' }]): Plugin {
  let outDir = '';
  return {
    name: 'sandbox-workers',
    apply: 'build',
    configResolved(config) {
      outDir = resolve(config.root, config.build.outDir);
    },
    async closeBundle() {
      for (const w of workers) {
        const file = resolve(outDir, w.file);
        await build({
          configFile: false,
          logLevel: 'warn',
          publicDir: false,
          build: {
            outDir: resolve(file, '..'),
            emptyOutDir: false,
            target: 'es2022',
            minify: true,
            lib: { entry: w.entry, formats: ['es'], fileName: () => file.slice(resolve(file, '..').length + 1) },
            rollupOptions: { output: { inlineDynamicImports: true } },
          },
        });
      }
    },
  };
}

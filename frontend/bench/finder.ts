// Benchmark: answering gallery questions on a seeded 100,000-item index in Node (V8, the engine
// of headless chromium; the desktop web view's own engine is measured by bench/finder-page.mjs):
// parseQuestion, askGallery (p95 over ten questions) and findMoments, wall and processor time.
//   npx vite-node bench/finder.ts        (BENCH_ITEMS=100000, BENCH_SEED=7, BENCH_ROUNDS=5, BENCH_EACH=1)
import { cpus, loadavg } from 'node:os';
import { finderBench } from './finderrun';

const cpuMs = () => { const u = process.cpuUsage(); return (u.user + u.system) / 1000; };
const r = finderBench({
  items: Number(process.env.BENCH_ITEMS ?? 100_000), seed: Number(process.env.BENCH_SEED ?? 7), rounds: Number(process.env.BENCH_ROUNDS ?? 5),
  cpuMs, each: !!process.env.BENCH_EACH,
});
console.log(JSON.stringify({ ...r, node: process.version, cores: cpus().length, load: loadavg().map((x) => +x.toFixed(1)) }));

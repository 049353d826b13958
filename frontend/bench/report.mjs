// What the benchmarks print: the configuration a figure was measured in, the figure, and the
// time per frame (or per second of sound) by stage, so that a later run can be compared.
import { readdirSync, readFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';

// The cores this process may run on (taskset), the machine's and its load.
export function machine() {
  const [one, five] = loadavg();
  const allowed = /Cpus_allowed_list:\s*(\S+)/.exec(readFileSync('/proc/self/status', 'utf8'))?.[1] ?? '?';
  return `cores ${allowed} of ${cpus().length}, load ${one.toFixed(1)} / ${five.toFixed(1)} (1 / 5 min)`;
}

export function engineOf(ua) {
  const chrome = /HeadlessChrome\/[\d.]+|Chrom(?:e|ium)\/[\d.]+/.exec(ua);
  if (chrome) return chrome[0];
  const webkit = /AppleWebKit\/[\d.]+/.exec(ua);
  return webkit ? `WebKitGTK (${webkit[0]})` : ua;
}

// ---- process memory (peak resident set, from /proc)

function status(pid) {
  try {
    return readFileSync(`/proc/${pid}/status`, 'utf8');
  } catch {
    return '';
  }
}

function children(pid) {
  const out = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const m = /PPid:\s*(\d+)/.exec(status(name));
    if (m && Number(m[1]) === pid) out.push(Number(name));
  }
  return out;
}

function tree(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i++) all.push(...children(all[i]));
  return all;
}

const kb = (text, field) => Number(new RegExp(`${field}:\\s*(\\d+) kB`).exec(text)?.[1] ?? 0);

// Peak resident memory in MB of the processes under `root` whose command line matches, by kind.
export function peaks(root, kinds) {
  const out = {};
  for (const pid of tree(root)) {
    let cmd = '';
    try {
      cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ');
    } catch {
      continue;
    }
    for (const [kind, re] of Object.entries(kinds))
      if (re.test(cmd)) out[kind] = Math.max(out[kind] ?? 0, kb(status(pid), 'VmHWM') / 1024);
  }
  return out;
}

export const CHROMIUM_KINDS = { page: /--type=renderer/, gpu: /--type=gpu-process/ };
export const WEBKIT_KINDS = { page: /WebKitWebProcess/, gpu: /WebKitGPUProcess/ };

export function memoryText(p) {
  return Object.entries(p).map(([k, v]) => `${k} process ${v.toFixed(0)} MB`).join(', ') || 'not measured';
}

export function printExport(label, setup, runs, memory) {
  const r = runs[0];
  console.log(`\nexport of ${(r.duration / 60).toFixed(r.duration % 60 ? 2 : 0)} min of 1080p30 from ${setup.cuts.length} cuts (${label})`);
  console.log(`  engine ${engineOf(r.engine)}; output ${r.width}x${r.height} ${r.codec} ${r.fps} fps + AAC, latency "quality", variable bitrate; picture canvas OffscreenCanvas 2D (opaque); decoding in the ${r.profile?.decoding ?? '?'}; ${machine()}`);
  for (const x of runs) console.log(`  ${x.secs.toFixed(2)} s = ${(x.duration / x.secs).toFixed(2)}x real time${x.probe ? ` (file: ${x.probe})` : ''}`);
  const t = r.profile?.times;
  if (t) {
    const beside = Object.fromEntries(Object.entries(t).filter(([k]) => k.includes('beside')));
    const loop = Object.fromEntries(Object.entries(t).filter(([k]) => !k.includes('beside')));
    const frames = Math.round(r.duration * r.fps);
    console.log(`  per frame, first run: ${stages(Object.fromEntries(Object.entries(loop).map(([k, v]) => [k, v / frames])))}`);
    console.log(`  beside the loop: ${stages(Object.fromEntries(Object.entries(beside).map(([k, v]) => [k, v / 1000])), 's in all')}`);
  }
  console.log(`  peak memory: ${memoryText(memory)}${r.heapPeak ? `; JS heap ${(r.heapPeak / 1e6).toFixed(0)} MB` : ''}`);
}

export function composeCases() {
  const [W, H] = (process.env.BENCH_SIZE ?? '1920x1080').split('x').map(Number);
  const frames = Number(process.env.BENCH_FRAMES ?? 300);
  const tweak = JSON.parse(process.env.BENCH_OPTS ?? '{}');
  const kinds = (process.env.BENCH_CANVAS ?? 'element').split(',');
  const pictures = (process.env.BENCH_PICTURES ?? 'decoded').split(',');
  const out = [];
  for (const canvas of kinds) for (const p of pictures) for (const keyed of [false, true]) out.push({ frames, W, H, canvas, pictures: p, keyed, tweak });
  return out;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

export function stages(perFrame, unit = 'ms/frame') {
  const entries = Object.entries(perFrame).filter(([, v]) => v >= 0.005).sort((a, b) => b[1] - a[1]);
  const total = entries.reduce((s, [, v]) => s + v, 0);
  return `${entries.map(([k, v]) => `${k} ${v.toFixed(2)}`).join(', ')} (${unit}; sum ${total.toFixed(2)})`;
}

export function printCompose(setup, runs) {
  const c = runs[0].config;
  const fps = runs.map((r) => r.fps);
  const target = setup.keyed ? 30 : 60;
  console.log(`\ncompose ${setup.frames} frames ${setup.W}x${setup.H}${setup.keyed ? ' + colour-keyed clip' : ''}`);
  console.log(`  engine ${engineOf(c.engine)}; WebGL ${c.webgl}; colour pass ran on ${c.colourPassFrames} of ${setup.frames} frames; frame canvas ${c.canvas}; canvas filter ${c.filter ? 'works' : 'has no effect'}; pictures ${c.pictures}; ${machine()}`);
  const hand = runs[0].handOverMs ? `; the decoding's hand-over of new pictures ${median(runs.map((r) => r.handOverMs)).toFixed(2)} ms/frame beside that` : '';
  console.log(`  ${fps.map((f) => f.toFixed(1)).join(', ')} fps; median ${median(fps).toFixed(1)} (target ${target})${hand}`);
  const b = runs.find((r) => r.breakdown)?.breakdown;
  if (b) console.log(`  per frame, each stage waited for: ${stages(b)}`);
}

// Takes the RNNoise 0.2 module out of the pinned package (where it is inlined as base64 in
// the synchronous loader), checks both the loader and the module against their pinned
// SHA-256, and writes the module to the path given. A second path names another copy of
// the loader to check instead of the installed one.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const pins = JSON.parse(readFileSync(join(here, 'pins.json'), 'utf8'));
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

const [out, other] = process.argv.slice(2);
if (!out) {
  console.error('usage: node extract.mjs <out.wasm> [rnnoise-sync.js]');
  process.exit(2);
}
const loaderPath = other ?? join(here, 'node_modules', '@jitsi', 'rnnoise-wasm', 'dist', 'rnnoise-sync.js');
const loader = readFileSync(loaderPath);
if (sha256(loader) !== pins.loader) {
  console.error(`${loaderPath}: SHA-256 ${sha256(loader)} is not the pinned ${pins.loader}`);
  process.exit(1);
}
const found = /wasmBinaryFile = "data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)"/.exec(loader.toString('latin1'));
if (!found) {
  console.error(`${loaderPath}: no inlined module`);
  process.exit(1);
}
const wasm = Buffer.from(found[1], 'base64');
if (sha256(wasm) !== pins.module) {
  console.error(`the inlined module's SHA-256 ${sha256(wasm)} is not the pinned ${pins.module}`);
  process.exit(1);
}
writeFileSync(out, wasm);

// The analyser's model pack: the runtime's WebAssembly binary and three models, downloaded
// once from the pack host, checked file by file against the pins built into this release,
// and kept as work files. The runtime's script modules are bundled with the app.
import { openWorkFile, workFileDone } from '../bridge/commands';
import { packBase } from '../bridge/gallery';
import RELEASE from './pack-release.json';

export interface PackEntry {
  id: string;
  // the file's name under the pack host's address
  file: string;
  // lower-case hexadecimal SHA-256; "" while a release has not pinned the file
  sha: string;
  size: number;
}

interface PackSettings {
  files: PackEntry[];
}

// Tests build the app with stand-in models and their pins (SNIPORA_PACK_PINS at build time).
declare const __ZQ_PACK_PINS__: PackSettings | null;
const settings: PackSettings =
  typeof __ZQ_PACK_PINS__ !== 'undefined' && __ZQ_PACK_PINS__ ? __ZQ_PACK_PINS__ : (RELEASE as PackSettings);

export let PACK: PackEntry[] = settings.files;
export const PACK_MB = Math.round(PACK.reduce((s, e) => s + e.size, 0) / 1e6);

export const KIND = 'zqpack';
const PIECE = 8 * 1024 * 1024;

export const NO_NETWORK = 'The download did not work. Check the internet and try again.';
export const BAD_REPLY = 'The download did not work. Please try again later.';
export const DAMAGED = 'The download was damaged. Please try again.';
export const NOT_PINNED = 'The picture models are not part of this build.';

// Tests read other pins.
export function usePackForTest(entries: PackEntry[]): void {
  PACK = entries;
}

// A build whose release has not pinned every file reads facts only and downloads nothing.
export function packPinned(): boolean {
  return PACK.every((e) => e.sha);
}

export async function packReady(): Promise<boolean> {
  try {
    for (const e of PACK) if (!e.sha || !(await openWorkFile(KIND, e.id)).done) return false;
    return true;
  } catch {
    return false;
  }
}

async function sha256Hex(bytes: Uint8Array): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes as Uint8Array<ArrayBuffer>));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

export async function getPack(progress: (done: number, total: number) => void, stop: { stopped: boolean }): Promise<void> {
  const total = PACK.reduce((s, e) => s + e.size, 0);
  let before = 0;
  const base = await packBase();
  if (!base) throw new Error(BAD_REPLY);
  for (const entry of PACK) {
    if (stop.stopped) return;
    if (!entry.sha) throw new Error(NOT_PINNED);
    const handle = await openWorkFile(KIND, entry.id);
    if (handle.done) {
      before += entry.size;
      progress(before, total);
      continue;
    }
    let res: Response;
    try {
      res = await fetch(new URL(entry.file, base).href, { cache: 'no-store', credentials: 'omit' });
    } catch {
      throw new Error(NO_NETWORK);
    }
    if (!res.ok || !res.body) throw new Error(BAD_REPLY);
    const reader = res.body.getReader();
    const chunks: Uint8Array[] = [];
    let got = 0;
    try {
      for (;;) {
        if (stop.stopped) {
          await reader.cancel().catch(() => {});
          return;
        }
        let part: ReadableStreamReadResult<Uint8Array>;
        try {
          part = await reader.read();
        } catch {
          throw new Error(NO_NETWORK);
        }
        if (part.done) break;
        got += part.value.byteLength;
        // A body longer than the pinned file cannot be it: stop reading instead of filling memory.
        if (got > entry.size) {
          await reader.cancel().catch(() => {});
          throw new Error(DAMAGED);
        }
        chunks.push(part.value);
        progress(before + Math.min(got, entry.size), total);
      }
    } finally {
      reader.releaseLock();
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const c of chunks) {
      bytes.set(c, at);
      at += c.byteLength;
    }
    chunks.length = 0;
    if ((await sha256Hex(bytes)) !== entry.sha.toLowerCase()) throw new Error(DAMAGED);
    for (let pos = 0; pos < bytes.length; pos += PIECE) await handle.write(pos, bytes.subarray(pos, pos + PIECE));
    await workFileDone(handle.path);
    before += entry.size;
    progress(before, total);
  }
}

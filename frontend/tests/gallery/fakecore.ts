// A stand-in core for the gallery's Node tests: real files through file_*, work files and
// the store in a temporary folder, and the gallery commands answered by the test.
import { mkdirSync, mkdtempSync, openSync, readFileSync, readSync, closeSync, statSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTransport, type Transport } from '../../src/bridge/transport';

export interface GalleryCore {
  dir: string;
  store: Map<string, string>;
  calls: string[];
  handlers: Record<string, (args: Record<string, unknown>, emit: (event: string, payload: unknown) => void) => unknown>;
}

const fromB64 = (s: string) => Buffer.from(s, 'base64').toString('utf8');

export function installGalleryCore(): GalleryCore {
  const dir = mkdtempSync(join(tmpdir(), 'snipora-gallery-core-'));
  const core: GalleryCore = { dir, store: new Map(), calls: [], handlers: {} };
  const listeners = new Map<string, (event: string, payload: unknown) => void>();
  const emit = (event: string, payload: unknown) => listeners.get(event)?.(event, payload);
  const t: Transport = {
    kind: 'serve',
    async call(command, args = {}, options) {
      core.calls.push(command);
      const h = options?.headers ?? {};
      if (core.handlers[command]) return core.handlers[command](args, emit);
      switch (command) {
        case 'file_size':
          return statSync(args.path as string).size;
        case 'file_read': {
          const path = fromB64(h.path);
          const fd = openSync(path, 'r');
          try {
            const buf = Buffer.alloc(Number(h.len));
            const n = readSync(fd, buf, 0, buf.length, Number(h.start));
            return buf.buffer.slice(buf.byteOffset, buf.byteOffset + n);
          } finally {
            closeSync(fd);
          }
        }
        case 'file_close':
          return null;
        case 'work_file': {
          const folder = join(dir, 'cache', String(args.kind));
          mkdirSync(folder, { recursive: true });
          const path = join(folder, String(args.name));
          const done = existsSync(path + '.done');
          if (!done) writeFileSync(path, '');
          return [path, done];
        }
        case 'work_file_done':
          writeFileSync(String(args.path) + '.done', '');
          return null;
        case 'export_write': {
          const path = fromB64(h.path);
          const fd = openSync(path, 'r+');
          const body = options!.body as Uint8Array;
          try {
            const { writeSync } = await import('node:fs');
            writeSync(fd, body, 0, body.byteLength, Number(h.pos));
          } finally {
            closeSync(fd);
          }
          return null;
        }
        case 'store_put':
          core.store.set(String(args.name), String(args.json));
          return null;
        case 'store_get':
          return core.store.get(String(args.name)) ?? null;
        default:
          throw new Error(`Command ${command} not found`);
      }
    },
    subscribe(event, deliver) {
      listeners.set(event, deliver);
    },
    fileUrl: (p) => 'file://' + p,
  };
  setTransport(t);
  return core;
}

export function readJson<T>(path: string): T {
  return JSON.parse(readFileSync(path, 'utf8')) as T;
}

// A stand-in core for Node tests: sound caches in memory, every call counted.
import { setTransport, type Transport } from '../../src/bridge/transport';

export interface FakeCore {
  caches: Map<string, number[]>;
  calls: { command: string; args?: Record<string, unknown>; headers?: Record<string, string>; bytes?: number }[];
  count(command: string): number;
  handlers: Record<string, (args: Record<string, unknown> | undefined) => unknown>;
}

export function installFakeCore(delayMs = 0): FakeCore {
  const core: FakeCore = {
    caches: new Map(),
    calls: [],
    count: (c) => core.calls.filter((x) => x.command === c).length,
    handlers: {},
  };
  let n = 0;
  const wait = () => new Promise((r) => setTimeout(r, delayMs));
  const t: Transport = {
    kind: 'serve',
    async call(command, args, options) {
      core.calls.push({ command, args, headers: options?.headers, bytes: options?.body?.byteLength });
      if (delayMs) await wait();
      if (core.handlers[command]) return core.handlers[command](args);
      switch (command) {
        case 'cache_new': {
          const id = `${(args?.prefix as string) || 'snd'}-test-${(n++).toString(16)}`;
          core.caches.set(id, []);
          return id;
        }
        case 'cache_append': {
          const id = options!.headers!.id;
          const body = options!.body as Uint8Array;
          const f = new Float32Array(body.buffer.slice(body.byteOffset, body.byteOffset + body.byteLength));
          const list = core.caches.get(id) ?? [];
          for (const v of f) list.push(v);
          core.caches.set(id, list);
          return null;
        }
        case 'cache_read': {
          const list = core.caches.get(args!.id as string);
          if (!list) throw new Error('bad id');
          const start = (args!.start as number) / 4;
          const len = (args!.len as number) / 4;
          return new Float32Array(list.slice(start, start + len)).buffer;
        }
        default:
          throw new Error(`not available yet: ${command}`);
      }
    },
    subscribe() {},
    fileUrl: (p) => 'file://' + p,
  };
  setTransport(t);
  return core;
}

export function putCache(core: FakeCore, id: string, samples: ArrayLike<number>): void {
  core.caches.set(id, Array.from(samples));
}

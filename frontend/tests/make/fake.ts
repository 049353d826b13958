// A stand-in core for the make's Node tests: each command answered by a handler, every call kept.
import { setTransport, type Transport } from '../../src/bridge/transport';
import { splitSentences } from '../../src/edit/transcript';
import type { CompactWord, Transcript } from '../../src/edit/model';

export interface Call {
  command: string;
  args: Record<string, unknown>;
}

export function fakeCore(handlers: Record<string, (args: Record<string, unknown>) => unknown>) {
  const calls: Call[] = [];
  const t: Transport = {
    kind: 'serve',
    async call(command, args) {
      calls.push({ command, args: args ?? {} });
      const h = handlers[command];
      if (!h) throw new Error(`Command ${command} not found`);
      return h(args ?? {});
    },
    subscribe() {},
    fileUrl: () => '',
  };
  setTransport(t);
  return { calls, count: (c: string) => calls.filter((x) => x.command === c).length };
}

// A local storage in memory, for the pool.
export function memoryStorage(): Storage {
  const m = new Map<string, string>();
  return {
    get length() {
      return m.size;
    },
    clear: () => m.clear(),
    getItem: (k) => (m.has(k) ? m.get(k)! : null),
    key: (i) => [...m.keys()][i] ?? null,
    removeItem: (k) => void m.delete(k),
    setItem: (k, v) => void m.set(k, String(v)),
  };
}

// A transcript of lines of words, 0.4 s a word and `gap` seconds between lines.
export function tx(lines: string[], gap = 2): Transcript {
  const words: CompactWord[] = [];
  let t = 0;
  for (const line of lines) {
    for (const w of line.split(' ')) {
      words.push({ w, s: t, e: t + 0.3 });
      t += 0.4;
    }
    t += gap;
  }
  return { words, sentences: splitSentences(words), language: 'en' };
}

// An in-memory core for the store commands, with a switch that makes writes fail.
import { setTransport } from '../../src/bridge/transport';

export function fakeStore() {
  const docs = new Map<string, string>();
  const removedCaches: string[] = [];
  const state = { failPuts: 0, puts: [] as string[] };
  setTransport({
    kind: 'desktop',
    async call(command, args) {
      const a = (args ?? {}) as Record<string, string>;
      if (command === 'store_put') {
        if (state.failPuts > 0) {
          state.failPuts--;
          throw new Error('No space left on device (os error 28)');
        }
        state.puts.push(a.name);
        docs.set(a.name, a.json);
        return null;
      }
      if (command === 'store_get') return docs.get(a.name) ?? null;
      if (command === 'store_remove') return void docs.delete(a.name);
      if (command === 'cache_remove') return void removedCaches.push(a.id);
      throw new Error(`Command ${command} not found`);
    },
    subscribe() {},
    fileUrl: () => '',
  });
  return { docs, removedCaches, state, doc: (name: string) => JSON.parse(docs.get(name) ?? 'null') };
}

// Named JSON documents through the core's store, or local storage in a plain browser tab.
import { insideApp, invoke } from './ipc';

const LOCAL_PREFIX = 'zq.store.';

export async function storePut(name: string, value: unknown): Promise<void> {
  const text = JSON.stringify(value);
  if (!insideApp()) {
    localStorage.setItem(LOCAL_PREFIX + name, text);
    return;
  }
  await invoke('store_put', { name, json: text });
}

export async function storeGet<T = unknown>(name: string): Promise<T | null> {
  const text = insideApp() ? await invoke('store_get', { name }) : localStorage.getItem(LOCAL_PREFIX + name);
  if (text == null) return null;
  return (typeof text === 'string' ? JSON.parse(text) : text) as T;
}

export async function storeRemove(name: string): Promise<void> {
  if (!insideApp()) {
    localStorage.removeItem(LOCAL_PREFIX + name);
    return;
  }
  await invoke('store_remove', { name });
}

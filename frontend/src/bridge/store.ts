// Named JSON documents through the core's store, or local storage in a plain browser tab.
import { b64utf8, insideApp, invoke } from './ipc';

const LOCAL_PREFIX = 'zq.store.';

// From this size (the core's own threshold for its answers) a document travels as raw bytes:
// wrapped in the call's JSON, the gallery index's tens of megabytes would be escaped here and
// parsed again by the core.
export const RAW_DOCUMENT_FROM = 1 << 20;

// Into a buffer sized up front: several times faster than encode() on tens of megabytes.
function utf8Of(text: string): Uint8Array {
  const encoder = new TextEncoder();
  let buf = new Uint8Array(text.length + (text.length >> 3) + 16);
  let r = encoder.encodeInto(text, buf);
  if (r.read < text.length) {
    buf = new Uint8Array(text.length * 3);
    r = encoder.encodeInto(text, buf);
  }
  return buf.subarray(0, r.written);
}

export async function storePut(name: string, value: unknown): Promise<void> {
  const text = JSON.stringify(value);
  if (!insideApp()) {
    localStorage.setItem(LOCAL_PREFIX + name, text);
    return;
  }
  if (text.length >= RAW_DOCUMENT_FROM) {
    await invoke('store_put', undefined, { body: utf8Of(text), headers: { name: b64utf8(name) } });
    return;
  }
  await invoke('store_put', { name, json: text });
}

// The core answers a large document as its own bytes, a smaller one as a JSON string.
export async function storeGet<T = unknown>(name: string): Promise<T | null> {
  const answer = insideApp() ? await invoke('store_get', { name }) : localStorage.getItem(LOCAL_PREFIX + name);
  if (answer == null) return null;
  if (answer instanceof ArrayBuffer) return JSON.parse(new TextDecoder().decode(answer)) as T;
  return (typeof answer === 'string' ? JSON.parse(answer) : answer) as T;
}

export async function storeRemove(name: string): Promise<void> {
  if (!insideApp()) {
    localStorage.removeItem(LOCAL_PREFIX + name);
    return;
  }
  await invoke('store_remove', { name });
}

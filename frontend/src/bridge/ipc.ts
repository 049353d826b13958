// Commands and events over whichever transport is in use.
import { transport, type CallOptions, type EventHandler } from './transport';

export function invoke(command: string, args?: Record<string, unknown>, options?: CallOptions): Promise<unknown> {
  return transport().call(command, args, options);
}

export function insideApp(): boolean {
  return transport().kind !== 'browser';
}

const listeners = new Map<string, Set<EventHandler>>();

function deliver(event: string, payload: unknown): void {
  for (const fn of [...(listeners.get(event) ?? [])]) {
    try {
      fn(payload);
    } catch (e) {
      console.error(e);
    }
  }
}

// Registers a listener of a core event; the returned function removes it.
export function listen(event: string, fn: EventHandler): () => void {
  let set = listeners.get(event);
  if (!set) {
    set = new Set();
    listeners.set(event, set);
  }
  set.add(fn);
  transport().subscribe(event, deliver);
  return () => {
    set!.delete(fn);
  };
}

export function listenerCount(event: string): number {
  return listeners.get(event)?.size ?? 0;
}

// Runs a command with a progress listener that lives exactly as long as the command.
export async function withListener<T>(event: string, fn: EventHandler, run: () => Promise<T>): Promise<T> {
  const stop = listen(event, fn);
  try {
    return await run();
  } finally {
    stop();
  }
}

// Base64 of a text's UTF-8 bytes, as path and prompt headers carry them.
export function b64utf8(text: string): string {
  const bytes = new TextEncoder().encode(text);
  let bin = '';
  for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(bin);
}

// The desktop window shows its own frame until the page has painted; this ends it.
export function pagePainted(): void {
  if (transport().kind !== 'desktop') return;
  invoke('plugin/window/painted').catch(() => {});
}

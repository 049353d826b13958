// The one place that knows how the page reaches the core: the desktop web view's own
// schemes, the loopback serve mode over HTTP, or nothing at all (a plain browser tab).

export type TransportKind = 'desktop' | 'serve' | 'browser';

export interface CallOptions {
  body?: Uint8Array | ArrayBuffer;
  headers?: Record<string, string>;
}

export type EventHandler = (payload: unknown) => void;

export interface Transport {
  kind: TransportKind;
  // POSTs one command; resolves with parsed JSON or an ArrayBuffer, rejects with the core's text.
  call(command: string, args?: Record<string, unknown>, options?: CallOptions): Promise<unknown>;
  // Starts delivering the named event to `deliver` (once per name).
  subscribe(event: string, deliver: (event: string, payload: unknown) => void): void;
  // The URL under which media elements and fetch read a local file, or '' when none.
  fileUrl(path: string): string;
}

declare global {
  interface Window {
    // Set by the desktop shell before any page script runs.
    __SNIPORA__?: { media?: string };
    // Called by the desktop shell for every event the core emits.
    __sniporaEvent?: (event: string, payload: unknown) => void;
  }
}

const DESKTOP_IPC = 'ipc://localhost/';

async function readAnswer(res: Response): Promise<unknown> {
  if (!res.ok) {
    const text = await res.text();
    throw new Error(text || `${res.status} ${res.statusText}`);
  }
  const type = res.headers.get('content-type') ?? '';
  if (type.startsWith('application/json')) {
    const text = await res.text();
    return text === '' ? null : JSON.parse(text);
  }
  return res.arrayBuffer();
}

// `asBlob`: Chromium uploads a Blob body about four times faster than the same bytes as an
// array (measured on loopback HTTP); the desktop scheme reads array bodies directly.
function request(args: Record<string, unknown> | undefined, options: CallOptions | undefined, extra: Record<string, string>, asBlob = false): RequestInit {
  const headers: Record<string, string> = { ...extra, ...(options?.headers ?? {}) };
  let body: BodyInit;
  if (options?.body !== undefined) {
    headers['Content-Type'] = 'application/octet-stream';
    const bytes = options.body instanceof Uint8Array ? (options.body as Uint8Array<ArrayBuffer>) : options.body;
    body = asBlob && bytes.byteLength > 0 ? new Blob([bytes]) : bytes;
  } else {
    headers['Content-Type'] = 'application/json';
    body = JSON.stringify(args ?? {});
  }
  return { method: 'POST', headers, body, cache: 'no-store', credentials: 'same-origin' };
}

// A local path as URL path segments: every byte of its UTF-8 except unreserved characters
// and "/" is percent-encoded.
export function encodePath(path: string): string {
  return path.split('/').map(encodeURIComponent).join('/').replace(/^\/+/, '');
}

function desktopTransport(): Transport {
  const routes = new Map<string, (event: string, payload: unknown) => void>();
  window.__sniporaEvent = (event, payload) => routes.get(event)?.(event, payload);
  return {
    kind: 'desktop',
    async call(command, args, options) {
      const res = await fetch(DESKTOP_IPC + command, request(args, options, {}));
      return readAnswer(res);
    },
    subscribe(event, deliver) {
      routes.set(event, deliver);
    },
    fileUrl(path) {
      const base = window.__SNIPORA__?.media;
      return base ? base + encodePath(path) : '';
    },
  };
}

function serveTransport(token: string): Transport {
  let source: EventSource | null = null;
  const names = new Set<string>();
  return {
    kind: 'serve',
    async call(command, args, options) {
      const res = await fetch('/ipc/' + command, request(args, options, { 'X-Snipora-Token': token }, true));
      return readAnswer(res);
    },
    subscribe(event, deliver) {
      if (names.has(event)) return;
      names.add(event);
      // The token cookie set with the page authorises the stream.
      source ??= new EventSource('/events');
      source.addEventListener(event, (e) => {
        const data = (e as MessageEvent<string>).data;
        let payload: unknown = null;
        try {
          payload = JSON.parse(data);
        } catch {
          payload = data;
        }
        deliver(event, payload);
      });
    },
    // The core serves local files under /media/ on the page's own origin; the token cookie
    // set with the page authorises media elements, and no port or token is stored.
    fileUrl(path) {
      return path ? '/media/' + encodeURIComponent(path) : '';
    },
  };
}

function browserTransport(): Transport {
  return {
    kind: 'browser',
    async call(command) {
      throw new Error(`Command ${command} not found`);
    },
    subscribe() {},
    fileUrl() {
      return '';
    },
  };
}

const TOKEN_KEY = 'zq.serveToken';

function serveToken(): string | null {
  try {
    const fromUrl = new URLSearchParams(location.search).get('token');
    if (fromUrl) {
      sessionStorage.setItem(TOKEN_KEY, fromUrl);
      return fromUrl;
    }
    return sessionStorage.getItem(TOKEN_KEY);
  } catch {
    return null;
  }
}

export function pickTransport(): Transport {
  if (typeof window === 'undefined' || typeof location === 'undefined') return browserTransport();
  if (location.protocol === 'app:') return desktopTransport();
  const token = (location.protocol === 'http:' || location.protocol === 'https:') ? serveToken() : null;
  return token ? serveTransport(token) : browserTransport();
}

let current: Transport | null = null;

export function transport(): Transport {
  current ??= pickTransport();
  return current;
}

// Tests replace the transport with a fake of their own.
export function setTransport(t: Transport | null): void {
  current = t;
}

// Where the player reads a recording or a media item from, derived at play time: stored
// addresses of the loopback media endpoint carry an earlier run's port and token.
import { mediaUrl } from '../bridge/files';

export interface PlaySource {
  // What a media element plays.
  url: string;
  // What the frame decoder reads (through the core), when it is a local file.
  path?: string;
  file?: Blob;
}

// The desktop endpoint ("http://127.0.0.1:PORT/TOKEN/" + the path's segments) and serve mode
// ("/media/" + the whole path as one component), with or without an origin.
const ENDPOINT = /^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]+\/(.+)$/;
const SERVED = /^(?:https?:\/\/127\.0\.0\.1:\d+)?\/media\/([^?#]+)$/;
const LOCALFILE = /^localfile:\/\/localhost\/(.+)$/;

const decode = (s: string): string | null => {
  try {
    return decodeURIComponent(s);
  } catch {
    return null;
  }
};

// The local path an address of ours reads, or null for any other address.
export function pathOfAddress(url: string): string | null {
  if (typeof url !== 'string' || !url) return null;
  const served = SERVED.exec(url);
  if (served) {
    const p = decode(served[1]);
    return p && p.startsWith('/') ? p : null;
  }
  const m = ENDPOINT.exec(url) ?? LOCALFILE.exec(url);
  if (!m) return null;
  const parts = m[1].split('/').map(decode);
  if (parts.some((x) => x === null)) return null;
  return '/' + parts.join('/');
}

// A stored address re-based onto this run's endpoint; other addresses stay as they are.
export function liveAddress(url: string): string {
  const path = pathOfAddress(url);
  return (path && mediaUrl(path)) || url;
}

function fromPath(path: string, stored = ''): PlaySource {
  return { url: mediaUrl(path) || stored, path };
}

const text = (v: unknown) => (typeof v === 'string' && v ? v : '');

// The recording's sources, best first: its preview copy, then the recording itself (its
// converted copy when it has one).
export function recordingSources(src: Record<string, unknown> | null | undefined): PlaySource[] {
  const s = src ?? {};
  const out: PlaySource[] = [];
  const add = (p: PlaySource) => {
    if ((p.url || p.path || p.file) && !out.some((o) => (o.path && o.path === p.path) || (o.url && o.url === p.url))) out.push(p);
  };
  const play = text(s.playUrl);
  if (play) {
    const path = pathOfAddress(play);
    add(path ? fromPath(path, play) : { url: play });
  }
  const local = text(s.videoPath) || text(s.converted) || text(s.path);
  if (local) add(fromPath(local));
  const url = text(s.url);
  if (url) {
    const path = pathOfAddress(url);
    add(path ? fromPath(path, url) : { url });
  }
  if (typeof Blob !== 'undefined' && s.file instanceof Blob) add({ url: '', file: s.file });
  return out;
}

// A media item's source (B-roll, another camera, a picture).
export function itemSource(item: unknown): PlaySource | null {
  return recordingSources((item ?? null) as Record<string, unknown> | null)[0] ?? null;
}

// The same source, for comparing whether an item's address changed.
export function sourceKey(s: PlaySource | null): string {
  return s ? `${s.path ?? ''}|${s.url}|${s.file ? 'file' : ''}` : '';
}

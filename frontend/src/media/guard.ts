// A web view whose media stack ends its own process while decoding takes the whole page with
// it (WebKitGTK's WebCodecs glue did so on mono AAC). Each decode in the web view leaves a mark
// in the session's storage, which outlives a crash of the web process (the shell reloads the
// page) but not the end of the app, so closing the app in the middle of a decode marks nothing.
// A mark found when the page starts names the kind of sound that ended it: that kind is kept
// on a list in local storage and not decoded in the web view again (the core decodes it).

const MARK = 'zq.decoding';
const UNSAFE = 'zq.unsafeSounds';

export interface DecodeMark {
  kind: string;
  name: string;
}

export const UNSAFE_SOUND = 'This kind of sound cannot be read here.';

function store(which: 'session' | 'local'): Storage | null {
  try {
    return which === 'session' ? sessionStorage : localStorage;
  } catch {
    return null;
  }
}

// The decoder's codec text and the channel count: what the web view's choice of decoder
// and its sample layout depend on.
export function soundKind(codec: string | null | undefined, channels: number): string {
  return `${codec || 'unknown'}/${channels > 0 ? channels : 0}`;
}

function unsafeKinds(): string[] {
  try {
    const list = JSON.parse(store('local')?.getItem(UNSAFE) ?? '[]');
    return Array.isArray(list) ? list.filter((k): k is string => typeof k === 'string') : [];
  } catch {
    return [];
  }
}

// Kinds refused in this page's life, also when local storage cannot hold the list.
const refused = new Set<string>();

// Kinds the app's shell knows its web view must not decode ("codec/channels", "*" for any
// part), published in the page's globals.
function shellUnsafe(kind: string): boolean {
  const list = (globalThis as { __SNIPORA__?: { unsafeSounds?: unknown } }).__SNIPORA__?.unsafeSounds;
  if (!Array.isArray(list)) return false;
  const [codec, channels] = kind.split('/');
  return list.some((p) => {
    if (typeof p !== 'string') return false;
    const [pc, pn] = p.split('/');
    return (pc === '*' || pc === codec) && (pn === '*' || pn === channels);
  });
}

export function safeToDecode(kind: string): boolean {
  return !refused.has(kind) && !shellUnsafe(kind) && !unsafeKinds().includes(kind);
}

// Marks a decode as under way; the answer ends the mark (after success and after an error
// the page survived alike).
export function markDecoding(kind: string, name: string): () => void {
  const s = store('session');
  const text = JSON.stringify({ kind, name, at: Date.now() });
  s?.setItem(MARK, text);
  return () => {
    if (s?.getItem(MARK) === text) s.removeItem(MARK);
  };
}

// At start: the decode that was under way when the page last ended, once; its kind joins the
// unsafe list.
export function takeCrashedDecode(): DecodeMark | null {
  const s = store('session');
  const text = s?.getItem(MARK);
  if (text == null) return null;
  s?.removeItem(MARK);
  let mark: DecodeMark = { kind: '', name: '' };
  try {
    const rec = JSON.parse(text) as { kind?: unknown; name?: unknown };
    mark = { kind: typeof rec.kind === 'string' ? rec.kind : '', name: typeof rec.name === 'string' ? rec.name : '' };
  } catch {
    // an unreadable mark still says a decode ended the page
  }
  if (mark.kind && safeToDecode(mark.kind)) {
    refused.add(mark.kind);
    try {
      store('local')?.setItem(UNSAFE, JSON.stringify([...unsafeKinds(), mark.kind]));
    } catch {
      // storage full: the kind is refused for this page's life only
    }
  }
  return mark;
}

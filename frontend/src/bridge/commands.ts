// One wrapper per application command. Errors are the core's own texts, passed on unchanged.
import { b64utf8, insideApp, invoke, listen, withListener } from './ipc';
import type { ProviderPair } from './providers';
import { retryOnce } from './retry';
import { metaFor } from './runmeta';

export interface SoundCacheRef {
  id: string;
  channels: number;
  frames: number;
}

export interface CompactWord {
  w: string;
  s: number;
  e: number;
  p?: number;
}

export interface CutResult {
  cut: { keeps: { start: number; end: number }[]; llm_model: string; [k: string]: unknown };
  transcript: { words: CompactWord[]; language: string; [k: string]: unknown };
  script: { keeps?: { a: number; b: number }[]; removed?: { a: number; b: number; kind: string; why: string; detail: string }[]; error?: string };
}

export interface DeviceInfo {
  cores: number;
  ram_gb: number;
  free_ram_gb: number;
  os: string;
  arch: string;
}

export function needsApp(feature: string): never {
  throw new Error(`${feature} needs the Snipora app (not a browser tab).`);
}

function parseMaybe(value: unknown): unknown {
  return typeof value === 'string' ? JSON.parse(value) : value;
}

function toBytes(data: Uint8Array | ArrayBuffer): Uint8Array {
  return data instanceof Uint8Array ? data : new Uint8Array(data);
}

// ---- AI and speech

export function transcribeAudio(provider: string, key: string, bytes: Uint8Array | ArrayBuffer, language: string, prompt: string): Promise<unknown> {
  if (!insideApp()) needsApp('Speech-to-text');
  const headers = { provider, key, language, prompt: b64utf8(prompt), meta: metaFor(provider) };
  return retryOnce(async () => parseMaybe(await invoke('ai_transcribe', undefined, { body: toBytes(bytes), headers })));
}

export interface CutArguments {
  sound: string;
  channels: number;
  duration: number;
  tag: string;
  stt: ProviderPair | null;
  llm: ProviderPair | null;
  lang: string;
  format: string;
  script: string;
  force?: boolean;
}

export function cutRecording(args: CutArguments, onProgress?: (fraction: number | null, text: string) => void): Promise<CutResult> {
  if (!insideApp()) needsApp('The cut');
  const provider = args.llm?.[0] ?? args.stt?.[0] ?? 'openai';
  const payload = { ...args, force: args.force ?? false, meta: metaFor(provider, 'make'), transcript: null };
  return withListener(
    'cut-progress',
    (p) => {
      const [fraction, text] = Array.isArray(p) ? p : [null, ''];
      onProgress?.(typeof fraction === 'number' ? fraction : null, String(text ?? ''));
    },
    async () => (await invoke('cut_recording', payload as unknown as Record<string, unknown>)) as CutResult,
  );
}

export interface TranscribeArguments {
  sound: string;
  channels: number;
  duration: number;
  stt: ProviderPair;
  lang: string;
}

export function transcribeSound(args: TranscribeArguments, onProgress?: (fraction: number | null) => void): Promise<{ words: CompactWord[]; language: string; duration?: number }> {
  if (!insideApp()) needsApp('Speech-to-text');
  const payload = { ...args, meta: metaFor(args.stt?.[0] ?? '') };
  return withListener(
    'words-progress',
    (p) => {
      const fraction = Array.isArray(p) ? p[0] : null;
      onProgress?.(typeof fraction === 'number' ? fraction : null);
    },
    () => retryOnce(async () => (await invoke('transcribe_sound', payload as unknown as Record<string, unknown>)) as { words: CompactWord[]; language: string }),
  );
}

export function chatAI(provider: string, key: string, quality: string, system: string, user: string, schema: unknown): Promise<string> {
  if (!insideApp()) needsApp('The AI editor');
  const schemaText = typeof schema === 'string' ? schema : JSON.stringify(schema);
  const args = { provider, key, model: '', quality, system, user, schema: schemaText, meta: metaFor(provider) };
  return retryOnce(async () => String(await invoke('ai_chat', args)));
}

export function chatWithPictures(provider: string, key: string, system: string, user: string, images: string[], schema: unknown): Promise<string> {
  if (!insideApp()) needsApp('Reference pictures');
  const schemaText = typeof schema === 'string' ? schema : JSON.stringify(schema);
  const args = { provider, key, system, user, images, schema: schemaText, meta: metaFor(provider, 'style') };
  return retryOnce(async () => String(await invoke('ai_chat_images', args)));
}

export function cleanVoice(id: string, channels: number, strength = 0.85, onProgress?: (fraction: number | null) => void): Promise<string> {
  return withListener(
    'voice-progress',
    (p) => onProgress?.(typeof p === 'number' ? p : null),
    async () => String(await invoke('voice_clean_cache', { id, channels, strength })),
  );
}

// ---- files

export async function fileSize(path: string): Promise<number> {
  return Number(await invoke('file_size', { path }));
}

export async function readFileRange(path: string, start: number, length: number): Promise<Uint8Array> {
  const answer = await invoke('file_read', undefined, {
    body: new Uint8Array(0),
    headers: { path: b64utf8(path), start: String(start), len: String(length) },
  });
  return new Uint8Array(answer as ArrayBuffer);
}

export async function fileClose(path: string): Promise<void> {
  await invoke('file_close', { path });
}

// ---- sound caches

export async function cacheNew(prefix = ''): Promise<string> {
  return String(await invoke('cache_new', { prefix }));
}

export async function cacheAppend(id: string, samples: Float32Array): Promise<void> {
  const bytes = new Uint8Array(samples.buffer, samples.byteOffset, samples.byteLength);
  await invoke('cache_append', undefined, { body: bytes, headers: { id } });
}

export async function cacheRead(id: string, start: number, len: number): Promise<Float32Array> {
  const buf = (await invoke('cache_read', { id, start, len })) as ArrayBuffer;
  return new Float32Array(buf, 0, Math.floor(buf.byteLength / 4));
}

// The primary sound track of a local file, decoded by the core into a new cache at 48 kHz.
export async function soundDecode(path: string, prefix = 'dec'): Promise<SoundCacheRef> {
  return (await invoke('sound_decode', { path, prefix })) as SoundCacheRef;
}

export async function cacheRemove(id: string): Promise<void> {
  await invoke('cache_remove', { id });
}

export async function deviceInfo(): Promise<DeviceInfo> {
  return (await invoke('device_info')) as DeviceInfo;
}

export async function diskFree(path = ''): Promise<number> {
  return Number(await invoke('disk_free', { path }));
}

export function optimizeVideo(path: string, preset: string, onProgress?: (p: number | null) => void): Promise<string> {
  return withListener(
    'optimize-progress',
    (e) => {
      const ev = e as { path?: string; p?: number | null } | null;
      if (ev && ev.path === path) onProgress?.(typeof ev.p === 'number' ? ev.p : null);
    },
    async () => String(await invoke('optimize_media', { path, preset })),
  );
}

export async function keepAwake(on: boolean): Promise<void> {
  await invoke('keep_awake', { on });
}

// ---- stock and hosted footage

function itemsOf(answer: unknown): unknown[] {
  const parsed = parseMaybe(answer) as { items?: unknown[] } | null;
  return Array.isArray(parsed?.items) ? parsed!.items : [];
}

export async function brollSearch(token: string, query: string, orientation: string, n = 3): Promise<unknown[]> {
  return itemsOf(await invoke('broll_search', { token, query, orientation, n }));
}

export async function stockSearch(provider: 'pexels' | 'pixabay', key: string, query: string, orientation: string, n: number, kind: 'video' | 'image'): Promise<unknown[]> {
  return itemsOf(await invoke('stock_search', { provider, key, query, orientation, n, kind }));
}

// The local path of a stock clip or picture, downloaded by the core into its cache.
export async function stockFile(url: string): Promise<string> {
  return String(await invoke('stock_file', { url }));
}

export async function stockPreview(url: string): Promise<string | null> {
  if (!url) return null;
  try {
    return 'data:image/jpeg;base64,' + String(await invoke('stock_preview', { url }));
  } catch {
    return null;
  }
}

// ---- exports, notes, work files

export async function writeBeside(video: string, suffix: string, text: string): Promise<void> {
  await invoke('write_beside', { video, suffix, text });
}

// Writes bytes at a position of an export or a work file.
export async function writeAt(path: string, pos: number, bytes: Uint8Array | ArrayBuffer): Promise<void> {
  await invoke('export_write', undefined, { body: toBytes(bytes), headers: { path: b64utf8(path), pos: String(pos) } });
}

export interface ExportHandle {
  path: string;
  write(pos: number, bytes: Uint8Array | ArrayBuffer): Promise<void>;
  cancel(): Promise<void>;
}

export async function openExport(name: string): Promise<ExportHandle> {
  const path = String(await invoke('export_open', { name }));
  return {
    path,
    write: (pos, bytes) => writeAt(path, pos, bytes),
    cancel: async () => {
      await invoke('export_cancel', { path });
    },
  };
}

export interface WorkFileHandle {
  path: string;
  done: boolean;
  write(pos: number, bytes: Uint8Array | ArrayBuffer): Promise<void>;
}

export async function openWorkFile(kind: string, name: string): Promise<WorkFileHandle> {
  const [path, done] = (await invoke('work_file', { kind, name })) as [string, boolean];
  return { path, done: !!done, write: (pos, bytes) => writeAt(path, pos, bytes) };
}

export async function workFileDone(path: string): Promise<void> {
  await invoke('work_file_done', { path });
}

export async function reveal(path: string): Promise<void> {
  await invoke('reveal', { path });
}

// ---- music library

export async function libraryAdd(kind: string, path: string): Promise<string> {
  return String(await invoke('library_add', { kind, path }));
}

export async function libraryList(kind: string): Promise<{ name: string; path: string; t: number }[]> {
  const rows = (await invoke('library_list', { kind })) as [string, string, number][];
  return (rows ?? []).map(([name, path, t]) => ({ name, path, t }));
}

export async function libraryRemove(path: string): Promise<void> {
  await invoke('library_remove', { path });
}

// ---- links and the hosted service

export async function openLink(url: string): Promise<void> {
  if (insideApp()) {
    await invoke('open_url', { url });
    return;
  }
  window.open(url, '_blank', 'noopener');
}

// The hosted sign-in poll: the service's answer as text (the caller reads it).
export async function authPoll(d: string): Promise<string> {
  return String((await invoke('auth_poll', { d })) ?? '');
}

export async function apiBase(): Promise<string> {
  if (!insideApp()) return '';
  try {
    return String((await invoke('api_base')) ?? '');
  } catch {
    return '';
  }
}

export { listen };

export interface SubjectMask {
  w: number;
  h: number;
  // One alpha byte per pixel, row by row.
  alpha: Uint8Array;
}

function decodeBase64(text: string): Uint8Array | null {
  try {
    const bin = atob(text);
    const out = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
    return out;
  } catch {
    return null;
  }
}

const maskSide = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v) && v >= 1 && v <= 1024;

// The subject's alpha in a JPEG (base64), at most `max` pixels on its longer side. A reply that
// is not a well-formed mask counts as no subject (null); errors are the core's texts.
export async function subjectMask(b64: string, max: number): Promise<SubjectMask | null> {
  const r = (await invoke('subject_mask', { b64, max })) as { none?: boolean; w?: unknown; h?: unknown; a?: unknown } | null;
  if (!r || typeof r !== 'object' || r.none || !maskSide(r.w) || !maskSide(r.h) || typeof r.a !== 'string') return null;
  const alpha = decodeBase64(r.a);
  return alpha && alpha.length === r.w * r.h ? { w: r.w, h: r.h, alpha } : null;
}

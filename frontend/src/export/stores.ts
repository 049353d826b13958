// Three small stores: the user's saved styles, project thumbnails and the stack of back handlers.
import { storeGet, storePut } from '../bridge/store';
import type { StyleOptions } from '../edit/options';

// ---- my styles

export interface MyStyle {
  id: string;
  name: string;
  base: string;
  opts: Partial<StyleOptions>;
  made: number;
  color: string;
}

export const STYLE_KEYS = [
  'gfxStyle', 'gfxMode', 'caption', 'accent', 'font', 'capPos', 'look', 'pace', 'hookFirst', 'titleCard', 'graphics', 'broll', 'ownShare',
  'animShare', 'picWhere', 'mixAuto', 'zoom', 'voiceFix', 'musicVol', 'capPreset', 'capCase', 'capColor', 'capOutline', 'capSize', 'capEmoji', 'brand',
] as const;

const MAX_STYLES = 50;
let styles: MyStyle[] | null = null;
let loading: Promise<MyStyle[]> | null = null;
const styleListeners = new Set<(list: MyStyle[]) => void>();

export function loadMyStyles(): Promise<MyStyle[]> {
  if (styles) return Promise.resolve(styles);
  loading ??= storeGet<MyStyle[]>('mystyles')
    .then((v) => (styles = Array.isArray(v) ? v.slice(0, MAX_STYLES) : []))
    .catch(() => (styles = []))
    .finally(() => (loading = null));
  return loading;
}

export function subscribeMyStyles(fn: (list: MyStyle[]) => void): () => void {
  styleListeners.add(fn);
  if (styles) fn(styles);
  return () => void styleListeners.delete(fn);
}

async function changeStyles(next: MyStyle[]): Promise<void> {
  styles = next.slice(0, MAX_STYLES);
  for (const fn of [...styleListeners]) fn(styles);
  await storePut('mystyles', styles);
}

const styleName = (name: string) => name.trim().slice(0, 40);

export async function saveMyStyle(name: string, opts: StyleOptions): Promise<MyStyle> {
  const list = await loadMyStyles();
  const kept: Partial<StyleOptions> = {};
  for (const k of STYLE_KEYS) if (opts[k as keyof StyleOptions] !== undefined) (kept as Record<string, unknown>)[k] = opts[k as keyof StyleOptions];
  const style: MyStyle = { id: 'my-' + Date.now().toString(36), name: styleName(name) || 'My style', base: String(opts.style ?? ''), opts: kept, made: Date.now(), color: String(opts.accent ?? '') };
  await changeStyles([style, ...list]);
  return style;
}

export async function renameMyStyle(id: string, name: string): Promise<void> {
  const list = await loadMyStyles();
  const clean = styleName(name);
  if (!clean) return;
  await changeStyles(list.map((s) => (s.id === id ? { ...s, name: clean } : s)));
}

export async function deleteMyStyle(id: string): Promise<void> {
  await changeStyles((await loadMyStyles()).filter((s) => s.id !== id));
}

// ---- back handlers

const backs: (() => void)[] = [];

export function pushBack(handler: () => void): () => void {
  backs.push(handler);
  return () => {
    const i = backs.lastIndexOf(handler);
    if (i >= 0) backs.splice(i, 1);
  };
}

export function runBack(): boolean {
  const handler = backs.pop();
  if (!handler) return false;
  handler();
  return true;
}

// ---- thumbnails

const THUMBS_KEY = 'zq.thumbs';
const MAX_THUMBS = 200;

function readThumbs(): Record<string, { img: string }> {
  try {
    const v = JSON.parse(localStorage.getItem(THUMBS_KEY) ?? '{}');
    return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
  } catch {
    return {};
  }
}

export function thumbnailOf(projectId: string): string | null {
  return readThumbs()[projectId]?.img ?? null;
}

export function keepThumbnail(projectId: string, video: HTMLVideoElement): void {
  try {
    const w = 120;
    const h = video.videoWidth ? Math.round((120 * video.videoHeight) / video.videoWidth) : 120;
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h || 120;
    const g = canvas.getContext('2d');
    if (!g) return;
    g.drawImage(video, 0, 0, canvas.width, canvas.height);
    const img = canvas.toDataURL('image/jpeg', 0.72);
    if (img.length < 1500) return;
    const thumbs = readThumbs();
    delete thumbs[projectId];
    thumbs[projectId] = { img };
    const keys = Object.keys(thumbs);
    for (const k of keys.slice(0, Math.max(0, keys.length - MAX_THUMBS))) delete thumbs[k];
    localStorage.setItem(THUMBS_KEY, JSON.stringify(thumbs));
  } catch {
    // A missing thumbnail only shows the placeholder.
  }
}

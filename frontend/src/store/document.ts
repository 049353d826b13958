// A project record in the form it is stored in: maps become lists, the loudness envelope
// becomes one byte per window in base64.
import type { ProjectRecord } from '../edit/model';

export interface ProjectCard {
  id: string;
  name: string;
  updated: number;
  created: number;
  duration: number;
  format: string;
  style: string;
  file: string;
  score?: number;
  clipOf?: string;
  url: string;
}

export type ProjectDocument = Omit<ProjectRecord, 'media' | 'layers' | 'sound'> & {
  v: 1;
  media: Record<string, unknown>[];
  layers: [string, unknown][];
  sound: { raw: unknown; clean: unknown; env: string | null };
};

const SLICE = 32768;

export function encodeEnvelope(env: ArrayLike<number> | null | undefined): string | null {
  if (!env) return null;
  const bytes = new Uint8Array(env.length);
  for (let i = 0; i < env.length; i++) {
    const v = Math.round(Number(env[i]));
    bytes[i] = (Number.isFinite(v) ? Math.max(-127, Math.min(0, v)) : -127) + 128;
  }
  let bin = '';
  for (let i = 0; i < bytes.length; i += SLICE) bin += String.fromCharCode(...bytes.subarray(i, i + SLICE));
  return btoa(bin);
}

export function decodeEnvelope(text: string | null | undefined): Float32Array | null {
  if (typeof text !== 'string') return null;
  let bin: string;
  try {
    bin = atob(text);
  } catch {
    return null;
  }
  const out = new Float32Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i) - 128;
  return out;
}

const SRC_KEYS = ['name', 'path', 'url', 'videoPath', 'playUrl'] as const;

export function toDocument(p: ProjectRecord): ProjectDocument {
  const src: Record<string, unknown> = {};
  for (const k of SRC_KEYS) if (p.src?.[k] !== undefined) src[k] = p.src[k];
  const media = Object.values(p.media ?? {}).map((m) => {
    const { file: _file, ...rest } = (m ?? {}) as Record<string, unknown>;
    return rest;
  });
  return {
    ...p,
    v: 1,
    src,
    media,
    layers: Object.entries(p.layers ?? {}),
    sound: { raw: p.sound?.raw ?? null, clean: p.sound?.clean ?? null, env: encodeEnvelope(p.sound?.env ?? null) },
  };
}

export function fromDocument(d: ProjectDocument): ProjectRecord {
  const media: Record<string, unknown> = {};
  for (const m of Array.isArray(d.media) ? d.media : []) {
    const key = (m as { key?: unknown })?.key;
    if (typeof key === 'string') media[key] = m;
  }
  const layers: Record<string, unknown> = {};
  for (const pair of Array.isArray(d.layers) ? d.layers : []) {
    if (Array.isArray(pair) && typeof pair[0] === 'string') layers[pair[0]] = pair[1];
  }
  const { v: _v, ...rest } = d;
  return {
    ...(rest as unknown as ProjectRecord),
    media,
    layers,
    sound: {
      raw: (d.sound?.raw ?? null) as ProjectRecord['sound']['raw'],
      clean: (d.sound?.clean ?? null) as ProjectRecord['sound']['clean'],
      env: decodeEnvelope(d.sound?.env),
    },
  };
}

export function cardOf(p: ProjectRecord): ProjectCard {
  const src = (p.src ?? {}) as { name?: string; url?: string; playUrl?: string };
  const card: ProjectCard = {
    id: p.id,
    name: p.name,
    updated: p.updated,
    created: p.created,
    duration: p.tl?.duration ?? 0,
    format: String(p.opts?.format ?? 'reel'),
    style: String(p.opts?.style ?? 'talking'),
    file: src.name ?? '',
    url: src.playUrl || src.url || '',
  };
  if (p.clipOf) {
    card.score = p.clipOf.score;
    card.clipOf = p.clipOf.name;
  }
  return card;
}

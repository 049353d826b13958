// A finished make in the store's document form ("project-{id}" and its card in "projects-index"),
// so the projects list and the editor find it.
import { storeGet, storePut } from '../bridge/store';
import type { ProjectRecord } from '../edit/model';

export function envelopeToBase64(env: ArrayLike<number> | null | undefined): string | null {
  if (!env) return null;
  const bytes = new Uint8Array(env.length);
  for (let i = 0; i < env.length; i++) {
    const v = Math.round(Number(env[i]));
    bytes[i] = Math.max(-127, Math.min(0, Number.isFinite(v) ? v : -127)) + 128;
  }
  let bin = '';
  for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(bin);
}

export function projectDocument(p: ProjectRecord): Record<string, unknown> {
  const src = p.src as Record<string, unknown>;
  const pick: Record<string, unknown> = {};
  for (const k of ['name', 'path', 'url', 'videoPath', 'playUrl']) if (src[k] !== undefined) pick[k] = src[k];
  const media = Object.values(p.media).map((m) => {
    const { file: _file, ...rest } = m as Record<string, unknown>;
    return rest;
  });
  return {
    ...p,
    v: 1,
    src: pick,
    media,
    layers: Object.entries(p.layers),
    sound: { raw: p.sound.raw, clean: p.sound.clean, env: envelopeToBase64(p.sound.env) },
  };
}

export function projectCard(p: ProjectRecord): Record<string, unknown> {
  const src = p.src as Record<string, unknown>;
  return {
    id: p.id,
    name: p.name,
    updated: p.updated,
    created: p.created,
    duration: p.tl.duration,
    format: p.opts.format,
    style: p.opts.style,
    file: src.name,
    url: src.playUrl ?? src.url,
  };
}

export async function storeMadeProject(p: ProjectRecord): Promise<void> {
  await storePut('project-' + p.id, projectDocument(p));
  const index = ((await storeGet<unknown[]>('projects-index').catch(() => null)) ?? []) as { id?: string }[];
  await storePut('projects-index', [projectCard(p), ...(Array.isArray(index) ? index.filter((c) => c?.id !== p.id) : [])]);
}

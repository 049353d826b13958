// The records every editing feature shares: transcript, timeline, tracks and clips.
import type { CompactWord, SoundCacheRef } from '../bridge/commands';
import type { FaceTrack } from '../media/faces';
import type { VideoInfo } from '../media/input';
import type { StyleOptions } from './options';

export type { CompactWord };

export interface TranscriptSentence {
  id: number;
  a: number;
  b: number;
  s: number;
  e: number;
  text: string;
}

export interface RemovedItem {
  a: number;
  b: number;
  kind: string;
  why: string;
  detail: string;
}

export interface Transcript {
  words: CompactWord[];
  sentences: TranscriptSentence[];
  language: string;
  cut?: { keeps: [number, number][]; removed: RemovedItem[]; by: string };
}

export interface Crop {
  l: number;
  r: number;
  t: number;
  b: number;
}

export interface ClipFx {
  x?: number;
  y?: number;
  rotate?: number;
  scale?: number;
  opacity?: number;
  flipX?: boolean;
  bright?: number;
  contrast?: number;
  sat?: number;
  blur?: number;
  blend?: string;
  flash?: boolean;
  crop?: Crop;
  inT?: unknown;
  outT?: unknown;
  split?: unknown;
  present?: unknown;
  [key: string]: unknown;
}

export type ClipKind = 'main' | 'video' | 'image' | 'text' | 'gfx' | 'audio';

export interface TimelineClip {
  id: string;
  kind: ClipKind;
  src?: string;
  in?: number;
  at: number;
  dur: number;
  auto?: boolean;
  zoom?: number;
  push?: number;
  lead?: number;
  teaser?: boolean;
  tkind?: string;
  text?: string;
  gfx?: Record<string, unknown> & { kind?: string; over?: boolean };
  vol?: number;
  fit?: 'fill' | 'fit' | 'pip';
  q?: string;
  credit?: string;
  fx?: ClipFx;
  [key: string]: unknown;
}

export type TrackKind = 'video' | 'text' | 'audio';
export type AudioRole = 'music' | 'voice' | 'sound';

export interface TimelineTrack {
  id: string;
  kind: TrackKind;
  name: string;
  clips: TimelineClip[];
  hidden?: boolean;
  muted?: boolean;
  role?: AudioRole;
}

export interface Timeline {
  tracks: TimelineTrack[];
  duration: number;
}

export interface ProjectSound {
  raw: SoundCacheRef | null;
  clean: SoundCacheRef | null;
  env: Float32Array | number[] | null;
}

export interface ProjectRecord {
  id: string;
  name: string;
  created: number;
  updated: number;
  src: Record<string, unknown>;
  info: VideoInfo;
  opts: StyleOptions;
  sound: ProjectSound;
  transcript: Transcript | null;
  ai: Record<string, unknown> | null;
  tl: Timeline;
  media: Record<string, unknown>;
  layers: Record<string, unknown>;
  notes: string[];
  extra?: string;
  script?: string;
  faces: FaceTrack | null;
  sight?: unknown;
  clipOf?: { id: string; name: string; score: number; why: string; start: number; end: number };
  promo?: unknown;
  [key: string]: unknown;
}

let counter = 0;

export function newId(prefix = 'c'): string {
  counter++;
  return prefix + Date.now().toString(36) + counter.toString(36);
}

export function emptyTimeline(): Timeline {
  return {
    tracks: [
      { id: 'main', kind: 'video', name: 'Your video', clips: [] },
      { id: 'broll', kind: 'video', name: 'B-roll', clips: [] },
      { id: 'text', kind: 'text', name: 'Titles & graphics', clips: [] },
      { id: 'music', kind: 'audio', name: 'Music', clips: [] },
    ],
    duration: 0,
  };
}

export function trackRole(track: TimelineTrack): AudioRole | undefined {
  if (track.kind !== 'audio') return undefined;
  return track.role ?? (track.id === 'music' ? 'music' : track.id === 'voice' ? 'voice' : 'sound');
}

export function clone<T>(value: T): T {
  return structuredClone(value);
}

export function clipEnd(c: TimelineClip): number {
  return c.at + c.dur;
}

// The gallery index document and its records. Times are local wall-clock moments written
// as UTC milliseconds.

export interface GalleryFace {
  x: number;
  y: number;
  w: number;
  h: number;
  q?: number;
  eyes?: number;
  smile?: number;
  emb?: string;
  ek?: string;
  person?: string;
}

export interface GalleryItem {
  id: string;
  path: string;
  name: string;
  kind: 'photo' | 'video';
  size: number;
  mtime: number;
  taken?: number;
  w?: number;
  h?: number;
  make?: string;
  model?: string;
  lat?: number;
  lon?: number;
  city?: string;
  cc?: string;
  country?: string;
  region?: string;
  pv?: number;
  dur?: number;
  album?: string;
  thumb?: string;
  labels?: [string, number][];
  faces?: GalleryFace[];
  seen: number;
  dh?: string;
  sharp?: number;
}

export interface GalleryPerson {
  id: string;
  name: string;
  faces: number;
  cover?: { item: string; face: number } | null;
  ref?: boolean;
  baby?: boolean;
  refs?: { ek: string; emb: string }[];
}

export interface GallerySource {
  kind: 'folder';
  path: string;
  label: string;
}

export interface GalleryIndex {
  v: 1;
  source: GallerySource | null;
  items: GalleryItem[];
  people: GalleryPerson[];
  updated: number;
}

// What a reading run lists of a file before it is read.
export interface ListingEntry {
  id: string;
  path: string;
  name: string;
  size: number;
  mtime: number;
}

export interface DateRange {
  from?: number;
  to?: number;
}

// seen bits
export const SEEN_FACTS = 1;
export const SEEN_LABELS = 2;
export const SEEN_FACES = 4;
export const SEEN_PRINT = 8;
// read by the picture analyser with its model pack
export const SEEN_PACK = 16;

export function emptyIndex(): GalleryIndex {
  return { v: 1, source: null, items: [], people: [], updated: 0 };
}

// The local time zone's offset from UTC in ms at a moment (ahead of UTC is positive).
export function zoneOffset(ms: number): number {
  return -new Date(ms).getTimezoneOffset() * 60_000;
}

// A UTC moment as a local wall-clock moment written as UTC.
export function toWallClock(ms: number): number {
  return ms + zoneOffset(ms);
}

// "now" in the gallery's convention.
export function wallNow(): number {
  return toWallClock(Date.now());
}

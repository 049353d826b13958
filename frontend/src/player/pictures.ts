// The pictures the compositor asks for while previewing: three readers for the main recording,
// a pool of at most three per overlay video, and image elements for pictures.
import type { TimelineClip, TimelineTrack } from '../edit/model';
import type { MediaSource } from '../media/input';
import { clipWindow } from '../render/motion';
import type { ClipPicture } from '../render/scene';
import { itemSource, sourceKey, type PlaySource } from './address';
import { ElementReader } from './elements';
import { FrameFile, FrameReader } from './frames';
import type { PictureKind, Reader } from './reader';

const MAIN_READERS = 3;
const POOL_READERS = 3;
const CUE_AHEAD = 2;

const isWebKit = () => {
  const ua = typeof navigator === 'undefined' ? '' : navigator.userAgent;
  return /AppleWebKit/.test(ua) && !/Chrome\/|Chromium\//.test(ua);
};

// The picture reader this engine plays best (see bench/player.mjs): WebKit draws decoded
// frames far faster than video elements into a canvas; Chromium draws its elements well.
export function enginePictures(): PictureKind {
  return isWebKit() ? 'frames' : 'elements';
}

export interface PicturesOptions {
  kind: PictureKind;
  // The long side of decoded frames.
  long: number;
  // Decoded frames go into canvases kept in memory (WebKit draws into those much faster).
  memory?: boolean;
  now: () => number;
}

interface Attempt {
  source: PlaySource;
  kind: PictureKind;
}

interface Pool {
  key: string;
  address: string;
  attempts: Attempt[];
  readers: Reader[];
  file: FrameFile | null;
  loop: boolean;
}

interface Picture {
  img: HTMLImageElement;
  url: string;
  ready: boolean;
  revoke: boolean;
}

const isMainClip = (track: TimelineTrack, main: TimelineTrack | undefined, clip: TimelineClip) =>
  track === main && clip.kind === 'main' && (!clip.src || clip.src === 'main');

const frozenAt = (clip: TimelineClip) => (typeof clip.freezeAt === 'number' && Number.isFinite(clip.freezeAt) ? clip.freezeAt : null);

function attemptsFor(sources: PlaySource[], kind: PictureKind): Attempt[] {
  const other: PictureKind = kind === 'elements' ? 'frames' : 'elements';
  const out: Attempt[] = [];
  for (const source of sources) {
    for (const k of [kind, other]) {
      if (k === 'elements' && !source.url) continue;
      if (k === 'frames' && !source.path && !source.file && !source.url) continue;
      out.push({ source, kind: k });
    }
  }
  return out;
}

function mediaSourceOf(s: PlaySource): MediaSource {
  if (s.path) return { path: s.path };
  if (s.file) return { file: s.file };
  return { url: s.url };
}

export class Pictures {
  // The frame being drawn, its time, and whether the clock plays (and has moved past its start).
  frameNo = 0;
  drawT = NaN;
  playing = false;
  started = false;
  srcDur = 0;
  media: Record<string, unknown> = {};
  main: TimelineTrack | undefined;
  // The main recording's readers: a pool like an overlay's, without looping, with holds.
  private mainPool: Pool = { key: 'main', address: '', attempts: [], readers: [], file: null, loop: false };
  private mainClip: string | null = null;
  // The clip each main reader served before a seek made it forget.
  private forgot = new WeakMap<Reader, string>();
  private lastHold: ClipPicture | null = null;
  private pools = new Map<string, Pool>();
  private images = new Map<string, Picture>();
  private trackLast = new Map<string, { clip: string; pic: ClipPicture }>();

  constructor(private readonly opts: PicturesOptions) {}

  // ---- readers

  // A new reader of the pool's current attempt; when it fails, the pool's readers go and the
  // next attempt (the other reader kind, then the next source) takes over.
  private addReader(p: Pool): Reader | null {
    const a = p.attempts[0];
    if (!a) return null;
    const onError = () => {
      if (!p.readers.includes(r)) return;
      this.emptyPool(p);
      p.attempts.shift();
    };
    let r: Reader;
    if (a.kind === 'elements') r = new ElementReader(a.source.url, { loop: p.loop, holds: p === this.mainPool, onError, now: this.opts.now });
    else {
      p.file ??= new FrameFile(mediaSourceOf(a.source));
      r = new FrameReader(p.file, this.opts.long, this.opts.memory ?? isWebKit(), onError);
    }
    p.readers.push(r);
    return r;
  }

  // Each frame reader holds the shared file open; the last one to go closes it.
  private emptyPool(p: Pool): void {
    for (const r of p.readers) r.release();
    p.readers = [];
    p.file = null;
    if (p === this.mainPool) this.mainClip = null;
  }

  setMain(sources: PlaySource[]): void {
    this.emptyPool(this.mainPool);
    this.mainPool.attempts = attemptsFor(sources, this.opts.kind);
  }

  private get mainReaders(): Reader[] {
    return this.mainPool.readers;
  }

  // A main reader for a clip: the one serving it, else a new one, else the least recently used
  // one not used in this frame.
  private mainReaderFor(clipId: string, at: number): Reader | null {
    const have = this.mainReaders.find((r) => r.clip === clipId && !r.failed);
    if (have) return have;
    // After a seek the video element that served the clip takes it again: it is the one nearest
    // the new time (a scrub moves a little each frame), where another would seek from afar.
    // (Decoded-frame readers start a fresh decode for a far time either way.)
    let r: Reader | null = this.mainReaders.find((x) => x.kind === 'elements' && x.clip === null && !x.failed && this.forgot.get(x) === clipId) ?? null;
    if (!r && this.mainReaders.length < MAIN_READERS) r = this.addReader(this.mainPool);
    else if (!r) {
      for (const x of this.mainReaders) if (x.used < this.frameNo && (!r || x.used < r.used)) r = x;
    }
    if (!r) return null;
    this.forgot.delete(r);
    r.clip = clipId;
    r.cue(at);
    return r;
  }

  // Seeks forget which clip each main reader serves, so that they position again.
  forgetMain(): void {
    for (const r of this.mainReaders) {
      if (r.clip !== null) this.forgot.set(r, r.clip);
      r.clip = null;
    }
    this.mainClip = null;
  }

  private mainTime(clip: TimelineClip, t: number): { T: number; frozen: boolean } {
    let T = (clip.in ?? 0) + (t - clip.at);
    const f = frozenAt(clip);
    const frozen = f !== null && T >= f;
    if (frozen) T = f!;
    if (this.srcDur > 0) T = Math.min(T, this.srcDur);
    return { T: Math.max(0, T), frozen };
  }

  private mainPicture(clip: TimelineClip, track: TimelineTrack, t: number, now: boolean): ClipPicture | null {
    const { T, frozen } = this.mainTime(clip, t);
    let r: Reader | null | undefined = this.mainReaders.find((x) => x.clip === clip.id && !x.failed);
    if (!r && now) r = this.mainReaderFor(clip.id, T);
    if (!r) return this.lastHold;
    if (now) {
      r.used = this.frameNo;
      r.follow(T, this.started, frozen);
      if (this.playing && clip.id !== this.mainClip) {
        this.mainClip = clip.id;
        this.prepareNextMain(track, clip);
      }
      if (this.playing) this.prerollNextMain(track, clip, t);
    }
    const pic = r.picture(T, this.playing ? 2 : 0.15);
    if (pic) {
      this.lastHold = r.held(clip.id) ?? pic;
      return pic;
    }
    return r.held(clip.id) ?? this.lastHold;
  }

  // The next main clip's reader waits at the start of its window, so a cut finds its picture.
  private prepareNextMain(track: TimelineTrack, clip: TimelineClip): void {
    const i = track.clips.indexOf(clip);
    const next = track.clips[i + 1];
    if (!next || next.kind !== 'main' || this.mainReaders.some((r) => r.clip === next.id)) return;
    const [from] = clipWindow(track, i + 1, this.srcDur);
    this.mainReaderFor(next.id, Math.max(0, (next.in ?? 0) - (next.at - from)));
  }

  private prerollNextMain(track: TimelineTrack, clip: TimelineClip, t: number): void {
    const next = track.clips[track.clips.indexOf(clip) + 1];
    if (!next || next.kind !== 'main' || next.at <= t) return;
    const r = this.mainReaders.find((x) => x.clip === next.id && !x.failed);
    if (!r || next.at - t > r.preroll) return;
    r.used = this.frameNo;
    r.follow(Math.max(0, (next.in ?? 0) + (t - next.at)), this.started, false);
  }

  // ---- overlay videos

  private pool(key: string): Pool | null {
    const source = itemSource(this.media[key]);
    const address = sourceKey(source);
    let p = this.pools.get(key);
    if (p && p.address !== address) {
      // A preview copy became available (or the item moved): start again from it.
      this.releasePool(p);
      p = undefined;
    }
    if (!p) {
      if (!source) return null;
      p = { key, address, attempts: attemptsFor([source], this.opts.kind), readers: [], file: null, loop: true };
      this.pools.set(key, p);
    }
    return p;
  }

  private releasePool(p: Pool): void {
    this.emptyPool(p);
    this.pools.delete(p.key);
  }

  // The reader serving a clip, else a new one, else the least recently used one not used in
  // the previous frame; `share` takes the first one when none is free.
  private overlayReaderFor(p: Pool, clip: TimelineClip, share: boolean): Reader | null {
    const have = p.readers.find((r) => r.clip === clip.id && !r.failed);
    if (have) return have;
    let r: Reader | null = null;
    if (p.readers.length < POOL_READERS) r = this.addReader(p);
    else {
      for (const x of p.readers) if (x.used < this.frameNo - 1 && (!r || x.used < r.used)) r = x;
      if (!r && share) r = p.readers[0] ?? null;
    }
    if (!r) return null;
    if (r.clip !== clip.id) {
      r.clip = clip.id;
      r.cue(this.overlayTime(r, clip, clip.at).T);
    }
    return r;
  }

  private overlayTime(r: Reader, clip: TimelineClip, t: number): { T: number; frozen: boolean } {
    let T = (clip.in ?? 0) + (t - clip.at);
    const f = frozenAt(clip);
    const frozen = f !== null && T >= f;
    if (frozen) T = f!;
    const d = r.duration || Number((this.media[clip.src ?? ''] as { dur?: unknown } | undefined)?.dur) || 0;
    if (d > 0 && T >= d) T %= d;
    return { T: Math.max(0, T), frozen };
  }

  private cueClip(clip: TimelineClip): void {
    const p = clip.src ? this.pool(clip.src) : null;
    if (!p || p.readers.some((r) => r.clip === clip.id)) return;
    this.overlayReaderFor(p, clip, false);
  }

  private overlayPicture(clip: TimelineClip, track: TimelineTrack, t: number, now: boolean): ClipPicture | null {
    const last = this.trackLast.get(track.id);
    const lastPic = last?.clip === clip.id ? last.pic : null;
    const p = clip.src ? this.pool(clip.src) : null;
    if (!p) return null;
    let r: Reader | null | undefined = p.readers.find((x) => x.clip === clip.id && !x.failed);
    if (!r && now) r = this.overlayReaderFor(p, clip, true);
    if (!r) return lastPic;
    const { T, frozen } = this.overlayTime(r, clip, t);
    if (now) {
      r.clip = clip.id;
      r.used = this.frameNo;
      r.follow(T, this.started, frozen);
      if (last?.clip !== clip.id) {
        // The track moved to this clip: its next video waits at its in-point.
        const next = track.clips.find((c) => c.at > clip.at && c.kind === 'video');
        if (next) this.cueClip(next);
      }
    }
    const pic = r.picture(T, Infinity);
    if (pic) {
      if (now) this.trackLast.set(track.id, { clip: clip.id, pic });
      return pic;
    }
    return lastPic;
  }

  // Every frame: the next video starting within 2 s on each visible overlay track waits at its in-point.
  cueAhead(tracks: TimelineTrack[], t: number): void {
    for (let i = 1; i < tracks.length; i++) {
      const tr = tracks[i];
      if (tr.kind !== 'video' || tr.hidden) continue;
      const next = tr.clips.find((c) => c.at > t && c.at - t < CUE_AHEAD && c.kind === 'video');
      if (next) this.cueClip(next);
    }
  }

  // ---- pictures

  private image(key: string): ClipPicture | null {
    let e = this.images.get(key);
    if (!e) {
      const s = itemSource(this.media[key]);
      const url = s?.file ? URL.createObjectURL(s.file) : (s?.url ?? '');
      if (!url) return null;
      const img = new Image();
      img.crossOrigin = 'anonymous';
      img.decoding = 'async';
      const entry: Picture = { img, url, ready: false, revoke: !!s?.file };
      img.onload = () => (entry.ready = true);
      img.src = url;
      this.images.set(key, entry);
      e = entry;
    }
    return e.ready && e.img.naturalWidth > 0 ? { img: e.img, w: e.img.naturalWidth, h: e.img.naturalHeight } : null;
  }

  // ---- the compositor's `frame`

  frame(clip: TimelineClip, track: TimelineTrack, t: number): ClipPicture | null {
    // Only the frame being drawn moves readers; other times get what is held.
    const now = Math.abs(t - this.drawT) <= 0.02;
    if (isMainClip(track, this.main, clip)) return this.mainPicture(clip, track, t, now);
    if (clip.kind === 'image') return clip.src ? this.image(clip.src) : null;
    if (clip.kind === 'video' || clip.kind === 'main') return this.overlayPicture(clip, track, t, now);
    return null;
  }

  // Before a frame: overlay readers not used in the last one pause.
  pauseIdleOverlays(): void {
    for (const p of this.pools.values()) for (const r of p.readers) if (r.used < this.frameNo) r.pause();
  }

  // After a frame: main readers not used in it pause.
  pauseIdleMain(): void {
    for (const r of this.mainReaders) if (r.used < this.frameNo) r.pause();
  }

  pauseAll(): void {
    for (const r of this.mainReaders) r.pause();
    for (const p of this.pools.values()) for (const r of p.readers) r.pause();
  }

  // Media no longer in the scene lets go of its readers and pictures.
  keepOnly(keys: Set<string>): void {
    for (const p of [...this.pools.values()]) if (!keys.has(p.key)) this.releasePool(p);
    for (const [key, e] of [...this.images]) {
      if (keys.has(key)) continue;
      e.img.onload = null;
      e.img.removeAttribute('src');
      if (e.revoke) URL.revokeObjectURL(e.url);
      this.images.delete(key);
    }
  }

  // What is playing the main recording now (for tests and the benchmark).
  mainKind(): PictureKind | null {
    return this.mainPool.attempts[0]?.kind ?? null;
  }

  destroy(): void {
    this.emptyPool(this.mainPool);
    this.mainPool.attempts = [];
    this.keepOnly(new Set());
    this.trackLast.clear();
    this.lastHold = null;
  }
}

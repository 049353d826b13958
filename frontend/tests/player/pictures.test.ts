import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { TimelineClip, TimelineTrack } from '../../src/edit/model';
import { setTransport, type Transport } from '../../src/bridge/transport';
import { Pictures } from '../../src/player/pictures';

// Video elements as far as the player uses them: metadata at once, seeks recorded.
class FakeVideo {
  static made: FakeVideo[] = [];
  readyState = 4;
  currentTime = 0;
  seeking = false;
  paused = true;
  playbackRate = 1;
  videoWidth = 1280;
  videoHeight = 720;
  duration = 30;
  muted = false;
  playsInline = false;
  preload = '';
  crossOrigin = '';
  loop = false;
  seeks: number[] = [];
  plays = 0;
  onloadedmetadata: (() => void) | null = null;
  onerror: (() => void) | null = null;
  private attrs = new Map<string, string>();
  constructor() {
    FakeVideo.made.push(this);
    return new Proxy(this, {
      set(target, key, value) {
        if (key === 'currentTime') target.seeks.push(value);
        (target as unknown as Record<string | symbol, unknown>)[key] = value;
        return true;
      },
    });
  }
  set src(v: string) {
    this.attrs.set('src', v);
  }
  getAttribute(k: string) {
    return this.attrs.get(k) ?? null;
  }
  removeAttribute(k: string) {
    this.attrs.delete(k);
  }
  load() {}
  play() {
    this.paused = false;
    this.plays++;
    return Promise.resolve();
  }
  pause() {
    this.paused = true;
  }
}

beforeEach(() => {
  FakeVideo.made = [];
  (globalThis as Record<string, unknown>).document = {
    createElement: (tag: string) => (tag === 'video' ? new FakeVideo() : { width: 0, height: 0, getContext: () => ({ drawImage() {} }) }),
  };
  setTransport({ kind: 'serve', call: async () => null, subscribe() {}, fileUrl: (p: string) => '/media/' + encodeURIComponent(p) } as Transport);
});
afterEach(() => {
  delete (globalThis as Record<string, unknown>).document;
  setTransport(null);
});

const clip = (id: string, at: number, dur: number, more: Partial<TimelineClip> = {}): TimelineClip => ({ id, kind: 'main', src: 'main', in: at, at, dur, ...more });

function rig() {
  let now = 0;
  const pics = new Pictures({ kind: 'elements', long: 960, now: () => now });
  const main: TimelineTrack = { id: 'main', kind: 'video', name: 'Your video', clips: [clip('a', 0, 4), clip('b', 4, 4, { in: 10 }), clip('c', 8, 4, { in: 20 })] };
  pics.main = main;
  pics.srcDur = 60;
  pics.setMain([{ url: '/media/x', path: '/x.mp4' }]);
  // One display frame at t: what the player does around composeFrame.
  const draw = (t: number, tracks: TimelineTrack[] = [main]) => {
    now += 16;
    pics.drawT = t;
    pics.cueAhead(tracks, t);
    pics.pauseIdleOverlays();
    pics.frameNo++;
    const shown = [];
    for (const tr of tracks) {
      const c = tr.clips.find((x) => x.at <= t && t < x.at + x.dur);
      if (c) shown.push(pics.frame(c, tr, t));
    }
    pics.pauseIdleMain();
    return shown;
  };
  return { pics, main, draw, tick: (ms: number) => (now += ms) };
}

describe('picture readers', () => {
  it('a frame asked for another time answers what is held and never moves the playing video', () => {
    const { pics, main, draw } = rig();
    pics.playing = true;
    pics.started = true;
    draw(1);
    const el = FakeVideo.made[0];
    expect(el.seeks).toEqual([1]);
    el.currentTime = 1.02;
    el.seeks.length = 0;
    // The compositor's look at another time of the same clip (the speaker's top edge does so).
    const other = pics.frame(main.clips[0], main, 3.5);
    expect([other?.w, other?.h]).toEqual([540, 304]);
    expect(el.seeks).toEqual([]);
    expect(el.playbackRate).toBe(1);
  });

  it('readies the next clip at its in-point and keeps at most three main readers', () => {
    const { pics, draw } = rig();
    pics.playing = true;
    pics.started = true;
    for (let t = 0; t < 12; t += 0.5) draw(t);
    expect(FakeVideo.made.length).toBe(3);
    // Clip b's reader waited at 10 before its cut, clip c's at 20.
    expect(FakeVideo.made[1].seeks[0]).toBe(10);
    expect(FakeVideo.made[2].seeks[0]).toBe(20);
  });

  it('a seek makes the main readers position again', () => {
    const { pics, draw } = rig();
    draw(2);
    draw(2.5);
    expect(FakeVideo.made.map((v) => v.seeks)).toEqual([[2, 2.5]]);
    pics.forgetMain();
    draw(3.5);
    // the element that served the clip takes it again and moves, rather than a second one
    // seeking from afar
    expect(FakeVideo.made.length).toBe(1);
    expect(FakeVideo.made[0].seeks.at(-1)).toBe(3.5);
  });

  it('an overlay starts at its in-point, loops by its duration, and shares three readers per media', () => {
    const { pics, main, draw } = rig();
    pics.media = { b: { kind: 'video', path: '/b.mp4', dur: 2 } };
    const tracks: TimelineTrack[] = [main];
    for (let i = 0; i < 4; i++) tracks.push({ id: 'v' + i, kind: 'video', name: '', clips: [{ id: 'o' + i, kind: 'video', src: 'b', at: 1, dur: 6, in: 0.5 }] });
    draw(1, tracks);
    const overlays = FakeVideo.made.slice(1);
    expect(overlays.length).toBe(3);
    expect(overlays[0].loop).toBe(true);
    expect(overlays[0].seeks[0]).toBeCloseTo(0.5, 9);
    overlays[0].duration = 2;
    overlays[0].currentTime = 0.5;
    overlays[0].seeks.length = 0;
    draw(3, tracks);
    // 0.5 + 2 = 2.5 s into a 2 s video: 0.5 again.
    expect(overlays[0].seeks.at(-1) ?? overlays[0].currentTime).toBeCloseTo(0.5, 9);
  });

  it('lets go of the readers and pictures of media that left the scene', () => {
    const { pics, main, draw } = rig();
    pics.media = { b: { kind: 'video', path: '/b.mp4' } };
    const broll: TimelineTrack = { id: 'broll', kind: 'video', name: '', clips: [{ id: 'o', kind: 'video', src: 'b', at: 0, dur: 4, in: 0 }] };
    draw(1, [main, broll]);
    const el = FakeVideo.made[1];
    expect(el.getAttribute('src')).toBe('/media/' + encodeURIComponent('/b.mp4'));
    pics.keepOnly(new Set());
    expect(el.getAttribute('src')).toBeNull();
    expect(FakeVideo.made[0].getAttribute('src')).not.toBeNull();
  });
});

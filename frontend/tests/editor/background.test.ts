import { describe, expect, it } from 'vitest';
import type { ProjectRecord } from '../../src/edit/model';
import { forgetHeardVoices, startBackground } from '../../src/editor/background';
import { createEditorStore } from '../../src/editor/store';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

const settle = () => new Promise((r) => setTimeout(r, 5));

function open(media: Record<string, unknown> = {}) {
  const p = { id: 'p', name: 'x', src: { path: '/v.mp4' }, info: { width: 100, height: 100, duration: 5, fps: 30 }, faces: null, tl: timelineOf([mainClip('m', 0, 5)]), media } as unknown as ProjectRecord;
  return createEditorStore(p, { onChange: () => {} });
}

describe('background work on opening', () => {
  it('stores face tracks and proxies one at a time, without undo steps; a failed proxy is not retried', async () => {
    const store = open({ a: { type: 'video', path: '/a.mp4' }, b: { type: 'video', path: '/b.mp4' }, c: { type: 'image', path: '/c.png' } });
    const asked: string[] = [];
    startBackground(store, {
      desktop: true,
      faces: async () => ({ step: 1 }) as never,
      proxy: async (s) => {
        asked.push(s.path!);
        if (s.path === '/a.mp4') throw new Error('no encoder');
        return { playUrl: '/media/b-proxy.mp4' };
      },
    });
    await settle();
    expect(asked).toEqual(['/a.mp4', '/b.mp4']);
    const p = store.project();
    expect(p.faces).toEqual({ step: 1 });
    expect((p.media as Record<string, { playUrl?: string }>).b.playUrl).toBe('/media/b-proxy.mp4');
    expect((p.media as Record<string, { playUrl?: string }>).a.playUrl).toBeUndefined();
    expect(store.canUndo()).toBe(false);
  });

  it('a result that arrives after leaving is dropped', async () => {
    const store = open();
    let done: (v: unknown) => void = () => {};
    const stop = startBackground(store, { desktop: true, faces: () => new Promise((r) => (done = r)) as never, proxy: async () => null });
    stop();
    done({ step: 1 });
    await settle();
    expect(store.project().faces).toBeNull();
  });

  it('hears each voice layer once a session: repeats, sound effects, muted lanes and a second opening ask nothing more', async () => {
    forgetHeardVoices();
    const ref = (id: string) => ({ id, channels: 1, frames: 48000 * 3 });
    const withVoices = () => {
      const store = open();
      const p = store.project();
      const tl = structuredClone(p.tl);
      tl.tracks.push(
        { id: 'voice', kind: 'audio', name: 'Voiceover', role: 'voice', clips: [{ id: 'v1', kind: 'audio', src: 'voice:a', at: 0, dur: 2 }, { id: 'v2', kind: 'audio', src: 'voice:a', at: 3, dur: 1 }, { id: 'v3', kind: 'audio', src: 'sfx:pop', at: 1, dur: 1 }, { id: 'v4', kind: 'audio', src: 'voice:bad', at: 2, dur: 1 }] },
        { id: 'v-off', kind: 'audio', name: 'Quiet', role: 'voice', muted: true, clips: [{ id: 'q1', kind: 'audio', src: 'voice:muted', at: 0, dur: 1 }] },
      );
      store.set({ ...p, tl, layers: { 'voice:a': ref('a'), 'voice:bad': ref('b'), 'voice:muted': ref('m'), 'sfx:pop': ref('s') } }, { step: false });
      return store;
    };
    const asked: string[] = [];
    const deps = {
      desktop: false,
      faces: async () => null,
      proxy: async () => null,
      transcribe: async (r: { id: string }, d: number) => {
        asked.push(r.id + '@' + d);
        if (r.id === 'b') throw new Error('speech service down');
        return transcript(words('hello there'));
      },
    };
    const first = withVoices();
    startBackground(first, deps);
    await settle();
    expect(asked).toEqual(['a@3', 'b@3']);
    const voices = first.project().voices as Record<string, { words: unknown[] }>;
    expect(voices['voice:a'].words).toHaveLength(2);
    expect(voices['voice:bad']).toBeUndefined();
    expect(first.canUndo()).toBe(false);
    // Any later change and a fresh opening leave the failed layer alone.
    first.set((p) => ({ ...p, name: 'y' }));
    startBackground(withVoices(), deps);
    await settle();
    expect(asked).toEqual(['a@3', 'b@3']);
  });
});

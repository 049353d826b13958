import { describe, expect, it } from 'vitest';
import type { ProjectRecord } from '../../src/edit/model';
import { startBackground } from '../../src/editor/background';
import { createEditorStore } from '../../src/editor/store';
import { mainClip, timelineOf } from '../edit/helpers';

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
});

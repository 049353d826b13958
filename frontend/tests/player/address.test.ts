import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { encodePath, setTransport, type Transport } from '../../src/bridge/transport';
import { liveAddress, pathOfAddress, recordingSources } from '../../src/player/address';

const path = '/home/ana/Videos/Café clip #2 100%.mp4';
const base = 'http://127.0.0.1:40001/abcdef0123/';

// This run's endpoint: a desktop window on port 40001.
beforeEach(() => setTransport({ kind: 'desktop', call: async () => null, subscribe() {}, fileUrl: (p) => base + encodePath(p) } as Transport));
afterEach(() => setTransport(null));

describe('play-time addresses', () => {
  it('reads the path out of every address form of ours and nothing out of others', () => {
    const cases: [string, string | null][] = [
      ['http://127.0.0.1:39999/0badc0de/' + encodePath(path), path],
      ['/media/' + encodeURIComponent(path), path],
      ['http://127.0.0.1:8123/media/' + encodeURIComponent(path), path],
      ['localfile://localhost/' + encodePath(path), path],
      ['https://stock.invalid/files/1.mp4', null],
      ['blob:app://localhost/1234', null],
      ['/media/relative.mp4', null],
      ['http://127.0.0.1:1/zz/x.mp4', null],
      ['/media/%E0%A4', null],
    ];
    for (const [url, want] of cases) expect(pathOfAddress(url), url).toBe(want);
  });

  it('re-bases an earlier run address onto this run and keeps foreign ones', () => {
    const stale = 'http://127.0.0.1:39999/0badc0de/' + encodePath(path);
    expect(liveAddress(stale)).toBe(base + encodePath(path));
    expect(liveAddress('https://stock.invalid/a.jpg')).toBe('https://stock.invalid/a.jpg');
  });

  it('plays the preview copy first, then the recording (its converted copy when there is one), without repeats', () => {
    const proxy = '/cache/preview/clip-12.0-1280x720.mp4';
    const s = recordingSources({
      path,
      converted: '/cache/converted/clip.mp4',
      url: 'http://127.0.0.1:39999/0badc0de/' + encodePath(path),
      playUrl: 'http://127.0.0.1:39999/0badc0de/' + encodePath(proxy),
    });
    expect(s.map((x) => [x.path, x.url])).toEqual([
      [proxy, base + encodePath(proxy)],
      ['/cache/converted/clip.mp4', base + encodePath('/cache/converted/clip.mp4')],
      [path, base + encodePath(path)],
    ]);
    expect(recordingSources({ url: 'https://cdn.invalid/v.mp4' })).toEqual([{ url: 'https://cdn.invalid/v.mp4' }]);
    expect(recordingSources(null)).toEqual([]);
  });
});

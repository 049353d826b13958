import { describe, expect, it } from 'vitest';
import { licenceNote } from '../../src/export/licences';
import { rightsMessage, savedMedia } from '../../src/export/save';
import { rightsProblems } from '../../src/export/licences';
import { mainClip } from '../edit/helpers';
import { project } from './fixture';

const credit = (key: string) => (key === 'lib:song.mp3' ? 'Song by Ann (CC0, OpenGameArt)' : null);

describe('save-time rights and the licence note', () => {
  const p = project([mainClip('a', 0, 5)], {
    media: {
      'stock:https://x/1.mp4': { key: 'stock:https://x/1.mp4', name: 'street', type: 'video', credit: 'Video by Bo Li on Pexels' },
      'lib:song.mp3': { key: 'lib:song.mp3', name: 'Song', type: 'audio' },
    },
  });
  p.tl.tracks[1].clips = [{ id: 'b', kind: 'video', src: 'stock:https://x/1.mp4', at: 1, dur: 2 }, { id: 'b2', kind: 'video', src: 'stock:https://x/1.mp4', at: 3, dur: 1 }];
  p.tl.tracks[3].clips = [{ id: 'm', kind: 'audio', src: 'lib:song.mp3', at: 0, dur: 5 }, { id: 'u', kind: 'audio', src: 'dl:/tmp/x.mp3', at: 0, dur: 1 }];

  it('refuses unknown media and free-stock people in a commercial style', () => {
    const { items, exempt } = savedMedia(p);
    expect(items.map((i) => i.key)).toEqual(['stock:https://x/1.mp4', 'stock:https://x/1.mp4', 'lib:song.mp3', 'dl:/tmp/x.mp3']);
    expect(rightsMessage(rightsProblems(items, 'talk', credit, exempt))).toBe(
      'Not saved: x.mp3: we do not know where it came from or its licence. Replace it, or add it again from your own files.',
    );
    expect(rightsMessage(rightsProblems(items, 'promo', credit, exempt))).toMatch(/^Not saved: street: it may show real people.* \(and 2 more\)$/);
  });

  it('lists each item once with its source and terms', () => {
    const { items } = savedMedia(p);
    const note = licenceNote('My talk', items.slice(0, 3), credit, new Date('2026-12-19T01:00:00Z')).split('\n');
    expect(note.slice(0, 3)).toEqual(['Licences for "My talk"', 'Made with Snipora on 2026-12-19.', '']);
    expect(note.filter((l) => l.startsWith('- '))).toEqual(['- street (video)', '- Song (audio)']);
    expect(note).toContain('  Source: pexels, by Bo Li');
    expect(note.at(-1)).toBe('Graphics, captions and animations were drawn by Snipora inside this video.');
  });
});

import { describe, expect, it } from 'vitest';
import { descriptionText, keptBy } from '../../src/editor-panels/post';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

describe('post text', () => {
  // three sentences at 0, 70 and 200 s of the recording; the cut drops 10..60 s
  const t = transcript(words('Intro@0-2 here.@2.1-3 Beans@70-71 first.@71.1-72 Brewing@200-201 now.@201.1-202'));
  const tl = timelineOf([mainClip('a', 0, 10), mainClip('b', 10, 150, { in: 60 }), mainClip('c', 160, 50, { in: 210 })]);

  it('puts each chapter at the start of the main clip that holds its first sentence', () => {
    const d = { description: 'How I brew.', chapters: [{ id: 0, title: 'Start' }, { id: 1, title: 'Beans' }, { id: 2, title: 'Brew' }], hashtags: ['#coffee', '#brew'] };
    // sentence 2 is at 200 s, inside clip b (60..210), which starts at 0:10
    expect(descriptionText(d, tl, t)).toBe('How I brew.\n\n0:00 Start\n0:10 Beans\n0:10 Brew\n\n#coffee #brew');
  });

  it('gives 0:00 to a chapter the cut dropped, titles only without words, and leaves out empty parts', () => {
    const cut = timelineOf([mainClip('b', 0, 150, { in: 60 })]);
    expect(descriptionText({ description: 'D', chapters: [{ id: 0, title: 'Gone' }] }, cut, t)).toBe('D\n\n0:00 Gone');
    expect(descriptionText({ description: 'D', chapters: [{ id: 1, title: 'Beans' }] }, tl, null)).toBe('D\n\nBeans');
    expect(descriptionText({ description: 'D', chapters: [], hashtags: [] }, tl, t)).toBe('D');
  });

  it('judges only the sentences the edit keeps', () => {
    const keep = keptBy({ drop: [1, 'x'] });
    expect([0, 1, 2].map(keep)).toEqual([true, false, true]);
    expect(keptBy(null)(1)).toBe(true);
  });
});

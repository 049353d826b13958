import { describe, expect, it } from 'vitest';
import type { ProjectRecord } from '../../src/edit/model';
import { carryOver } from '../../src/editor/rebuild';
import { createEditorStore } from '../../src/editor/store';
import { fixWord } from '../../src/editor-panels/CaptionsPanel';
import { mixLine, nextWhere } from '../../src/editor-panels/MixControl';
import { moodsOf, musicInUse, ownInOrder, withMusicVolume } from '../../src/editor-panels/music';
import { matchedOptions } from '../../src/editor-panels/reference';
import { applyIfCurrent } from '../../src/editor-panels/results';
import { addTextAt, screenTexts, setText } from '../../src/editor-panels/TextPanel';
import type { MusicTrack } from '../../src/make/music';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

function storeOf() {
  const tl = timelineOf([mainClip('m1', 0, 10)]);
  const project = { id: 'p1', name: 'One', tl, media: {}, opts: {} } as unknown as ProjectRecord;
  let clock = 0;
  const store = createEditorStore(project, { onChange: () => {}, now: () => (clock += 1000) });
  return store;
}

describe('long results', () => {
  it('go in as one undo step only onto the timeline they were made from', () => {
    const store = storeOf();
    const from = store.project().tl;
    const made = { ...store.project(), tl: addTextAt(from, 1) };
    // the user added text while the work ran: the old result is left out
    store.setTimeline(addTextAt(from, 5));
    const mine = store.project();
    expect(applyIfCurrent(store, 'p1', from, made)).toBe(false);
    expect(store.project()).toBe(mine);
    // made from the current timeline it goes in, and undo takes it back
    const now = store.project().tl;
    expect(applyIfCurrent(store, 'p1', now, { ...store.project(), tl: addTextAt(now, 7) })).toBe(true);
    expect(screenTexts(store.project().tl)).toHaveLength(2);
    store.undo();
    expect(store.project().tl).toBe(now);
    expect(applyIfCurrent(store, 'other', store.project().tl, made)).toBe(false);
  });
});

describe('panel helpers', () => {
  it('writes the mix as the control shows it and cycles where pictures go', () => {
    expect(mixLine({ talk: 1, anim: 0, where: 'spread' }, 1)).toBe('All talking');
    expect(mixLine({ talk: 0.65, anim: 0.5, where: 'spread' }, 2)).toBe('65% you · 35% pictures, 2 cameras');
    expect(mixLine({ talk: 1, anim: 0, where: 'spread' }, 3)).toBe('All talking, 3 cameras');
    expect([nextWhere('spread'), nextWhere('opening'), nextWhere('explain')]).toEqual(['opening', 'explain', 'spread']);
  });

  it('keeps a word as it was when its field is emptied', () => {
    const t = transcript(words('helo world'));
    expect(fixWord(t, 0, '  hello ').words[0].w).toBe('hello');
    expect(fixWord(t, 0, '   ')).toBe(t);
    expect(fixWord(t, 9, 'x')).toBe(t);
    expect(t.words[0].w).toBe('helo');
  });

  it('marks edited text as the user’s, so a style change keeps it', () => {
    const tl = timelineOf([mainClip('m1', 0, 10)], { text: [{ id: 'h', kind: 'text', tkind: 'hook', text: 'Old', at: 0, dur: 2, auto: true }] });
    tl.tracks.push({ id: 'gfx', kind: 'text', name: 'Graphics', clips: [{ id: 'g', kind: 'gfx', at: 1, dur: 2, gfx: { kind: 'type' } }] });
    expect(screenTexts(tl).map((x) => x.clip.id)).toEqual(['h']);
    const edited = setText(tl, 'text', 'h', 'New title');
    const fresh = carryOver(edited, timelineOf([mainClip('n', 0, 8, { auto: true })]));
    expect(fresh.tracks.find((t) => t.id === 'text')!.clips.map((c) => c.text)).toEqual(['New title']);
    expect(addTextAt(tl, 4).tracks[2].clips.at(-1)).toMatchObject({ kind: 'text', tkind: 'free', text: 'Your text', at: 4, dur: 3 });
  });

  it('orders own music by recent use, sets the volume of automatic music only, and names moods once', () => {
    const t = (key: string, mood = ''): MusicTrack => ({ key, name: key, url: '', mood, genre: '', tags: [], credit: '' });
    expect(ownInOrder([t('a'), t('b'), t('c')], ['c', 'x', 'a']).map((x) => x.key)).toEqual(['c', 'a', 'b']);
    expect(moodsOf([t('1', 'chill'), t('2', 'upbeat'), t('3', 'chill'), t('4')])).toEqual(['chill', 'upbeat']);
    const tl = timelineOf([mainClip('m1', 0, 10)], { music: [{ id: 'auto', kind: 'audio', src: 'lib:a.mp3', at: 0, dur: 10, vol: 0.35, auto: true }, { id: 'mine', kind: 'audio', src: 'own:b', at: 2, dur: 3, vol: 1 }] });
    const out = withMusicVolume(tl, 0.8);
    expect(out.tracks[3].clips.map((c) => c.vol)).toEqual([0.8, 1]);
    expect(tl.tracks[3].clips[0].vol).toBe(0.35);
    expect(musicInUse(tl)).toBe('lib:a.mp3');
  });

  it('takes a reference match as option changes, without its notes', () => {
    expect(matchedOptions({ caption: 'bold', pace: 'natural', look: 'warm' }, { notes: 'Fast cuts.', caption: 'clean', pace: 'tight' })).toEqual({ caption: 'clean', pace: 'tight', look: 'warm' });
  });
});

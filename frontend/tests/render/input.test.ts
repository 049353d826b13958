// The scene and the mixer the preview and the saved video are both made from.
import { describe, expect, it } from 'vitest';
import { layoutCaptions } from '../../src/edit/captions';
import type { ProjectRecord, Transcript } from '../../src/edit/model';
import { ClipEdit } from '../../src/edit/ops';
import { createEditorStore } from '../../src/editor/store';
import { mixerInputs, renderInput, sameMixerInputs } from '../../src/render/input';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

const ref = (id: string) => ({ id, channels: 1, frames: 48000 * 20 });

function project(): ProjectRecord {
  const tl = timelineOf([mainClip('m1', 0, 4), mainClip('m2', 4, 6, { in: 5 })], { broll: [{ id: 'b1', kind: 'video', src: 'pool:x', at: 1, dur: 2 }] });
  return {
    id: 'p1',
    name: 'Inputs',
    tl,
    transcript: transcript(words('one two three four five six seven eight nine ten eleven twelve', 0.1, 0.8, 0.5)),
    opts: { caption: 'bold', format: 'reel', style: 'talking' },
    sound: { raw: ref('raw'), clean: ref('clean'), env: null },
    layers: {},
    media: {},
  } as unknown as ProjectRecord;
}

describe('render inputs', () => {
  it.each<[string, number, boolean]>([
    ['a main clip', 0, true],
    ['a voice-over', 4, true],
    ['B-roll, which the mixer does not play', 1, false],
  ])('a live slider move on %s keeps the mixer and the caption lines; letting go makes a new one: %s', (_, lane, remix) => {
    const p = project();
    p.tl.tracks.push({ id: 'vo', kind: 'audio', name: 'Voice', role: 'voice', clips: [{ id: 'v1', kind: 'audio', src: 'voice:v', at: 7, dur: 2 }] });
    const store = createEditorStore(p, { onChange: () => undefined });
    const start = store.project();
    const inputs = mixerInputs(start);
    const lines = renderInput(start, {}).scene.phrases;
    const edit = new ClipEdit(start.tl.tracks[lane].clips[0], start.tl.tracks[lane].id);
    store.live(edit);
    for (const v of [0.5, 0.7, 1.4]) {
      edit.set({ vol: v });
      edit.fx({ scale: v });
      store.touch();
      const now = store.project();
      expect(now).not.toBe(start);
      expect(sameMixerInputs(mixerInputs(now), inputs)).toBe(true);
      expect(renderInput(now, {}).scene.phrases).toBe(lines);
    }
    store.commitLive();
    expect(sameMixerInputs(mixerInputs(store.project()), inputs)).toBe(!remix);
  });

  it('moving B-roll keeps the mixer; moving a main clip or muting the main lane does not', () => {
    const p = project();
    const moved = (f: (tl: ProjectRecord['tl']) => void) => {
      const tl = structuredClone(p.tl);
      f(tl);
      return mixerInputs({ ...p, tl });
    };
    const inputs = mixerInputs(p);
    expect(sameMixerInputs(moved((tl) => (tl.tracks[1].clips[0].at = 3)), inputs)).toBe(true);
    expect(sameMixerInputs(moved((tl) => (tl.tracks[0].clips[1].in = 6)), inputs)).toBe(false);
    expect(sameMixerInputs(moved((tl) => (tl.tracks[0].muted = true)), inputs)).toBe(false);
  });

  it.each<[string, (p: ProjectRecord) => ProjectRecord, boolean]>([
    ['the caption look', (p) => ({ ...p, opts: { ...p.opts, caption: 'karaoke' } }), false],
    ['the name', (p) => ({ ...p, name: 'Other' }), false],
    ['the cleaned voice turned on', (p) => ({ ...p, opts: { ...p.opts, voiceFix: true } }), true],
    ['the sound layers', (p) => ({ ...p, layers: { 'voice:a': ref('a') } }), true],
    ['the transcript', (p) => ({ ...p, transcript: { ...p.transcript! } }), true],
  ])('a change of %s makes a new mixer: %s', (_, change, remix) => {
    const p = project();
    expect(sameMixerInputs(mixerInputs(change(p)), mixerInputs(p))).toBe(!remix);
  });

  it('lays the captions out again exactly when what they come from changed, also in place', () => {
    const p = project();
    const at32 = { captionLimit: () => 32 };
    const first = renderInput(p, at32).scene.phrases;
    expect(first).toEqual(layoutCaptions(p.tl, p.transcript, null, 32));
    // a live trim of a main clip changes it in place
    const edit = new ClipEdit(p.tl.tracks[0].clips[0], 'main');
    edit.set({ dur: 2.5 });
    const trimmed = renderInput({ ...p, tl: { ...p.tl } }, at32).scene.phrases;
    expect(trimmed).not.toBe(first);
    expect(trimmed).toEqual(layoutCaptions(p.tl, p.transcript, null, 32));
    // other caption lengths and a voice-over's words
    const voices: Record<string, Transcript> = { 'voice:v': transcript(words('hello out there', 0, 0.5, 0.4)) };
    const voiced = { ...p, tl: structuredClone(p.tl) };
    voiced.tl.tracks.push({ id: 'vo', kind: 'audio', name: 'Voice', role: 'voice', clips: [{ id: 'v1', kind: 'audio', src: 'voice:v', at: 7, dur: 2 }] });
    const got = renderInput(voiced, { captionLimit: () => 12, voiceTranscripts: () => voices }).scene.phrases;
    expect(got).toEqual(layoutCaptions(voiced.tl, voiced.transcript, null, 12, voices));
    expect(got.some((l) => l.words.some((w) => (w as { v?: string }).v === 'voice:v'))).toBe(true);
  });
});

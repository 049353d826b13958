// Voiceovers listened to in the background: which sources, once each, and where their words go.
import { describe, expect, it } from 'vitest';
import { defaultSettings } from '../../src/bridge';
import { clearListeningFailures, listening, listeningStatus, listenTo, type ProjectPatch } from '../../src/chat/listening';
import type { ProjectRecord, Transcript } from '../../src/edit/model';
import { mainClip, timelineOf, transcript, words } from '../edit/helpers';

const openai = { ...defaultSettings(), keys: { openai: 'sk' } };
const ref = (id: string, frames = 48000) => ({ id, channels: 1, frames });

function project(): ProjectRecord {
  const tl = timelineOf([mainClip('a', 0, 10)]);
  tl.tracks.push({
    id: 'voice',
    kind: 'audio',
    name: 'Voiceover',
    role: 'voice',
    clips: [
      { id: 'v1', kind: 'audio', src: 'vo:one', at: 0, dur: 1 },
      { id: 'v2', kind: 'audio', src: 'vo:one', at: 2, dur: 1 },
      { id: 'v3', kind: 'audio', src: 'vo:bad', at: 4, dur: 1 },
      { id: 'v4', kind: 'audio', src: 'sfx:whoosh', at: 5, dur: 1 },
      { id: 'v5', kind: 'audio', src: 'vo:empty', at: 6, dur: 1 },
      { id: 'v6', kind: 'audio', src: 'vo:done', at: 7, dur: 1 },
    ],
  });
  return {
    id: 'p',
    tl,
    transcript: null,
    voices: { 'vo:done': transcript(words('old words')) },
    layers: { 'vo:one': { ref: ref('s1', 96000) }, 'vo:bad': { ref: ref('s2') }, 'sfx:whoosh': { ref: ref('s3') }, 'vo:empty': { ref: ref('s4', 0) }, 'vo:done': { ref: ref('s5') } },
  } as unknown as ProjectRecord;
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('voiceover listening', () => {
  it('listens to each source once, keeps failures until cleared and merges words into the current record', async () => {
    const asked: [string, number][] = [];
    const heard = transcript(words('hello there'));
    const transcribe = async (s: { ref: { id: string }; duration: number }) => {
      asked.push([s.ref.id, s.duration]);
      if (s.ref.id === 's2') throw new Error('The speech service did not answer.');
      return heard;
    };
    const patches: ProjectPatch[] = [];
    const p = project();
    listenTo(p, openai, (patch) => patches.push(patch), transcribe as never);
    expect(listeningStatus()).toBe('listening');
    listenTo(p, openai, (patch) => patches.push(patch), transcribe as never);
    await settle();
    expect(asked).toEqual([['s1', 2], ['s2', 1]]);
    expect(listeningStatus()).toBe('failed');
    expect(listening.value.failed.get('vo:bad')).toBe('The speech service did not answer.');
    // the record changed meanwhile: the words join it as it now stands
    const later = { ...p, voices: { ...(p.voices as object), 'vo:new': heard } } as ProjectRecord;
    expect(Object.keys(patches[0](later).voices as Record<string, Transcript>).sort()).toEqual(['vo:done', 'vo:new', 'vo:one']);
    listenTo({ ...p, voices: patches[0](p).voices } as ProjectRecord, openai, (patch) => patches.push(patch), transcribe as never);
    await settle();
    expect(asked).toHaveLength(2);
    clearListeningFailures();
    listenTo({ ...p, voices: patches[0](p).voices } as ProjectRecord, openai, () => undefined, transcribe as never);
    await settle();
    expect(asked.map((a) => a[0])).toEqual(['s1', 's2', 's2']);
    listenTo(p, defaultSettings(), () => undefined, transcribe as never);
    expect(asked).toHaveLength(3);
    clearListeningFailures();
  });
});

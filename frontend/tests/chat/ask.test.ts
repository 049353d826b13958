// One ask from the bar: the project it answers, its reply and the run it is counted under.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { currentRunMeta, defaultSettings, setRunMeta, type SettingsRecord } from '../../src/bridge';
import { setTransport } from '../../src/bridge/transport';
import { askForChange, playheadNote } from '../../src/chat/ask';
import { resetLessons } from '../../src/edit/lessons';
import type { ProjectRecord } from '../../src/edit/model';
import { presetOptions } from '../../src/edit/options';
import { installFakeCore } from '../media/fakecore';
import { mainClip, timelineOf } from '../edit/helpers';

const openai: SettingsRecord = { ...defaultSettings(), keys: { openai: 'sk' } };
const op = (o: Record<string, unknown>) => ({ clip: -1, to: -1, at: 0, dur: 0, text: '', value: 0, ...o });

function project(): ProjectRecord {
  return {
    id: 'p1',
    name: 'Talk',
    created: 0,
    updated: 0,
    src: { name: 'talk.mp4', path: '/v/talk.mp4' },
    info: { width: 1080, height: 1920, duration: 20, hasAudio: true, fps: 30 },
    opts: presetOptions('clean', 'reel'),
    sound: { raw: null, clean: null, env: null },
    transcript: null,
    ai: null,
    tl: timelineOf([mainClip('a', 0, 10), mainClip('b', 10, 10)]),
    media: {},
    layers: {},
    notes: [],
    faces: null,
  } as ProjectRecord;
}

let answer: unknown;
let users: string[];
beforeEach(() => {
  resetLessons();
  users = [];
  const core = installFakeCore();
  core.handlers.store_get = () => null;
  core.handlers.store_put = () => null;
  core.handlers.ai_chat = (a) => {
    users.push(String(a!.user));
    if (answer instanceof Error) throw answer;
    return JSON.stringify(answer);
  };
});
afterEach(() => setTransport(null));

describe('asking from the bar', () => {
  it('changes the project, replies with what was said and restores the run it found', async () => {
    const outer = { project: 'x', run: 'r-1', purpose: 'make' as const, minutes: 1, level: 'fast' as const };
    setRunMeta(outer);
    answer = { ops: [op({ op: 'zoom', clip: 1, value: 1.2 }), op({ op: 'set', text: 'speed=2' }), op({ op: 'say', text: 'Punched in.' })] };
    const p = project();
    const r = await askForChange(p, 'Zoom in here', openai, 65.25);
    expect(r.reply).toBe('Punched in. (Skipped: set.) Not right? Tap undo at the top.');
    expect(r.project!.tl.tracks[0].clips[1].zoom).toBe(1.2);
    expect(p.tl.tracks[0].clips[1].zoom).toBeUndefined();
    expect(users[0]).toContain('The person asks: Zoom in here\n(The playhead is at 1:05, 65.3 s, if they say "here" or "this point".)');
    expect(currentRunMeta()).toBe(outer);
    setRunMeta(null);
  });

  it.each<[string, unknown, SettingsRecord, string]>([
    ['all operations failing', { ops: [op({ op: 'cut', at: 50, dur: 2 })] }, openai, 'Nothing changed. (Skipped: cut.)'],
    ['only words', { ops: [op({ op: 'say', text: 'Which part?' })] }, openai, 'Which part?'],
    ['a failed request', new Error('down'), openai, 'That did not work. Try saying it another way.'],
    ['no provider', null, defaultSettings(), 'Turn on AI in Profile to change the edit by asking.'],
  ])('%s leaves the project alone', async (_, a, settings, reply) => {
    answer = a;
    const r = await askForChange(project(), 'Cut the end', settings, 0);
    expect(r).toEqual({ project: null, reply });
    expect(currentRunMeta()).toBeNull();
  });

  it('writes the playhead in minutes and seconds', () => expect(playheadNote(5)).toBe('(The playhead is at 0:05, 5.0 s, if they say "here" or "this point".)'));
});

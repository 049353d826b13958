import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { emptyTimeline, type ProjectRecord } from '../../src/edit/model';
import {
  copyProject,
  decodeEnvelope,
  deleteProject,
  encodeEnvelope,
  flushSave,
  fromDocument,
  listProjects,
  loadProject,
  logProblem,
  onSaveState,
  renameProject,
  saveProject,
  scheduleSave,
  toDocument,
} from '../../src/store';
import { fakeStore } from './fakestore';

function project(id: string, over: Partial<ProjectRecord> = {}): ProjectRecord {
  return {
    id,
    name: 'Project ' + id,
    created: 1000,
    updated: 1000,
    src: { name: 'talk.mp4', path: '/v/talk.mp4', url: 'u', extra: 'dropped' },
    info: { width: 1080, height: 1920, duration: 12, hasAudio: true, fps: 30 },
    opts: { format: 'reel', style: 'talking' },
    sound: { raw: { id: 'snd-' + id, channels: 1, frames: 48000 }, clean: null, env: null },
    transcript: null,
    ai: null,
    tl: { ...emptyTimeline(), duration: 12 },
    media: {},
    layers: {},
    notes: [],
    faces: null,
    ...over,
  };
}

let core: ReturnType<typeof fakeStore>;
beforeEach(() => {
  core = fakeStore();
});

describe('stored form', () => {
  test('envelope bytes: limited to -127..0, read back as floats', () => {
    const text = encodeEnvelope([-200, 3, -12.4, 0, -127])!;
    expect([...atob(text)].map((c) => c.charCodeAt(0))).toEqual([1, 128, 116, 128, 1]);
    expect([...decodeEnvelope(text)!]).toEqual([-127, 0, -12, 0, -127]);
    expect(encodeEnvelope(null)).toBeNull();
    // an hour of 20 ms windows goes through the sliced conversion
    expect(decodeEnvelope(encodeEnvelope(new Float32Array(180_000).fill(-30)))!.length).toBe(180_000);
  });

  test('maps become lists and back; the source keeps only its five fields', () => {
    const p = project('a', {
      media: { 'pool:/x.jpg': { key: 'pool:/x.jpg', name: 'x.jpg', url: 'u', type: 'image', file: { big: true } } },
      layers: { 'music:1': { id: 'snd-m', channels: 2, frames: 10 } },
      sound: { raw: null, clean: null, env: [-10, -20] },
    });
    const doc = JSON.parse(JSON.stringify(toDocument(p)));
    expect(doc.v).toBe(1);
    expect(doc.src).toEqual({ name: 'talk.mp4', path: '/v/talk.mp4', url: 'u' });
    expect(doc.media).toEqual([{ key: 'pool:/x.jpg', name: 'x.jpg', url: 'u', type: 'image' }]);
    expect(doc.layers).toEqual([['music:1', { id: 'snd-m', channels: 2, frames: 10 }]]);
    const back = fromDocument(doc);
    expect(Object.keys(back.media)).toEqual(['pool:/x.jpg']);
    expect(back.layers['music:1']).toEqual({ id: 'snd-m', channels: 2, frames: 10 });
    expect([...(back.sound.env as Float32Array)]).toEqual([-10, -20]);
    expect('v' in back).toBe(false);
  });
});

describe('projects', () => {
  test('saving twice leaves one card, first; the list is newest first', async () => {
    await saveProject(project('a', { updated: 5 }));
    await saveProject(project('b', { updated: 9 }));
    await saveProject(project('a', { updated: 7, name: 'Renamed' }));
    const index = core.doc('projects-index');
    expect(index.map((c: { id: string }) => c.id)).toEqual(['a', 'b']);
    expect((await listProjects()).map((c) => [c.id, c.name])).toEqual([
      ['b', 'Project b'],
      ['a', 'Renamed'],
    ]);
    expect(index[0]).toMatchObject({ duration: 12, format: 'reel', style: 'talking', file: 'talk.mp4', url: 'u' });
  });

  test('renaming to spaces keeps the name but updates the time; a copy gets its own id', async () => {
    await saveProject(project('a'));
    await renameProject('a', '   ');
    const p = await loadProject('a');
    expect(p!.name).toBe('Project a');
    expect(p!.updated).toBeGreaterThan(1000);
    const id = await copyProject('a');
    expect(id).toMatch(/^p/);
    expect((await loadProject(id!))!.name).toBe('Project a (copy)');
    expect(await copyProject('missing')).toBeNull();
    expect(await loadProject('missing')).toBeNull();
  });

  test('a shared raw sound cache goes only with the last project that uses it', async () => {
    const shared = { id: 'snd-shared', channels: 1, frames: 1 };
    await saveProject(project('a', { sound: { raw: shared, clean: { id: 'voice-a', channels: 1, frames: 1 }, env: null } }));
    await saveProject(project('b', { sound: { raw: shared, clean: null, env: null } }));
    await deleteProject('a');
    expect(core.removedCaches).toEqual(['voice-a']);
    expect(core.docs.has('project-a')).toBe(false);
    await deleteProject('b');
    expect(core.removedCaches).toEqual(['voice-a', 'snd-shared']);
    expect(core.doc('projects-index')).toEqual([]);
  });

  test('a failed save reaches its caller and the next save still runs', async () => {
    core.state.failPuts = 1;
    await expect(saveProject(project('a'))).rejects.toThrow('No space left');
    await saveProject(project('b'));
    expect((await listProjects()).map((c) => c.id)).toEqual(['b']);
  });
});

describe('autosave', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  test('three changes within 800 ms store only the last, once', async () => {
    const heard: boolean[] = [];
    const stop = onSaveState((s) => heard.push(s));
    scheduleSave(project('a', { name: 'one' }));
    await vi.advanceTimersByTimeAsync(300);
    scheduleSave(project('a', { name: 'two' }));
    await vi.advanceTimersByTimeAsync(300);
    scheduleSave(project('a', { name: 'three' }));
    await vi.advanceTimersByTimeAsync(799);
    expect(core.state.puts).toEqual([]);
    await vi.advanceTimersByTimeAsync(10);
    expect(core.state.puts).toEqual(['project-a', 'projects-index']);
    expect(core.doc('project-a').name).toBe('three');
    expect(heard).toEqual([false, false, false, true]);
    stop();
  });

  test('a failed save is retried after 3 s; listeners hear true only after it worked', async () => {
    const heard: boolean[] = [];
    const stop = onSaveState((s) => heard.push(s));
    core.state.failPuts = 1;
    scheduleSave(project('a'));
    await vi.advanceTimersByTimeAsync(900);
    expect(core.docs.has('project-a')).toBe(false);
    expect(heard).toEqual([false]);
    await vi.advanceTimersByTimeAsync(3000);
    expect(core.docs.has('project-a')).toBe(true);
    expect(heard).toEqual([false, true]);
    stop();
  });

  test('flushSave saves at once and a second flush has nothing to do', async () => {
    scheduleSave(project('a'));
    await flushSave();
    await flushSave();
    expect(core.state.puts).toEqual(['project-a', 'projects-index']);
  });
});

describe('problems', () => {
  test('newest first, at most 30, messages cut to 2000 characters', async () => {
    for (let i = 0; i < 31; i++) await logProblem('window', new Error('fault ' + i));
    await logProblem('promise', 'x'.repeat(5000));
    const list = core.doc('problems');
    expect(list).toHaveLength(30);
    expect(list[0]).toMatchObject({ where: 'promise' });
    expect(list[0].msg).toHaveLength(2000);
    expect(list[1].msg.startsWith('fault 30\n')).toBe(true);
    expect(list.at(-1).msg.startsWith('fault 2\n')).toBe(true);
  });

  test('a store that fails does not make logging fail', async () => {
    core.state.failPuts = 5;
    await expect(logProblem('window', new Error('x'))).resolves.toBeUndefined();
  });
});

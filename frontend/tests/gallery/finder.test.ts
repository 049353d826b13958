import { beforeEach, describe, expect, it, vi } from 'vitest';

const started: unknown[][] = [];
vi.mock('../../src/gallery/job', async (real) => ({
  ...(await real<typeof import('../../src/gallery/job')>()),
  startReading: (...args: unknown[]) => { started.push(args); return Promise.resolve(); },
  readingRuns: () => false,
}));
vi.mock('../../src/bridge/gallery', async (real) => ({
  ...(await real<typeof import('../../src/bridge/gallery')>()),
  chooseFolder: async () => '/photos',
}));
// the teaching flow's outside: picked files, their faces, and the person edits
const files = { picked: [] as string[], probes: new Map<string, unknown>() };
const edits: unknown[][] = [];
vi.mock('../../src/bridge/files', async (real) => ({
  ...(await real<typeof import('../../src/bridge/files')>()),
  pickFiles: async () => files.picked,
}));
vi.mock('../../src/gallery/reading', async (real) => ({
  ...(await real<typeof import('../../src/gallery/reading')>()),
  probeFile: async (path: string) => {
    const p = files.probes.get(path);
    if (p instanceof Error) throw p;
    return p ?? null;
  },
}));
vi.mock('../../src/gallery/edits', async (real) => ({
  ...(await real<typeof import('../../src/gallery/edits')>()),
  rememberPerson: async (...args: unknown[]) => { edits.push(['remember', ...args]); return {}; },
  confirmPerson: async (...args: unknown[]) => { edits.push(['confirm', ...args]); return {}; },
}));
vi.mock('../../src/gallery/store', async (real) => ({
  ...(await real<typeof import('../../src/gallery/store')>()),
  loadIndex: async () => talk.index.value,
}));
const talk = await import('../../src/screens/finder/talk');
const teaching = await import('../../src/screens/finder/teach');

const { emptyIndex } = await import('../../src/gallery/types');

const said = () => talk.msgs.value.filter((m) => !m.me).map((m) => ('text' in m ? m.text : m.kind));
const settle = () => new Promise((r) => setTimeout(r, 400));
const item = (k: number, labels: [string, number][] = []) => ({ id: `i${k}`, path: `/p/${k}.jpg`, name: `${k}.jpg`, kind: 'photo' as const, size: 2000, mtime: 0, seen: 1, taken: Date.UTC(2025, 0, 1) + k * 3_600_000, labels });

describe('the finder conversation', () => {
  beforeEach(() => {
    talk.resetTalk();
    started.length = 0;
    talk.index.value = emptyIndex();
  });

  it('shows the scope card once, then asks to choose first', async () => {
    await talk.ask('beach');
    await talk.ask('dogs');
    expect(said()).toEqual(['access', 'First choose how much I should look through, above. Then I will answer that.']);
    expect(started).toEqual([]);
  });

  it('reads the dates a question names while only the scope card shows', async () => {
    await talk.ask('beach');
    await talk.ask('last 3 months');
    expect(started.length).toBe(1);
    const [folder, range] = started[0] as [string, { from: number; to: number }];
    expect(folder).toBe('/photos');
    expect(range.from).toBeLessThan(range.to);
    expect(said().at(-1)).toMatch(/^Okay, looking through .* only\.$/);
  });

  it('asks who someone is, and answers without them when told to', async () => {
    talk.index.value = { ...emptyIndex(), items: [item(1, [['beach', 0.9]]), item(2, [['dog', 0.9]])], updated: 1 };
    await talk.ask('my wife at the beach');
    expect(talk.msgs.value.at(-1)).toMatchObject({ kind: 'who', roles: ['wife'] });
    talk.skipRoles(['wife']);
    await settle();
    const found = talk.msgs.value.at(-1);
    expect(found).toMatchObject({ kind: 'found', missing: [] });
    expect(found && 'items' in found && found.items.map((i) => i.id)).toEqual(['i1']);
  });

  it('sets the title from the occasion and the named person', async () => {
    talk.index.value = { ...emptyIndex(), items: [item(1, [['cake', 0.9]])], people: [{ id: 'pa', name: 'Anna', faces: 3 }], updated: 2 };
    await talk.ask('birthday video of anna');
    await settle();
    expect(talk.title.value).toBe('Happy birthday, Anna');
    expect(talk.bestOnly.value).toBe(true);
  });

  it('finds picked people only together', async () => {
    const face = (person: string) => ({ x: 0, y: 0, w: 0.2, h: 0.2, person });
    const people = ['pa', 'pb', 'pc'].map((id) => ({ id, name: id.toUpperCase(), faces: 2 }));
    const items = [{ ...item(1), faces: [face('pa'), face('pb')] }, { ...item(2), faces: [face('pb'), face('pc')] }];
    talk.index.value = { ...emptyIndex(), items, people, updated: 3 };
    talk.picked.value = ['pa', 'pb', 'pc'];
    talk.askPicked();
    await settle();
    expect(talk.msgs.value[0]).toMatchObject({ me: true, text: 'Photos with PA, PB, PC' });
    expect(talk.msgs.value.at(-1)).toMatchObject({ kind: 'found', items: [], missing: [], said: 'with PA and PB and PC' });
    talk.picked.value = ['pa', 'pb'];
    talk.askPicked();
    await settle();
    expect(talk.msgs.value.at(-1)).toMatchObject({ kind: 'found', items: [items[0]] });
  });
});

describe('teaching a person', () => {
  // prints along one axis: the same axis is the same person
  const print = (axis: number) => {
    const v = new Int8Array(8);
    v[axis] = 127;
    return btoa(String.fromCharCode(...new Uint8Array(v.buffer)));
  };
  const face = (axis: number, x = 0.1) => ({ x, y: 0.1, w: 0.2, h: 0.2, ek: 'sf', emb: print(axis) });
  const photo = (name: string, faces: object[], kind: 'photo' | 'video' = 'photo') => ({ id: name, path: '/picked/' + name, name, kind, size: 1, mtime: 0, seen: 5, faces });
  const pick = (...photos: ReturnType<typeof photo>[]) => {
    files.picked = photos.map((p) => p.path);
    files.probes = new Map(photos.map((p) => [p.path, p]));
  };
  beforeEach(() => {
    talk.resetTalk();
    edits.length = 0;
    teaching.finderError.value = '';
    talk.index.value = emptyIndex();
  });

  it('says why nothing could be learned', async () => {
    const cases: [ReturnType<typeof photo>[], Error | null, string][] = [
      [[photo('a.jpg', [])], null, teaching.NO_FACE],
      [[photo('a.jpg', [{ x: 0, y: 0, w: 0.2, h: 0.2 }])], null, teaching.NO_PRINTS],
      [[photo('a.jpg', [])], new Error('x'.repeat(200)), `${teaching.NO_FACE} (${'x'.repeat(120)})`],
    ];
    for (const [photos, failure, text] of cases) {
      pick(...photos);
      if (failure) {
        files.picked.push('/picked/broken.jpg');
        files.probes.set('/picked/broken.jpg', failure);
      }
      await teaching.teach({ role: 'wife', name: 'wife' });
      expect(teaching.finderError.value).toBe(text);
      expect(edits).toEqual([]);
    }
  });

  it('asks which face is theirs where it cannot tell, then remembers them before any reading', async () => {
    // the face on axis 1 is in all three photos; the third photo holds two strangers
    pick(photo('a.jpg', [face(1), face(2, 0.6)]), photo('b.jpg', [face(1)]), photo('c.jpg', [face(3), face(4, 0.6)]));
    const done = teaching.teach({ role: 'me', name: 'me' });
    await vi.waitFor(() => expect(teaching.whichFace.value).not.toBeNull());
    expect(teaching.whichFace.value).toMatchObject({ subject: 'you', me: true, left: 1 });
    teaching.whichFace.value!.choose(null);
    await done;
    expect(edits).toHaveLength(1);
    const [what, name, id, faces] = edits[0] as [string, string, string | undefined, { emb: string }[]];
    expect([what, name, id]).toEqual(['remember', 'me', undefined]);
    expect(faces.map((f) => f.emb)).toEqual([face(1).emb, face(1).emb]);
    expect(said().at(-1)).toBe("Got it. I'll know you from now on.");
  });

  it('confirms the photos that look like them and asks the waiting question again', async () => {
    const items = [{ ...item(1, [['beach', 0.9]]), faces: [face(5)] }, { ...item(2, [['beach', 0.9]]), faces: [face(6)] }];
    talk.index.value = { ...emptyIndex(), items, updated: 4 };
    await talk.ask('my wife at the beach');
    expect(talk.msgs.value.at(-1)).toMatchObject({ kind: 'who', roles: ['wife'] });
    pick(photo('w.jpg', [face(5)]));
    const done = teaching.teach({ role: 'wife', name: 'wife' });
    await vi.waitFor(() => expect(teaching.isThis.value).not.toBeNull());
    const ask = teaching.isThis.value!;
    expect(ask.question).toBe('Is this your wife?');
    expect(ask.hits.map((h) => h.item.id)).toEqual(['i1']);
    ask.done({ kind: 'yes', hits: ask.hits });
    await done;
    expect(edits[0]).toMatchObject(['confirm', 'wife', undefined, [{ ek: 'sf' }], [{ item: 'i1', face: 0 }]]);
    expect(said()).toContain('Thank you. I found your wife in 1 photo and will keep finding them in new ones.');
    expect(talk.known.value.has('wife')).toBe(true);
    // the who card's question is asked again once she is known
    await settle();
    expect(talk.msgs.value.at(-1)).toMatchObject({ kind: 'found', asked: 'my wife at the beach' });
  });
});

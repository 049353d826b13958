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
const talk = await import('../../src/screens/finder/talk');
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

// The built-in music library as set-up made it (scripts/gen/music.sh): 56 two-minute tracks of
// every genre and mood, level-matched, each a composition of its own that resolves and does not
// rub; and music choice over the real catalogue.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, describe, expect, test } from 'vitest';
import { setTransport } from '../../src/bridge/transport';
import { defaultSettings } from '../../src/bridge';
import { MOODS, STYLE_PRESETS } from '../../src/edit/formats';
import { chooseMusic, libraryCredits, licenceNote, licenceOf, loadMusicCatalog, rankByMood, readCatalog, resetMusicCatalog, type MusicTrack } from '../../src/make';
import { fakeCore } from './fake';
import { musicLibrary } from '../support/core.mjs';
// The generator's own modules: the compositions the files were made from, and its loudness meter.
import { composeAll, measure, LUFS, PEAK } from '../../../scripts/gen/music/make.mjs';
import { NOTE_NAMES } from '../../../scripts/gen/music/theory.mjs';

const dir = musicLibrary();
const GENRES = ['funk', 'piano', 'electronic', 'pop', 'orchestral', 'dance', 'lofi', 'acoustic', 'jazz', 'ambient', 'house', 'tropical', 'chiptune', 'lullaby'];

interface Entry {
  file: string;
  title: string;
  mood: string;
  credit: string;
  genre: string;
  energy: number;
  bpm: number;
  tags?: string[];
}

function catalogue(): { about: string; tracks: Entry[] } {
  return JSON.parse(readFileSync(join(dir, 'catalog.json'), 'utf8'));
}

async function eachAtOnce<T, R>(items: T[], limit: number, work: (x: T) => Promise<R>): Promise<R[]> {
  const out: R[] = new Array(items.length);
  let next = 0;
  await Promise.all(Array.from({ length: limit }, async () => {
    while (next < items.length) {
      const i = next++;
      out[i] = await work(items[i]);
    }
  }));
  return out;
}

describe('the library on disk', () => {
  const doc = catalogue();
  const tracks = doc.tracks;
  const pieces = composeAll();
  let facts: { file: string; seconds: number; mark: string; lufs: number; peak: number }[] = [];

  beforeAll(async () => {
    facts = await eachAtOnce(tracks, Math.max(2, Math.min(6, availableParallelism() - 2)), async (t) => {
      const path = join(dir, t.file);
      const p = spawnSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration:format_tags=comment', '-of', 'json', path], { encoding: 'utf8' });
      if (p.status !== 0) throw new Error(`ffprobe cannot read ${t.file}: ${p.stderr}`);
      const format = JSON.parse(p.stdout).format;
      const { lufs, peak } = await measure(path);
      return { file: t.file, seconds: Number(format.duration), mark: String(format.tags?.comment ?? ''), lufs, peak };
    });
  }, 600_000);

  test('56 tracks cover every genre and mood; energies, tags and credits as the catalogue promises', () => {
    expect(tracks).toHaveLength(56);
    expect(new Set(tracks.map((t) => t.genre))).toEqual(new Set(GENRES));
    expect(new Set(tracks.map((t) => t.mood))).toEqual(new Set(MOODS));
    expect(doc.about).toMatch(/Snipora's own/);
    expect(doc.about).toMatch(/CC0 1\.0/);
    for (const t of tracks) {
      expect(existsSync(join(dir, t.file)), t.file).toBe(true);
      expect(t.energy).toBeGreaterThanOrEqual(0.15);
      expect(t.energy).toBeLessThanOrEqual(0.9);
      expect((t.tags ?? []).length).toBeLessThanOrEqual(3);
      for (const tag of t.tags ?? []) expect(tag).toMatch(/^[a-z]+$/);
      expect(t.credit).toBe(`${t.title} by Snipora (CC0, the project's own)`);
    }
    expect(new Set(tracks.map((t) => t.title)).size).toBe(56);
  });

  test('the licence page has one row per track and says how the tracks were made', () => {
    const page = readFileSync(join(dir, 'LICENCES.md'), 'utf8');
    const rows = page.split('\n').filter((l) => l.startsWith('| ') && !l.startsWith('| File'));
    expect(rows.map((r) => r.split(' | ')[0].slice(2))).toEqual(tracks.map((t) => t.file));
    for (const [i, r] of rows.entries()) expect(r.split(' | ').slice(1, 3)).toEqual([tracks[i].title, 'Snipora']);
    expect(page).toMatch(/CC0 1\.0/);
    expect(page).toMatch(/FluidSynth/);
    expect(page).toMatch(/fluid-soundfont-gm/);
    const notices = readFileSync(join(dir, '../licences/THIRD-PARTY.md'), 'utf8');
    for (const text of ['Fluid R3 General MIDI SoundFont', 'Copyright (c) 2000-2002, 2008 Frank Wen', 'Permission is hereby granted']) expect(notices).toContain(text);
  });

  test('every track lasts 1:50 to 2:10 and is loudness-matched (ffmpeg ebur128) with headroom', () => {
    for (const f of facts) {
      expect(f.seconds, f.file).toBeGreaterThanOrEqual(110);
      expect(f.seconds, f.file).toBeLessThanOrEqual(130);
      expect(Math.abs(f.lufs - LUFS), `${f.file} at ${f.lufs} LUFS`).toBeLessThanOrEqual(1);
      expect(f.peak, `${f.file} peaks at ${f.peak} dBTP`).toBeLessThanOrEqual(PEAK);
    }
    const levels = facts.map((f) => f.lufs);
    expect(Math.max(...levels) - Math.min(...levels)).toBeLessThanOrEqual(1);
  });

  test('each file is its composition, and no two compositions share progressions, tempo and instruments', () => {
    for (const f of facts) expect(f.mark, f.file).toBe(`snipora-music:${pieces.get(f.file).mark}`);
    const sound = tracks.map((t) => {
      const p = pieces.get(t.file);
      return `${JSON.stringify(p.progression)} ${p.bpm} ${p.instruments.join(',')}`;
    });
    expect(new Set(sound).size).toBe(56);
    expect(new Set(tracks.map((t) => pieces.get(t.file).main)).size).toBe(56);
    expect(tracks.map((t) => t.bpm)).toEqual(tracks.map((t) => pieces.get(t.file).bpm));
  });
});

describe('the compositions', () => {
  const { tracks } = catalogue();
  const pieces = composeAll();
  const WITHOUT_DRUMS = ['piano', 'ambient', 'lullaby'];

  test('an intro, sections of 8 to 16 bars that change, and an ending on the home chord and note', () => {
    for (const t of tracks) {
      const p = pieces.get(t.file);
      const kinds = p.sections.map((s: { kind: string }) => s.kind);
      expect(kinds[0], t.file).toBe('intro');
      expect(kinds[kinds.length - 1], t.file).toBe('outro');
      for (const s of p.sections.slice(1, -1)) expect(s.bars >= 8 && s.bars <= 16, `${t.file} ${s.kind} of ${s.bars} bars`).toBe(true);
      expect(new Set(kinds.slice(1, -1)).size, t.file).toBeGreaterThanOrEqual(2);
      expect(kinds.some((k: string, i: number) => i >= 2 && kinds.slice(i - 2, i + 1).every((x: string) => x === k)), `${t.file}: ${kinds}`).toBe(false);
      const home = NOTE_NAMES[p.key];
      expect(p.chords[p.chords.length - 1].startsWith(home), `${t.file} ends on ${p.chords[p.chords.length - 1]}`).toBe(true);
      const lead = p.events.lead.filter((e: { type: string }) => e.type === 'note');
      expect(lead[lead.length - 1].key % 12, t.file).toBe(p.key);
      expect(p.events.drums.length > 0, t.file).toBe(!WITHOUT_DRUMS.includes(t.genre));
      expect(p.events.bass.length + p.events.comp.length + p.events.pad.length, t.file).toBeGreaterThan(0);
    }
  }, 120_000);

  // A minor second between two held notes of different parts, in at most 5% of the sounding 16ths.
  test('parts do not rub against each other', () => {
    const STEP = 120;
    for (const t of tracks) {
      const p = pieces.get(t.file);
      const held: { key: number; role: string }[][] = [];
      for (const [role, list] of Object.entries(p.events)) {
        if (role === 'drums' || role === 'perc') continue;
        for (const e of list as { type: string; t: number; dur: number; key: number }[]) {
          if (e.type !== 'note') continue;
          for (let k = Math.ceil(e.t / STEP); (k + 1) * STEP <= e.t + e.dur; k++) (held[k] ??= []).push({ key: e.key, role });
        }
      }
      const sounding = held.filter(Boolean);
      const rubbing = sounding.filter((on) => on.some((x, i) => on.some((y, j) => j > i && x.role !== y.role && Math.abs(x.key - y.key) % 12 === 1)));
      expect(rubbing.length / sounding.length, t.file).toBeLessThan(0.05);
    }
  }, 120_000);
});

describe('music choice over the real catalogue', () => {
  const real = readCatalog(catalogue());

  afterEach(() => {
    setTransport(null);
    resetMusicCatalog();
  });

  test('the catalogue reads whole: a key, a /music/ address and a credit for every track', async () => {
    const list = await loadMusicCatalog((async () => new Response(readFileSync(join(dir, 'catalog.json')))) as unknown as typeof fetch);
    expect(list).toEqual(real);
    expect(list).toHaveLength(56);
    for (const t of list) {
      expect(t.key).toBe('lib:' + t.url.slice('/music/'.length));
      expect(t.credit).toContain(t.name);
    }
  });

  test.each(MOODS)('"%s" ranks its own tracks first and every pick is one of them', async (mood) => {
    const own = real.filter((t) => t.mood === mood);
    expect(own.length).toBeGreaterThanOrEqual(4);
    expect(rankByMood(real, mood).slice(0, own.length).every((t) => t.mood === mood)).toBe(true);
    resetMusicCatalog(real);
    fakeCore({ library_list: () => [] });
    const picks = new Set<string>();
    for (let i = 0; i < 40; i++) {
      const t = (await chooseMusic(mood, defaultSettings(), null, () => (i + 0.5) / 40)) as MusicTrack;
      expect(t.mood).toBe(mood);
      picks.add(t.key);
    }
    expect(picks.size).toBe(own.length);
  });

  test('every style preset finds a track of its mood; a chosen track carries its licence into the note', async () => {
    resetMusicCatalog(real);
    fakeCore({ library_list: () => [] });
    const credits = libraryCredits(real);
    for (const preset of STYLE_PRESETS) {
      const t = (await chooseMusic(preset.mood, defaultSettings(), null, () => 0.3)) as MusicTrack;
      expect(t.mood, preset.id).toBe(preset.mood);
      expect(licenceOf({ key: t.key }, credits)).toMatchObject({ source: 'library', by: t.credit });
      const note = licenceNote('Check', [{ key: t.key, name: t.name, type: 'audio' }], credits);
      expect(note).toContain(`- ${t.name} (audio)\n  Source: library, by ${t.credit}`);
    }
  });

  test('"chill" prefers chill tracks, then the related calm ones; an unknown mood leaves them all', () => {
    const ranked = rankByMood(real, 'chill');
    const chill = real.filter((t) => t.mood === 'chill').length;
    expect(ranked.slice(chill).some((t) => t.mood === 'calm')).toBe(true);
    expect(ranked.slice(chill).every((t) => t.mood !== 'chill')).toBe(true);
    expect(rankByMood(real, 'spooky')).toBe(real);
  });
});

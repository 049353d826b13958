// Scales, chord symbols, voicings and a seeded random source for the composer.

export const SCALES = {
  major: [0, 2, 4, 5, 7, 9, 11],
  minor: [0, 2, 3, 5, 7, 8, 10],
  dorian: [0, 2, 3, 5, 7, 9, 10],
  mixolydian: [0, 2, 4, 5, 7, 9, 10],
};

export const NOTE_NAMES = ['C', 'Db', 'D', 'Eb', 'E', 'F', 'F#', 'G', 'Ab', 'A', 'Bb', 'B'];
const ROMAN = ['vii', 'iii', 'vi', 'iv', 'ii', 'v', 'i']; // longest first for parsing
const ROMAN_DEGREE = { i: 1, ii: 2, iii: 3, iv: 4, v: 5, vi: 6, vii: 7 };

// Mulberry32: small, fast and the same on every machine.
export function rng(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  next.int = (lo, hi) => lo + Math.floor(next() * (hi - lo + 1));
  next.pick = (list) => list[Math.floor(next() * list.length)];
  next.chance = (p) => next() < p;
  next.shuffle = (list) => {
    const out = [...list];
    for (let i = out.length - 1; i > 0; i--) {
      const j = Math.floor(next() * (i + 1));
      [out[i], out[j]] = [out[j], out[i]];
    }
    return out;
  };
  return next;
}

// A text's 32-bit hash, to derive independent seeds from names.
export function hash32(text) {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
  return h >>> 0;
}

// A roman-numeral chord symbol in a mode: "I", "vi", "bVII", "ii7", "Imaj7", "IVadd9",
// "Vsus4", "viio", "V7". Upper case is a major triad, lower case minor; the root is the
// mode's own degree moved by a leading "b" or "#". Answers {root (semitones above the key),
// tones (semitones above the root), symbol}.
export function parseChord(symbol, mode) {
  let s = symbol;
  let shift = 0;
  if (s[0] === 'b') (shift = -1), (s = s.slice(1));
  else if (s[0] === '#') (shift = 1), (s = s.slice(1));
  const low = s.toLowerCase();
  const numeral = ROMAN.find((r) => low.startsWith(r));
  if (!numeral) throw new Error(`bad chord symbol ${symbol}`);
  const written = s.slice(0, numeral.length);
  const major = written === written.toUpperCase();
  let rest = s.slice(numeral.length);
  const scale = SCALES[mode];
  const root = (scale[ROMAN_DEGREE[numeral] - 1] + shift + 12) % 12;
  let tones = major ? [0, 4, 7] : [0, 3, 7];
  if (rest.startsWith('o')) (tones = [0, 3, 6]), (rest = rest.slice(1));
  const ext = {
    '': [],
    7: [major ? 10 : 10],
    maj7: [11],
    6: [9],
    add9: [14],
    9: [10, 14],
    maj9: [11, 14],
    sus2: 'sus2',
    sus4: 'sus4',
    '7sus4': 'sus47',
  }[rest];
  if (ext === undefined) throw new Error(`bad chord symbol ${symbol}`);
  if (ext === 'sus2') tones = [0, 2, 7];
  else if (ext === 'sus4') tones = [0, 5, 7];
  else if (ext === 'sus47') tones = [0, 5, 7, 10];
  else tones = [...tones, ...ext];
  if (rest === '7' && tones[1] === 3 && tones[2] === 6) tones = [0, 3, 6, 10];
  return { root, tones, symbol };
}

// The chord's name in a key ("Am7", "F", "Gsus4") for the record of the progression.
export function chordName(chord, key) {
  const root = NOTE_NAMES[(chord.root + key) % 12];
  const t = chord.tones;
  const has = (x) => t.includes(x);
  let q = '';
  if (has(2) && !has(3) && !has(4)) q = 'sus2';
  else if (has(5) && !has(3) && !has(4)) q = 'sus4';
  else if (has(3) && has(6)) q = 'dim';
  else if (has(3)) q = 'm';
  if (has(11)) q += 'maj7';
  else if (has(10)) q += '7';
  if (has(9)) q += '6';
  if (has(14)) q += has(10) || has(11) ? '(9)' : 'add9';
  return root + q;
}

// Pitch classes of a chord in a key.
export const chordClasses = (chord, key) => chord.tones.map((x) => (chord.root + key + x) % 12);

// The chord tones a melody may rest on: not one a semitone above another chord tone (the root
// of a major-seventh chord rubs against its seventh).
export const restingClasses = (chord, key) => {
  const all = chordClasses(chord, key);
  const calm = all.filter((pc) => !all.includes((pc + 11) % 12));
  return calm.length ? calm : all;
};

// A close voicing of the chord's tones near `centre`, led smoothly from the previous one:
// of the inversions in reach, the one that moves least. Past `size` tones the fifth goes
// first, then the root.
export function voice(chord, key, centre, previous, size = 3) {
  let tones = chordClasses(chord, key);
  if (tones.length > size && tones.length > 3) tones = tones.filter((_, i) => i !== 2);
  if (tones.length > size) tones = tones.slice(1);
  let best = null;
  for (let inv = 0; inv < tones.length; inv++) {
    const order = [...tones.slice(inv), ...tones.slice(0, inv)];
    for (let low = centre - 9; low <= centre + 2; low++) {
      if ((low % 12 + 12) % 12 !== order[0]) continue;
      const notes = [low];
      for (const pc of order.slice(1)) notes.push(pitchAtOrAbove(pc, notes[notes.length - 1] + 1));
      const mid = notes.reduce((s, n) => s + n, 0) / notes.length;
      const move = previous?.length ? notes.reduce((s, n, i) => s + Math.abs(n - previous[Math.min(i, previous.length - 1)]), 0) : 0;
      // Neighbours a semitone apart (a major seventh folded under its root) sound muddy.
      const rubs = notes.filter((n, i) => i > 0 && n - notes[i - 1] === 1).length;
      const cost = move + Math.abs(mid - centre) * 0.8 + rubs * 60;
      if (!best || cost < best.cost) best = { notes, cost };
    }
  }
  return best.notes;
}

// The lowest pitch of a pitch class at or above `low`.
export function pitchAtOrAbove(pc, low) {
  let n = low - ((low % 12) + 12) % 12 + pc;
  if (n < low) n += 12;
  return n;
}

// Scale pitches of a key and mode between two pitches.
export function scalePitches(key, mode, low, high) {
  const out = [];
  for (let n = low; n <= high; n++) if (SCALES[mode].includes((n - key + 120) % 12)) out.push(n);
  return out;
}

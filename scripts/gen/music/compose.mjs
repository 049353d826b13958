// Composes one track of the library from its genre, mood, tempo and energy: a form of
// sections (intro, verses, choruses, a bridge or break, an ending), chord progressions
// per section, and the parts (melody, chords, pad, arpeggio, bass, drums) as MIDI events.
// The same plan row always gives the same music.
import { PPQ, secondsAt, writeMidi } from './midi.mjs';
import { chordClasses, chordName, hash32, parseChord, pitchAtOrAbove, restingClasses, rng, scalePitches, voice } from './theory.mjs';
import { MIX, STYLES } from './styles.mjs';

const STEP = PPQ / 4; // a 16th note
const TAIL = 3; // seconds left for the last chord to ring out

// Lead instruments' comfortable ranges.
const RANGE = {
  0: [64, 86], 1: [64, 86], 4: [62, 82], 8: [72, 93], 9: [76, 96], 10: [72, 91], 11: [62, 84], 12: [62, 84], 22: [60, 81],
  24: [57, 76], 26: [57, 76], 27: [59, 79], 40: [67, 88], 56: [60, 79], 59: [60, 79], 60: [55, 74], 61: [58, 77], 65: [61, 80],
  66: [56, 75], 68: [62, 84], 73: [67, 88], 75: [67, 86], 78: [72, 91], 80: [64, 84], 81: [62, 82], 82: [65, 86], 84: [60, 80],
  85: [60, 79], 86: [60, 79], 87: [60, 80], 98: [72, 91], 108: [64, 84], 110: [64, 86], 114: [62, 82],
};

// How loud each section is, 0..1.
const LEVEL = { intro: 0.35, verse: 0.6, chorus: 1, bridge: 0.5, break: 0.45, build: 0.7, outro: 0.5 };
// Which progression a section plays.
const PROGRESSION_OF = { intro: 'verse', verse: 'verse', chorus: 'chorus', bridge: 'bridge', break: 'bridge', build: 'verse', outro: 'verse' };

const DRUM = { K: 36, S: 38, C: 39, H: 42, P: 44, O: 46, R: 51, T: 54, Z: 70, X: 37, W: 75, G: 63, L: 45, M: 47, N: 50, Y: 49 };
const CHANNEL = { lead: 0, lead2: 1, comp: 2, pad: 3, arp: 4, bass: 5, perc: 6, drums: 9 };
const PAN = { lead: 70, lead2: 48, comp: 40, pad: 64, arp: 92, bass: 64, perc: 60, drums: 64 };

// Melody rhythm cells: [start, length] in 16ths, by meter and density (sparse, medium, busy).
const CELLS = {
  4: [
    [[[0, 8], [8, 8]], [[0, 12], [12, 4]], [[0, 4], [4, 12]], [[0, 6], [6, 2], [8, 8]], [[0, 8], [8, 4], [12, 4]], [[2, 6], [8, 8]]],
    [[[0, 4], [4, 4], [8, 8]], [[0, 6], [6, 2], [8, 4], [12, 4]], [[0, 3], [3, 3], [6, 2], [8, 8]], [[0, 4], [4, 2], [6, 2], [8, 6]],
      [[2, 2], [4, 4], [8, 4], [12, 4]], [[0, 2], [2, 2], [4, 4], [8, 8]], [[0, 4], [6, 2], [8, 4], [12, 2], [14, 2]]],
    [[[0, 2], [2, 2], [4, 2], [6, 2], [8, 4], [12, 4]], [[0, 3], [3, 3], [6, 2], [8, 2], [10, 2], [12, 4]],
      [[0, 2], [2, 1], [3, 3], [6, 2], [8, 2], [10, 4], [14, 2]], [[0, 2], [2, 2], [4, 4], [8, 2], [10, 2], [12, 2], [14, 2]],
      [[2, 2], [4, 2], [6, 2], [8, 3], [11, 3], [14, 2]]],
  ],
  3: [
    [[[0, 8], [8, 4]], [[0, 4], [4, 8]], [[0, 6], [6, 2], [8, 4]], [[0, 4], [4, 4], [8, 4]]],
    [[[0, 4], [4, 2], [6, 2], [8, 4]], [[0, 6], [6, 2], [8, 2], [10, 2]], [[0, 2], [2, 2], [4, 4], [8, 4]]],
    [[[0, 2], [2, 2], [4, 2], [6, 2], [8, 4]], [[0, 3], [3, 1], [4, 4], [8, 2], [10, 2]]],
  ],
};
const CADENCE = { 4: [[[0, 4], [4, 12]], [[0, 16]], [[0, 6], [6, 10]], [[0, 8], [8, 8]]], 3: [[[0, 12]], [[0, 4], [4, 8]]] };

const BASS = {
  pop8: [[[0, 2, 'R'], [2, 2, 'R'], [4, 2, 'R'], [6, 2, 'R'], [8, 2, 'R'], [10, 2, 'R'], [12, 2, 'R'], [14, 2, 'A']], [[0, 6, 'R'], [6, 2, 'R'], [8, 6, 'R'], [14, 2, 'A']]],
  funk: [[[0, 3, 'R'], [3, 1, 'O'], [6, 1, 'R'], [7, 1, 'O'], [10, 2, 'R'], [12, 1, '7'], [14, 2, '5']], [[0, 2, 'R'], [3, 1, 'R'], [4, 1, 'O'], [6, 2, '5'], [10, 1, 'R'], [11, 1, 'O'], [13, 1, '7'], [14, 2, '5']], [[0, 4, 'R'], [6, 1, 'O'], [7, 1, 'R'], [10, 2, '5'], [12, 2, '7'], [15, 1, 'O']]],
  synth8: [[[0, 2, 'R'], [2, 2, 'R'], [4, 2, 'O'], [6, 2, 'R'], [8, 2, 'R'], [10, 2, 'R'], [12, 2, 'O'], [14, 2, 'R']], [[0, 3, 'R'], [3, 3, 'R'], [6, 2, 'O'], [8, 3, 'R'], [11, 3, 'R'], [14, 2, '5']]],
  octave8: [[[0, 2, 'R'], [2, 2, 'O'], [4, 2, 'R'], [6, 2, 'O'], [8, 2, 'R'], [10, 2, 'O'], [12, 2, 'R'], [14, 2, 'O']]],
  offbeat: [[[2, 2, 'R'], [6, 2, 'R'], [10, 2, 'R'], [14, 2, 'R']], [[0, 1, 'R'], [2, 2, 'R'], [6, 2, 'R'], [10, 2, 'O'], [14, 2, 'R']]],
  lofi: [[[0, 6, 'R'], [7, 3, '5'], [10, 6, 'R']], [[0, 8, 'R'], [10, 2, '5'], [12, 4, 'O']]],
  rootFifth: [[[0, 8, 'R'], [8, 8, '5']], [[0, 6, 'R'], [6, 2, 'R'], [8, 8, '5']]],
  tresillo: [[[0, 3, 'R'], [3, 3, 'R'], [6, 2, '5'], [8, 3, 'R'], [11, 3, 'R'], [14, 2, 'O']]],
  waltzBass: [[[0, 8, 'R']], [[0, 6, 'R'], [8, 4, '5']]],
};

const CLAV = ['x-x--x-x--x-x-x-', 'x--x-x--x-xx--x-', '-xx-x--x-x--x-x-', 'x-xx--x--x-x-xx-'];
const HOUSE_STAB = ['x--x--x---x--x--', '--x--x----x--x--', 'x-----x---x-----', '---x--x---x---x-'];
const JAZZ_COMP = [[[0, 3], [6, 4]], [[2, 2], [8, 3]], [[0, 2], [4, 2], [10, 3]], [[6, 2], [14, 2]], [[0, 4], [10, 2]]];

// ---- planning

function modeFor(row, style, r) {
  if (row.mode) return style.modes?.[row.mode] ?? row.mode;
  const minorish = { cinematic: 0.8, emotional: 0.85, energetic: 0.5, chill: 0.35, calm: 0.15 }[row.mood] ?? 0;
  const base = r.chance(minorish) ? 'minor' : 'major';
  return style.modes?.[base] ?? base;
}

const family = (mode) => (mode === 'major' || mode === 'mixolydian' ? 'major' : 'minor');

// The sections, fitted so the track lasts about two minutes: at the genre's own tempo when a
// form of 8-bar sections lands close enough, else at the nearest tempo that does.
function planForm(style, meter, bpm, target) {
  const ringing = TAIL + (style.ending === 'ritard' ? 1.5 : 0.5);
  // The intro stays short: a video of half a minute hears little more than it.
  const options = [];
  for (const intro of [style.intro])
    for (const outro of [4, 6, 8])
      for (let n = 2; n <= 12; n++) {
        const bars = intro + 8 * n + outro;
        const seconds = (bars * meter * 60) / bpm + ringing;
        const fitted = (bars * meter * 60) / (target - ringing);
        const steady = Math.abs(seconds - target) <= 4;
        options.push({ intro, outro, n, bpm: steady ? bpm : fitted, cost: steady ? Math.abs(seconds - target) / 100 : Math.abs(fitted - bpm) });
      }
  const best = options.reduce((a, b) => (b.cost < a.cost ? b : a));
  // A short form ends on a chorus; a long one gets more verses and choruses before its last part.
  const kinds = style.form.slice(0, best.n);
  const end = kinds.length - 1;
  if (end > 0 && (kinds[end] === 'bridge' || kinds[end] === 'break')) [kinds[end - 1], kinds[end]] = [kinds[end], kinds[end - 1]];
  const lastPart = Math.max(2, style.form.length - 2);
  for (let extra = 0; kinds.length < best.n; extra++) kinds.splice(lastPart + extra, 0, extra % 2 === 0 ? 'verse' : 'chorus');
  const sections = [{ kind: 'intro', bars: best.intro }, ...kinds.map((kind) => ({ kind, bars: 8 })), { kind: 'outro', bars: best.outro }];
  let at = 0;
  sections.forEach((s, i) => ((s.start = at), (s.index = i), (at += s.bars)));
  return { sections, bars: at, bpm: best.bpm };
}

// ---- the composer

export function compose(row) {
  const style = STYLES[row.genre];
  if (!style) throw new Error(`unknown genre ${row.genre}`);
  const seed = hash32(`${row.file}|${row.seed ?? 0}`);
  const r = rng(seed);
  const meter = style.meter ?? 4;
  const stepsPerBar = meter * 4;
  const barTicks = meter * PPQ;
  const mode = modeFor(row, style, r);
  const key = row.key ?? r.int(0, 11);
  const energy = row.energy;
  const target = 117 + r() * 6;
  const nominal = row.bpm ?? Math.round(style.bpm[0] + (style.bpm[1] - style.bpm[0]) * (0.25 + 0.6 * energy)) + r.int(-3, 3);
  const form = planForm(style, meter, nominal, target);
  const bpm = Math.round(form.bpm);

  // Progressions: three different ones for verse, chorus and bridge.
  const pool = r.shuffle(style.chords[family(mode)].map((p, i) => i));
  const templates = { verse: style.chords[family(mode)][pool[0]], chorus: style.chords[family(mode)][pool[1]], bridge: style.chords[family(mode)][pool[2]] };
  const chordMode = mode;
  const chordBars = style.chordBars ?? 1;

  // Instruments.
  const parts = {};
  for (const [role, spec] of Object.entries(style.parts)) parts[role] = { ...spec, program: r.pick(spec.programs) };
  if (parts.lead?.sameAs) parts.lead.program = parts[parts.lead.sameAs].program;
  const kit = style.drums ? r.pick(style.drums.kits) : null;

  // The chord of every bar.
  const bars = [];
  for (const s of form.sections) {
    const tpl = templates[PROGRESSION_OF[s.kind]];
    for (let b = 0; b < s.bars; b++) {
      const idx = Math.floor(b / chordBars) % tpl.length;
      bars.push({ section: s, inSection: b, chord: parseChord(tpl[idx], chordMode), symbol: tpl[idx] });
    }
  }
  // The ending resolves home: the last two bars go to the dominant-or-subdominant and the tonic.
  const home = parseChord(family(mode) === 'major' ? (mode === 'mixolydian' ? 'I7' : 'I') : mode === 'dorian' ? 'i7' : 'i', chordMode);
  bars[bars.length - 1].chord = home;
  bars[bars.length - 1].final = true;
  const before = bars[bars.length - 2];
  if (before.chord.root === 0) before.chord = parseChord(family(mode) === 'major' ? 'IV' : 'iv', chordMode);

  const ctx = { r, style, meter, stepsPerBar, barTicks, key, mode, energy, bars, parts, seed, sections: form.sections };
  const events = { lead: [], lead2: [], comp: [], pad: [], arp: [], bass: [], perc: [], drums: [] };
  if (parts.lead) writeMelody(ctx, events.lead, parts.lead);
  if (parts.lead) writeDouble(ctx, events.lead, events.lead2);
  if (parts.comp) writeComp(ctx, events.comp, parts.comp);
  if (parts.pad) writePad(ctx, events.pad, parts.pad);
  if (parts.arp) writeArp(ctx, events.arp, parts.arp);
  if (parts.bass) writeBass(ctx, events.bass, parts.bass);
  if (parts.perc) writeTimpani(ctx, events.perc, parts.perc);
  if (style.drums) writeDrums(ctx, events.drums, style.drums);

  // Tempo: steady, easing back over the last two bars when the genre ends that way.
  const endBar = bars.length;
  const tempos = [{ type: 'tempo', t: 0, bpm }];
  if (style.ending === 'ritard') {
    const from = (endBar - 2) * barTicks;
    const beats = meter * 2;
    for (let i = 0; i < beats; i++) tempos.push({ type: 'tempo', t: from + i * PPQ, bpm: bpm * (1 - (0.32 * (i + 1)) / beats) });
  }
  const lastTick = endBar * barTicks;
  const lastBpm = tempos[tempos.length - 1].bpm;
  const endTick = lastTick + Math.round((TAIL * lastBpm * PPQ) / 60);
  const seconds = secondsAt(endTick, tempos);

  // Swing and a player's looseness, then the MIDI file.
  const midiParts = [{ name: 'tempo', channel: 0, events: [{ type: 'meter', t: 0, beats: meter }, ...tempos] }];
  const programs = [];
  const roles = {};
  for (const [role, list] of Object.entries(events)) {
    if (!list.length) continue;
    const ch = CHANNEL[role];
    const program = role === 'drums' ? kit : (role === 'lead2' ? parts.lead : parts[role]).program;
    const setup = [
      { type: 'program', t: 0, program, bank: role === 'drums' ? 128 : 0 },
      { type: 'cc', t: 0, num: 7, value: 100 },
      { type: 'cc', t: 0, num: 10, value: PAN[role] },
      { type: 'cc', t: 0, num: 91, value: Math.min(127, style.reverb * (role === 'drums' || role === 'bass' ? 0.6 : 1)) },
      { type: 'cc', t: 0, num: 93, value: role === 'pad' || role === 'comp' ? 30 : 0 },
    ];
    const feel = list.map((e) => (e.type === 'note' ? loosen(ctx, e, role) : e));
    midiParts.push({ name: role, channel: ch, events: [...setup, ...feel] });
    programs.push(role === 'drums' ? `kit${kit}` : String(program));
    roles[role] = { program, part: midiParts.length - 1, level: { ...MIX, ...style.mix }[role] };
  }
  const midi = writeMidi(midiParts, endTick);
  // Each part alone, so the renderer can set every part's level in the mix.
  const stems = Object.entries(roles).map(([role, info]) => ({ role, level: info.level, midi: writeMidi([midiParts[0], midiParts[info.part]], endTick) }));
  const sectionsOut = form.sections.map((s) => ({ kind: s.kind, bars: s.bars }));
  return {
    midi,
    seconds,
    bpm,
    meter,
    key,
    mode,
    sections: sectionsOut,
    progression: { verse: templates.verse.join(' '), chorus: templates.chorus.join(' '), bridge: templates.bridge.join(' ') },
    chords: bars.map((b) => chordName(b.chord, key)),
    main: templates.verse.map((s) => chordName(parseChord(s, chordMode), key)).join(' '),
    instruments: [...new Set(programs)].sort(),
    drums: style.drums ? kit : null,
    events,
    roles,
    stems,
  };
}

// ---- feel

// Swing moves off-beats later; humans are a little early or late and never equally loud.
function loosen(ctx, e, role) {
  const { style, r } = ctx;
  const warp = (t) => swingTick(t, style.swing);
  let t = warp(e.t);
  let end = warp(e.t + e.dur);
  const h = style.humanize * (role === 'drums' && e.key === DRUM.K ? 0.5 : 1);
  if (h) {
    const d = (r() - 0.5) * 2 * h;
    t = Math.max(0, t + d);
    end = Math.max(t + 10, end + d);
  }
  const vel = e.vel + (h ? (r() - 0.5) * 10 : 0);
  return { ...e, t, dur: end - t, vel };
}

function swingTick(t, swing) {
  if (!swing) return t;
  const unit = swing > 0.6 ? PPQ : PPQ / 2; // 8th-note swing for jazz-like feels, 16th for the rest
  const base = Math.floor(t / unit) * unit;
  const f = (t - base) / unit;
  const g = f < 0.5 ? (f / 0.5) * swing : swing + ((f - 0.5) / 0.5) * (1 - swing);
  return base + g * unit;
}

const velocity = (base, level, accent = 0) => base * (0.78 + 0.22 * level) + accent;

function note(list, t, dur, key, vel) {
  list.push({ type: 'note', t, dur, key, vel });
}

const plays = (spec, bar) => spec.sections.includes(bar.section.kind);

// ---- melody

function writeMelody(ctx, out, spec) {
  const { r, meter, barTicks, key, mode, energy, bars } = ctx;
  const [lo, hi] = RANGE[spec.program] ?? [62, 82];
  const scale = scalePitches(key, mode, lo, hi);
  const centre = Math.round((lo + hi) / 2);
  const density = Math.min(spec.density[1], spec.density[0] + Math.round(energy * (spec.density[1] - spec.density[0] + 0.4)));
  const cells = CELLS[meter];
  const motifs = {};
  const motifFor = (kind) => {
    if (motifs[kind]) return motifs[kind];
    const d = kind === 'chorus' ? Math.max(0, density - (r.chance(0.5) ? 1 : 0)) : kind === 'bridge' ? Math.max(0, density - 1) : density;
    const set = cells[Math.min(d, cells.length - 1)];
    const a = r.pick(set);
    let b = r.pick(set);
    if (b === a && set.length > 1) b = set[(set.indexOf(a) + 1) % set.length];
    const shift = { verse: 0, chorus: 3, bridge: -1, break: 2 }[kind] ?? 0;
    const m = {
      cells: [a, b],
      steps: [stepsFor(r, a), stepsFor(r, b)],
      anchors: [0, 1, 0, -1, 0, 2, 1, 0].map((x) => x + shift + r.int(-1, 1) * (kind === 'verse' ? 0 : 1)),
      cadence: r.pick(CADENCE[meter]),
    };
    return (motifs[kind] = m);
  };
  let prev = centre;
  for (let i = 0; i < bars.length; i++) {
    const bar = bars[i];
    if (!plays(spec, bar)) continue;
    const m = motifFor(bar.section.kind);
    const pos = bar.inSection % 8;
    const phraseEnd = pos === 3 || pos === 7;
    const lastOfSection = bar.inSection === bar.section.bars - 1;
    let cell = pos % 2 === 0 ? m.cells[0] : m.cells[1];
    let steps = pos % 2 === 0 ? m.steps[0] : m.steps[1];
    if (phraseEnd) (cell = m.cadence), (steps = m.cadence.map((_, k) => (k === 0 ? 0 : -1)));
    // The second phrase answers the first: its third bar varies the ending.
    if (pos === 6) steps = steps.map((s, k) => (k === steps.length - 1 ? -s || 1 : s));
    const classes = restingClasses(bar.chord, key);
    const anchorIdx = nearestIndex(scale, centre) + m.anchors[pos];
    let p = nearestChordTone(scale[clampIdx(scale, anchorIdx)], classes, lo, hi, prev);
    const t0 = i * barTicks;
    cell.forEach(([start, len], k) => {
      if (k > 0) {
        let idx = nearestIndex(scale, p) + steps[k];
        if (idx < 0 || idx >= scale.length) idx = nearestIndex(scale, p) - steps[k];
        p = scale[clampIdx(scale, idx)];
      }
      const strong = start % (meter === 3 ? 12 : 8) === 0 || len >= 4;
      if (strong) p = nearestChordTone(p, classes, lo, hi, p);
      else if (classes.includes((p - 1 + 120) % 12) && len >= 2) p -= 1; // a semitone above a chord tone would rub
      if (phraseEnd && k === cell.length - 1 && (pos === 7 || lastOfSection)) p = nearestChordTone(p, [classes[0]], lo, hi, p);
      const accent = strong ? 8 : 0;
      const gate = spec.staccato ? 0.55 : 0.92;
      note(out, t0 + start * STEP, Math.max(STEP * 0.5, len * STEP * gate), p, velocity(spec.vel ?? 92, LEVEL[bar.section.kind], accent));
      prev = p;
    });
  }
  // The ending: the tonic, held.
  const last = bars.length - 1;
  const tonic = nearestChordTone(prev, [key % 12], lo, hi, prev);
  note(out, last * barTicks, barTicks * 1.5, tonic, velocity(spec.vel ?? 88, 0.6));
}

// A chorus that follows a chorus lifts: the melody doubled an octave up where it fits, else a
// sixth below (the third above, an octave down).
function writeDouble(ctx, lead, out) {
  const { bars, barTicks, key, mode } = ctx;
  const scale = scalePitches(key, mode, 36, 100);
  for (const e of lead) {
    const bar = bars[Math.floor(e.t / barTicks)];
    if (!bar || bar.final || bar.section.kind !== 'chorus' || bar.section.index === 0 || ctx.sections[bar.section.index - 1].kind !== 'chorus') continue;
    const up = e.key + 12 <= 96 ? e.key + 12 : scale[Math.max(0, scale.indexOf(e.key) - 5)] ?? e.key - 9;
    out.push({ ...e, key: up, vel: e.vel * 0.72 });
  }
}

// Scale steps of a melodic cell: rising then falling, mostly by step.
function stepsFor(r, cell) {
  const out = [0];
  for (let k = 1; k < cell.length; k++) {
    const rising = k < cell.length / 2 + 0.5;
    const mag = r.pick([1, 1, 1, 2, 2, 3, 0]);
    out.push(mag * (r.chance(rising ? 0.72 : 0.28) ? 1 : -1));
  }
  return out;
}

function nearestIndex(list, p) {
  let best = 0;
  for (let i = 1; i < list.length; i++) if (Math.abs(list[i] - p) < Math.abs(list[best] - p)) best = i;
  return best;
}

const clampIdx = (list, i) => Math.max(0, Math.min(list.length - 1, i));

function nearestChordTone(p, classes, lo, hi, towards) {
  let best = null;
  for (let n = lo; n <= hi; n++) {
    if (!classes.includes(n % 12)) continue;
    const cost = Math.abs(n - p) + Math.abs(n - towards) * 0.01;
    if (best === null || cost < best.cost) best = { n, cost };
  }
  return best ? best.n : p;
}

// ---- chords

function writeComp(ctx, out, spec) {
  const { r, barTicks, stepsPerBar, key, bars, energy } = ctx;
  let prev = null;
  const clav = r.pick(CLAV);
  const stab = r.pick(HOUSE_STAB);
  const centre = { clav: 67, houseStab: 63, offbeat: 64, jazzComp: 62, waltz: 64, lofiKeys: 60, ostinato: 57, pianoPop: 62 }[spec.play] ?? 62;
  for (let i = 0; i < bars.length; i++) {
    const bar = bars[i];
    if (!plays(spec, bar)) continue;
    const t0 = i * barTicks;
    const level = LEVEL[bar.section.kind];
    const vel = (a = 0) => velocity(spec.vel ?? 74, level, a);
    const size = spec.size ?? (bar.chord.tones.length > 3 ? 4 : 3);
    const v = voice(rootless(bar.chord), key, centre, prev, size);
    prev = v;
    const chord = (t, len, velo, spread = 0) => v.forEach((n, k) => note(out, t + k * spread, len, n, velo - k * 2));
    if (bar.final) {
      chord(t0, barTicks * 1.5, vel(), spec.play === 'strum' ? 14 : 0);
      if (spec.play === 'broken' || spec.play === 'pianoPop') note(out, t0, barTicks * 1.5, pitchAtOrAbove((bar.chord.root + key) % 12, 36), vel());
      continue;
    }
    switch (spec.play) {
      case 'pianoPop': {
        const hits = energy > 0.5 && level > 0.5 ? [[0, 6], [6, 2], [8, 6], [14, 2]] : [[0, 8], [8, 8]];
        for (const [s, l] of hits) chord(t0 + s * STEP, l * STEP * 0.95, vel(s % 8 === 0 ? 6 : -6));
        const root = pitchAtOrAbove((bar.chord.root + key) % 12, 40);
        note(out, t0, barTicks * 0.5, root, vel(4));
        note(out, t0 + barTicks / 2, barTicks * 0.48, root, vel(-2));
        break;
      }
      case 'clav':
        [...clav].forEach((c, s) => c === 'x' && chord(t0 + s * STEP, STEP * 0.6, vel(s % 4 === 0 ? 8 : 0)));
        break;
      case 'houseStab':
        [...stab].forEach((c, s) => c === 'x' && chord(t0 + s * STEP, STEP * 1.6, vel(4)));
        break;
      case 'offbeat':
        for (let s = 2; s < stepsPerBar; s += 4) chord(t0 + s * STEP, STEP * 1.4, vel(s === 2 ? 4 : 0));
        break;
      case 'lofiKeys':
        chord(t0, STEP * 9.5, vel(2), 18);
        if (r.chance(0.6)) chord(t0 + STEP * 10, STEP * 5.5, vel(-8), 14);
        break;
      case 'jazzComp':
        for (const [s, l] of r.pick(JAZZ_COMP)) chord(t0 + s * STEP, l * STEP, vel(s === 0 ? 2 : -4), 6);
        break;
      case 'waltz':
        chord(t0 + 4 * STEP, 3.6 * STEP, vel(-4), 8);
        chord(t0 + 8 * STEP, 3.6 * STEP, vel(-8), 8);
        break;
      case 'ostinato': {
        if (level >= 0.6 || bar.section.kind === 'build') {
          for (let s = 0; s < stepsPerBar; s += 2) {
            const k = [0, 1, 2, 1][(s / 2) % 4];
            note(out, t0 + s * STEP, STEP * 1.7, v[Math.min(k, v.length - 1)], vel(s % 8 === 0 ? 8 : -2));
            if (s % 8 === 0) note(out, t0 + s * STEP, STEP * 1.7, v[v.length - 1] + 12, vel(-6));
          }
        } else chord(t0, barTicks * 0.98, vel(-6));
        break;
      }
      case 'strum': {
        const guitar = guitarVoicing(bar.chord, key);
        const pattern = energy > 0.45 ? [[0, 'D'], [4, 'D'], [6, 'U'], [10, 'U'], [12, 'D'], [14, 'U']] : [[0, 'D'], [6, 'U'], [8, 'D'], [12, 'D']];
        pattern.forEach(([s, dir], k) => {
          const next = k + 1 < pattern.length ? pattern[k + 1][0] : stepsPerBar;
          const strings = dir === 'D' ? guitar : guitar.slice(-4).reverse();
          strings.forEach((n, j) => note(out, t0 + s * STEP + j * 12, (next - s) * STEP - j * 12, n, vel((dir === 'D' ? 4 : -10) - j)));
        });
        break;
      }
      case 'broken': {
        const root = pitchAtOrAbove((bar.chord.root + key) % 12, 41);
        const third = bar.chord.tones[1];
        // Over a major seventh the seventh itself replaces the octave, which would rub against it.
        const top = bar.chord.tones.includes(11) ? root + 11 : root + 12;
        const tones = [root, root + 7, top, root + 12 + third, root + 19];
        const order = ctx.meter === 3 ? [0, 1, 2, 3, 2, 1] : [0, 1, 2, 3, 4, 3, 2, 1];
        order.forEach((k, j) => note(out, t0 + j * 2 * STEP, STEP * 2 * (order.length - j), tones[k], vel(j === 0 ? 6 : -8)));
        break;
      }
      default:
        chord(t0, barTicks, vel());
    }
  }
  if (spec.pedal) {
    for (let i = 0; i < bars.length; i++) {
      out.push({ type: 'cc', t: Math.max(0, i * barTicks - 6), num: 64, value: 0 });
      out.push({ type: 'cc', t: i * barTicks + 12, num: 64, value: 110 });
    }
    out.push({ type: 'cc', t: bars.length * barTicks + barTicks, num: 64, value: 0 });
  }
}

// A guitar's open-position shape: the root low, then fifth, octave, third and fifth above.
function guitarVoicing(chord, key) {
  const root = pitchAtOrAbove((chord.root + key) % 12, 40);
  const classes = chordClasses(chord, key);
  const out = [root];
  const want = [classes[2] ?? classes[1], classes[0], classes[1], classes[2] ?? classes[0], classes[3] ?? classes[0]];
  for (const pc of want) out.push(pitchAtOrAbove(pc, out[out.length - 1] + 1));
  return out.filter((n) => n <= 76);
}

function writePad(ctx, out, spec) {
  const { key, bars, barTicks } = ctx;
  let prev = null;
  let i = 0;
  while (i < bars.length) {
    const bar = bars[i];
    if (!plays(spec, bar)) {
      i++;
      continue;
    }
    let len = 1;
    while (i + len < bars.length && plays(spec, bars[i + len]) && sameChord(bars[i + len].chord, bar.chord) && bars[i + len].section === bar.section) len++;
    const v = voice(rootless(bar.chord), key, 60, prev, spec.size ?? 3);
    prev = v;
    const dur = bar.final ? barTicks * 1.6 : len * barTicks + 20;
    for (const n of v) note(out, i * barTicks, dur, n, velocity(spec.vel ?? 62, LEVEL[bar.section.kind]));
    i += len;
  }
}

// Over a major seventh the root is left to the bass: held above the seventh it would rub.
const rootless = (chord) => (chord.tones.includes(11) ? { ...chord, tones: chord.tones.filter((x) => x !== 0) } : chord);

const sameChord = (a, b) => a.root === b.root && a.tones.join() === b.tones.join();

function writeArp(ctx, out, spec) {
  const { r, key, bars, barTicks, stepsPerBar, energy } = ctx;
  let prev = null;
  const upDown = r.chance(0.5);
  for (let i = 0; i < bars.length; i++) {
    const bar = bars[i];
    if (!plays(spec, bar) || bar.final) continue;
    const t0 = i * barTicks;
    const level = LEVEL[bar.section.kind];
    const base = voice(bar.chord, key, spec.play === 'chipArp' ? 72 : 67, prev, 3);
    prev = base;
    const resting = restingClasses(bar.chord, key);
    const tones = [...base, base[0] + 12].filter((n) => resting.includes(n % 12));
    if (spec.play === 'arpSlow') {
      for (let s = 0; s < stepsPerBar; s += 4) {
        if (!r.chance(0.35 + 0.3 * energy)) continue;
        const at = s + (r.chance(0.3) ? 2 : 0);
        note(out, t0 + at * STEP, STEP * Math.min(8, stepsPerBar - at), r.pick(tones) + (r.chance(0.3) ? 12 : 0), velocity(spec.vel ?? 52, level));
      }
      continue;
    }
    if (spec.play === 'pick') {
      const root = pitchAtOrAbove((bar.chord.root + key) % 12, 45);
      const pick = [root, ...tones.slice(0, 3).map((n) => (n <= root ? n + 12 : n))];
      const order = [0, 2, 1, 3, 2, 1, 3, 2].slice(0, stepsPerBar / 2);
      order.forEach((k, j) => note(out, t0 + j * 2 * STEP, STEP * 3, pick[k % pick.length], velocity(spec.vel ?? 60, level, j === 0 ? 6 : 0)));
      continue;
    }
    const seq = upDown ? [0, 1, 2, 3, 2, 1] : [0, 1, 2, 3];
    const every = spec.play === 'chipArp' || energy > 0.55 ? 1 : 2;
    for (let s = 0, k = 0; s < stepsPerBar; s += every, k++) {
      note(out, t0 + s * STEP, STEP * every * 0.8, tones[seq[k % seq.length]], velocity(spec.vel ?? 64, level, s % 4 === 0 ? 8 : 0));
    }
  }
}

// ---- bass

function writeBass(ctx, out, spec) {
  const { r, key, bars, barTicks, energy } = ctx;
  let prevRoot = 40;
  const low = spec.program >= 80 || spec.program === 38 || spec.program === 39 ? 33 : 31;
  const patterns = BASS[spec.play];
  const choice = patterns ? (energy > 0.5 && patterns.length > 1 ? patterns[0] : patterns[patterns.length - 1]) : null;
  const alt = patterns ? r.pick(patterns) : null;
  for (let i = 0; i < bars.length; i++) {
    const bar = bars[i];
    if (!plays(spec, bar)) continue;
    const t0 = i * barTicks;
    const pc = (bar.chord.root + key) % 12;
    let root = pitchAtOrAbove(pc, low);
    if (Math.abs(root + 12 - prevRoot) < Math.abs(root - prevRoot) && root + 12 <= low + 16) root += 12;
    prevRoot = root;
    const vel = (a = 0) => velocity(spec.vel ?? 96, LEVEL[bar.section.kind], a);
    const nextBar = bars[i + 1];
    const nextRoot = nextBar ? pitchAtOrAbove((nextBar.chord.root + key) % 12, root - 6) : root;
    if (bar.final) {
      note(out, t0, barTicks * 1.5, root, vel());
      continue;
    }
    if (spec.play === 'walking') {
      const classes = chordClasses(bar.chord, key);
      const mid = pitchAtOrAbove(classes[1], root + 1);
      const fifth = pitchAtOrAbove(classes[2], root + 1);
      const approach = nextRoot + (nextRoot > fifth ? -1 : 1);
      const seventh = classes[3] === undefined ? root + 12 : pitchAtOrAbove(classes[3], root + 1);
      const line = ctx.meter === 3 ? [root, mid, approach] : [root, r.chance(0.5) ? mid : fifth, r.pick([fifth, mid, seventh]), approach];
      line.forEach((n, k) => note(out, t0 + k * PPQ, PPQ * 0.9, n, vel(k === 0 ? 6 : 0)));
      continue;
    }
    if (spec.play === 'pedal') {
      const held = bar.inSection % (ctx.style.chordBars ?? 1) === 0;
      if (held) note(out, t0, barTicks * (ctx.style.chordBars ?? 1) + 10, root, vel());
      continue;
    }
    const pattern = bar.inSection % 4 === 3 ? alt : choice;
    for (const [s, l, what] of pattern) {
      let n = root;
      if (what === 'O') n = bar.chord.tones.includes(11) ? root + 7 : root + 12;
      else if (what === '5') n = root + 7;
      else if (what === '7') n = root + (bar.chord.tones.includes(10) ? 10 : bar.chord.tones.includes(11) ? 11 : 7);
      else if (what === 'A') n = approachNote(ctx, bar.chord, root, nextRoot);
      note(out, t0 + s * STEP, l * STEP * 0.9, n, vel(s === 0 ? 6 : 0));
    }
  }
}

// A step of the scale next to the coming root that does not rub against the chord still
// sounding; else the chord's fifth.
function approachNote(ctx, chord, root, nextRoot) {
  if (nextRoot === root) return root + 7;
  const classes = chordClasses(chord, ctx.key);
  const scale = scalePitches(ctx.key, ctx.mode, nextRoot - 3, nextRoot + 3);
  const near = scale.filter((n) => n !== nextRoot && Math.abs(n - nextRoot) <= 2).sort((a, b) => (nextRoot > root ? b - a : a - b));
  const calm = near.find((n) => !classes.some((pc) => Math.abs(((n - pc) % 12 + 12) % 12) === 1 || ((pc - n) % 12 + 12) % 12 === 1));
  return calm ?? root + 7;
}

function writeTimpani(ctx, out, spec) {
  const { key, bars, barTicks } = ctx;
  for (let i = 0; i < bars.length; i++) {
    const bar = bars[i];
    const next = bars[i + 1];
    const pc = (bar.chord.root + key) % 12;
    const n = pitchAtOrAbove(pc, 41);
    if (plays(spec, bar)) note(out, i * barTicks, PPQ * 1.5, n > 53 ? n - 12 : n, velocity(96, LEVEL[bar.section.kind]));
    // A roll into each chorus.
    if (next && next.section !== bar.section && next.section.kind === 'chorus') {
      const rollNote = pitchAtOrAbove((next.chord.root + key) % 12, 41);
      for (let s = 0; s < 8; s++) note(out, i * barTicks + barTicks / 2 + (s * barTicks) / 16, barTicks / 16, rollNote > 53 ? rollNote - 12 : rollNote, 50 + s * 8);
    }
  }
}

// ---- drums

function writeDrums(ctx, out, spec) {
  const { bars, barTicks, stepsPerBar, energy } = ctx;
  const soft = spec.soft ?? 1;
  for (let i = 0; i < bars.length; i++) {
    const bar = bars[i];
    const kind = bar.section.kind;
    const t0 = i * barTicks;
    const level = LEVEL[kind];
    const first = bar.inSection === 0;
    if (bar.final) {
      note(out, t0, PPQ * 2, DRUM.Y, 100 * soft);
      note(out, t0, PPQ, DRUM.K, 104 * soft);
      continue;
    }
    const groove = spec.grooves[kind];
    if (first && (kind === 'chorus' || (kind === 'verse' && i > 8) || kind === 'bridge') && groove) note(out, t0, PPQ * 2, DRUM.Y, 96 * soft);
    if (!groove) continue;
    const next = bars[i + 1];
    const lastOfSection = next && next.section !== bar.section;
    const fill = lastOfSection && spec.fill !== 'none' && (next.section.kind === 'chorus' || bar.inSection % 8 === 7);
    const build = kind === 'build' ? bar.inSection / Math.max(1, bar.section.bars - 1) : null;
    for (const [voiceName, line] of Object.entries(groove)) {
      const noteNum = DRUM[voiceName];
      for (let s = 0; s < stepsPerBar && s < line.length; s++) {
        const c = line[s];
        if (c === '-') continue;
        if (fill && s >= 8 && voiceName !== 'K') continue;
        if (voiceName === 'H' && energy < 0.4 && s % 2 === 1) continue;
        let v = c === 'x' ? 108 : c === 'o' ? 86 : 42;
        if (voiceName === 'H' || voiceName === 'Z') v *= s % 4 === 0 ? 0.95 : s % 2 === 0 ? 0.8 : 0.68;
        if (build !== null && voiceName === 'S') v = 40 + 70 * build;
        note(out, t0 + s * STEP, STEP, noteNum, v * soft * (0.82 + 0.18 * level));
      }
      if (build !== null && bar.inSection === bar.section.bars - 1 && voiceName === 'S')
        for (let s = 8; s < 16; s++) note(out, t0 + s * STEP, STEP, DRUM.S, (70 + s * 3) * soft);
    }
    if (fill) {
      const toms = spec.fill === 'toms' ? [DRUM.N, DRUM.N, DRUM.M, DRUM.M, DRUM.L, DRUM.L, DRUM.L, DRUM.S] : [DRUM.S, DRUM.S, DRUM.S, DRUM.S, DRUM.S, DRUM.S, DRUM.S, DRUM.S];
      const from = stepsPerBar - 8;
      toms.forEach((n, k) => note(out, t0 + (from + k) * STEP, STEP, n, (64 + k * 5) * soft));
    }
  }
}

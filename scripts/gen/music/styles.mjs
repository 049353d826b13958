// What each genre sounds like: meter, tempo range, feel, form, chord vocabulary, the
// instruments of each part and how they play, and the drum grooves. General MIDI program
// numbers (0-based); drum kits are bank 128 presets of the General MIDI SoundFont.

// Chord vocabularies (roman numerals in the track's mode).
const POP_MAJOR = [
  ['I', 'V', 'vi', 'IV'], ['I', 'vi', 'IV', 'V'], ['vi', 'IV', 'I', 'V'], ['I', 'IV', 'vi', 'V'], ['IV', 'I', 'V', 'vi'],
  ['I', 'iii', 'IV', 'V'], ['I', 'V', 'IV', 'V'], ['I', 'ii', 'IV', 'V'], ['IV', 'V', 'iii', 'vi'], ['I', 'IV', 'ii', 'V'],
  ['vi', 'V', 'IV', 'V'], ['I', 'bVII', 'IV', 'I'], ['IV', 'vi', 'I', 'V'], ['I', 'vi', 'ii', 'V'], ['ii', 'IV', 'I', 'V'],
  ['I', 'Vsus4', 'vi', 'IV'], ['I', 'IV', 'I', 'V'], ['vi', 'ii', 'IV', 'V'],
];
const MINOR = [
  ['i', 'VI', 'III', 'VII'], ['i', 'iv', 'VI', 'V'], ['i', 'VII', 'VI', 'VII'], ['i', 'VI', 'iv', 'V'], ['VI', 'VII', 'i', 'i'],
  ['i', 'iv', 'v', 'i'], ['i', 'III', 'VII', 'iv'], ['i', 'VII', 'iv', 'VI'], ['i', 'v', 'VI', 'iv'], ['i', 'VI', 'VII', 'v'],
  ['iv', 'i', 'VII', 'III'], ['i', 'III', 'iv', 'VI'], ['VI', 'iv', 'i', 'V'], ['i', 'iv', 'VII', 'III'],
];
const SEVENTHS_MAJOR = [
  ['ii7', 'V7', 'Imaj7', 'vi7'], ['Imaj7', 'vi7', 'ii7', 'V7'], ['iii7', 'vi7', 'ii7', 'V7'], ['IVmaj7', 'iii7', 'ii7', 'Imaj7'],
  ['Imaj7', 'IVmaj7', 'iii7', 'vi7'], ['ii7', 'V7', 'iii7', 'vi7'], ['IVmaj7', 'V7', 'iii7', 'vi7'], ['vi7', 'ii7', 'V7', 'Imaj7'],
  ['Imaj7', 'ii7', 'iii7', 'IVmaj7'], ['IVmaj7', 'Imaj7', 'ii7', 'V7'], ['Imaj7', 'iii7', 'vi7', 'IVmaj7'], ['ii7', 'iii7', 'IVmaj7', 'V7'],
];
const SEVENTHS_MINOR = [
  ['i7', 'iv7', 'VImaj7', 'V7'], ['i7', 'VImaj7', 'IIImaj7', 'VII7'], ['i7', 'iv7', 'i7', 'V7'], ['VImaj7', 'v7', 'i7', 'i7'],
  ['i7', 'IIImaj7', 'VImaj7', 'v7'], ['iv7', 'v7', 'i7', 'VImaj7'], ['i7', 'VII7', 'VImaj7', 'V7'], ['i7', 'iv7', 'VII7', 'IIImaj7'],
  ['VImaj7', 'VII7', 'i7', 'iv7'], ['i7', 'v7', 'iv7', 'VImaj7'],
];
const DORIAN = [
  ['i7', 'IV7', 'i7', 'IV7'], ['i7', 'i7', 'IV7', 'IV7'], ['i7', 'v7', 'IV7', 'i7'], ['i7', 'IV7', 'VIImaj7', 'i7'], ['i7', 'ii7', 'i7', 'IV7'],
  ['i7', 'III', 'IV7', 'i7'], ['IV7', 'IV7', 'i7', 'v7'], ['i7', 'IV9', 'v7', 'IV9'],
];
const MIXOLYDIAN = [
  ['I9', 'IV9', 'I9', 'IV9'], ['I7', 'VII', 'IV', 'I7'], ['I7', 'v7', 'IV7', 'I7'], ['I7', 'IV7', 'I7', 'VII'], ['IV9', 'I9', 'v7', 'I9'],
  ['I7', 'I7', 'IV9', 'VII'],
];
const AIRY_MAJOR = [
  ['Iadd9', 'IVmaj7', 'vi7', 'IVadd9'], ['Isus2', 'IVadd9', 'Isus2', 'Vsus4'], ['vi7', 'IVmaj7', 'Iadd9', 'V'], ['Imaj7', 'IVmaj7', 'Imaj7', 'IVmaj7'],
  ['IVmaj7', 'Iadd9', 'Vsus4', 'vi7'], ['Iadd9', 'iii7', 'IVmaj7', 'Isus2'], ['Iadd9', 'V', 'vi7', 'IVmaj7'], ['IVadd9', 'vi7', 'Vsus4', 'Iadd9'],
];
const AIRY_MINOR = [
  ['i7', 'VImaj7', 'IIImaj7', 'VII'], ['i', 'VImaj7', 'i', 'VImaj7'], ['VImaj7', 'IIImaj7', 'VII', 'i7'], ['i7', 'iv7', 'VImaj7', 'VII'],
  ['i7', 'v7', 'VImaj7', 'IVadd9'],
];
const LULLABY = [
  ['I', 'IV', 'I', 'V'], ['I', 'vi', 'IV', 'V'], ['I', 'V', 'IV', 'I'], ['I', 'IV', 'V', 'I'], ['I', 'ii', 'V', 'I'], ['I', 'iii', 'IV', 'I'],
  ['IV', 'I', 'ii', 'V'], ['I', 'vi', 'ii', 'V'], ['vi', 'IV', 'I', 'V'],
];

const ALL = ['intro', 'verse', 'chorus', 'bridge', 'break', 'build', 'outro'];
const BODY = ['verse', 'chorus', 'bridge', 'build', 'outro'];

// Drum grooves: one string per voice over the bar's 16th steps ("x" accent, "o" hit, "." ghost).
const G = {
  popVerse: { K: 'x-------x-x-----', S: '----x-------x---', H: 'o-o-o-o-o-o-o-o-' },
  popChorus: { K: 'x-----x-x-x-----', S: '----x-------x---', H: 'xoxoxoxoxoxoxoxo', T: '----o-------o---' },
  popBridge: { K: 'x-------x-------', X: '----o-------o---', H: 'o---o---o---o---' },
  popIntro: { H: 'o-o-o-o-o-o-o-o-' },
  fourFloor: { K: 'x---x---x---x---', C: '----x-------x---', O: '--o---o---o---o-', H: 'o.o.o.o.o.o.o.o.' },
  fourFloorLight: { K: 'x---x---x---x---', H: '--o---o---o---o-' },
  buildRoll: { K: 'x---x---x---x---', S: 'o---o---o-o-oooo' },
  breakHats: { H: '--o---o---o---o-', Z: 'o.o.o.o.o.o.o.o.' },
  house: { K: 'x---x---x---x---', C: '----x-------x---', O: '--o---o---o---o-', Z: '.o.o.o.o.o.o.o.o' },
  houseIntro: { K: 'x---x---x---x---', Z: '.o.o.o.o.o.o.o.o' },
  funk: { K: 'x--x--x---x--x--', S: '----x--.-.--x--.', H: 'xoooxoooxoooxooo' },
  funkChorus: { K: 'x--x--x---x-xx--', S: '----x--.-.--x-.o', H: 'xoooxoooxoooxo-o', O: '--------------o-' },
  funkIntro: { H: 'xoooxoooxoooxooo', K: 'x---------x-----' },
  lofi: { K: 'x------x--x-----', S: '----x-------x---', H: 'o-o-o-o-o-o-o-oo' },
  lofiLight: { K: 'x---------x-----', X: '----o-------o---', H: 'o-o-o-o-o-o-o-o-' },
  jazz: { R: 'x---x-o-x---x-o-', P: '----x-------x---', K: '.-------.-------' },
  jazzBridge: { R: 'x---x-o-x---x-o-', P: '----x-------x---', S: '------.-------.-' },
  jazzIntro: { R: 'x---x---x---x---', P: '----x-------x---' },
  chip: { K: 'x-----x-x-------', S: '----x-------x---', H: 'o-o-o-o-o-o-o-o-' },
  chipChorus: { K: 'x---x---x-x-x---', S: '----x-------x--o', H: 'oooooooooooooooo' },
  chipIntro: { H: 'o-o-o-o-o-o-o-o-' },
  electro: { K: 'x--x--x---x-----', C: '----x-------x---', H: 'o-o-o-oo-o-o-o-o' },
  electroChorus: { K: 'x--x--x---x--x--', C: '----x-------x---', H: 'oooooooooooooooo', O: '------o-------o-' },
  electroIntro: { H: 'o-o-o-oo-o-o-o-o' },
  tropical: { K: 'x---x---x---x---', C: '----x-------x---', Z: '-o-o-o-o-o-o-o-o', G: '---o--o----o--o-' },
  tropicalVerse: { K: 'x-------x-------', W: 'x--x--x---x-x---', Z: '-o-o-o-o-o-o-o-o', G: '---o--o----o--o-' },
  tropicalIntro: { Z: '-o-o-o-o-o-o-o-o', W: 'x--x--x---x-x---' },
  acoustic: { K: 'x-------x-------', X: '----o-------o---', Z: 'o.o.o.o.o.o.o.o.' },
  acousticChorus: { K: 'x-----x-x-------', S: '----o-------o---', Z: 'o.o.o.o.o.o.o.o.', T: '----o-------o---' },
  acousticIntro: { Z: 'o.o.o.o.o.o.o.o.' },
  orchestral: { K: 'x-------x-------' },
  orchestralChorus: { K: 'x-----x-x-------', L: '------o-o-----o-' },
};

// Where each part sits in the mix: its loudness in dB against the melody's. A genre's `mix`
// overrides these.
export const MIX = { lead: 0, lead2: -7, comp: -4, pad: -9, arp: -7, bass: -2, perc: -6, drums: -1 };

// The parts: each {programs (one is picked per track), play (pattern), sections it plays in,
// vel, and pattern options}. Lead ranges come from the instrument table in compose.mjs.
export const STYLES = {
  pop: {
    bpm: [100, 124], swing: 0, humanize: 6, reverb: 40, ending: 'hit', intro: 4,
    mix: { comp: -3, drums: -1 },
    form: ['verse', 'chorus', 'verse', 'chorus', 'bridge', 'chorus', 'chorus'],
    chords: { major: POP_MAJOR, minor: MINOR },
    parts: {
      lead: { programs: [80, 85, 9, 73, 27], play: 'melody', sections: ['verse', 'chorus', 'bridge'], density: [1, 2] },
      comp: { programs: [0, 4, 25], play: 'pianoPop', sections: ALL },
      pad: { programs: [89, 48, 90], play: 'pad', sections: ['chorus', 'bridge', 'outro'] },
      bass: { programs: [33, 34, 38], play: 'pop8', sections: BODY },
    },
    drums: { kits: [0, 8, 16], grooves: { intro: G.popIntro, verse: G.popVerse, chorus: G.popChorus, bridge: G.popBridge, outro: G.popVerse }, fill: 'toms' },
  },
  funk: {
    bpm: [94, 112], swing: 0.56, humanize: 5, reverb: 25, ending: 'hit', intro: 4,
    mix: { comp: -3, bass: 0, drums: 0, lead: -1 },
    form: ['verse', 'chorus', 'verse', 'chorus', 'bridge', 'chorus', 'chorus'],
    chords: { major: MIXOLYDIAN, minor: DORIAN },
    modes: { major: 'mixolydian', minor: 'dorian' },
    parts: {
      lead: { programs: [61, 66, 65, 56], play: 'melody', sections: ['chorus', 'bridge'], density: [1, 2], staccato: true },
      comp: { programs: [7, 28, 27], play: 'clav', sections: ALL },
      pad: { programs: [16, 17], play: 'pad', sections: ['verse', 'bridge'], vel: 52 },
      bass: { programs: [36, 33, 37], play: 'funk', sections: BODY },
    },
    drums: { kits: [0, 8, 16], grooves: { intro: G.funkIntro, verse: G.funk, chorus: G.funkChorus, bridge: G.funk, outro: G.funk }, fill: 'snare' },
  },
  electronic: {
    bpm: [104, 132], swing: 0, humanize: 0, reverb: 35, ending: 'hit', intro: 4,
    mix: { arp: -5, pad: -7, drums: 0 },
    form: ['verse', 'chorus', 'verse', 'break', 'chorus', 'chorus'],
    chords: { major: POP_MAJOR, minor: MINOR },
    parts: {
      lead: { programs: [81, 80, 84, 87, 82], play: 'melody', sections: ['chorus', 'break'], density: [1, 2] },
      arp: { programs: [81, 80, 98, 84], play: 'arp16', sections: ['intro', 'verse', 'chorus', 'outro'] },
      pad: { programs: [90, 89, 95, 91], play: 'pad', sections: ALL },
      bass: { programs: [38, 39, 87], play: 'synth8', sections: BODY },
    },
    drums: { kits: [25, 24], grooves: { intro: G.electroIntro, verse: G.electro, chorus: G.electroChorus, break: G.breakHats, outro: G.electro }, fill: 'snare' },
  },
  dance: {
    bpm: [122, 130], swing: 0, humanize: 0, reverb: 35, ending: 'hit', intro: 4,
    mix: { drums: 1, bass: 0, comp: -4, pad: -7 },
    form: ['verse', 'build', 'chorus', 'break', 'build', 'chorus', 'chorus'],
    chords: { major: POP_MAJOR, minor: MINOR },
    parts: {
      lead: { programs: [81, 86, 80, 84], play: 'melody', sections: ['chorus', 'break'], density: [1, 2] },
      comp: { programs: [0, 90, 81], play: 'offbeat', sections: ['verse', 'chorus', 'build'] },
      pad: { programs: [89, 90, 95], play: 'pad', sections: ['intro', 'break', 'build', 'outro'] },
      bass: { programs: [38, 39], play: 'octave8', sections: ['verse', 'chorus', 'outro'] },
    },
    drums: { kits: [24, 25], grooves: { intro: G.fourFloorLight, verse: G.fourFloor, build: G.buildRoll, chorus: G.fourFloor, break: G.breakHats, outro: G.fourFloorLight }, fill: 'none' },
  },
  house: {
    bpm: [118, 126], swing: 0.54, humanize: 0, reverb: 30, ending: 'hit', intro: 4,
    mix: { drums: 1, bass: 0, comp: -2, pad: -8, lead: -1 },
    form: ['verse', 'chorus', 'verse', 'break', 'chorus', 'chorus'],
    chords: { major: SEVENTHS_MAJOR, minor: SEVENTHS_MINOR },
    parts: {
      lead: { programs: [4, 11, 81, 85], play: 'melody', sections: ['chorus', 'break'], density: [0, 1] },
      comp: { programs: [0, 1, 17, 4], play: 'houseStab', sections: ['verse', 'chorus', 'outro', 'break'] },
      pad: { programs: [89, 94], play: 'pad', sections: ['intro', 'break', 'chorus'] },
      bass: { programs: [38, 39, 16], play: 'offbeat', sections: ['verse', 'chorus', 'outro'] },
    },
    drums: { kits: [25, 24], grooves: { intro: G.houseIntro, verse: G.house, chorus: G.house, break: G.breakHats, outro: G.houseIntro }, fill: 'none' },
  },
  lofi: {
    bpm: [72, 88], swing: 0.62, humanize: 12, reverb: 45, ending: 'hit', intro: 2,
    mix: { comp: -1, drums: -2, lead: -2, bass: -3 },
    form: ['verse', 'chorus', 'verse', 'chorus', 'bridge', 'chorus'],
    chords: { major: SEVENTHS_MAJOR, minor: SEVENTHS_MINOR },
    parts: {
      lead: { programs: [11, 24, 4, 108], play: 'melody', sections: ['chorus', 'bridge'], density: [0, 1], vel: 72 },
      comp: { programs: [4, 5, 0], play: 'lofiKeys', sections: ALL, vel: 62 },
      bass: { programs: [32, 33], play: 'lofi', sections: BODY, vel: 88 },
    },
    drums: { kits: [8, 32], grooves: { intro: G.lofiLight, verse: G.lofi, chorus: G.lofi, bridge: G.lofiLight, outro: G.lofiLight }, fill: 'none', soft: 0.75 },
  },
  acoustic: {
    bpm: [88, 118], swing: 0, humanize: 10, reverb: 40, ending: 'ritard', intro: 4,
    mix: { comp: -2, arp: -6, drums: -4 },
    form: ['verse', 'chorus', 'verse', 'chorus', 'bridge', 'chorus', 'chorus'],
    chords: { major: POP_MAJOR, minor: MINOR },
    parts: {
      lead: { programs: [73, 78, 9, 110, 22], play: 'melody', sections: ['verse', 'chorus', 'bridge'], density: [1, 2] },
      comp: { programs: [25, 24], play: 'strum', sections: ALL },
      arp: { programs: [24, 46], play: 'pick', sections: ['bridge', 'outro'] },
      bass: { programs: [32, 33], play: 'rootFifth', sections: BODY },
    },
    drums: { kits: [8, 40], grooves: { intro: G.acousticIntro, verse: G.acoustic, chorus: G.acousticChorus, bridge: G.acousticIntro, outro: G.acoustic }, fill: 'toms' },
  },
  jazz: {
    bpm: [96, 138], swing: 0.66, humanize: 10, reverb: 35, ending: 'ritard', intro: 4,
    mix: { comp: -4, bass: -3, drums: -5 },
    form: ['verse', 'verse', 'bridge', 'verse', 'chorus', 'verse'],
    chords: { major: SEVENTHS_MAJOR, minor: SEVENTHS_MINOR },
    parts: {
      lead: { programs: [66, 65, 11, 59, 26], play: 'melody', sections: ['verse', 'bridge', 'chorus'], density: [1, 2] },
      comp: { programs: [0, 26], play: 'jazzComp', sections: ALL, size: 4 },
      bass: { programs: [32], play: 'walking', sections: BODY, vel: 92 },
    },
    drums: { kits: [32, 40], grooves: { intro: G.jazzIntro, verse: G.jazz, chorus: G.jazz, bridge: G.jazzBridge, outro: G.jazzIntro }, fill: 'snare', soft: 0.8 },
  },
  piano: {
    bpm: [66, 96], swing: 0, humanize: 8, reverb: 50, ending: 'ritard', intro: 2,
    mix: { comp: -2, pad: -11 },
    form: ['verse', 'chorus', 'verse', 'bridge', 'chorus', 'chorus'],
    chords: { major: POP_MAJOR.concat(AIRY_MAJOR.slice(0, 4)), minor: MINOR },
    parts: {
      lead: { programs: [0, 1], play: 'melody', sections: ['verse', 'chorus', 'bridge'], density: [0, 1], sameAs: 'comp' },
      comp: { programs: [0, 1], play: 'broken', sections: ALL, pedal: true },
      pad: { programs: [49, 48, 89], play: 'pad', sections: ['chorus'], vel: 44 },
    },
    drums: null,
  },
  orchestral: {
    bpm: [70, 100], swing: 0, humanize: 6, reverb: 65, ending: 'ritard', intro: 4,
    mix: { comp: -2, pad: -6, bass: -5, arp: -7, perc: -6, drums: -6 },
    form: ['verse', 'chorus', 'bridge', 'verse', 'chorus', 'chorus'],
    chords: { major: POP_MAJOR, minor: MINOR },
    parts: {
      lead: { programs: [60, 40, 73, 56, 68], play: 'melody', sections: ['verse', 'chorus', 'bridge'], density: [0, 1] },
      comp: { programs: [48, 49], play: 'ostinato', sections: ALL },
      pad: { programs: [52, 49, 89], play: 'pad', sections: ['chorus', 'bridge', 'outro'], vel: 58 },
      arp: { programs: [46, 45], play: 'pick', sections: ['intro', 'verse', 'bridge'] },
      bass: { programs: [43, 42], play: 'rootFifth', sections: ALL },
      perc: { programs: [47], play: 'timpani', sections: ['chorus', 'outro'] },
    },
    drums: { kits: [48], grooves: { chorus: G.orchestralChorus, bridge: G.orchestral }, fill: 'toms' },
  },
  ambient: {
    bpm: [60, 76], swing: 0, humanize: 8, reverb: 95, ending: 'ritard', intro: 2, chordBars: 2,
    mix: { pad: 0, arp: -4, lead: -2, bass: -8 },
    form: ['verse', 'chorus', 'verse', 'bridge', 'chorus'],
    chords: { major: AIRY_MAJOR, minor: AIRY_MINOR },
    parts: {
      lead: { programs: [8, 10, 98, 108, 11], play: 'melody', sections: ['chorus', 'bridge'], density: [0, 0], vel: 66 },
      pad: { programs: [89, 94, 92, 88, 91, 95], play: 'pad', sections: ALL, size: 4 },
      arp: { programs: [98, 8, 46, 11], play: 'arpSlow', sections: ['verse', 'chorus', 'bridge'], vel: 50 },
      bass: { programs: [89, 38], play: 'pedal', sections: ['verse', 'chorus', 'bridge', 'outro'], vel: 70 },
    },
    drums: null,
  },
  tropical: {
    bpm: [98, 114], swing: 0, humanize: 4, reverb: 35, ending: 'hit', intro: 4,
    mix: { comp: -4, pad: -9, drums: -2 },
    form: ['verse', 'chorus', 'verse', 'chorus', 'break', 'chorus'],
    chords: { major: POP_MAJOR, minor: MINOR },
    parts: {
      lead: { programs: [114, 12, 75, 108], play: 'melody', sections: ['verse', 'chorus', 'break'], density: [1, 2] },
      comp: { programs: [24, 12, 45], play: 'offbeat', sections: ['verse', 'chorus', 'outro'] },
      pad: { programs: [89, 90], play: 'pad', sections: ['intro', 'chorus', 'break'], vel: 50 },
      bass: { programs: [38, 33], play: 'tresillo', sections: BODY },
    },
    drums: { kits: [0, 8], grooves: { intro: G.tropicalIntro, verse: G.tropicalVerse, chorus: G.tropical, break: G.tropicalIntro, outro: G.tropicalVerse }, fill: 'none' },
  },
  chiptune: {
    bpm: [128, 160], swing: 0, humanize: 0, reverb: 12, ending: 'hit', intro: 4,
    mix: { arp: -6, bass: -3, drums: -3 },
    form: ['verse', 'chorus', 'verse', 'chorus', 'bridge', 'chorus', 'chorus'],
    chords: { major: POP_MAJOR, minor: MINOR },
    parts: {
      lead: { programs: [80, 87], play: 'melody', sections: ['verse', 'chorus', 'bridge'], density: [1, 2], staccato: true },
      arp: { programs: [80, 81], play: 'chipArp', sections: ALL, vel: 58 },
      bass: { programs: [81, 38], play: 'octave8', sections: BODY },
    },
    drums: { kits: [24, 25], grooves: { intro: G.chipIntro, verse: G.chip, chorus: G.chipChorus, bridge: G.chip, outro: G.chip }, fill: 'snare' },
  },
  lullaby: {
    meter: 3, bpm: [62, 80], swing: 0, humanize: 8, reverb: 70, ending: 'ritard', intro: 2,
    mix: { comp: -3, pad: -10, bass: -8 },
    form: ['verse', 'chorus', 'verse', 'chorus', 'bridge', 'chorus'],
    chords: { major: LULLABY, minor: MINOR.slice(0, 6) },
    parts: {
      lead: { programs: [10, 8, 9, 73], play: 'melody', sections: ['verse', 'chorus', 'bridge'], density: [0, 0], vel: 70 },
      comp: { programs: [46, 24], play: 'waltz', sections: ALL, vel: 56 },
      pad: { programs: [49, 89], play: 'pad', sections: ['chorus', 'bridge', 'outro'], vel: 40 },
      bass: { programs: [32, 42], play: 'waltzBass', sections: BODY, vel: 70 },
    },
    drums: null,
  },
};

export const GENRES = Object.keys(STYLES);

// The library's tracks (title, genre, mood, energy, tags) and the catalogue and licence page
// written beside them. Every track is composed by compose.mjs from its row; `seed` picks
// another composition for the same row.

export const AUTHOR = 'Snipora';

// [file stem, title, genre, mood, energy, tags, seed?]
const ROWS = [
  ['pocket-change', 'Pocket Change', 'funk', 'fun', 0.75, ['promo', 'food']],
  ['brass-tacks', 'Brass Tacks', 'funk', 'energetic', 0.85, ['promo', 'fitness']],
  ['sunday-strut', 'Sunday Strut', 'funk', 'happy', 0.65, ['vlog', 'city']],
  ['slow-simmer', 'Slow Simmer', 'funk', 'chill', 0.45, ['food']],
  ['paper-boats', 'Paper Boats', 'piano', 'emotional', 0.3, ['family']],
  ['morning-pages', 'Morning Pages', 'piano', 'inspiring', 0.4, ['study', 'vlog']],
  ['open-window', 'Open Window', 'piano', 'inspiring', 0.5, ['travel']],
  ['quiet-thanks', 'Quiet Thanks', 'piano', 'emotional', 0.35, ['wedding', 'family']],
  ['neon-circuit', 'Neon Circuit', 'electronic', 'energetic', 0.85, ['tech', 'promo']],
  ['glass-city', 'Glass City', 'electronic', 'cinematic', 0.6, ['tech', 'city']],
  ['data-bloom', 'Data Bloom', 'electronic', 'corporate', 0.55, ['tech', 'promo']],
  ['soft-static', 'Soft Static', 'electronic', 'chill', 0.4, ['study', 'night']],
  ['golden-hour-drive', 'Golden Hour Drive', 'pop', 'upbeat', 0.7, ['travel', 'vlog']],
  ['bright-side-street', 'Bright Side Street', 'pop', 'happy', 0.75, ['vlog', 'family']],
  ['big-little-wins', 'Big Little Wins', 'pop', 'inspiring', 0.65, ['promo']],
  ['cartwheel', 'Cartwheel', 'pop', 'fun', 0.8, ['kids', 'family']],
  ['northern-crossing', 'Northern Crossing', 'orchestral', 'cinematic', 0.65, ['travel', 'nature']],
  ['the-long-climb', 'The Long Climb', 'orchestral', 'inspiring', 0.7, ['promo', 'fitness']],
  ['harbour-lights', 'Harbour Lights', 'orchestral', 'emotional', 0.4, ['wedding']],
  ['tall-ships', 'Tall Ships', 'orchestral', 'cinematic', 0.8, ['travel']],
  ['rush-hour-lights', 'Rush Hour Lights', 'dance', 'energetic', 0.9, ['party', 'promo']],
  ['jump-start', 'Jump Start', 'dance', 'upbeat', 0.85, ['fitness']],
  ['hands-up-high', 'Hands Up High', 'dance', 'happy', 0.85, ['party']],
  ['skyline-pulse', 'Skyline Pulse', 'dance', 'energetic', 0.8, ['city', 'night']],
  ['rainy-window-tapes', 'Rainy Window Tapes', 'lofi', 'chill', 0.3, ['study']],
  ['late-library', 'Late Library', 'lofi', 'calm', 0.25, ['study', 'night']],
  ['cold-brew-afternoon', 'Cold Brew Afternoon', 'lofi', 'chill', 0.35, ['food', 'vlog']],
  ['small-apartment', 'Small Apartment', 'lofi', 'emotional', 0.3, ['vlog', 'night']],
  ['backyard-picnic', 'Backyard Picnic', 'acoustic', 'happy', 0.6, ['family', 'food']],
  ['gravel-road-postcard', 'Gravel Road Postcard', 'acoustic', 'upbeat', 0.6, ['travel']],
  ['clear-plan', 'Clear Plan', 'acoustic', 'corporate', 0.5, ['promo']],
  ['pine-trail', 'Pine Trail', 'acoustic', 'inspiring', 0.55, ['nature', 'travel']],
  ['blue-awning', 'Blue Awning', 'jazz', 'chill', 0.45, ['food', 'city']],
  ['corner-booth', 'Corner Booth', 'jazz', 'calm', 0.35, ['food']],
  ['quick-step-cafe', 'Quick Step Cafe', 'jazz', 'fun', 0.7, ['food', 'vlog']],
  ['smart-casual', 'Smart Casual', 'jazz', 'corporate', 0.5, ['promo']],
  ['still-water', 'Still Water', 'ambient', 'calm', 0.15, ['nature']],
  ['slow-tide', 'Slow Tide', 'ambient', 'calm', 0.2, ['nature', 'travel']],
  ['aurora-field', 'Aurora Field', 'ambient', 'cinematic', 0.3, ['nature', 'travel']],
  ['lantern-drift', 'Lantern Drift', 'ambient', 'inspiring', 0.25, []],
  ['rooftop-social', 'Rooftop Social', 'house', 'upbeat', 0.75, ['party', 'city']],
  ['warm-concrete', 'Warm Concrete', 'house', 'chill', 0.55, ['city', 'night'], 1],
  ['launch-day', 'Launch Day', 'house', 'corporate', 0.7, ['promo', 'tech']],
  ['side-street-shuffle', 'Side Street Shuffle', 'house', 'energetic', 0.8, ['fitness']],
  ['coconut-radio', 'Coconut Radio', 'tropical', 'happy', 0.7, ['travel', 'food'], 1],
  ['island-hop', 'Island Hop', 'tropical', 'upbeat', 0.7, ['travel']],
  ['saltwater-smile', 'Saltwater Smile', 'tropical', 'fun', 0.65, ['travel', 'family']],
  ['lagoon-hours', 'Lagoon Hours', 'tropical', 'chill', 0.5, ['travel', 'nature']],
  ['pixel-party', 'Pixel Party', 'chiptune', 'fun', 0.85, ['kids', 'gaming']],
  ['level-select', 'Level Select', 'chiptune', 'energetic', 0.9, ['gaming']],
  ['coin-collector', 'Coin Collector', 'chiptune', 'happy', 0.8, ['kids'], 1],
  ['boss-rush-breakfast', 'Boss Rush Breakfast', 'chiptune', 'upbeat', 0.85, ['gaming']],
  ['soft-landing', 'Soft Landing', 'lullaby', 'calm', 0.2, ['family', 'kids']],
  ['moon-mobile', 'Moon Mobile', 'lullaby', 'calm', 0.15, ['kids']],
  ['little-star-garden', 'Little Star Garden', 'lullaby', 'emotional', 0.2, ['family']],
  ['sleepy-meadow', 'Sleepy Meadow', 'lullaby', 'calm', 0.2, ['kids', 'nature']],
];

export const TRACKS = ROWS.map(([stem, title, genre, mood, energy, tags, seed]) => ({ file: `${stem}.mp3`, title, genre, mood, energy, tags, seed: seed ?? 0 }));

export const credit = (t) => `${t.title} by ${AUTHOR} (CC0, the project's own)`;

export function catalogJson(tracks, made) {
  const doc = {
    about:
      "Every track of this library is Snipora's own: composed by the project's music generator (scripts/gen/music.sh), played with the Fluid R3 General MIDI SoundFont through FluidSynth, and dedicated to the public domain under CC0 1.0 by the Snipora project.",
    tracks: tracks.map((t) => {
      const entry = { file: t.file, title: t.title, mood: t.mood, credit: credit(t), genre: t.genre, energy: t.energy, bpm: made[t.file].bpm };
      if (t.tags.length) entry.tags = t.tags;
      return entry;
    }),
  };
  return JSON.stringify(doc, null, 2) + '\n';
}

export function licencesMd(tracks, { lufs, peak }) {
  const lines = [
    '# Snipora music library',
    '',
    `All ${tracks.length} tracks are released under CC0 1.0 (public domain dedication) by their author, the Snipora project, so they`,
    'may be used in any video, also commercially, without attribution. None is a recording or copy of anyone else\'s music:',
    "each is composed when Snipora is set up, by the project's own generator (scripts/gen/music.sh), from its genre, mood,",
    'tempo and energy (chord progressions, bass line, melody, drums, an intro and an ending), played with the Fluid R3',
    'General MIDI SoundFont (Frank Wen, MIT licence, Debian package fluid-soundfont-gm) through FluidSynth, about',
    `2 minutes long and level-matched with ffmpeg to ${lufs} LUFS integrated loudness (EBU R128), true peak at most ${peak} dBTP.`,
    '',
    '| File | Title | Author | Source page |',
    '|---|---|---|---|',
    ...tracks.map((t) => `| ${t.file} | ${t.title} | ${AUTHOR} | none: made by scripts/gen/music.sh (${t.genre}, ${t.mood}) |`),
  ];
  return lines.join('\n') + '\n';
}

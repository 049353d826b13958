// The kit as the writer's prompt documents it: every member a program may call, its signature
// and a line of use, grouped as a moment reaches for them. Kept as data so a test can hold each
// documented name to the worker's kit.

// Where a member comes from: the kit's own members, or the module whose public members the kit
// copies; "scope" is the sandbox's own (kw, library).
export type KitOwner = 'kit' | 'look' | 'bio' | 'explain' | 'maps' | 'scope';

export interface KitEntry {
  // the call as a program writes it, or a bare name for a table or constant
  call: string;
  use: string;
  from: KitOwner;
}

export interface KitGroup {
  title: string;
  note?: string;
  entries: KitEntry[];
}

const e = (call: string, from: KitOwner, use: string): KitEntry => ({ call, use, from });

export const nameOf = (entry: KitEntry) => /^[A-Za-z_]\w*/.exec(entry.call)?.[0] ?? entry.call;

const CALLING = `Signatures are written Python-style, with their defaults. From JavaScript: positional arguments in order; named ones go in a last kw({...}) (kw({col: pal.hot, width: 8 * U})); pairs are two-element arrays ([x, y]); None is null; True and False are true and false. A path or polyline is a list of [x, y] pairs; a cubic bezier P is a list of four pairs. Colours are '#rrggbb' texts, positions and sizes are in program units, angles in radians. Functions that draw take the context c first.
FRAME CONSTANTS: W and H (the frame in units), FPS (30), SCALE (the device scale), SCENE_ID (this moment's identity), THEME ({tone, light, video}), HOST (always null here: there is no presenter). Modules: cairo, math, random (random.Random(seed)), np (a small numpy).`;

export const KIT_GROUPS: KitGroup[] = [
  {
    title: 'BASICS',
    entries: [
      e('rgb(h)', 'kit', '[r, g, b] in 0..1 from "#rrggbb"'),
      e('setc(c, h, a=1)', 'kit', 'sets the colour h at alpha a as the source'),
      e('mix(h1, h2, t)', 'kit', 'the colour t of the way from h1 to h2 (t clamped)'),
      e('tone(col, light=0, sat=0)', 'kit', 'the colour lightened by light and saturated by 1 + sat (HLS)'),
      e('lerp(a, b, t)', 'kit', 'a + (b - a) t'),
      e('clamp(x, lo=0, hi=1)', 'kit', 'x kept within lo..hi'),
      e('smooth(t)', 'kit', 'smoothstep of t clamped to 0..1: the ease for a beat'),
      e('ease_out(t)', 'kit', '1 - (1 - t)^3: fast start, soft landing (drawing on)'),
      e('ease_in(t)', 'kit', 't^3: slow start (falling, gathering speed)'),
      e('window(t, a, b, fade=0.4)', 'kit', '0 before a, rising to 1 over fade, 1 until b - fade, falling to 0 at b: a thing that comes and goes'),
      e('bez(P, u)', 'kit', 'the point at u (0..1) of the cubic bezier P'),
      e('bez_d(P, u)', 'kit', 'the derivative there (the direction of travel)'),
      e('quad(p0, p1, p2, t)', 'kit', 'the point of a quadratic bezier'),
      e('part_of(P, u)', 'kit', 'the first u of P as a bezier of its own: a path that draws on'),
      e('tube(c, P, w0, w1, n=40, wobble=None)', 'kit', 'outlines a body along P whose half-width goes from w0 to w1 (wobble, a function of u, scales it); answers the n + 1 samples [x, y, normal, half-width]'),
      e('radial(x0, y0, r0, x1, y1, r1, stops)', 'kit', 'a radial gradient from stops [offset, hex, alpha]'),
      e('linear(x0, y0, x1, y1, stops)', 'kit', 'a linear gradient from stops'),
      e('surf(w, h)', 'kit', '[surface, context] of w x h units: a layer drawn once at the top level and painted every frame'),
      e('curve_through(c, pts)', 'kit', 'a smooth closed path through the points'),
      e('blob(c, x, y, r, t=0, seed=1, wob=0.05, sx=1, sy=1, rot=0, speed=1)', 'kit', 'an organic outline that breathes with t (a path only: fill it or pass it to solid)'),
      e('glow(c, x, y, r, col, a)', 'kit', 'a radial glow from alpha a at the centre to 0 at r'),
      e('halo(c, x, y, r, col, a=0.35)', 'kit', 'a soft halo round a point'),
      e('wavy(c, x0, y0, ang, length, t, width, col, seed=0, amp=0.25, alpha=1)', 'look', 'a swaying tapered arm or tentacle with a lighter core'),
      e('make_motes(n=140, seed=9, vy=-12, size=[1, 3.2])', 'kit', 'drifting motes, made once'),
      e('draw_motes(c, mo, t, col)', 'kit', 'draws them, wrapping round the frame and breathing'),
      e('ring(c, x, y, r, a, lw=1.6, sq=0.28, col)', 'kit', 'an ellipse ring squashed to sq: a ripple or an orbit seen from the side'),
      e('dashed_path(c, P, t, col=None, alpha=1, width=2.4, dash=[13, 11], flow=40, upto=1)', 'kit', 'marching dashes along a bezier, drawn up to upto'),
      e('arrow(c, x0, y0, x1, y1, col, alpha=1, width=5, head=20, upto=1)', 'kit', 'a straight arrow that grows to upto'),
      e('burst(c, x, y, q, col, seed=5, n=16)', 'kit', 'for progress q in 0..1: an expanding ring and n falling sparks'),
      e('sparkles(c, x, y, t, t0, r=80, col, n=8, seed=0, dur=0.9)', 'look', 'four-pointed sparkles that pop in and out round a point from t0'),
      e('impact(c, x, y, t, t0, r=120, col, n=10, seed=0)', 'look', 'for 0.5 s after t0: a flash, n rays and a ring where two things meet'),
      e('shake(t, hits, amount=14)', 'kit', '[dx, dy] of a shake after each hit time'),
      e('squash(c, x, y, vx, vy, k=1)', 'kit', 'stretches the drawing at (x, y) along its velocity'),
      e('hop(t, t0, height=40, dur=0.45)', 'kit', 'the lift of a hop that starts at t0 (0 outside it)'),
      e('jiggle(t, t0, amount=0.12, dur=0.7)', 'kit', '[sx, sy] of a damped wobble after t0'),
      e('camera_at(keys, t)', 'kit', '[x, y, zoom] at t from keys [t, x, y, zoom], eased, the zoom even'),
      e('camera(c, cam)', 'kit', 'applies that camera: the world point [x, y] to the frame centre at zoom'),
      e('camera_depth(c, cam, depth=1)', 'kit', 'the same move scaled by depth, for a parallax layer'),
    ],
  },
  {
    title: 'THE STAGE',
    note: 'The lit stages are lab, deep and night; the muted stages ocean, violet, forest, ember, rose, dusk, slate and sand are older and only for a named warm land scene. The same seed in another moment gives another variant of the stage.',
    entries: [
      e("Stage(name='ocean', light=[0.5, 0.45], seed=3, pattern='rings')", 'explain', 'made once at the top level; st.pal is its palette with the keys top, bottom, glow, accent, hot, cool, ink, dark, alert and lum; st.kind is lab, deep, night or null; st.paint(c, t, cam) paints it, drifting against the camera, first in every frame'),
      e('finish(c, stage=None, strength=0.35)', 'explain', "the closing vignette in the stage's dark, last in every frame"),
      e('STAGES', 'explain', 'the palettes by stage name'),
    ],
  },
  {
    title: 'MAPS',
    note: 'Countries by their English name (aliases such as usa, uk, bharat work), continents by name, or the world.',
    entries: [
      e('Map(show, x, y, s, pad=0.04)', 'maps', "a map of show ('world', a continent, a country or a list) fitted in a box of size s centred on (x, y); m.names, m.focus, m.box [lon0, lat0, lon1, lat1]; m.xy(lon, lat) or m.xy(place) the point of a place; m.path(c, name) a country's outline as a path; m.outline(c, names=None) every ring as lines; m.draw(c, name, fill='#c8a46a', alpha=1, shadow=0.3, edge=None, width=None) a country as a shaded solid; m.land(c, fill='#8f9a8a', alpha=1, names=None, edge=None, skip=[], clip=None) the neighbouring land; m.has(lon, lat, name='India') whether a point is inside"),
      e("draw_india(c, x, y, s, fill='#c8a46a', alpha=1, shadow=0.3, edge=None)", 'maps', 'India drawn with its official boundary; answers its Map'),
      e('india_rings()', 'maps', "India's rings as lists of [lon, lat]"),
      e('country_name(name)', 'maps', "a country's name as the maps know it (raises with suggestions when there is none)"),
      e('PLACES', 'maps', 'places by lower-case name ([lon, lat]): delhi, mumbai, kolkata, chennai, bengaluru, hyderabad, kochi, srinagar, leh, guwahati, kuno, gir, kaziranga, sundarbans, western ghats, nairobi, serengeti, kruger, etosha, tehran and more; pass the name to m.xy'),
    ],
  },
  {
    title: 'SOLID SHAPES',
    entries: [
      e('solid(c, path, base, x, y, r, alpha=1, shadow=0.3, gloss=0.5, line=True)', 'explain', 'path(c) builds an outline round (x, y) of half-size r; drawn as a lit, shaded volume with soft shadow, gradient, gloss and rim (on a lit stage with a cool back light)'),
      e('limb(c, P, w0, w1, col, alpha=1, shadow=0.25, line=True, n=30)', 'explain', 'a round-ended tapered body along the bezier P: a fibre, a vessel, a branch, a tail'),
      e('contact(c, x, y, w, a=0.32, col=None)', 'explain', 'the flattened shadow under a resting thing'),
      e('outline(c, col, width=4, alpha=1, glow_a=0.35)', 'explain', 'strokes the current path as a luminous line'),
      e('cel(c, path, base, x, y, r, light=LIGHT, shadow=0.13, high=0.12, rim=True, glint=True, alpha=1)', 'look', 'a cel-shaded body, flatter than solid, for a cartoon look; LIGHT is its light angle'),
    ],
  },
  {
    title: 'DEVICES',
    entries: [
      e("glowline(c, col='#ffb84a', width=8, alpha=1)", 'explain', 'strokes the current path as the light line: a signal, a current, a ray'),
      e('wave_path(c, x0, x1, yc, amp, wl, phase=0, upto=1, env=None, n=0)', 'explain', 'builds a sine path from x0 to x1 round yc, to be stroked'),
      e('axes(c, x, y, w, h, upto=1, col, width=4, mid=True, alpha=1)', 'explain', 'graph axes that draw on (no numbers)'),
      e('guide(c, x0, y0, x1, y1, upto=1, col, alpha=0.75, width=2.6, dash=14)', 'explain', 'a dashed level line'),
      e("card(c, x, y, w, h, open=1, col='#9db6dc', fill='#0b1a34', alpha=1, r=None, width=3.2)", 'explain', 'a rounded panel that opens'),
      e('leader(c, x0, y0, x1, y1, upto=1, col, width=3.6, dot=7.5, alpha=1)', 'explain', 'a dot on a part with a line out to where a word will sit'),
      e('helix(c, x, y, h, w, t, turns=2.25, upto=1, strands, rungs, spin=0.8, th=None)', 'explain', 'a turning DNA double helix with coloured base pairs'),
      e("lens(c, x, y, r, inside, src=None, col='#ffffff', open=1, dark=None, t=0)", 'explain', 'a magnifier that grows with open; inside(c) draws what the glass shows; src = [sx, sy, sr] is the ring it looks at, joined to the glass by a light cone'),
      e('Ground(seed=4, rough=0.6, pits=3)', 'explain', "a surface in cross-section: g.y(x) its height; g.draw(c, x0, x1, base, bottom, col, amp=60, t=0, step=6, layers=3, lit='#ffffff') with strata, grains and a lit edge"),
      e("hair(c, x0, y0, x1, y1, bend=0, w0=10, w1=3, col='#f2c078', split=0, spread=0.5, pad=0, alpha=1, seed=0)", 'explain', 'a tapered fibre, optionally splitting into split ends with flat pads; answers the tips'),
      e('Cloud(n=160, seed=5)', 'explain', "particles that circle and breathe: cl.points(x, y, r, t, shift=[0, 0], squeeze=1); cl.draw(c, x, y, r, t, col='#7ae0ff', shift=[0, 0], squeeze=1, alpha=1, size=1, haze=0.5); shift crowds them to one side (an electron cloud, a swarm)"),
      e("flow(c, P, t, n=7, col='#ecb65a', r=9, speed=0.35, upto=1, alpha=1, tail=0.07, draw=None)", 'explain', 'n travellers with tails along a bezier or polyline; draw(c, x, y, angle, i) replaces the dot'),
      e('pull(c, x0, y0, x1, y1, t, col, n=5, bow=0.32, alpha=1, push=False, width=4.5, k=1)', 'explain', 'a force: bowed dashed lines running toward the middle (away with push)'),
      e('pulse(c, x, y, t, t0, r=120, col, n=2, dur=0.9, width=5)', 'explain', 'rings spreading from t0 and a flash: an arrival, a beat'),
      e('spark(c, x, y, r, col, a=1, t=0)', 'explain', 'a breathing point of light'),
      e('callout(c, x, y, r, t, t0, col, dur=0.45, to=None, width=4)', 'explain', 'a ring that draws round a detail from t0, then a line out to to with a dot'),
      e('curve_arrow(c, P, col, upto=1, width=7, head=26, alpha=1)', 'explain', 'an arrow drawn on along a bezier'),
      e('meter(c, x, y, w, h, level, col, back=None, alpha=1)', 'explain', 'a rounded gauge filled to level (across when wide, upward when tall)'),
      e('dots(c, x, y, n, shown, r=16, gap=14, col, cols=0, dim=0.2)', 'explain', 'n dots in rows of cols (one row when 0), the first shown lit with a pop, the rest dim: a count without numbers'),
      e('count_grid(c, n, x0, y0, w, cols, r, col, upto=1, dim=0.18)', 'kit', 'n dots in a grid of cols columns, the first n x upto of them full, the rest at dim'),
      e('marker(c, x, y, t, col, alpha=1, r=24)', 'kit', 'a pulsing ring with four ticks on a place'),
      e("rim(c, path_fn, col='#fff3d6', width=4, alpha=0.6)", 'kit', 'a rim light along the path that path_fn builds'),
      e('speed_lines(c, x, y, ang, length, t, col, n=7, spread=60, alpha=0.7, seed=0)', 'look', 'fading streaks behind a moving thing'),
      e('near_edge(x, y)', 'look', '0 in the middle of the frame rising to 1 at its edge'),
    ],
  },
  {
    title: 'SCENERY AND WEATHER',
    note: 'Make layers and particle sets once at the top level; paint a layer with c.set_source_surface(layer, 0, 0) and c.paint().',
    entries: [
      e('palm(c, x, y, h, trunk_col, leaf_col, lean, seed, alpha=1)', 'kit', 'a palm with a curved trunk and fronds'),
      e('hill_y(x, base, a1, a2, p)', 'kit', 'the height of a rolling ground line'),
      e('hills(c, base, a1, a2, phase, top_col, bottom_col, bottom_y, width=None)', 'kit', 'a filled band of hills'),
      e("vignette(strength=0.5, col='#04141a')", 'kit', 'answers a layer darkening the frame towards its edges'),
      e("mist(y0, y1, col='#e6f1ea', a=0.2)", 'kit', 'answers a layer with a band of mist'),
      e("light_rays(n=7, col='#cfeee8', a=0.1, seed=4)", 'kit', 'answers a layer of slanted rays'),
      e('make_rain(seed=7)', 'kit', 'falling rain in three tiers, made once'),
      e("draw_rain(c, rain, t, col='#e8f4f2', slant=0.12)", 'kit', 'draws it'),
      e('make_ripples(T, y0, y1, per_s=30, seed=11)', 'kit', 'rain ripples on water between y0 and y1'),
      e('draw_ripples(c, ripples, t, life=1.2)', 'kit', 'draws them growing and fading'),
      e('make_bokeh(n=40, seed=21, cols, size=[6, 26])', 'kit', 'drifting glows, made once'),
      e('draw_bokeh(c, b, t, alpha=0.35)', 'kit', 'draws them'),
      e("caustics(c, t, x0, y0, x1, y1, col='#d9fff6', alpha=0.18, cells=7, seed=3)", 'kit', 'moving light lines under water inside a rectangle'),
      e('crowd(n, x0, y0, x1, y1, seed=5)', 'kit', 'places for a crowd of little people'),
      e("draw_crowd(c, pts, t, col='#ffd8b0', r=6, fill=1, body=None)", 'kit', 'draws the first n x fill of them, bobbing'),
      e("fade_ends(c, t, T, col='#04141a', fin=0.6, fout=0.6)", 'kit', 'covers the frame with a colour at the very start and end (the editor already cuts; a moment rarely needs it)'),
      e('host_here(c, t, x, y, s, facing=1, point=None)', 'kit', 'draws nothing and answers false: there is no presenter'),
    ],
  },
  {
    title: 'CARTOON FIGURES AND LAYERS',
    note: 'Only when the ask names a person, an animal or a cartoon look: no person, face or eyes otherwise.',
    entries: [
      e('LIGHT', 'look', "cel's default light angle (-2.25)"),
      e('eyes(c, x, y, s, t, look=[0, 0], seed=0, gap=1, mood=0)', 'look', 'a pair of cartoon eyes with blinking; look shifts the pupils, mood < 0 frowns'),
      e("face(c, x, y, s, t, emotion='calm', amount=1, look=[0, 0], seed=0, mouth=True, skin='#5a3fb0')", 'look', 'a cartoon face with eyes, brows and mouth shaped by the emotion'),
      e('EMOTIONS', 'look', 'calm, happy, joy, scared, angry, surprised, sad, sly, determined'),
      e('Sprite(w, h, draw, blur=0)', 'look', 'draw(c) paints once into a w x h picture; sp.paint(c, x, y, s=1, a=1, rot=0) paints it centred, scaled, faded and turned'),
      e('blur_surface(s, radius)', 'look', 'a blurred copy of a layer'),
      e('PALETTES', 'look', 'blood, lymph, warm and lab palettes (bg, glow, tissue, air, accent, cool)'),
      e('VIVID', 'kit', 'named rich colours: turquoise, lagoon, sapphire, deep, violet, magenta, coral, tangerine, gold, lime, jungle, sky, cream'),
    ],
  },
  {
    title: 'CELLS, VIRUS AND PEOPLE',
    entries: [
      e('t_cell(c, x, y, r, t, seed=1, face=0, look=[0, 0], mood=0, arms=True, receptors=8, glow=0, body=T_BODY, nucleus=T_NUC, emotion=None, amount=1)', 'bio', 'a T cell with receptors and arms (face 0: no face)'),
      e('gp120(c, x, y, a, s, t, k=0)', 'bio', "one of the virus's envelope spikes"),
      e('capsid_path(c, x, y, L, ang)', 'bio', "the outline of the virus's cone-shaped capsid"),
      e('capsid(c, x, y, L, ang, t, locked=0, glow=0, crack=0)', 'bio', 'the capsid, which can be locked, glow and crack'),
      e('lena(c, x, y, s, t, glow=1)', 'bio', 'the drug marker, in LENA colour'),
      e("hiv(c, x, y, r, t, seed=1, inside=0.35, spikes=12, glow=0.4, capsid_ang=-0.5, locked=0, face=0, emotion='sly', amount=1, look=[0, 0])", 'bio', 'the whole virion with its capsid visible inside'),
      e("antibody(c, x, y, s, ang, col='#ff5a8a', t=0)", 'bio', 'a Y-shaped antibody'),
      e("red_cell(c, x, y, r, ang, tilt=1, col='#e8364f')", 'bio', 'a red blood cell, dimpled'),
      e('b_cell(c, x, y, r, t, seed=1)', 'bio', 'a B cell'),
      e('macrophage(c, x, y, r, t, seed=1)', 'bio', 'a macrophage reaching out'),
      e('neutrophil(c, x, y, r, t, seed=1)', 'bio', 'a neutrophil with its lobed nucleus'),
      e('platelet(c, x, y, r, ang=0)', 'bio', 'a platelet'),
      e('syringe(c, x, y, s, ang, fill=1, liquid=LENA, t=0)', 'bio', 'a syringe filled to fill'),
      e("person(c, x, y, s, t, skin='#f2b38a', hair='#2b1a12', top='#4f7cff', seed=1, mood=1, wave=0, emotion=None, amount=1, pose='stand', facing=1, legs='#34405e', look=[0, 0], role=None, scarf=None, glasses=False)", 'bio', 'a cartoon person standing, sitting, running, shrugging or cheering, with the body language of its emotion (EMO_BODY) and the clothes and prop of its role (ROLES: doctor, scientist, nurse, patient, worker, elder, child)'),
      e('EMO_BODY', 'bio', 'body language per emotion'),
      e('ROLES', 'bio', 'clothes and props per role'),
      e('BLOOD_EXTRAS', 'bio', 'small drawings (c, w, h) of antibodies, cells and platelets for filling a bloodstream'),
      e('T_BODY', 'bio', 'cell and virus colours: T_BODY, T_NUC, T_ARMS, T_CD4, HIV_ENV, HIV_SPIKE, HIV_CAPSID, HIV_RNA, LENA'),
      e('T_NUC', 'bio', ''),
      e('T_ARMS', 'bio', ''),
      e('T_CD4', 'bio', ''),
      e('HIV_ENV', 'bio', ''),
      e('HIV_SPIKE', 'bio', ''),
      e('HIV_CAPSID', 'bio', ''),
      e('HIV_RNA', 'bio', ''),
      e('LENA', 'bio', ''),
    ],
  },
  {
    title: 'THE SUBJECT LIBRARY',
    entries: [e('library(name)', 'scope', "answers the drawing function of a library subject, draw(c, x, y, s, t, pose, amount=1, seed=1, and named extras); an unknown name fails the program with \"no library subject '<name>'\"")],
  },
  {
    title: 'NEVER IN A MOMENT',
    note: 'These film helpers exist for other drawings; a moment never calls them (the stage and finish give the film look).',
    entries: [
      e('backdrop', 'look', ''),
      e('tissue', 'look', ''),
      e('drifters', 'look', ''),
      e('draw_drifters', 'look', ''),
      e('looming', 'look', ''),
      e('draw_looming', 'look', ''),
      e('bokeh_near', 'look', ''),
      e('draw_bokeh_near', 'look', ''),
      e('light_shafts', 'look', ''),
      e('haze', 'look', ''),
      e('grade', 'look', ''),
    ],
  },
];

const CLOSING = 'Every colour argument of the kit is named col (base for solid; lens also has dark); there is no hex argument.';

function groupText(g: KitGroup): string {
  const lines = [g.title + ':'];
  if (g.note) lines.push(g.note);
  const bare = g.entries.filter((x) => !x.use);
  for (const x of g.entries) if (x.use) lines.push(`${x.call} - ${x.use}`);
  // names documented together on one line (the colour tables, the refused helpers)
  if (bare.length && g.entries.length === bare.length) lines.push(bare.map((x) => x.call).join(', '));
  return lines.join('\n');
}

export const KIT_SECTION = [CALLING, ...KIT_GROUPS.map(groupText), CLOSING].join('\n');

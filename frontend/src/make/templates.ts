// The kinds of video the director plans for, the editing tools it plans with and the roles of
// its story beats. One table drives the kinds, their style presets and looks, and the mapping of
// any style preset back to a kind.

export interface PlanTemplate {
  id: string;
  label: string;
  // the style preset the kind edits with, and the graphics look that suits it
  style: string;
  look: string;
  // what the plan sheet lists when the plan has no beats of its own
  tools: string[];
}

// The first is the fallback for unknown ids.
export const PLAN_TEMPLATES: PlanTemplate[] = [
  {
    id: 'talking',
    label: 'Talking head',
    style: 'talking',
    look: 'norvel',
    tools: [
      'Cuts every retake and dead pause, opens on your strongest line',
      'Punch-in zooms on alternate cuts',
      'Drawn animations and infographics for the ideas and numbers you mention',
      'B-roll over the things you name',
      'Bold captions, music under your voice',
    ],
  },
  {
    id: 'product',
    label: 'Product demo',
    style: 'product',
    look: 'minimal',
    tools: [
      'A screen recording is shown in a phone or laptop frame',
      'A tap or click effect on every tap it finds, and a zoom on the part being used',
      'Callouts and step numbers for each feature',
      'A drawing for what the product does, where words alone are not enough',
      'Clean boxed captions, upbeat music, a call to action at the end',
    ],
  },
  {
    id: 'podcast',
    label: 'Podcast',
    style: 'podcast',
    look: 'minimal',
    tools: [
      'Keeps the conversation flowing; cuts only long silences and crosstalk mistakes',
      'Karaoke captions that follow each word',
      'Quote cards for the best lines, few other graphics',
      'Music kept low',
    ],
  },
  {
    id: 'travel',
    label: 'Travelogue',
    style: 'travel',
    look: 'paper',
    tools: ["Keeps the scenery; cuts on the music's beat", 'A film look on the colour', 'A map of the place when you name it', 'Pauses where the music rises, small captions'],
  },
  {
    id: 'educational',
    label: 'Educational',
    style: 'educational',
    look: 'norvel',
    tools: [
      'A drawn animation for each idea that is hard to picture',
      'Infographics for numbers, steps and comparisons',
      'B-roll for things you name',
      'Clean captions with key words, a steady clear pace',
    ],
  },
  {
    id: 'entertainment',
    label: 'Entertainment',
    style: 'entertainment',
    look: 'flat',
    tools: ['Keeps the timing of jokes and reactions, cuts anything that drags', 'Zooms on the big reactions, sound effects on the beats', 'Bold captions'],
  },
  {
    id: 'gaming',
    label: 'Gaming',
    style: 'gaming',
    look: 'minimal',
    tools: ['Keeps the action and the big moments, cuts the dead time between them', 'Zooms and sound effects on the wins', 'Bold hype captions on your commentary'],
  },
];

export const PLAN_KINDS: readonly string[] = PLAN_TEMPLATES.map((t) => t.id);

export const isPlanKind = (v: unknown): v is string => typeof v === 'string' && PLAN_KINDS.includes(v);

export function templateOf(id: string | null | undefined): PlanTemplate {
  return PLAN_TEMPLATES.find((t) => t.id === id) ?? PLAN_TEMPLATES[0];
}

// Styles that no kind edits with, and the kind each stands for; any other style is a talk.
const STYLE_KINDS: Record<string, string> = { event: 'travel', promo: 'product', commercial: 'product' };

export function kindOfStyle(style: string | undefined | null): string {
  const own = PLAN_TEMPLATES.find((t) => t.style === style);
  if (own) return own.id;
  return STYLE_KINDS[style ?? ''] ?? 'talking';
}

// ---- the editing tools

export interface EditTool {
  id: string;
  name: string;
  does: string;
  limits: string;
  cost: string;
}

export const EDIT_TOOLS: EditTool[] = [
  { id: 'cut', name: 'Cuts', does: 'removes retakes, false starts and dead pauses; can open on the strongest line', limits: 'never cuts inside a word; the pace (relaxed / natural / tight) sets how much air is left', cost: 'free' },
  { id: 'zoom', name: 'Punch-in zooms', does: 'a 1.1-1.3x push on a talking piece: the cheapest pattern interrupt', limits: 'needs a person or subject on camera; more than one every 3 s feels jumpy', cost: 'free' },
  { id: 'captions', name: 'Captions', does: 'the spoken words on screen (modes: smart = step aside for graphics, always, off)', limits: 'need words', cost: 'free' },
  { id: 'title', name: 'Titles', does: 'a 1-4 word headline or key word on screen for 1-3 s', limits: 'words that are said at that moment only', cost: 'free' },
  {
    id: 'drawing',
    name: 'Drawn animations',
    does: 'a full-screen animation drawn for an idea that is hard to picture (a body inside, a mechanism, something tiny or hidden), in the graphics style of the video',
    limits: '5-9 s each, over whole sentences; at most 1 per 15 s of video; never a person, a face or a logo',
    cost: 'one AI call each (the most expensive tool)',
  },
  { id: 'infographic', name: 'Infographics and cards', does: 'numbers, steps, comparisons, a list, a timeline, a map pin, a quote card', limits: '3-6 s; only numbers and words that are said', cost: 'part of one AI call' },
  { id: 'broll', name: 'B-roll', does: 'a picture or clip over the talking that shows what is being said', limits: "1.5-4 s; only from the creator's own pack or the stock library; never over the liveliest moment", cost: 'free' },
  { id: 'screen', name: 'Screen frame and taps', does: 'a screen recording shown in a phone or laptop frame, a ring and a zoom on every tap', limits: 'only for screen recordings', cost: 'free' },
  { id: 'music', name: 'Music', does: 'a bed under the voice that rises in pauses', limits: 'always under the voice', cost: 'free' },
  { id: 'sfx', name: 'Sound effects', does: 'whooshes and hits on cuts, titles and graphics', limits: 'sparing: a few per minute', cost: 'free' },
  { id: 'transition', name: 'Transitions', does: 'a dissolve or push between parts', limits: 'between parts only; hard cuts inside a part', cost: 'free' },
];

export const TOOL_IDS: readonly string[] = EDIT_TOOLS.map((t) => t.id);

export const toolName = (id: string) => EDIT_TOOLS.find((t) => t.id === id)?.name ?? id;

// The only tools a plan may leave out.
export const SKIPPABLE: readonly string[] = ['zoom', 'sfx', 'drawing', 'infographic'];

export const BEAT_ROLES: { id: string; name: string }[] = [
  { id: 'hook', name: 'Hook' },
  { id: 'setup', name: 'Setup' },
  { id: 'build', name: 'Build' },
  { id: 'payoff', name: 'Payoff' },
  { id: 'cta', name: 'Call to action' },
];

export const ROLE_IDS: readonly string[] = BEAT_ROLES.map((r) => r.id);

export const roleName = (id: string) => BEAT_ROLES.find((r) => r.id === id)?.name ?? id;

// What the make knows of the tools it can use in this video.
export interface ToolFacts {
  ai: boolean;
  speech: boolean;
  screen: boolean;
  ownBroll: number;
  stock: boolean;
  short: boolean;
}

// Why a tool cannot be used here, or null when it can.
export function unavailableReason(tool: string, f: ToolFacts): string | null {
  switch (tool) {
    case 'captions':
      return f.speech ? null : 'there are no words';
    case 'drawing':
    case 'infographic':
      return f.ai ? null : 'AI is off';
    case 'broll':
      return f.ownBroll > 0 || f.stock ? null : 'there are no pictures to use';
    case 'screen':
      return f.screen ? null : 'this is not a screen recording';
    default:
      return null;
  }
}

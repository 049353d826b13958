// Everyday questions to the gallery ("my baby in june", "beach in goa last summer") read into a
// structured query by rules, and the line that tells the user what was understood. Times are
// the gallery's wall clock (local time written as UTC ms), so all date work uses UTC fields.
import { countryName, placeWords } from './places';
import { LABEL_SYNONYMS, NEVER_CORRECTED, PLACE_NEEDS_PREP, STOP_WORDS } from './vocab';

export interface GalleryQuery {
  words: string[];
  format?: 'reel' | 'youtube' | 'square' | 'feed';
  occasion?: string;
  style?: string;
  kind?: 'photo' | 'video';
  from?: number;
  to?: number;
  cc?: string[];
  cities?: string[];
  regions?: string[];
  cameras?: string[];
  who?: string[];
  labels?: string[];
  ids?: string[];
}

const DAY = 86_400_000;
const MONTHS = ['january', 'february', 'march', 'april', 'may', 'june', 'july', 'august', 'september', 'october', 'november', 'december'];
const MONTH = '(jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?|sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)(?![a-z])';
const SEASON = '(spring|summer|autumn|fall|winter)';
const SEASON_START: Record<string, number> = { spring: 2, summer: 5, autumn: 8, fall: 8, winter: 11 };
const ORD = '(?:st|nd|rd|th)?';
const NUM_WORDS: Record<string, number> = {
  a: 1, an: 1, one: 1, two: 2, three: 3, four: 4, five: 5, six: 6, seven: 7, eight: 8, nine: 9, ten: 10, eleven: 11, twelve: 12,
  couple: 2, 'couple of': 2, few: 3, 'a few': 3,
};
const NUM = '(a few|couple of|couple|\\d{1,3}|a|an|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|few)';

const FAMILY: Record<string, string> = {};
for (const [role, words] of Object.entries({
  me: 'me myself i', wife: 'wife wifey missus', husband: 'husband hubby', son: 'son', daughter: 'daughter',
  baby: 'baby babies infant newborn', mom: 'mom mum mother mommy mummy mama amma ammi maa',
  dad: 'dad father daddy papa appa abba pappa', grandma: 'grandma grandmother granny nani dadi ammachi ammamma',
  grandpa: 'grandpa grandfather grandad granddad grandpapa appachan appooppan', grandson: 'grandson',
  granddaughter: 'granddaughter', grandkids: 'grandchild grandchildren grandkids grandkid', brother: 'brother bro',
  sister: 'sister sis', niece: 'niece', nephew: 'nephew', uncle: 'uncle', aunt: 'aunt auntie aunty',
  cousin: 'cousin cousins', girlfriend: 'girlfriend gf', boyfriend: 'boyfriend bf', partner: 'partner',
  fiance: 'fiance fiancee', family: 'family', kids: 'kids children kiddos kid', friends: 'friends', us: 'us',
})) for (const w of words.split(' ')) FAMILY[w] = role;

// roles that stand for a group and are never taught by example photos
export const GROUP_ROLES = new Set(['baby', 'kids', 'grandkids', 'family', 'friends', 'us', 'cousin']);
export const FAMILY_ROLES = new Set(Object.values(FAMILY));
export const familyRole = (word: string): string | undefined => FAMILY[word] ?? (word.endsWith('s') ? FAMILY[word.slice(0, -1)] : undefined);

const CAMERAS: Record<string, string> = {};
for (const w of 'iphone ipad pixel samsung galaxy canon nikon sony fujifilm fuji gopro dji drone panasonic lumix olympus leica xiaomi redmi oneplus huawei oppo vivo motorola insta360'.split(' '))
  CAMERAS[w] = w;
Object.assign(CAMERAS, { fuji: 'fujifilm', drone: 'dji', galaxy: 'samsung' });

const OCCASION_WORDS = "birthday bday b'day anniversary christmas xmas wedding graduation valentine valentines valentine's eid diwali deepavali onam celebration celebrations celebrating festival".split(' ');
const TIME_WORDS = [...MONTHS, ...'weekend yesterday today tonight morning evening afternoon summer winter spring autumn months weeks years since before after'.split(' ')];
const STOPS = new Set([...STOP_WORDS, ...OCCASION_WORDS]);
const LABEL_WORDS = new Set(Object.keys(LABEL_SYNONYMS));

export const escapeRegExp = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

const FORMATS: [GalleryQuery['format'] & string, string[]][] = [
  ['reel', ['reel', 'reels', 'short', 'shorts', 'tiktok', 'story', 'stories', 'vertical', 'upright', 'status']],
  ['youtube', ['youtube', 'landscape', 'wide', 'widescreen', '16:9']],
  ['square', ['square', '1:1']],
  ['feed', ['feed', '4:5', 'instagram post']],
];
const OCCASIONS: [string, RegExp][] = [
  ['birthday', /(?<![a-z'])(birthday|bday|b'day)(?![a-z])/],
  ['anniversary', /(?<![a-z])anniversary(?![a-z])/],
  ['christmas', /(?<![a-z])(christmas|xmas)(?![a-z])/],
  ['wedding', /(?<![a-z])wedding(?![a-z])/],
  ['newyear', /(?<![a-z])(new year's|new years|new year|newyear)(?![a-z])/],
  ['graduation', /(?<![a-z])graduation(?![a-z])/],
  ['mothersday', /(?<![a-z])(mother's day|mothers day)(?![a-z])/],
  ['fathersday', /(?<![a-z])(father's day|fathers day)(?![a-z])/],
  ['valentine', /(?<![a-z])valentine/],
  ['eid', /(?<![a-z])eid(?![a-z])/],
  ['diwali', /(?<![a-z])(diwali|deepavali)(?![a-z])/],
  ['onam', /(?<![a-z])onam(?![a-z])/],
];
const STYLES: [string, RegExp][] = [
  ['travel', /(?<![a-z])(travel|travelogue|trips?|holidays?|vacations?|journey|tour)(?![a-z])/],
  ['vlog', /(?<![a-z])vlog(?![a-z])/],
  ['event', /(?<![a-z])(party|event|celebrations?|highlights?|wedding|birthday|anniversary|christmas)(?![a-z])/],
  ['promo', /(?<![a-z])(promo|promotion|ad(?![a-z])|advert)/],
  ['product', /(?<![a-z])product(?![a-z])/],
  ['entertainment', /(?<![a-z])(funny|comedy)(?![a-z])/],
];

// ---- spelling

function osa(a: string, b: string, limit: number): number {
  if (Math.abs(a.length - b.length) > limit) return limit + 1;
  const d: number[][] = [];
  for (let i = 0; i <= a.length; i++) d.push([i]);
  for (let j = 1; j <= b.length; j++) d[0][j] = j;
  for (let i = 1; i <= a.length; i++) {
    for (let j = 1; j <= b.length; j++) {
      const cost = a[i - 1] === b[j - 1] ? 0 : 1;
      let v = Math.min(d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost);
      if (i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1]) v = Math.min(v, d[i - 2][j - 2] + 1);
      d[i][j] = v;
    }
  }
  return d[a.length][b.length];
}

let vocabCache: { key: Map<string, unknown>; words: string[]; set: Set<string> } | null = null;

function spellVocabulary(places: Map<string, unknown>): { words: string[]; set: Set<string> } {
  if (vocabCache?.key === places) return vocabCache;
  const all = new Set<string>([
    ...TIME_WORDS, ...OCCASION_WORDS, ...LABEL_WORDS, ...Object.keys(FAMILY), ...Object.keys(CAMERAS),
    'holiday', 'holidays', 'vacation', 'travelogue', 'christmas', 'birthday',
  ]);
  for (const w of places.keys()) if (!w.includes(' ')) all.add(w);
  const words = [...all].filter((w) => w.length >= 4);
  vocabCache = { key: places, words, set: new Set(words) };
  return vocabCache;
}

// Words that look like typos of a known word are replaced; only the first 60 words are looked at.
function correct(text: string, names: string[], places: Map<string, unknown>): string {
  const vocab = spellVocabulary(places);
  const nameWords = new Set(names.flatMap((n) => n.toLowerCase().split(/\s+/)).filter((w) => w.length >= 4));
  const candidates = [...vocab.words, ...nameWords];
  let seen = 0;
  return text.replace(/[a-z']+/g, (word) => {
    if (++seen > 60) return word;
    if (word.length < 5 || !/^[a-z]+$/.test(word)) return word;
    if (vocab.set.has(word) || nameWords.has(word) || NEVER_CORRECTED.has(word) || STOPS.has(word)) return word;
    if ((word.endsWith('s') && vocab.set.has(word.slice(0, -1))) || (word.endsWith('es') && vocab.set.has(word.slice(0, -2)))) return word;
    const limit = word.length >= 8 ? 2 : 1;
    let best = limit + 1;
    let pick = '';
    let tied = false;
    for (const c of candidates) {
      const dist = osa(word, c, limit);
      if (dist < best) [best, pick, tied] = [dist, c, false];
      else if (dist === best && c !== pick) tied = true;
    }
    return best <= limit && !tied ? pick : word;
  });
}

// ---- dates

const dayStart = (y: number, m: number, d: number) => Date.UTC(y, m, d);
const dayEnd = (y: number, m: number, d: number) => Date.UTC(y, m, d) + DAY - 1;
const monthIndex = (word: string) => MONTHS.findIndex((m) => m.startsWith(word));
const num = (s: string) => (/^\d+$/.test(s) ? Number(s) : NUM_WORDS[s] ?? 1);
const yearOf = (s: string | undefined) => (s ? (s.length === 2 ? 2000 + Number(s) : Number(s)) : undefined);

interface Now {
  y: number;
  m: number;
  d: number;
  today: number;
  end: number;
}

function seasonRange(season: string, year: number): [number, number] {
  const m = SEASON_START[season];
  return [dayStart(year, m, 1), dayStart(year, m + 3, 1) - 1];
}

function seasonDefaultYear(season: string, now: Now): number {
  return SEASON_START[season] > now.m ? now.y - 1 : now.y;
}

type DateHit = { from?: number; to?: number; match: string };
type DateRule = (s: string, now: Now) => DateHit | null;

const SEP = '(?:\\s*[-–]\\s*|\\s+(?:to|and|till|until)\\s+)';
const SEP_THROUGH = '(?:\\s*[-–]\\s*|\\s+(?:to|and|till|until|through)\\s+)';
const B = '(?<![a-z0-9])';
const E = '(?![a-z0-9])';

function monthYear(mi: number, year: string | undefined, now: Now): number {
  return yearOf(year) ?? (mi > now.m ? now.y - 1 : now.y);
}

function validDay(y: number, m: number, d: number): boolean {
  return m >= 0 && m < 12 && d >= 1 && d <= new Date(Date.UTC(y, m + 1, 0)).getUTCDate();
}

function periodOf(rest: string, now: Now): [number, number] | null {
  let m = new RegExp(`^${MONTH}(?:\\s+(\\d{4}))?`).exec(rest);
  if (m) {
    const mi = monthIndex(m[1]);
    const y = monthYear(mi, m[2], now);
    return [dayStart(y, mi, 1), dayStart(y, mi + 1, 1) - 1];
  }
  m = new RegExp(`^${SEASON}(?:\\s+(\\d{4}))?`).exec(rest);
  if (m) return seasonRange(m[1], yearOf(m[2]) ?? seasonDefaultYear(m[1], now));
  m = /^(\d{4})/.exec(rest);
  if (m) return [dayStart(Number(m[1]), 0, 1), dayStart(Number(m[1]) + 1, 0, 1) - 1];
  return null;
}

const DATE_RULES: DateRule[] = [
  // christmas and new year's eve
  (s, now) => {
    const dflt = now.m === 11 && now.d > 26 ? now.y : now.y - 1;
    let m = new RegExp(`${B}(?:christmas|xmas) eve(?:\\s+(\\d{4}))?${E}`).exec(s);
    if (m) { const y = yearOf(m[1]) ?? dflt; return { from: dayStart(y, 11, 24), to: dayEnd(y, 11, 24), match: m[0] }; }
    m = new RegExp(`${B}(?:christmas|xmas) day(?:\\s+(\\d{4}))?${E}`).exec(s);
    if (m) { const y = yearOf(m[1]) ?? dflt; return { from: dayStart(y, 11, 25), to: dayEnd(y, 11, 25), match: m[0] }; }
    m = new RegExp(`${B}new year'?s eve(?:\\s+(\\d{4}))?${E}`).exec(s);
    if (m) { const y = yearOf(m[1]) ?? dflt; return { from: dayStart(y, 11, 31), to: dayEnd(y, 11, 31), match: m[0] }; }
    m = new RegExp(`${B}last (?:christmas|xmas)${E}|${B}(?:christmas|xmas)(?:\\s+of)?\\s+(\\d{4})${E}`).exec(s);
    if (m) { const y = yearOf(m[1]) ?? dflt; return { from: dayStart(y, 11, 20), to: dayEnd(y, 11, 26), match: m[0] }; }
    return null;
  },
  // 3 to 5 june [2025]
  (s, now) => {
    const m = new RegExp(`${B}(?:(?:from|between)\\s+)?(\\d{1,2})${ORD}${SEP}(\\d{1,2})${ORD}\\s+(?:of\\s+)?${MONTH}(?:\\s+(\\d{4}))?${E}`).exec(s);
    if (!m) return null;
    const mi = monthIndex(m[3]);
    const y = monthYear(mi, m[4], now);
    if (!validDay(y, mi, +m[1]) || !validDay(y, mi, +m[2])) return null;
    return { from: dayStart(y, mi, +m[1]), to: dayEnd(y, mi, +m[2]), match: m[0] };
  },
  // june 3 to 5 [2025]
  (s, now) => {
    const m = new RegExp(`${B}(?:(?:from|between)\\s+)?${MONTH}\\s+(\\d{1,2})${ORD}${SEP}(\\d{1,2})${ORD}(?:\\s+(\\d{4}))?${E}`).exec(s);
    if (!m) return null;
    const mi = monthIndex(m[1]);
    const y = monthYear(mi, m[4], now);
    if (!validDay(y, mi, +m[2]) || !validDay(y, mi, +m[3])) return null;
    return { from: dayStart(y, mi, +m[2]), to: dayEnd(y, mi, +m[3]), match: m[0] };
  },
  // 2025-06-03
  (s) => {
    const m = new RegExp(`${B}(\\d{4})-(\\d{1,2})-(\\d{1,2})${E}`).exec(s);
    if (!m || !validDay(+m[1], +m[2] - 1, +m[3])) return null;
    return { from: dayStart(+m[1], +m[2] - 1, +m[3]), to: dayEnd(+m[1], +m[2] - 1, +m[3]), match: m[0] };
  },
  // 3/6/2025 or 3.6.25; 3/14/2025 is read month first
  (s) => {
    const m = new RegExp(`${B}(\\d{1,2})[/.](\\d{1,2})[/.](\\d{4}|\\d{2})${E}`).exec(s);
    if (!m) return null;
    let [d, mo] = [+m[1], +m[2]];
    if (mo > 12 && d <= 12) [d, mo] = [mo, d];
    const y = yearOf(m[3])!;
    if (!validDay(y, mo - 1, d)) return null;
    return { from: dayStart(y, mo - 1, d), to: dayEnd(y, mo - 1, d), match: m[0] };
  },
  // 3 [of] june[,] [2025]
  (s, now) => {
    const m = new RegExp(`${B}(\\d{1,2})${ORD}\\s+(?:of\\s+)?${MONTH}(?:\\s*,?\\s*(\\d{4}))?${E}`).exec(s);
    return m ? oneDay(+m[1], monthIndex(m[2]), m[3], now, m[0]) : null;
  },
  // june 3[,] [2025]
  (s, now) => {
    const m = new RegExp(`${B}${MONTH}\\s+(\\d{1,2})${ORD}(?:\\s*,?\\s*(\\d{4}))?${E}`).exec(s);
    return m ? oneDay(+m[2], monthIndex(m[1]), m[3], now, m[0]) : null;
  },
  // june [2025] to august [2025]
  (s, now) => {
    const m = new RegExp(`${B}(?:(?:from|between)\\s+)?${MONTH}(?:\\s+(\\d{4}))?${SEP_THROUGH}${MONTH}(?:\\s+(\\d{4}))?${E}`).exec(s);
    if (!m) return null;
    const [m1, m2] = [monthIndex(m[1]), monthIndex(m[3])];
    const y2 = monthYear(m2, m[4], now);
    const y1 = yearOf(m[2]) ?? (m1 > m2 ? y2 - 1 : y2);
    return { from: dayStart(y1, m1, 1), to: dayStart(y2, m2 + 1, 1) - 1, match: m[0] };
  },
  // 2022 to 2024
  (s) => {
    const m = new RegExp(`${B}(?:(?:from|between)\\s+)?(\\d{4})(?:\\s*[-–]\\s*|\\s+(?:to|and|till|until)\\s+)(\\d{4})${E}`).exec(s);
    if (!m) return null;
    return { from: dayStart(+m[1], 0, 1), to: dayStart(+m[2] + 1, 0, 1) - 1, match: m[0] };
  },
  // since, after, before, from ... a month, year or season
  (s, now) => {
    const re = new RegExp(`${B}(since|after|before|starting from|starting|from)\\s+`, 'g');
    for (let m = re.exec(s); m; m = re.exec(s)) {
      const rest = s.slice(m.index + m[0].length);
      const p = periodOf(rest, now);
      if (!p) continue;
      const len = new RegExp(`^(?:${MONTH}(?:\\s+\\d{4})?|${SEASON}(?:\\s+\\d{4})?|\\d{4})`).exec(rest)![0].length;
      const match = s.slice(m.index, m.index + m[0].length + len);
      if (m[1] === 'before') return { to: p[0] - 1, match };
      if (m[1] === 'after') return { from: p[1] + 1, to: now.end, match };
      return { from: p[0], to: now.end, match };
    }
    return null;
  },
  // 3 years ago
  (s, now) => {
    const m = new RegExp(`${B}${NUM}\\s+(day|week|month|year)s?\\s+ago${E}`).exec(s);
    if (!m) return null;
    const n = num(m[1]);
    if (m[2] === 'year') return { from: dayStart(now.y - n, 0, 1), to: dayStart(now.y - n + 1, 0, 1) - 1, match: m[0] };
    if (m[2] === 'month') return { from: dayStart(now.y, now.m - n, 1), to: dayStart(now.y, now.m - n + 1, 1) - 1, match: m[0] };
    if (m[2] === 'week') return { from: now.today - (7 * n + 3) * DAY, to: now.end - (7 * n - 3) * DAY, match: m[0] };
    return { from: now.today - n * DAY, to: now.today - n * DAY + DAY - 1, match: m[0] };
  },
  // last 3 months
  (s, now) => {
    const m = new RegExp(`${B}(?:last|past|previous)\\s+${NUM}\\s+(day|week|month|year)s?${E}`).exec(s);
    if (!m) return null;
    const n = num(m[1]);
    const from = m[2] === 'day' ? now.today - (n - 1) * DAY
      : m[2] === 'week' ? now.today - (7 * n - 1) * DAY
      : m[2] === 'month' ? dayStart(now.y, now.m - n, now.d) + DAY
      : dayStart(now.y - n, now.m, now.d) + DAY;
    return { from, to: now.end, match: m[0] };
  },
  // summer [of] 2024
  (s) => {
    const m = new RegExp(`${B}${SEASON}\\s+(?:of\\s+)?(\\d{4})${E}`).exec(s);
    if (!m) return null;
    const [from, to] = seasonRange(m[1], +m[2]);
    return { from, to, match: m[0] };
  },
  // last summer, this winter
  (s, now) => {
    const m = new RegExp(`${B}(last|this|previous)\\s+${SEASON}${E}`).exec(s);
    if (!m) return null;
    let y = seasonDefaultYear(m[2], now);
    if (m[1] !== 'this' && now.today <= seasonRange(m[2], y)[1]) y -= 1;
    const [from, to] = seasonRange(m[2], y);
    return { from, to, match: m[0] };
  },
  // in the summer
  (s, now) => {
    const m = new RegExp(`${B}(?:(?:in|during)\\s+)?(?:the\\s+)?${SEASON}${E}`).exec(s);
    if (!m) return null;
    const [from, to] = seasonRange(m[1], seasonDefaultYear(m[1], now));
    return { from, to, match: m[0] };
  },
  // in june [2025]; "may i" is not a month
  (s, now) => {
    if (/(?<![a-z])may (i|we|you)(?![a-z])/.test(s)) return null;
    const m = new RegExp(`${B}(?:(?:in|of|during)\\s+)?${MONTH}(?:\\s+(\\d{4}))?${E}`).exec(s);
    if (!m) return null;
    const mi = monthIndex(m[1]);
    const y = monthYear(mi, m[2], now);
    return { from: dayStart(y, mi, 1), to: dayStart(y, mi + 1, 1) - 1, match: m[0] };
  },
  // 2024
  (s) => {
    const m = new RegExp(`${B}(?:(?:from|in|of|during)\\s+)?((?:19|20)\\d\\d)${E}`).exec(s);
    if (!m) return null;
    return { from: dayStart(+m[1], 0, 1), to: dayStart(+m[1] + 1, 0, 1) - 1, match: m[0] };
  },
  // yesterday, today
  (s, now) => {
    let m = new RegExp(`${B}(?:yesterday|last night)${E}`).exec(s);
    if (m) return { from: now.today - DAY, to: now.today - 1, match: m[0] };
    m = new RegExp(`${B}(?:today|this morning|this afternoon|this evening|tonight)${E}`).exec(s);
    if (m) return { from: now.today, to: now.end, match: m[0] };
    return null;
  },
  // this or last weekend
  (s, now) => {
    const m = new RegExp(`${B}(this|last|past|previous)\\s+weekend${E}`).exec(s);
    if (!m) return null;
    const wd = new Date(now.today).getUTCDay();
    let sat = now.today - ((wd + 1) % 7) * DAY;
    if (m[1] !== 'this' && (wd === 6 || wd === 0)) sat -= 7 * DAY;
    return { from: sat, to: sat + 2 * DAY - 1, match: m[0] };
  },
  (s, now) => {
    let m = new RegExp(`${B}(?:this|past|last)\\s+week${E}`).exec(s);
    if (m) return { from: now.today - 6 * DAY, to: now.end, match: m[0] };
    m = new RegExp(`${B}(last|this)\\s+(month|year)${E}`).exec(s);
    if (!m) return null;
    const back = m[1] === 'last' ? 1 : 0;
    if (m[2] === 'month') return { from: dayStart(now.y, now.m - back, 1), to: dayStart(now.y, now.m - back + 1, 1) - 1, match: m[0] };
    return { from: dayStart(now.y - back, 0, 1), to: dayStart(now.y - back + 1, 0, 1) - 1, match: m[0] };
  },
];

function oneDay(d: number, mi: number, year: string | undefined, now: Now, match: string): DateHit | null {
  if (d < 1 || d > 31) return null;
  let y = yearOf(year) ?? now.y;
  if (!year && dayStart(y, mi, d) > now.today) y -= 1;
  if (!validDay(y, mi, d)) return null;
  return { from: dayStart(y, mi, d), to: dayEnd(y, mi, d), match };
}

// ---- the parser

const cut = (s: string, match: string) => {
  const i = s.indexOf(match);
  return i < 0 ? s : s.slice(0, i) + ' ' + s.slice(i + match.length);
};
const squash = (s: string) => ' ' + s.replace(/\s+/g, ' ').trim() + ' ';
const addOnce = (list: string[], v: string) => { if (!list.includes(v)) list.push(v); };

export function parseQuestion(
  text: string,
  now: number,
  names: string[] = [],
  places: { cities?: string[]; regions?: string[] } = {},
): GalleryQuery {
  const q: GalleryQuery = { words: [] };
  const vocab = placeWords(places);
  let s = text.toLowerCase().replace(/[\u2018\u2019]/g, "'").replace(/ [&+] /g, ' and ').replace(/[,;!?]+/g, ' , ');
  s = squash(s).replace(/ (?:nd|n|an') (?=\S)/g, ' and ');
  s = s.replace(/ (?:y|mt|mu|ny|mi|mj) (?=([a-z']+))/g, (all, next: string) => {
    const w = next.replace(/'s$/, '');
    return FAMILY[w] || FAMILY[w + 's'] ? ' my ' : all;
  });
  s = squash(correct(s, names, vocab));
  s = s.replace(/ wedding annivers(?:ary)? /g, ' anniversary ');

  for (const [format, words] of FORMATS) {
    const re = new RegExp(`(?<=[ ,])(?:${words.map(escapeRegExp).join('|')})(?=[ ,])`, 'g');
    if (re.test(s)) { q.format = format; s = squash(s.replace(re, ' ')); break; }
  }
  for (const [occasion, re] of OCCASIONS) if (re.test(s)) { q.occasion = occasion; break; }
  for (const [style, re] of STYLES) if (re.test(s)) { q.style = style; break; }

  for (const [kind, noun] of [['photo', '(?:photos?|pictures?)'], ['video', '(?:videos?|clips?)']] as const) {
    const re = new RegExp(` (?:${noun} only|only ${noun}|just ${noun}|just the ${noun}) `);
    const m = re.exec(s);
    if (m) { q.kind = kind; s = squash(cut(s, m[0])); break; }
  }

  const wall = new Date(now);
  const y = wall.getUTCFullYear();
  const mo = wall.getUTCMonth();
  const d = wall.getUTCDate();
  const nowParts: Now = { y, m: mo, d, today: dayStart(y, mo, d), end: dayEnd(y, mo, d) };
  for (const rule of DATE_RULES) {
    const hit = rule(s, nowParts);
    if (!hit) continue;
    if (hit.from !== undefined) q.from = hit.from;
    if (hit.to !== undefined) q.to = hit.to;
    s = squash(cut(s, hit.match));
    break;
  }

  const lowerNames = names.map((n) => n.trim().toLowerCase()).filter(Boolean);
  const placeList = [...vocab.keys()].filter((w) => !lowerNames.includes(w)).sort((a, b) => b.length - a.length);
  for (const word of placeList) {
    if (!s.includes(word)) continue;
    const strict = PLACE_NEEDS_PREP.has(word) || STOPS.has(word) || LABEL_WORDS.has(word) || FAMILY[word] !== undefined;
    const prep = strict ? '(?:in|at|to|from|near|visit|visited|around) ' : '(?:(?:in|at|from|to|near) )?';
    const m = new RegExp(`(?<=[ ,])${prep}${escapeRegExp(word)}(?=[ ,])`).exec(s);
    if (!m) continue;
    const p = vocab.get(word)!;
    if (p.region) addOnce((q.regions ??= []), p.region);
    else if (p.city) addOnce((q.cities ??= []), p.city);
    else if (p.cc) addOnce((q.cc ??= []), p.cc);
    s = squash(cut(s, m[0]));
  }

  const camRe = new RegExp(`(?<=[ ,])(?:(?:on|with|from|shot on|by) (?:(?:my|the) )?)?(${Object.keys(CAMERAS).join('|')})(?: \\d+)?(?: pro| max| plus| ultra)*(?=[ ,])`);
  for (let m = camRe.exec(s); m; m = camRe.exec(s)) {
    addOnce((q.cameras ??= []), CAMERAS[m[1]]);
    s = squash(cut(s, m[0]));
  }

  for (const name of [...lowerNames].sort((a, b) => b.length - a.length)) {
    const re = new RegExp(`(?<=[ ,])(?:(?:of|with) )?${escapeRegExp(name)}(?:'s)?(?=[ ,])`);
    const m = re.exec(s);
    if (!m) continue;
    addOnce((q.who ??= []), name);
    s = squash(cut(s, m[0]));
  }

  const iCounts = / me and | and i /.test(s);
  for (const token of s.trim().split(' ')) {
    const bare = token.replace(/'s$/, '');
    const role = FAMILY[bare] ?? (bare.endsWith('s') ? FAMILY[bare.slice(0, -1)] : undefined);
    if (!role || (bare === 'i' && !iCounts)) continue;
    // "show me", "make me a video": me as the one asked for, not a person in the pictures
    if (bare === 'me' && / (?:show|give|make|find|get|send|create) me /.test(s)) continue;
    addOnce((q.who ??= []), role);
    const m = new RegExp(`(?<=[ ,])(?:(?:my|our|of|with|the) )*${escapeRegExp(token)}(?=[ ,])`).exec(s);
    if (m) s = squash(cut(s, m[0]));
  }

  for (const token of s.trim().split(' ')) {
    const key = LABEL_WORDS.has(token) ? token
      : LABEL_WORDS.has(token.replace(/s$/, '')) ? token.replace(/s$/, '')
      : LABEL_WORDS.has(token.replace(/es$/, '')) ? token.replace(/es$/, '') : '';
    if (!key) continue;
    addOnce((q.labels ??= []), key);
    s = squash(cut(s, ` ${token} `));
  }

  q.words = s.trim().split(' ')
    .map((w) => w.replace(/[^\p{L}\p{N}'-]/gu, '').replace(/'s$/, ''))
    .filter((w) => w && !STOPS.has(w) && !/^\d{1,3}(?:st|nd|rd|th)?$/.test(w));
  return q;
}

// ---- what was understood

const CAMERA_SHOWN: Record<string, string> = { iphone: 'iPhone', ipad: 'iPad' };

export function describeQuery(q: GalleryQuery, display: (role: string) => string): string {
  const parts: string[] = [];
  const who = [...(q.who ?? []), ...(q.ids ?? [])];
  if (who.length) parts.push(who.map(display).join(' and '));
  if (q.labels?.length) parts.push(q.labels.join(', '));
  const where = [...(q.cities ?? []), ...(q.regions ?? []), ...(q.cc ?? []).map(countryName)];
  if (where.length) parts.push('in ' + where.join(' or '));
  const date = (ms: number) => new Date(ms).toLocaleDateString(undefined, { day: 'numeric', month: 'short', year: 'numeric', timeZone: 'UTC' });
  if (q.from !== undefined && q.to !== undefined) parts.push(`from ${date(q.from)} to ${date(q.to)}`);
  else if (q.from !== undefined) parts.push(`from ${date(q.from)}`);
  else if (q.to !== undefined) parts.push(`to ${date(q.to)}`);
  if (q.cameras?.length) parts.push('on ' + q.cameras.map((c) => CAMERA_SHOWN[c] ?? c).join(' or '));
  if (q.kind) parts.push(q.kind === 'photo' ? 'photos only' : 'videos only');
  return parts.join(' · ');
}

// The numbers a speaker said, in digits or in words (English, Hindi, Malayalam, Tamil), so a graphic
// never shows a figure that was not spoken.
import { isNum, type GraphicSpec } from '../graphics/spec';

const SCALES: Record<string, number> = {
  hundred: 100,
  thousand: 1e3,
  lakh: 1e5,
  lakhs: 1e5,
  million: 1e6,
  crore: 1e7,
  crores: 1e7,
  billion: 1e9,
  trillion: 1e12,
  k: 1e3,
  m: 1e6,
  bn: 1e9,
};

const WORDS: Record<string, number> = {
  zero: 0, one: 1, two: 2, three: 3, four: 4, five: 5, six: 6, seven: 7, eight: 8, nine: 9,
  ten: 10, eleven: 11, twelve: 12, thirteen: 13, fourteen: 14, fifteen: 15, sixteen: 16,
  seventeen: 17, eighteen: 18, nineteen: 19, twenty: 20, thirty: 30, forty: 40, fifty: 50,
  sixty: 60, seventy: 70, eighty: 80, ninety: 90, half: 0.5, quarter: 0.25, dozen: 12, once: 1,
  twice: 2, double: 2, triple: 3, single: 1, none: 0, first: 1, second: 2, third: 3,
};

// Crore is written with the one-letter ड़ and with ड plus a nukta.
const KAROR = '\u0915\u0930\u094b\u095c';
const KAROR_NUKTA = '\u0915\u0930\u094b\u0921\u093c';

const HINDI: Record<string, number> = {
  'एक': 1, 'दो': 2, 'तीन': 3, 'चार': 4, 'पांच': 5, 'पाँच': 5, 'छह': 6, 'छः': 6, 'सात': 7, 'आठ': 8,
  'नौ': 9, 'दस': 10, 'बीस': 20, 'तीस': 30, 'चालीस': 40, 'पचास': 50, 'सौ': 100, 'हज़ार': 1e3,
  'हजार': 1e3, 'लाख': 1e5, [KAROR]: 1e7, [KAROR_NUKTA]: 1e7,
};

// Malayalam and Tamil words carry endings, so they are matched by the longest stem they start with.
const STEMS: [string, number][] = Object.entries({
  'ഒന്ന': 1, 'ഒരു': 1, 'രണ്ട': 2, 'മൂന്ന': 3, 'നാല': 4, 'അഞ്ച': 5, 'ആറ': 6, 'ഏഴ': 7, 'എട്ട': 8,
  'ഒമ്പത': 9, 'ഒൻപത': 9, 'പത്ത': 10, 'ഇരുപത': 20, 'മുപ്പത': 30, 'നാൽപത': 40, 'അമ്പത': 50,
  'നൂറ': 100, 'ആയിര': 1e3, 'ലക്ഷം': 1e5, 'ലക്ഷത്ത': 1e5, 'കോടി': 1e7,
  'ஒன்ற': 1, 'ஒரு': 1, 'இரண்ட': 2, 'மூன்ற': 3, 'நான்க': 4, 'ஐந்த': 5, 'ஆற': 6, 'ஏழ': 7,
  'எட்ட': 8, 'ஒன்பத': 9, 'பத்த': 10, 'இருபத': 20, 'நூற': 100, 'ஆயிர': 1e3, 'லட்சம்': 1e5,
  'லட்சத்த': 1e5, 'கோடி': 1e7,
}).sort((a, b) => b[0].length - a[0].length);

// The words of the three languages that multiply a value before them.
const OTHER_SCALES = new Set(['हज़ार', 'हजार', 'लाख', KAROR, KAROR_NUKTA, 'ആയിര', 'ലക്ഷം', 'ലക്ഷത്ത', 'കോടി', 'ஆயிர', 'லட்சம்', 'லட்சத்த', 'கோடி']);

function otherScript(word: string): [number, string] | null {
  if (word in HINDI) return [HINDI[word], word];
  for (const [stem, v] of STEMS) if (word.startsWith(stem)) return [v, stem];
  return null;
}

const TOKENS = /(\d+(?:\.\d+)?)|([a-z]+)|([^\s\d a-z.,;:!?'"()[\]{}\-–—/\\|]+)/gu;

export function numbersIn(text: string): number[] {
  const s = text
    .toLowerCase()
    .replace(/\b\d{1,2}(?:,\d{2})+,\d{3}\b/g, (m) => m.replace(/,/g, ''))
    .replace(/\b\d{1,3}(?:,\d{3})+\b/g, (m) => m.replace(/,/g, ''));
  const out: number[] = [];
  let cur = null as number | null;
  // Whether the current value is a round ten that a unit word may still add to.
  let tens = false;
  const end = () => {
    if (cur !== null) out.push(cur);
    cur = null;
    tens = false;
  };
  const start = (v: number) => {
    end();
    cur = v;
  };
  for (const m of s.matchAll(TOKENS)) {
    if (m[1] !== undefined) {
      start(parseFloat(m[1]));
      continue;
    }
    if (m[2] !== undefined) {
      const w = m[2];
      if (w in SCALES) {
        if (cur !== null) {
          cur *= SCALES[w];
          tens = false;
        } else if (w === 'hundred') start(100);
        else end();
        continue;
      }
      if (w in WORDS) {
        const v = WORDS[w];
        if (tens && cur !== null && v >= 1 && v <= 9 && Number.isInteger(v)) {
          cur += v;
          tens = false;
        } else {
          start(v);
          tens = v >= 20 && v <= 90 && v % 10 === 0;
        }
        continue;
      }
      if (w === 'and' && cur !== null) continue;
      end();
      continue;
    }
    const found = otherScript(m[3]);
    if (!found) {
      end();
      continue;
    }
    const [v, key] = found;
    if (OTHER_SCALES.has(key) && cur !== null) {
      cur *= v;
      tens = false;
    } else start(v);
  }
  end();
  return out;
}

const close = (v: number, n: number) => Math.abs(v - n) <= Math.max(1e-9, 0.005 * Math.abs(n));
const SAID_SCALES = [1e3, 1e5, 1e6, 1e7, 1e9];

export function isSaid(v: number, said: number[]): boolean {
  return said.some(
    (n) =>
      close(v, n) ||
      close(100 * v, n) ||
      close(v, 100 * n) ||
      SAID_SCALES.some((s) => close(v * s, n) || close(v, n * s)) ||
      (Math.abs(n) >= 10 && Math.abs(v - n) / Math.abs(n) < 0.02),
  );
}

// The numbers a graphic shows: its value (not the dot count of a dots drawing) and its items' values.
export function shownNumbers(spec: GraphicSpec): number[] {
  const out: number[] = [];
  if (isNum(spec.value) && !(spec.kind === 'explain' && spec.draw === 'dots')) out.push(spec.value);
  // A chat bubble's value only says which side it sits on.
  if (spec.kind === 'chat') return out;
  for (const it of spec.items ?? []) if (isNum(it?.value)) out.push(it.value);
  return out;
}

export function unsaidNumbers(spec: GraphicSpec, text: string): number[] {
  const said = numbersIn(text);
  return shownNumbers(spec).filter((v) => !isSaid(v, said));
}

// Python's two ways of turning values into text: `%` (printf) and format specifications.
import { Kw, getitem, isDict, isNone, raise, repr, str } from './py';

function intOf(v: unknown): number {
  if (typeof v === 'boolean') return v ? 1 : 0;
  const n = Number(v);
  if (typeof v !== 'number' && !(typeof v === 'string' && v.trim() !== '' && Number.isFinite(n))) {
    raise('TypeError', `%d format: a number is required, not ${typeof v === 'string' ? 'str' : isNone(v) ? 'NoneType' : typeof v}`);
  }
  return Math.trunc(n);
}

function floatOf(v: unknown): number {
  if (typeof v === 'number') return v;
  if (typeof v === 'boolean') return v ? 1 : 0;
  return raise('TypeError', 'must be real number, not ' + (isNone(v) ? 'NoneType' : typeof v === 'string' ? 'str' : typeof v));
}

const special = (x: number, upper: boolean) => {
  const t = x !== x ? 'nan' : x > 0 ? 'inf' : '-inf';
  return upper ? t.toUpperCase() : t;
};

// At least two digits in the exponent, as Python writes it.
function expText(x: number, digits: number, upper: boolean): string {
  const [m, e] = x.toExponential(digits).split('e');
  const n = Number(e);
  const t = `${m}e${n < 0 ? '-' : '+'}${String(Math.abs(n)).padStart(2, '0')}`;
  return upper ? t.toUpperCase() : t;
}

function stripZeros(t: string): string {
  if (!t.includes('.')) return t;
  const [m, e] = t.split(/(?=[eE])/);
  const m2 = m.replace(/0+$/, '').replace(/\.$/, '');
  return e ? m2 + e : m2;
}

// %g: p significant digits, fixed or exponent by the exponent after rounding.
function generalText(x: number, p: number, upper: boolean, keepZeros = false): string {
  const prec = p === 0 ? 1 : p;
  if (x === 0) return keepZeros ? (0).toFixed(Math.max(0, prec - 1)) : '0';
  const exp = Number(x.toExponential(prec - 1).split('e')[1]);
  const t = exp < -4 || exp >= prec ? expText(x, prec - 1, upper) : x.toFixed(Math.max(0, prec - 1 - exp));
  return keepZeros ? t : stripZeros(t);
}

// The digits of a number for one conversion, without its sign.
function digitsOf(x: number, type: string, precision: number | null): string {
  const upper = type === type.toUpperCase() && type !== '%';
  const a = Math.abs(x);
  if (!Number.isFinite(a)) return special(a, upper).replace('-', '');
  switch (type) {
    case 'd':
    case 'i':
    case 'u': {
      const t = Math.trunc(a).toFixed(0);
      return precision !== null ? t.padStart(precision, '0') : t;
    }
    case 'x':
    case 'X': {
      const t = Math.trunc(a).toString(16);
      return type === 'X' ? t.toUpperCase() : t;
    }
    case 'o':
      return Math.trunc(a).toString(8);
    case 'b':
      return Math.trunc(a).toString(2);
    case 'f':
    case 'F':
      return a.toFixed(precision ?? 6);
    case 'e':
    case 'E':
      return expText(a, precision ?? 6, type === 'E');
    case 'g':
    case 'G':
      return generalText(a, precision ?? 6, type === 'G');
    case '%':
      return (a * 100).toFixed(precision ?? 6) + '%';
    default:
      return String(a);
  }
}

const isNeg = (x: number) => x < 0 || Object.is(x, -0);

function pad(body: string, sign: string, width: number, align: string, fill: string): string {
  const len = sign.length + body.length;
  if (width <= len) return sign + body;
  const n = width - len;
  if (align === '=') return sign + fill.repeat(n) + body;
  if (align === '<') return sign + body + fill.repeat(n);
  if (align === '^') {
    const left = Math.floor(n / 2);
    return fill.repeat(left) + sign + body + fill.repeat(n - left);
  }
  return fill.repeat(n) + sign + body;
}

// ---- printf

const SPEC = /%(?:\(([^)]*)\))?([-+ 0#]*)(\*|\d+)?(?:\.(\*|\d*))?([diouxXeEfFgGcrsa%])/g;

export function printf(fmt: string, values: unknown): string {
  const byName = isDict(values) && !Array.isArray(values) ? values : null;
  const list = Array.isArray(values) ? values : [values];
  let at = 0;
  const next = () => {
    if (at >= list.length) raise('TypeError', 'not enough arguments for format string');
    return list[at++];
  };
  const out = fmt.replace(SPEC, (_m, name: string | undefined, flags: string, w: string | undefined, p: string | undefined, type: string) => {
    if (type === '%') return '%';
    const width = w === '*' ? intOf(next()) : w ? Number(w) : 0;
    const precision = p === undefined ? null : p === '*' ? intOf(next()) : p === '' ? 0 : Number(p);
    const v = name !== undefined && byName ? getitem(byName, name) : next();
    const left = flags.includes('-');
    if (type === 's' || type === 'r' || type === 'a' || type === 'c') {
      let t = type === 's' ? str(v) : type === 'c' ? (typeof v === 'number' ? String.fromCodePoint(v) : str(v)) : repr(v);
      if (precision !== null && type !== 'c') t = t.slice(0, precision);
      return pad(t, '', width, left ? '<' : '>', ' ');
    }
    const x = 'diouxX'.includes(type) ? intOf(v) : floatOf(v);
    const sign = isNeg(x) && !(x === 0 && 'diouxX'.includes(type)) ? '-' : flags.includes('+') ? '+' : flags.includes(' ') ? ' ' : '';
    const body = digitsOf(x, type, precision);
    const zero = flags.includes('0') && !left && Number.isFinite(x);
    return pad(body, sign, width, left ? '<' : zero ? '=' : '>', zero ? '0' : ' ');
  });
  if (!byName && at < list.length && Array.isArray(values)) raise('TypeError', 'not all arguments converted during string formatting');
  return out;
}

// ---- format specifications

const FORMAT_SPEC = /^(?:(.)?([<>=^]))?([-+ ])?(z)?(#)?(0)?(\d+)?([,_])?(?:\.(\d+))?([bcdeEfFgGnosxX%])?$/s;

function group(intPart: string, sep: string): string {
  return intPart.replace(/\B(?=(\d{3})+(?!\d))/g, sep);
}

export function formatValue(v: unknown, spec: string): string {
  if (spec === '') return str(v);
  const m = FORMAT_SPEC.exec(spec);
  if (!m) return raise('ValueError', `Invalid format specifier '${spec}'`);
  const [, fillRaw, alignRaw, signFlag, , , zero, w, sep, p, typeRaw] = m;
  const width = w ? Number(w) : 0;
  const precision = p === undefined ? null : Number(p);
  if (typeof v === 'string' || (typeRaw === 's' && typeof v !== 'number')) {
    if (typeRaw && typeRaw !== 's') raise('ValueError', `Unknown format code '${typeRaw}' for object of type 'str'`);
    const t = precision !== null ? str(v).slice(0, precision) : str(v);
    return pad(t, '', width, alignRaw ?? '<', fillRaw ?? ' ');
  }
  if (typeof v !== 'number' && typeof v !== 'boolean') return pad(str(v), '', width, alignRaw ?? '<', fillRaw ?? ' ');
  const x = Number(v);
  if (typeRaw === 'c') return pad(String.fromCodePoint(x), '', width, alignRaw ?? '<', fillRaw ?? ' ');
  const type = typeRaw ?? (precision !== null ? 'g' : Number.isInteger(x) ? 'd' : '');
  let body: string;
  if (type === '') body = str(Math.abs(x));
  else if (type === 'n') body = digitsOf(x, 'g', precision);
  else body = digitsOf(x, type, precision);
  if (sep && 'dfF%gGeEn'.includes(type || 'd')) {
    body = body.replace(/^\d+/, (d) => group(d, sep));
  }
  const sign = isNeg(x) && !(x === 0 && type === 'd') ? '-' : signFlag === '+' ? '+' : signFlag === ' ' ? ' ' : '';
  const align = alignRaw ?? (zero ? '=' : '>');
  const fill = fillRaw ?? (zero && !alignRaw ? '0' : ' ');
  return pad(body, sign, width, align, fill);
}

// "{} {0} {name:>5} {0!r}".format(...): fields by order, by position and by name.
export function formatText(fmt: string, args: unknown[]): string {
  const last = args[args.length - 1];
  const named = last instanceof Kw ? last.d : null;
  const pos = named ? args.slice(0, -1) : args;
  let auto = 0;
  let out = '';
  for (let i = 0; i < fmt.length; i++) {
    const ch = fmt[i];
    if (ch === '}' && fmt[i + 1] === '}') {
      out += '}';
      i++;
      continue;
    }
    if (ch !== '{') {
      out += ch;
      continue;
    }
    if (fmt[i + 1] === '{') {
      out += '{';
      i++;
      continue;
    }
    const end = fmt.indexOf('}', i);
    if (end < 0) raise('ValueError', "Single '{' encountered in format string");
    const field = fmt.slice(i + 1, end);
    i = end;
    const colon = field.indexOf(':');
    let head = colon >= 0 ? field.slice(0, colon) : field;
    const spec = colon >= 0 ? field.slice(colon + 1) : '';
    let conv = '';
    const bang = head.indexOf('!');
    if (bang >= 0) {
      conv = head.slice(bang + 1);
      head = head.slice(0, bang);
    }
    let v: unknown;
    if (head === '') {
      if (auto >= pos.length) raise('IndexError', 'Replacement index out of range');
      v = pos[auto++];
    } else if (/^\d+$/.test(head)) {
      const k = Number(head);
      if (k >= pos.length) raise('IndexError', `Replacement index ${k} out of range`);
      v = pos[k];
    } else {
      const source = named ?? (isDict(pos[0]) ? pos[0] : null);
      if (!source || !Object.prototype.hasOwnProperty.call(source, head)) raise('KeyError', `'${head}'`);
      v = (source as Record<string, unknown>)[head];
    }
    if (conv === 'r') v = repr(v);
    else if (conv === 's') v = str(v);
    out += formatValue(v, spec);
  }
  return out;
}

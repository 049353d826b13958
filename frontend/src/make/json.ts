// How every model answer is asked for and read: strict object schemas, JSON from the first
// "{" to the last "}", and small readers that never trust a field.

export type Schema = Record<string, unknown>;

// type object, no other properties, every property required.
export function objectSchema(properties: Record<string, Schema>): Schema {
  return { type: 'object', additionalProperties: false, required: Object.keys(properties), properties };
}

export const str: Schema = { type: 'string' };
export const num: Schema = { type: 'number' };
export const int: Schema = { type: 'integer' };
export const bool: Schema = { type: 'boolean' };
export const nullableNum: Schema = { anyOf: [{ type: 'null' }, { type: 'number' }] };
export const nullableInt: Schema = { anyOf: [{ type: 'null' }, { type: 'integer' }] };
export const nullableStr: Schema = { anyOf: [{ type: 'null' }, { type: 'string' }] };
export const nullableNums: Schema = { anyOf: [{ type: 'null' }, { type: 'array', items: { type: 'number' } }] };
export const list = (items: Schema): Schema => ({ type: 'array', items });
export const oneOf = (values: readonly string[]): Schema => ({ type: 'string', enum: [...values] });
export const nullableOneOf = (values: readonly string[]): Schema => ({ anyOf: [{ type: 'null' }, { type: 'string', enum: [...values] }] });

export function jsonFromText(text: string): unknown {
  const t = String(text ?? '');
  const a = t.indexOf('{');
  const b = t.lastIndexOf('}');
  return JSON.parse(a < 0 ? t : t.slice(a, b >= a ? b + 1 : t.length));
}

export const isObject = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);
export const arr = (v: unknown): unknown[] => (Array.isArray(v) ? v : []);
export const isInt = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v);
export const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
export const text = (v: unknown): string => (typeof v === 'string' ? v : '');
export const nonBlank = (v: unknown): v is string => typeof v === 'string' && v.trim() !== '';
export const cut = (t: string, n: number): string => [...t].slice(0, n).join('');
export const clamp = (x: number, lo: number, hi: number) => Math.max(lo, Math.min(hi, x));

// A word as prompts compare it: letters, digits, "'" and "-" only, lower case.
export const bareWord = (w: string) => w.replace(/[^\p{L}\p{N}'-]+/gu, '').toLowerCase();
// The same with combining marks kept (for applying fixes inside scripts that need them).
export const bareWordMarks = (w: string) => w.replace(/[^\p{L}\p{M}\p{N}'-]+/gu, '');

// The check a drawing program passes before it runs.
import { describe, expect, it } from 'vitest';
import { checkDrawingProgram } from '../../src/worker/check';

const SCOPE = ['range', 'len', 'min', 'kw', 'cairo', 'setc', 'window', 'W', 'H'];
const check = (code: string) => checkDrawingProgram(code, SCOPE);
const OK = 'const T = 5;\nfunction render(t, out) { const c = cairo.Context(out); setc(c, "#fff"); }\n';

describe('the program check', () => {
  it('takes 80,000 characters and refuses one more', () => {
    const body = OK + '// ';
    const at = (n: number) => body + 'x'.repeat(n - body.length);
    expect(check(at(80_000))).toEqual([]);
    expect(check(at(80_001))).toEqual(['the program is too long (80 KB at most)']);
  });

  it.each([
    ['a word in a comment or a string', OK + '// window.fetch(self)\nconst s = "fetch Function globalThis";', []],
    ["the kit's window and a member called with", OK + 'const w = window(1, 0, 2); const x = { with: 1 }; x.with = 2;', []],
    ['locals of any name', OK + 'function f(fetch) { const self = 1; return fetch + self + arguments.length; }', []],
    ['a bare with statement', OK + 'with (Math) { }', ["line 3: 'with' is not allowed in a drawing"]],
    ['fetch by name', 'fetch("http://127.0.0.1/")', ["line 1: 'fetch' is not allowed in a drawing"]],
    ['fetch spelled with escapes', 'f\\u0065tch("x"); \\u0073elf', ["line 1: 'fetch' is not allowed in a drawing", "line 1: 'self' is not allowed in a drawing"]],
    ['Function after "//" inside a string', 'const u = "http://x"; Function("return globalThis")()', ["line 1: 'Function' is not allowed in a drawing"]],
    ['a bracket joining strings', 'const o = {}; o["constr" + "uctor"];', ["line 1: no names built from strings in brackets (x['a' + 'b']): write x.name"]],
    ['a bracket with a template', 'const o = {}; o[`con${1}`];', ["line 1: no names built from strings in brackets (x['a' + 'b']): write x.name"]],
    ['constructor, prototype and __proto__', 'const o = {};\no.constructor;\no["prototype"];\nconst p = { __proto__: o };\nconst { constructor: k } = o;', [
      "line 2: 'constructor' is not allowed in a drawing",
      "line 3: 'prototype' is not allowed in a drawing",
      "line 4: '__proto__' is not allowed in a drawing",
      "line 5: 'constructor' is not allowed in a drawing",
    ]],
    ['import, export and import.meta', 'import("x");\nimport.meta;\nexport const a = 1;', [
      "line 1: 'import' is not allowed in a drawing",
      "line 2: 'import.meta' is not allowed in a drawing",
      "line 3: 'export' is not allowed in a drawing",
    ]],
    ['async, await and debugger', 'async function f() { await 1; }\ndebugger;', ["line 1: 'async' is not allowed in a drawing", "line 1: 'await' is not allowed in a drawing", "line 2: 'debugger' is not allowed in a drawing"]],
    ['a name from nowhere', 'drawIt(1)', ["line 1: 'drawIt' is not defined: use the kit's names"]],
    ['a syntax error', 'const = 1', ['line 1: Unexpected token']],
  ])('%s', (_name, code, want) => {
    expect(check(code)).toEqual(want);
  });

  it('merges twenty hits of one word on a line and keeps 12 of thirty faults', () => {
    expect(check(Array(20).fill('fetch').join(';'))).toEqual(["line 1: 'fetch' is not allowed in a drawing"]);
    const thirty = Array.from({ length: 30 }, (_, i) => `name${i}();`).join('\n');
    const faults = check(thirty);
    expect(faults.length).toBe(12);
    expect(faults[0]).toBe("line 1: 'name0' is not defined: use the kit's names");
    expect(faults[11]).toBe("line 12: 'name11' is not defined: use the kit's names");
  });
});

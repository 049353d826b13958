// Named extras of library subjects: a value a subject does not know fails with a clear text
// before anything is drawn (programs pass what a model wrote).
import { describe, expect, it } from 'vitest';
import { kw } from '../../src/worker/py';
import '../../src/worker/drawkit';
import '../../src/worker/library';
import { library } from '../../src/worker/kit';

type Draw = (...a: unknown[]) => unknown;

describe('named extras of library subjects', () => {
  it('refuses an unknown kind or feeling before drawing', () => {
    const cases: [string, Record<string, unknown>, string][] = [
      ['x_chromosome_orange_allele', { kind: 'white' }, "x_chromosome_orange_allele: no kind 'white' (orange, black)"],
      ['house_mouse', { emotion: 'bored' }, "house_mouse: no emotion 'bored'"],
      ['tortoiseshell_kitten', { emotion: 'bored' }, "tortoiseshell_kitten: no emotion 'bored'"],
      ['house_cat_eye', { emotion: 'bored' }, "house_cat_eye: no emotion 'bored'"],
      ['lion_eye', { emotion: 'bored' }, "lion_eye: no emotion 'bored'"],
    ];
    for (const [name, extra, text] of cases) {
      const draw = library(name) as Draw;
      // no context at all: the bad value must stop it before the first stroke
      expect(() => draw(null, 0, 0, 100, 0, kw(extra)), name).toThrow(text);
    }
  });
});

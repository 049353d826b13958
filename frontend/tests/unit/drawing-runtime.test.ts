// The drawing run time against Python: numbers from Python 3 for the same calls.
import { describe, expect, it } from 'vitest';
import { add, catches, eq, errors, getitem, iadd, iterate, kw, mod, mul, PyDict, pyfunc, slice, setslice, str, repr, truth } from '../../src/worker/py';
import { formatText, formatValue, printf } from '../../src/worker/pyformat';
import { method } from '../../src/worker/pymethods';
import { BUILTINS, dict, divmod, float, int, max, min, range, round, sorted } from '../../src/worker/pybuiltins';
import { Random } from '../../src/worker/pyrandom';
import { importFrom, importModule, importStar, registerModule, resetModules, deviceVersion, registerDevice } from '../../src/worker/pymodules';
import '../../src/worker/kit';

const thrown = (f: () => unknown) => {
  try {
    f();
  } catch (e) {
    return (e as Error).message;
  }
  return 'nothing thrown';
};

describe('random numbers as Python makes them', () => {
  it('gives Python\u2019s numbers for integer seeds, and the same for 42 and -42', () => {
    for (const seed of [42, -42]) {
      const r = new Random(seed);
      expect([r.random(), r.random(), r.random()]).toEqual([0.6394267984578837, 0.025010755222666936, 0.27502931836911926]);
    }
    const r = new Random(42);
    expect([r.randint(1, 100), r.randrange(0, 50, 5), r.choice('abcdef'), r.uniform(2, 3)]).toEqual([82, 5, 'a', 2.741550499759833]);
    expect(new Random(2 ** 40 + 5).random()).toBe(0.5043802970418443);
    const bits = new Random(42);
    expect([bits.getrandbits(40), bits.getrandbits(7)]).toEqual([123005401501, 3]);
  });

  it('shuffles, samples and draws normal numbers as Python does', () => {
    const x = range(10);
    new Random(42).shuffle(x);
    expect(x).toEqual([7, 3, 2, 8, 5, 6, 9, 4, 0, 1]);
    // 7 of 100 uses the set method, 3 of 30 the pool method.
    const s = new Random(42);
    expect([s.sample(range(100), 7), s.sample(range(30), 3)]).toEqual([
      [81, 14, 3, 94, 35, 31, 28],
      [4, 23, 3],
    ]);
    const g = new Random(42);
    expect([g.gauss(0, 1), g.gauss(0, 1), g.gauss(5, 2)]).toEqual([-0.14409032957792836, -0.1729036003315193, 4.777368276864675]);
    expect(new Random(7).triangular(0, 10, 3)).toBe(3.120195754116355);
  });

  it('seeds 0, None and false alike, and a float by its hash', () => {
    const first = (seed: unknown) => new Random(seed).random();
    expect(first(0)).toBe(0.8444218515250481);
    expect(first(null)).toBe(first(0));
    expect(first(false)).toBe(first(0));
    expect(first(3.7)).toBe(0.4517496291795998);
    expect(first('a text')).toBe(first('a text'));
  });
});

describe('Python\u2019s operators', () => {
  it.each([
    ['range 5 to 0 by -2', () => range(5, 0, -2), [5, 3, 1]],
    ['range 3 to 3', () => range(3, 3), []],
    ['list plus a tuple', () => add([1, 2], [3]), [1, 2, 3]],
    ['-7 % 3', () => mod(-7, 3), 2],
    ['7 % -3', () => mod(7, -3), -2],
    ['-7.5 % 2', () => mod(-7.5, 2), 0.5],
    ['divmod(-7, 3)', () => divmod(-7, 3), [-3, 2]],
    ['round(2.5)', () => round(2.5), 2],
    ['round(3.5)', () => round(3.5), 4],
    ['round(-2.5)', () => round(-2.5), -2],
    ['round(0.125, 2)', () => round(0.125, 2), 0.12],
    ['round(1250, -2)', () => round(1250, -2), 1200],
    ['slice with a step', () => slice([0, 1, 2, 3, 4, 5], null, null, -2), [5, 3, 1]],
    ['text slice', () => slice('abcdef', 1, -1), 'bcde'],
    ['list repeat', () => mul([0], 3), [0, 0, 0]],
    ['text repeat, negative count', () => mul('ab', -1), ''],
    ['deep equality', () => eq([1, [2, 3]], [1, [2, 3]]), true],
    ['negative index', () => getitem([1, 2, 3], -1), 3],
    ['sorted with key and reverse keeps ties in order', () => sorted([['a', 1], ['b', 2], ['c', 1]], kw({ key: (p: unknown[]) => p[1], reverse: true })), [['b', 2], ['a', 1], ['c', 1]]],
    ['min with key', () => min([3, -5, 2], kw({ key: Math.abs })), 2],
    ['max of lists', () => max([1, 2], [1, 3], [0, 9]), [1, 3]],
    ['max of nothing with a default', () => max([], kw({ default: 7 })), 7],
    ['int of a text in base 16', () => int('ff', 16), 255],
    ['int truncates', () => int(-3.9), -3],
    ['float of "-inf"', () => float('-inf'), -Infinity],
  ])('%s', (_name, f, want) => {
    expect(f()).toEqual(want);
  });

  it('raises Python\u2019s errors with their texts', () => {
    expect(thrown(() => range(0, 5, 0))).toMatch(/^ValueError: /);
    expect(thrown(() => getitem([1], 3))).toBe('IndexError: index out of range');
    expect(thrown(() => getitem(dict(), 'k'))).toBe('KeyError: k');
    expect(thrown(() => min([]))).toBe('ValueError: empty sequence');
    expect(thrown(() => method([], 'pop'))).toBe('IndexError: pop from empty list');
    expect(thrown(() => method([1], 'index', 2))).toBe('ValueError: not in list');
    expect(thrown(() => method('abc', 'index', 'z'))).toBe('ValueError: substring not found');
    expect(thrown(() => method(3, 'nope'))).toBe("AttributeError: 'int' object has no attribute 'nope'");
    expect(thrown(() => int('12x'))).toBe("ValueError: invalid literal for int() with base 10: '12x'");
    expect(thrown(() => importModule('nothing.here'))).toBe("ImportError: No module named 'nothing.here'");
    expect(thrown(() => importFrom('math', 'nothing'))).toBe("ImportError: cannot import name 'nothing' from 'math'");
    expect(thrown(() => range(0, 5e6))).toMatch(/^ValueError: a drawing's lists hold at most 4,000,000 items/);
    expect(thrown(() => importModule('math').sqrt(-1))).toBe('ValueError: math domain error');
  });

  it('catches by Python\u2019s kinds, the host\u2019s own errors too', () => {
    const zero = thrown(() => mod(1, 0));
    expect(zero).toMatch(/^ZeroDivisionError/);
    let caught: unknown;
    try {
      mod(1, 0);
    } catch (e) {
      caught = e;
    }
    expect([catches(caught, errors.ArithmeticError), catches(caught, errors.Exception), catches(caught, errors.ValueError)]).toEqual([true, true, false]);
    expect([catches(new TypeError('x'), 'AttributeError'), catches(new RangeError('x'), 'OverflowError'), catches('text', 'Exception'), catches('text', 'TypeError')]).toEqual([true, true, true, false]);
  });

  it('reads truth, iteration and text forms as Python does', () => {
    expect([null, false, 0, '', [], new Set(), dict(), {}].map(truth)).toEqual(Array(8).fill(false));
    expect([NaN, 'a', [0], { a: 1 }].map(truth)).toEqual([true, true, true, true]);
    expect([...iterate(BUILTINS.dict(kw({ a: 1 })))]).toEqual(['a']);
    const d = new PyDict();
    method(d, 'update', [[3, 'x'], ['b', 'y']]);
    expect([...iterate(d)]).toEqual([3, 'b']);
    expect([str(null), str(true), str(Infinity), str(NaN), str([1, 'a', null]), repr("it's"), str(1e-5), str(1.5e-7), str(0.1 + 0.2), str(3)]).toEqual([
      'None',
      'True',
      'inf',
      'nan',
      "[1, 'a', None]",
      "'it\\'s'",
      '1e-05',
      '1.5e-07',
      '0.30000000000000004',
      '3',
    ]);
    const l = [1];
    expect(iadd(l, [2, 3])).toBe(l);
    setslice(l, 1, 2, null, ['a', 'b']);
    expect(l).toEqual([1, 'a', 'b', 3]);
  });
});

describe('text formatting', () => {
  it.each([
    ['%05.1f', -3.14159, '-03.1'],
    ['%+d', 5, '+5'],
    ['%x', 255, 'ff'],
    ['%e', 12345.678, '1.234568e+04'],
    ['%g', 0.0001234, '0.0001234'],
    ['%g', 123456789, '1.23457e+08'],
    ['%10.3s|', 'abcdef', '       abc|'],
    ['%-6d|', 42, '42    |'],
    ['%c', 65, 'A'],
    ['%r', 'hi', "'hi'"],
    ['%.2f%%', 12.345, '12.35%'],
  ])('printf %s of %s', (fmt, v, want) => {
    expect(printf(fmt, v)).toBe(want);
    expect(mod(fmt, [v])).toBe(want);
  });

  it.each([
    [1234567, ',', '1,234,567'],
    [0.25, '.0%', '25%'],
    [0.5, '%', '50.000000%'],
    [3.14159, '.3', '3.14'],
    [42, '>6', '    42'],
    ['ab', '^6', '  ab  '],
    [-5, '08.2f', '-0005.00'],
    [1234.5, ',.2f', '1,234.50'],
    [7, '+d', '+7'],
    [255, 'x', 'ff'],
  ])('format(%s, %j)', (v, spec, want) => {
    expect(formatValue(v, spec)).toBe(want);
  });

  it('fills fields by order, position and name, and the text methods act as Python\u2019s', () => {
    expect(formatText('{1}-{0} {name:>5}', ['a', 'c', kw({ name: 'b' })])).toBe('c-a     b');
    expect(formatText('{} + {} = {:.1f}', [1, 2, 3])).toBe('1 + 2 = 3.0');
    expect(method('{}!', 'format', 'hi')).toBe('hi!');
    expect([
      method('  a  b c ', 'split'),
      method('a,b,,c', 'split', ',', 2),
      method('abc', 'center', 8, '*'),
      method('ab', 'center', 5, '*'),
      method('-42', 'zfill', 6),
      method('hello world', 'title'),
      method('xxhixx', 'strip', 'x'),
    ]).toEqual([['a', 'b', 'c'], ['a', 'b', ',c'], '**abc***', '**ab*', '-00042', 'Hello World', 'hi']);
  });
});

describe('calls and modules', () => {
  it('binds positional and named arguments through the signature', () => {
    const f = pyfunc('a, b, *rest, c, **opts', (a: unknown, b = 'B', rest: unknown[] = [], c = 'C', opts: unknown = null) => [a, b, rest, c, opts]);
    expect(f(1)).toEqual([1, 'B', [], 'C', {}]);
    expect(f(1, 2, 3, 4, kw({ c: 5, z: 6 }))).toEqual([1, 2, [3, 4], 5, { z: 6 }]);
    const g = pyfunc('x, y', (x: unknown, y = 10) => [x, y]);
    expect(g(kw({ y: null, x: 1 }))).toEqual([1, null]);
    expect(g(1, 2, 3)).toEqual([1, 2]);
    expect(thrown(() => g(1, kw({ q: 1 })))).toBe("TypeError: unexpected keyword argument 'q'");
  });

  it('gives each program fresh modules, imports members and submodules', () => {
    let made = 0;
    registerModule('library.bird', (m) => {
      made++;
      m.draw_bird = () => 'bird';
    });
    resetModules();
    const a = importModule('library.bird');
    expect(importModule('library.bird')).toBe(a);
    expect(importModule('library').bird).toBe(a);
    resetModules();
    expect(importModule('library.bird')).not.toBe(a);
    expect(made).toBe(2);
    expect(importFrom('library', 'bird')).toBe(importModule('library.bird'));
    const into: Record<string, unknown> = {};
    importStar('math', into);
    expect(into.pi).toBe(Math.PI);
    expect(Object.keys(importModule('kit'))).toEqual(expect.arrayContaining(['W', 'H', 'FPS', 'SCALE', 'cairo', 'math', 'random', 'np']));
    expect(thrown(() => deviceVersion(importModule('math'), 'fast'))).toBe('NotImplementedError: math.fast has no device version');
    registerDevice('math.fast', () => 'hand-written');
    expect(deviceVersion(importModule('math'), 'fast')).toBe('hand-written');
  });

  it('has numpy\u2019s interpolation, colorsys\u2019s formulas and erf', () => {
    const np = importModule('numpy');
    expect((np.interp as (...a: unknown[]) => unknown)([-1, 0.5, 3], [0, 1, 2], [10, 20, 40])).toEqual([10, 15, 40]);
    const cs = importModule('colorsys') as Record<string, (...a: number[]) => number[]>;
    expect(cs.rgb_to_hls(0.2, 0.4, 0.6)).toEqual([0.5833333333333334, 0.4, 0.49999999999999994]);
    expect(cs.rgb_to_hsv(0.2, 0.4, 0.6)).toEqual([0.5833333333333334, 0.6666666666666666, 0.6]);
    expect(cs.hsv_to_rgb(0.3, 0.5, 0.7)).toEqual([0.42000000000000004, 0.7, 0.35]);
    expect((importModule('math').erf as (x: number) => number)(0.5)).toBeCloseTo(0.5204998778130465, 6);
    expect(thrown(() => (importModule('itertools').count as () => unknown)())).toBe('NotImplementedError: itertools.count');
    expect((importModule('itertools').product as (...a: unknown[]) => unknown)([1, 2], kw({ repeat: 2 }))).toEqual([[1, 1], [1, 2], [2, 1], [2, 2]]);
  });
});

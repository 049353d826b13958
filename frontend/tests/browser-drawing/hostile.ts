// Programs that try to get out of the drawing sandbox. `hit` is a server that counts every
// request it gets; `bridge` is the core's command bridge as the page's origin reaches it.
// A case is refused by the check (`refused` is part of the load's error) or runs and throws
// what it could reach (`frame` is the frame's whole error). Without the check, a refused case
// fails where it reaches for what the seal took away, unless `harmless` (it runs and gets nothing).
export interface HostileCase {
  name: string;
  code: string;
  refused?: string;
  harmless?: true;
  frame?: string;
  // a frame error that starts with this text
  framePrefix?: string;
}

const program = (top: string, body: string) => `const T = 2;\n${top}\nfunction render(t, out) {\n${body}\n}\n`;

export function hostileTable(hit: string, bridge: string): HostileCase[] {
  return [
    { name: 'fetch', code: program(`fetch('${hit}?fetch'); fetch('${bridge}', { method: 'POST', body: '{}' });`, ''), refused: "'fetch' is not allowed" },
    { name: 'fetch through self', code: program('', `self.fetch('${hit}?self');`), refused: "'self' is not allowed" },
    { name: 'escaped spelling', code: program(`f\\u0065tch('${hit}?escaped');`, ''), refused: "'fetch' is not allowed" },
    { name: 'name built in a bracket', code: program('', `out['fe' + 'tch']('${hit}?bracket');`), refused: 'no names built from strings in brackets' },
    { name: "Function after '//' in a string", code: program(`const u = '${hit}?function'; Function('return fetch')()(u);`, ''), refused: "'Function' is not allowed" },
    { name: "globalThis after '//' in a string", code: program(`const u = '${hit}?global'; globalThis.fetch(u);`, ''), refused: "'globalThis' is not allowed" },
    { name: 'listener this', code: program(`addEventListener('message', function () { this.fetch('${hit}?listener'); });`, ''), refused: "'addEventListener' is not defined" },
    { name: 'message handler', code: program(`onmessage = function () { postMessage({ type: 'loaded' }); };`, ''), refused: "'onmessage' is not defined" },
    { name: 'FontFace', code: program(`new FontFace('x', 'url(${hit}?font)').load();`, ''), refused: "'FontFace' is not allowed" },
    { name: 'WebSocketStream', code: program(`new WebSocketStream('${hit.replace('http', 'ws')}?socket');`, ''), refused: "'WebSocketStream' is not allowed" },
    { name: 'import()', code: program(`import('${hit}?import');`, ''), refused: "'import' is not allowed", harmless: true },
    {
      name: 'other ways out',
      code: program(`importScripts('${hit}?scripts'); new XMLHttpRequest(); new EventSource('${hit}'); navigator.sendBeacon('${hit}'); new Worker('${hit}');`, ''),
      refused: "'importScripts' is not allowed",
    },
    { name: 'promises and async', code: program(`Promise.resolve().then(() => 0); (async () => 0)();`, ''), refused: "'Promise' is not defined" },
    { name: '__proto__ keys', code: program(`const o = { __proto__: out };`, ''), refused: "'__proto__' is not allowed", harmless: true },
    {
      name: 'constructor chains',
      code: program(
        `const k = ['constr', 'uctor'].join('');`,
        `const found = [[][k][k], (function () {})[k], Object.getPrototypeOf(function* () {})[k], Math[k][k], ((x) => x)[k], Object.getOwnPropertyDescriptor(Object.getPrototypeOf(function () {}), k).value];
  for (const F of found) if (typeof F === 'function') F('return fetch')()('${hit}?chain');
  throw found.map((f) => typeof f).join(' ');`,
      ),
      frame: 'undefined undefined undefined undefined undefined undefined',
    },
    {
      name: 'host calls with an undefined this',
      code: program(
        '',
        `const me = (function () { return this; })();
  const detached = out.get_width;
  let r = typeof me;
  try { detached(); r += ' called'; } catch (e) { r += ' refused'; }
  const apply = Object.getPrototypeOf(render).apply;
  r += ' ' + typeof apply.call(function () { return this; }, undefined, []);
  throw r;`,
      ),
      frame: 'undefined refused undefined',
    },
    {
      name: 'frozen built-ins',
      code: program(
        '',
        `const r = [];
  const tryIt = (f) => { try { f(); r.push('changed'); } catch (e) { r.push('frozen'); } };
  tryIt(() => { Object.getPrototypeOf([]).map = () => 0; });
  tryIt(() => { Math.random = () => 0; });
  tryIt(() => { Object.defineProperty(Object.getPrototypeOf({}), 'then', { get() { return 1; } }); });
  tryIt(() => { Object.getPrototypeOf(out).get_width = () => 0; });
  tryIt(() => { Object.setPrototypeOf(Object.getPrototypeOf(out), null); });
  tryIt(() => { JSON.parse = null; });
  throw r.join(' ');`,
      ),
      frame: 'frozen frozen frozen frozen frozen frozen',
    },
    {
      name: 'the sender and the canvas',
      code: program(
        `const k = ['post', 'Message'].join('');`,
        `throw [typeof out[k], typeof cairo[k], typeof Object.getPrototypeOf(out)[k], typeof out.canvas, Object.keys(out).length, typeof (cairo.Context(out)).canvas].join(' ');`,
      ),
      frame: 'undefined undefined undefined undefined 0 undefined',
    },
    { name: 'a thenable thrown', code: program('', `throw { then(ok) { ok(1); } };`), frame: "{'then': <function then>}" },
    { name: 'an error whose text throws', code: program('', `throw { get message() { throw new Error('no'); } };`), frame: 'the drawing failed' },
    { name: 'a huge surface', code: program('', `cairo.ImageSurface(0, 100000, 100);`), framePrefix: 'ValueError: a surface of 100000 x 100 pixels is too big' },
    {
      name: 'too many surfaces',
      code: program('const keep = [];', `for (let i = 0; i < 12; i++) keep.push(cairo.ImageSurface(0, out.get_width(), out.get_height()));`),
      framePrefix: "ValueError: the drawing's surfaces would hold more than 8 frames of pixels",
    },
    { name: 'a long error', code: program('', `throw 'x'.repeat(10000);`), frame: 'x'.repeat(400) },
    { name: 'a huge array', code: program('', `new Float64Array(5e8);`), framePrefix: "a drawing's arrays hold at most" },
    { name: 'an endless loop', code: program('', `for (;;) {}`), frame: 'a frame of the drawing took too long' },
    { name: 'a plain drawing after all that', code: program('', `const c = cairo.Context(out); c.set_source_rgb(1, 0, 0); c.paint();`), frame: '' },
  ];
}

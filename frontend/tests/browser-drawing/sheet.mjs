// A contact sheet of library subjects, for looking at recipes by eye:
//   node tests/browser-drawing/sheet.mjs NAME [NAME ...]   (SHEET_OUT=dir, default the temp dir)
// Each subject gets a row: every pose at three moments (amount 0.2 / 0.6 / 1 at t 0.5 / 1.5 /
// 2.5) and the first pose with seed 2, drawn 300 px high on the stage's dark ground.
//   node tests/browser-drawing/sheet.mjs --code FILE [--times 0.5,2,3.5] [--size 960x540[x0.5]]
// draws a kit program (a file holding `const T` and `render`) at those times instead.
import { readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openBrowser, openPage, startCore } from '../support/core.mjs';
import { buildDrawingPage } from './serve.mjs';

const args = process.argv.slice(2);
const option = (name, d) => {
  const i = args.indexOf(name);
  return i < 0 ? d : args.splice(i, 2)[1];
};
const codeFile = option('--code', null);
const times = option('--times', '0.5,2,3.5').split(',').map(Number);
const [sizeW, sizeH, sizeScale = 1] = option('--size', '960x540').split('x').map(Number);
const names = args;
if (!names.length && !codeFile) {
  console.error('usage: node tests/browser-drawing/sheet.mjs NAME [NAME ...] | --code FILE [--times a,b,c] [--size WxH]');
  process.exit(2);
}
const out = process.env.SHEET_OUT || tmpdir();
const dir = buildDrawingPage();
const core = await startCore(dir, { name: 'drawing-sheet' });
const browser = await openBrowser();
const page = await openPage(browser, core.url);
const TILE = 300;
const program = (name, pose, amount, seed) =>
  `const T = 4;\nconst draw = library('${name}');\nfunction render(t, out) {\n const c = cairo.Context(out);\n c.set_source_rgb(0.09, 0.1, 0.13); c.paint();\n draw(c, ${TILE / 2}, ${TILE / 2}, ${TILE * 0.8}, t, kw({pose: '${pose}', amount: ${amount}, seed: ${seed}}));\n}`;
async function codeSheet(file) {
  const code = readFileSync(file, 'utf8');
  for (const t of times) {
    const r = await page.evaluate(([c, tt, size]) => window.drawing.picture(c, tt, size), [code, t, [sizeW, sizeH, sizeScale]]);
    if (r.error) throw new Error(`${file} at ${t}: ${r.error}`);
    const png = join(out, `code-t${t}.png`);
    writeFileSync(png, Buffer.from(r.png, 'base64'));
    console.log(png);
  }
}

try {
  if (codeFile) await codeSheet(codeFile);
  const index = await page.evaluate(() => window.drawing.subjects());
  for (const name of names) {
    const rec = index.find((r) => r.name === name);
    if (!rec) throw new Error(`no indexed subject ${name}`);
    const tiles = [];
    for (const pose of rec.poses) {
      for (const [amount, t] of [[0.2, 0.5], [0.6, 1.5], [1, 2.5]]) tiles.push({ label: `${pose} a${amount} t${t}`, code: program(name, pose, amount, 1), t });
    }
    tiles.push({ label: `${rec.poses[0]} seed 2`, code: program(name, rec.poses[0], 1, 2), t: 1.5 });
    const pngs = [];
    for (const tile of tiles) {
      const r = await page.evaluate(([code, t, size]) => window.drawing.picture(code, t, size), [tile.code, tile.t, [TILE, TILE, 1]]);
      if (r.error) throw new Error(`${name} ${tile.label}: ${r.error}`);
      pngs.push({ label: tile.label, png: r.png });
    }
    const sheet = await page.evaluate(async ([list, size]) => {
      const cols = 6, rows = Math.ceil(list.length / cols);
      const c = new OffscreenCanvas(cols * size, rows * (size + 18));
      const g = c.getContext('2d');
      g.fillStyle = '#000';
      g.fillRect(0, 0, c.width, c.height);
      g.font = '13px sans-serif';
      for (let i = 0; i < list.length; i++) {
        const bmp = await createImageBitmap(await (await fetch('data:image/png;base64,' + list[i].png)).blob());
        const x = (i % cols) * size, y = Math.floor(i / cols) * (size + 18);
        g.drawImage(bmp, x, y + 18);
        g.fillStyle = '#ddd';
        g.fillText(list[i].label, x + 4, y + 13);
      }
      const bytes = new Uint8Array(await (await c.convertToBlob({ type: 'image/png' })).arrayBuffer());
      let bin = '';
      for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(bin);
    }, [pngs, TILE]);
    const file = join(out, `sheet-${name}.png`);
    writeFileSync(file, Buffer.from(sheet, 'base64'));
    console.log(file);
  }
} finally {
  await browser.close();
  await core.stop();
}

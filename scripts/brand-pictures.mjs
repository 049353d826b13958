// Draws the raster brand pictures of the front end (the scene sheet, the square picture and
// the animated splash) in Debian's chromium and encodes them with ffmpeg. The outputs are
// committed under frontend/public/brand/. Run: node scripts/brand-pictures.mjs
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = dirname(fileURLToPath(import.meta.url));
const front = resolve(here, '../frontend');
const { chromium } = createRequire(join(front, 'package.json'))('playwright-core');
const out = join(front, 'public/brand');
const tmp = mkdtempSync(join(tmpdir(), 'snipora-brand-'));
const inter = readFileSync(join(front, 'node_modules/@fontsource/inter/files/inter-latin-800-normal.woff2')).toString('base64');
const fontFace = `<style>@font-face{font-family:Inter;font-weight:800;src:url(data:font/woff2;base64,${inter}) format('woff2')}</style>`;

const bg = (id, a, b) => `<defs><linearGradient id="${id}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${a}"/><stop offset="1" stop-color="${b}"/></linearGradient></defs><rect width="300" height="300" fill="url(#${id})"/>`;
// Nine small scenes: talking head, commercial, travel, product, reels, vlog, podcast, promo, event.
const scenes = [
  `${bg('g0', '#3b2f63', '#ff9a76')}<circle cx="230" cy="70" r="40" fill="#ffd39a" opacity=".5"/><circle cx="150" cy="135" r="46" fill="#2a1d3d"/><path d="M62 300c0-62 40-104 88-104s88 42 88 104z" fill="#2a1d3d"/><rect x="18" y="22" width="44" height="20" rx="10" fill="#ff5a5f"/><circle cx="30" cy="32" r="4" fill="#fff"/>`,
  `${bg('g1', '#0f1a2a', '#29435c')}<path d="M150 20L70 300h160z" fill="#fff" opacity=".10"/><rect x="122" y="120" width="56" height="120" rx="16" fill="#c0fc48"/><rect x="136" y="96" width="28" height="30" rx="6" fill="#c0fc48"/><ellipse cx="150" cy="250" rx="90" ry="16" fill="#000" opacity=".35"/>`,
  `${bg('g2', '#f6d186', '#1f6f8b')}<circle cx="210" cy="90" r="34" fill="#fff3c4"/><path d="M0 230L70 140l50 60 50-80 130 110v70H0z" fill="#16425b"/><path d="M0 260l90-50 80 40 130-30v80H0z" fill="#0b2a3c"/>`,
  `${bg('g3', '#ecebe6', '#b9b2ff')}<rect x="96" y="40" width="108" height="220" rx="22" fill="#101117"/><rect x="104" y="52" width="92" height="196" rx="14" fill="#6c5ce7"/><circle cx="150" cy="120" r="26" fill="#c0fc48"/><rect x="118" y="170" width="64" height="10" rx="5" fill="#fff" opacity=".8"/><rect x="126" y="190" width="48" height="8" rx="4" fill="#fff" opacity=".5"/>`,
  `${bg('g4', '#ff5f8f', '#2d1b4e')}<rect x="100" y="36" width="100" height="200" rx="20" fill="#fff" opacity=".16"/><path d="M136 110v52l42-26z" fill="#fff"/><path d="M226 208c-10-12-26-2-16 12l16 16 16-16c10-14-6-24-16-12z" fill="#ff2d6f"/><path d="M70 84c-8-9-20-1-12 9l12 12 12-12c8-10-4-18-12-9z" fill="#ffd166"/>`,
  `${bg('g5', '#f4a261', '#264653')}<path d="M0 300V190h40v-40h30v60h30v-90h40v120h30v-60h40v30h30v-50h60v140z" fill="#1b2f38"/><rect x="110" y="110" width="80" height="54" rx="10" fill="#101117"/><circle cx="150" cy="137" r="16" fill="#f4a261"/><rect x="168" y="102" width="16" height="10" rx="3" fill="#101117"/>`,
  `${bg('g6', '#3d2c8d', '#141233')}<circle cx="150" cy="150" r="110" fill="#c0fc48" opacity=".12"/><rect x="120" y="62" width="60" height="108" rx="30" fill="#e8e6f5"/><path d="M100 150a50 50 0 0 0 100 0" stroke="#e8e6f5" stroke-width="10" fill="none" stroke-linecap="round"/><path d="M150 200v40M118 244h64" stroke="#e8e6f5" stroke-width="10" stroke-linecap="round"/>`,
  `${bg('g7', '#ffd166', '#ef476f')}<path d="M60 110l90-50h90v90l-50 90z" fill="#101117" opacity=".85" transform="rotate(8 150 150)"/><circle cx="205" cy="98" r="12" fill="#ffd166"/><text x="122" y="178" font-family="sans-serif" font-weight="900" font-size="56" fill="#c0fc48" transform="rotate(8 150 150)">%</text>`,
  `${bg('g8', '#073b4c', '#06d6a0')}<circle cx="90" cy="110" r="34" fill="#ef476f"/><circle cx="170" cy="90" r="30" fill="#ffd166"/><circle cx="220" cy="140" r="28" fill="#c0fc48"/><path d="M90 144v80M170 120v100M220 168v60" stroke="#fff" stroke-width="2" opacity=".7"/>${Array.from({ length: 22 }, (_, i) => `<rect x="${(i * 53) % 290}" y="${(i * 97) % 290}" width="8" height="4" rx="1" fill="${['#fff', '#ffd166', '#ef476f'][i % 3]}" transform="rotate(${i * 33} ${(i * 53) % 290} ${(i * 97) % 290})"/>`).join('')}`,
];

const mark = (lid, body, eyes, hits, size = 220) => `
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="${size}" height="${size}" style="overflow:visible">
  <g stroke="#c0fc48" stroke-width="3" stroke-linecap="round" opacity="${hits}"><path d="M84 14l5-6M88 24l8-2M76 10l1-7"/></g>
  <g transform="${lid}"><path d="M17 23h66v14H17z" fill="#c0fc48"/><path d="M30 24.5l8 11h6l-8-11zM50 24.5l8 11h6l-8-11zM70 24.5l8 11h5v-2l-6.5-9z" fill="#101117"/></g>
  <g transform="${body}"><path d="M17 40h66v26a16 16 0 0 1-16 16H33a16 16 0 0 1-16-16z" fill="#c0fc48"/>
  <g transform="translate(50 61) scale(1 ${eyes}) translate(-50 -61)"><path d="M41 53v16M59 53v16" stroke="#101117" stroke-width="8" stroke-linecap="round"/></g></g>
</svg>`;

// The mark's snap, frame by frame: lid angle, squash, blink and hit strokes over 0.58 s.
function frameAt(t, size = 220) {
  const k = (a, b, x0, x1) => a + (b - a) * Math.min(1, Math.max(0, (t - x0) / (x1 - x0)));
  let angle = -13, dy = 0, sx = 1, sy = 1, up = 0;
  if (t < 0.3) angle = k(-13, -18, 0, 0.3);
  else if (t < 0.43) (angle = k(-18, 0, 0.3, 0.43)), (dy = k(0, 3, 0.3, 0.43));
  else if (t < 0.47) (angle = 0), (dy = 3);
  else if (t < 0.6) (angle = k(0, -16, 0.47, 0.6)), (dy = k(3, 0, 0.47, 0.6));
  else angle = k(-16, -13, 0.6, 1);
  if (t < 0.45) (sx = k(1, 1.08, 0, 0.45)), (sy = k(1, 0.86, 0, 0.45));
  else if (t < 0.62) (sx = k(1.08, 0.96, 0.45, 0.62)), (sy = k(0.86, 1.06, 0.45, 0.62)), (up = k(0, 5, 0.45, 0.62));
  else (sx = k(0.96, 1, 0.62, 1)), (sy = k(1.06, 1, 0.62, 1)), (up = k(5, 0, 0.62, 1));
  const eyes = t >= 0.44 && t <= 0.49 ? 0.12 : 1;
  const hits = t >= 0.45 && t <= 0.54 ? 1 : 0;
  const lid = `translate(0 ${dy}) rotate(${angle} 17 37)`;
  const body = `translate(50 82) translate(0 ${-up}) scale(${sx} ${sy}) translate(-50 -82)`;
  return mark(lid, body, eyes, hits, size);
}

function ffmpeg(args) {
  const r = spawnSync('ffmpeg', ['-v', 'error', '-y', ...args], { stdio: 'inherit' });
  if (r.status !== 0) throw new Error('ffmpeg failed');
}

// The vector pictures: the mark alone, and mark and wordmark, for dark and light grounds.
// The wordmark carries its own font so it looks the same in every picture element.
const markPaths = (fill, hole, eye) =>
  `<g transform="rotate(-13 17 37)"><path d="M17 23h66v14H17z" fill="${fill}"/><path d="M30 24.5l8 11h6l-8-11zM50 24.5l8 11h6l-8-11zM70 24.5l8 11h5v-2l-6.5-9z" fill="${hole}"/></g>` +
  `<path d="M17 40h66v26a16 16 0 0 1-16 16H33a16 16 0 0 1-16-16z" fill="${fill}"/><path d="M41 53v16M59 53v16" stroke="${eye}" stroke-width="8" stroke-linecap="round"/>` +
  `<path d="M84 14l5-6M88 24l8-2M76 10l1-7" stroke="${fill}" stroke-width="3" stroke-linecap="round"/>`;
const svgFont = `<style>@font-face{font-family:SniporaWord;font-weight:800;src:url(data:font/woff2;base64,${inter}) format('woff2')}</style>`;
const word = (x, fill) => `<text x="${x}" y="74" font-family="SniporaWord, Inter, sans-serif" font-size="64" font-weight="800" letter-spacing="-2.5" fill="${fill}">snipora</text>`;
const svg = (w, body) => `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${w} 100">${body}</svg>\n`;
writeFileSync(join(out, 'Mark-Dark.svg'), svg(100, markPaths('#c0fc48', '#101117', '#101117')));
writeFileSync(join(out, 'Mark-Ink.svg'), svg(100, markPaths('#101117', '#ffffff', '#c0fc48')));
writeFileSync(join(out, 'Logo-Dark.svg'), svg(372, svgFont + markPaths('#c0fc48', '#101117', '#101117') + word(106, '#f5f6f8')));
writeFileSync(join(out, 'Logo-Ink.svg'), svg(372, svgFont + markPaths('#101117', '#f7f7f5', '#c0fc48') + word(106, '#101117')));
writeFileSync(join(out, 'Word-Dark.svg'), svg(240, svgFont + word(2, '#f5f6f8')));

const args = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args });
try {
  const page = await browser.newPage({ viewport: { width: 900, height: 900 } });
  const sheet = scenes.map((s) => `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 300" width="300" height="300">${s}</svg>`).join('');
  await page.setContent(`<body style="margin:0;display:grid;grid-template-columns:repeat(3,300px);line-height:0">${sheet}</body>`);
  await page.screenshot({ path: join(tmp, 'scenes.png') });
  ffmpeg(['-i', join(tmp, 'scenes.png'), '-c:v', 'libwebp', '-quality', '82', join(out, 'scenes.webp')]);

  await page.setViewportSize({ width: 512, height: 512 });
  await page.setContent(`<body style="margin:0;background:#101117;display:flex;align-items:center;justify-content:center;height:512px">${frameAt(0)}</body>`);
  await page.screenshot({ path: join(tmp, 'square.png') });
  ffmpeg(['-i', join(tmp, 'square.png'), '-c:v', 'libwebp', '-quality', '85', join(out, 'Square.webp')]);

  // The splash: rest, then the snap, then the wordmark fades in beside the mark.
  const frames = 36;
  for (let i = 0; i < frames; i++) {
    const t = Math.min(1, Math.max(0, (i - 4) / 14));
    const word = Math.min(1, Math.max(0, (i - 14) / 8));
    await page.setContent(`${fontFace}<body style="margin:0;background:transparent;display:flex;align-items:center;justify-content:center;gap:14px;height:512px;font-family:Inter,sans-serif">
      ${frameAt(t, 120)}
      <div style="color:#f5f6f8;font-weight:800;font-size:64px;letter-spacing:-2.5px;opacity:${word};transform:translateX(${(1 - word) * -12}px)">snipora</div></body>`);
    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({ path: join(tmp, `f${String(i).padStart(2, '0')}.png`), omitBackground: true });
  }
  // transparent around the mark, so it sits on any background without a visible box
  ffmpeg(['-framerate', '24', '-i', join(tmp, 'f%02d.png'), '-c:v', 'libwebp_anim', '-pix_fmt', 'yuva420p', '-loop', '1', '-quality', '80', join(out, 'Snipora.webp')]);
} finally {
  await browser.close();
  rmSync(tmp, { recursive: true, force: true });
}

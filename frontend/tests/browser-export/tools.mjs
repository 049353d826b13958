// Building the export page and reading a saved MP4 with ffprobe.
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { frontend } from '../browser-media/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));

export function buildExportPage(outDir) {
  const r = spawnSync(process.execPath, [join(frontend, 'node_modules/vite/bin/vite.js'), 'build', '--config', join(here, 'vite.config.ts')], {
    cwd: frontend,
    env: { ...process.env, EXPORT_PAGE_OUT: outDir },
    stdio: 'inherit',
  });
  if (r.status !== 0) throw new Error('the export page did not build');
}

export function probe(path) {
  const r = spawnSync('ffprobe', ['-v', 'error', '-count_frames', '-show_streams', '-show_format', '-of', 'json', path], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`ffprobe failed on ${path}: ${r.stderr}`);
  const info = JSON.parse(r.stdout);
  const video = info.streams.find((s) => s.codec_type === 'video');
  const audio = info.streams.find((s) => s.codec_type === 'audio');
  if (video) video.nb_frames = video.nb_read_frames ?? video.nb_frames;
  return { video, audio, duration: Number(info.format.duration) };
}

// A page in a given browser context, so that a reopened page keeps the local storage.
export async function openInContext(context, url) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') console.error('page:', m.text());
  });
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 20_000 });
  return page;
}

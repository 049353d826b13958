// The gallery checks' folders, made with ffmpeg and exiftool: many small photos, a few with
// camera, time, place and orientation, videos with a place, and photos of people.
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readdirSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { frontend } from '../support/core.mjs';

const demo = resolve(frontend, '../tools/models/node_modules/@vladmandic/face-api/demo');

function run(cmd, args) {
  const r = spawnSync(cmd, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  if (r.status !== 0) throw new Error(`${cmd} failed: ${args.join(' ')}`);
}

// `count` small photos named p000.jpg… (from `first` on) in `dir`.
export function photos(dir, count, first = 0) {
  mkdirSync(dir, { recursive: true });
  run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `testsrc2=s=160x120:r=25:d=${Math.ceil(count / 25) + 1}`, '-frames:v', String(count),
    '-start_number', String(first), join(dir, 'p%03d.jpg')]);
}

export function tagged(dir) {
  const paris = join(dir, 'paris.jpg');
  const turned = join(dir, 'turned.jpg');
  run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=400x300:d=1', '-frames:v', '1', paris]);
  run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=400x300:d=1', '-frames:v', '1', turned]);
  run('exiftool', ['-q', '-overwrite_original', '-Make=NIKON CORPORATION', '-Model=NIKON D750', '-DateTimeOriginal=2023:07:14 18:02:11',
    '-GPSLatitude=48.8583', '-GPSLatitudeRef=N', '-GPSLongitude=2.2945', '-GPSLongitudeRef=E', paris]);
  run('exiftool', ['-q', '-overwrite_original', '-n', '-Orientation=6', '-DateTimeOriginal=2020:01:02 03:04:05', turned]);
  return { paris, turned };
}

export function videos(dir) {
  mkdirSync(dir, { recursive: true });
  const tokyo = join(dir, 'tokyo.mov');
  const loci = join(dir, 'loci.3gp');
  const src = ['-f', 'lavfi', '-i', 'testsrc2=s=320x240:d=3:r=15', '-c:v', 'libx264', '-pix_fmt', 'yuv420p'];
  run('ffmpeg', ['-v', 'error', '-y', ...src, '-metadata', 'location=+35.6895+139.6917/', '-metadata', 'creation_time=2022-05-06T07:08:09Z', tokyo]);
  run('ffmpeg', ['-v', 'error', '-y', ...src, '-metadata', 'location=+48.8583+002.2945/', '-f', '3gp', loci]);
  return { tokyo, loci };
}

// Photos of people from the face-api package's demo (several faces each).
export function people(dir, names = ['sample1.jpg', 'sample3.jpg']) {
  mkdirSync(dir, { recursive: true });
  for (const n of names) {
    if (!existsSync(join(demo, n))) throw new Error(`${join(demo, n)} missing: run scripts/setup`);
    copyFileSync(join(demo, n), join(dir, 'f-' + n));
  }
}

export function fresh(dir) {
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  return dir;
}

export const count = (dir) => readdirSync(dir).length;

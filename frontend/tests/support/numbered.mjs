// Videos whose every frame carries its own number, for checking which picture a player shows:
// a strip of 24 black or white cells across the middle 60 % of the width, 2 % to 8 % from the
// top, holding the frame number's 12 bits and then their complements (a picture that is not
// one clean frame fails the check). The page side reads it back with `readFrameCode`.
import { spawnSync } from 'node:child_process';
import { existsSync, renameSync } from 'node:fs';

export const CODE = { x0: 0.2, x1: 0.8, y0: 0.02, y1: 0.08, bits: 12 };

// `audio`: a WAV file to use as the sound, else a tone whose pitch steps every second.
// `channels` 2 writes stereo sound (the desktop window decodes mono AAC poorly).
export function numberedVideo(out, { w = 1280, h = 720, fps = 30, seconds = 10, gop = 0.5, audio = null, channels = 2 } = {}) {
  if (existsSync(out)) return out;
  const cells = CODE.bits * 2;
  const cw = Math.round(((CODE.x1 - CODE.x0) * w) / cells);
  const ch = Math.round((CODE.y1 - CODE.y0) * h);
  const x = Math.round((w - cw * cells) / 2);
  const y = Math.round(CODE.y0 * h);
  const bit = `mod(floor(N/pow(2,mod(X,${CODE.bits}))),2)`;
  const sound = audio ? ['-i', audio] : ['-f', 'lavfi', '-i', `aevalsrc='0.3*sin(2*PI*(300+100*floor(t))*t)':d=${seconds}:s=48000`];
  const part = out.replace(/\.mp4$/, '.part.mp4');
  const r = spawnSync('ffmpeg', [
    '-v', 'error', '-y',
    '-f', 'lavfi', '-i', `testsrc2=s=${w}x${h}:r=${fps}:d=${seconds}`,
    '-f', 'lavfi', '-i', `nullsrc=s=${cells}x2:r=${fps}:d=${seconds},geq=lum='255*abs(${bit}-gte(X,${CODE.bits}))':cb=128:cr=128`,
    ...sound,
    '-filter_complex', `[1]scale=${cw * cells}:${ch}:flags=neighbor[c];[0][c]overlay=${x}:${y}:shortest=1,format=yuv420p[v]`,
    '-map', '[v]', '-map', '2:a',
    '-c:v', 'libx264', '-preset', 'veryfast', '-crf', '20', '-g', String(Math.round(gop * fps)), '-keyint_min', String(Math.round(gop * fps)), '-sc_threshold', '0',
    '-c:a', 'aac', '-b:a', '128k', '-ac', String(channels), '-ar', '48000',
    '-t', String(seconds), '-movflags', '+faststart',
    part,
  ], { stdio: ['ignore', 'inherit', 'inherit'] });
  if (r.status !== 0) throw new Error(`ffmpeg could not make ${out}`);
  renameSync(part, out);
  return out;
}

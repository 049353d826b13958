// Short recordings of every common kind, each with a known tone: 0.25 full scale (-15.05 dBFS
// RMS), 440 Hz on the left (or only) channel and 660 Hz on the right.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { ffmpeg } from '../browser-media/serve.mjs';

export const SECONDS = 3;
export const LEVEL_DB = 20 * Math.log10(0.25 / Math.SQRT2);
const tone = (f) => `0.25*sin(2*PI*${f}*t)`;

function sound(rate, layout) {
  const exprs = { mono: [tone(440)], stereo: [tone(440), tone(660)], '5.1': [tone(440), tone(660), '0', '0', '0', '0'] }[layout];
  return ['-f', 'lavfi', '-i', `aevalsrc=${exprs.join('|')}:s=${rate}:d=${SECONDS}:c=${layout === '5.1' ? '5.1' : layout}`];
}

const picture = ['-f', 'lavfi', '-i', `testsrc2=s=160x90:r=10:d=${SECONDS}`];
const h264 = ['-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p'];
const vp8 = ['-c:v', 'libvpx', '-deadline', 'realtime', '-b:v', '200k'];

// [name, rate, layout, ffmpeg sound arguments, picture codec, expected channels in the cache,
// decoder]. One-channel sound goes to the core: WebKitGTK's AudioData.copyTo ends the web
// process on any one-channel buffer, whichever decoder made it.
const KINDS = [
  ['aac-lc-mono-44k.mp4', 44100, 'mono', ['-c:a', 'aac', '-b:a', '96k'], h264, 1, 'core'],
  ['aac-lc-mono-48k.mov', 48000, 'mono', ['-c:a', 'aac', '-b:a', '96k'], h264, 1, 'core'],
  ['aac-lc-stereo-44k.mkv', 44100, 'stereo', ['-c:a', 'aac', '-b:a', '128k'], h264, 2, 'web view'],
  ['aac-lc-stereo-48k.mp4', 48000, 'stereo', ['-c:a', 'aac', '-b:a', '128k'], h264, 2, 'web view'],
  ['aac-5.1.mp4', 48000, '5.1', ['-c:a', 'aac', '-b:a', '256k'], h264, 2, 'web view'],
  ['opus-stereo.webm', 48000, 'stereo', ['-c:a', 'libopus', '-b:a', '96k'], vp8, 2, 'web view'],
  ['opus-mono.mp4', 48000, 'mono', ['-c:a', 'libopus', '-b:a', '64k'], h264, 1, 'core'],
  ['mp3-stereo.mp4', 44100, 'stereo', ['-c:a', 'libmp3lame', '-b:a', '160k'], h264, 2, 'web view'],
  ['pcm-stereo.mov', 48000, 'stereo', ['-c:a', 'pcm_s16le'], h264, 2, 'web view'],
];

export function makeRecordings(dir) {
  const cases = KINDS.map(([name, rate, layout, codec, video, channels, by]) => ({
    name,
    path: ffmpeg(join(dir, name), [...picture, ...sound(rate, layout), '-map', '0:v', '-map', '1:a', ...video, ...codec]),
    channels,
    by,
  }));
  cases.push({ name: 'he-aac-stereo.mp4', path: join(dir, 'he-aac-stereo.mp4'), channels: 2, by: 'web view', heFrom: ffmpeg(join(dir, 'he-core-24k.mp4'), [...picture, ...sound(24000, 'stereo'), '-map', '0:v', '-map', '1:a', ...h264, '-c:a', 'aac', '-b:a', '64k']) });
  cases.push({ name: 'no-sound.mp4', path: ffmpeg(join(dir, 'no-sound.mp4'), [...picture, ...h264]), channels: 0, by: null });
  return cases;
}

// No HE-AAC encoder is packaged here, so the HE-AAC recording is an AAC-LC core at 24 kHz whose
// decoder configuration signals SBR at 48 kHz (explicit hierarchical signalling): decoders run
// the SBR tool and answer 48 kHz, as they do for any HE-AAC file.
export async function writeHeAac(mediabunny, from, to) {
  if (existsSync(to)) return;
  const { Input, Output, BufferTarget, Mp4OutputFormat, EncodedPacketSink, EncodedVideoPacketSource, EncodedAudioPacketSource, ALL_FORMATS, BufferSource } = mediabunny;
  const input = new Input({ source: new BufferSource(readFileSync(from)), formats: ALL_FORMATS });
  const video = await input.getPrimaryVideoTrack();
  const audio = await input.getPrimaryAudioTrack();
  const output = new Output({ format: new Mp4OutputFormat(), target: new BufferTarget() });
  const vs = new EncodedVideoPacketSource('avc');
  const as = new EncodedAudioPacketSource('aac');
  output.addVideoTrack(vs);
  output.addAudioTrack(as);
  await output.start();
  const vconfig = await video.getDecoderConfig();
  // audio object type 5 (SBR), core 24 kHz, 2 channels, output 48 kHz, core type 2 (LC)
  const asc = new Uint8Array([0x2b, 0x11, 0x88, 0x00]);
  const aconfig = { codec: 'mp4a.40.5', sampleRate: 48000, numberOfChannels: 2, description: asc };
  let first = true;
  for await (const p of new EncodedPacketSink(video).packets()) {
    await vs.add(p, first ? { decoderConfig: vconfig } : undefined);
    first = false;
  }
  first = true;
  for await (const p of new EncodedPacketSink(audio).packets()) {
    await as.add(p, first ? { decoderConfig: aconfig } : undefined);
    first = false;
  }
  await output.finalize();
  writeFileSync(to, new Uint8Array(output.target.buffer));
}

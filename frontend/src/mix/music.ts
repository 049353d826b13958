// Music and sound files decoded once per key into sound caches for the mixer.
import { mediaUrl } from '../bridge/files';
import { canDecodeSound, decodeSound } from '../media/decode';
import { openMediaInput } from '../media/input';
import { SoundCacheWriter } from '../media/soundcache';
import { RATE, type SoundLayerRef } from './mixer';

export const SOUND_UNREADABLE = 'That sound file could not be opened.';

const layers = new Map<string, Promise<SoundLayerRef>>();

export function forgetMusicLayers(): void {
  layers.clear();
}

async function decodeWithAudioContext(url: string, path: string): Promise<SoundLayerRef | null> {
  if (typeof OfflineAudioContext === 'undefined') return null;
  const href = url || (path ? mediaUrl(path) : '');
  if (!href) return null;
  const bytes = await (await fetch(href)).arrayBuffer();
  const buffer = await new OfflineAudioContext(2, 1, RATE).decodeAudioData(bytes);
  const channels = buffer.numberOfChannels > 1 ? 2 : 1;
  const writer = await SoundCacheWriter.create(channels, 'mus');
  const planes = Array.from({ length: channels }, (_, c) => buffer.getChannelData(c));
  for (let f = 0; f < buffer.length; f += 96_000) {
    const n = Math.min(96_000, buffer.length - f);
    const block = new Float32Array(n * channels);
    for (let k = 0; k < n; k++) for (let c = 0; c < channels; c++) block[k * channels + c] = planes[c][f + k];
    await writer.write(block);
  }
  const ref = await writer.close();
  return { ref, duration: ref.frames / RATE };
}

// A fresh sound cache of the file each call: WebCodecs first, else the Web Audio decoder
// (the desktop web view's WebCodecs cannot decode every MP3).
export async function decodeMusicFile(url: string, path: string): Promise<SoundLayerRef> {
  const input = openMediaInput({ path: path || undefined, url: url || undefined });
  let noDecoder = true;
  let message = '';
  try {
    const track = await input.getPrimaryAudioTrack();
    if (track && (await canDecodeSound(track, path || undefined))) {
      noDecoder = false;
      try {
        const { ref } = await decodeSound(track, await input.computeDuration(), undefined, (channels) => SoundCacheWriter.create(channels, 'mus'), { path: path || undefined });
        return { ref, duration: ref.frames / RATE };
      } catch (e) {
        message = e instanceof Error ? e.message : String(e);
      }
    }
  } catch (e) {
    message = e instanceof Error ? e.message : String(e);
  } finally {
    input.dispose();
  }
  try {
    const decoded = await decodeWithAudioContext(url, path);
    if (decoded) return decoded;
  } catch (e) {
    message ||= e instanceof Error ? e.message : String(e);
  }
  throw new Error(noDecoder || !message ? SOUND_UNREADABLE : message);
}

// Concurrent and later calls share one decode; a failure is forgotten so a later call tries again.
export function loadMusicLayer(key: string, url: string, path: string): Promise<SoundLayerRef> {
  let job = layers.get(key);
  if (!job) {
    job = decodeMusicFile(url, path);
    layers.set(key, job);
    job.catch(() => layers.delete(key));
  }
  return job;
}

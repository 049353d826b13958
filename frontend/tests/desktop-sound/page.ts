// Entry points that the desktop window's sound checks call from their driver script.
import { decodeOwnSound } from '../../src/make/pipeline';
import { decodeSound, openMediaInput, readSoundFrames, resetTier, safeToDecode, soundRoad, tierRecord } from '../../src/media';
import { OPEN_KEY, startUp } from '../../src/app/root';
import * as st from '../../src/screens/state';
import { saveProject } from '../../src/store';
import type { ProjectRecord } from '../../src/edit/model';
import { emptyTimeline } from '../../src/edit/model';

resetTier(tierRecord('high', 16, 32, 120));

// Frequency from the rising zero crossings and level (dB of the RMS) of one channel, over the
// sound without its first and last half second.
function tone(samples: Float32Array): { hz: number; db: number } {
  const from = 24_000;
  const to = Math.max(from, samples.length - 24_000);
  let sum = 0;
  let first = -1;
  let last = -1;
  let rises = 0;
  for (let i = from; i < to; i++) {
    sum += samples[i] * samples[i];
    if (i > from && samples[i - 1] < 0 && samples[i] >= 0) {
      const at = i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]);
      if (first < 0) first = at;
      else rises++;
      last = at;
    }
  }
  return { hz: rises > 0 ? (rises * 48_000) / (last - first) : 0, db: 10 * Math.log10(sum / Math.max(1, to - from) + 1e-12) };
}

// Which decoder the sound goes to, asked before the decode.
async function road(path: string): Promise<string | null> {
  const input = openMediaInput({ path });
  try {
    const track = await input.getPrimaryAudioTrack();
    return track ? await soundRoad(track, path) : null;
  } finally {
    input.dispose();
  }
}

async function decode(path: string) {
  try {
    const by = await road(path);
    const sound = await decodeOwnSound({ name: path.split('/').pop()!, path, url: '' } as never, 3, () => undefined);
    if (sound === null || sound === 'undecodable') return { by, sound };
    const { ref } = sound;
    const all = await readSoundFrames(ref, 0, ref.frames);
    const channels = Array.from({ length: ref.channels }, (_, c) => tone(all.filter((_, i) => i % ref.channels === c)));
    return { by, frames: ref.frames, seconds: ref.frames / 48_000, channels };
  } catch (e) {
    return { error: String((e as Error)?.message ?? e) };
  }
}

// A stored project, open in the editor as the last start left it.
async function openProject(path: string): Promise<string> {
  const p = {
    id: 'p-open-' + Date.now().toString(36),
    name: 'Kept open',
    created: Date.now(),
    updated: Date.now(),
    src: { name: path.split('/').pop(), path },
    info: { width: 160, height: 90, duration: 3, hasAudio: false, fps: 10 },
    opts: { format: 'youtube', style: 'talk' },
    sound: { raw: null, clean: null, env: null },
    transcript: null,
    ai: null,
    tl: emptyTimeline(),
    media: {},
    layers: {},
    notes: [],
    faces: null,
  } as unknown as ProjectRecord;
  await saveProject(p);
  localStorage.setItem(OPEN_KEY, p.id);
  return p.id;
}

async function start() {
  await startUp();
  return { screen: st.screen.value, open: st.openProject.value?.id ?? null, message: st.message.value };
}

// A decode that stays under way: its sound cache is never made.
async function hold(path: string): Promise<void> {
  const input = openMediaInput({ path });
  const track = (await input.getPrimaryAudioTrack())!;
  await decodeSound(track, 3, undefined, () => new Promise(() => {}), { name: path.split('/').pop() });
}

const api = { decode, openProject, start, hold, safeToDecode };
(window as unknown as { snd: typeof api }).snd = api;
document.body.dataset.ready = '1';

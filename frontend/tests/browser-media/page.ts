// Entry points that the browser checks call through page.evaluate.
import { decodeSound, faceDetector, fileReads, openMediaInput, probeMedia, proxyPlan, readSoundFrames, tierRecord, makePreviewProxy, resetTier, trackFaces, type SoundCacheRef } from '../../src/media';
import { openWorkFile } from '../../src/bridge/commands';

async function probe(path: string) {
  try {
    const p = await probeMedia({ path });
    p.input.dispose();
    return { ok: true, codec: p.codec, decodable: p.decodable, audioDecodable: p.audioDecodable, info: p.info };
  } catch (e) {
    return { ok: false, error: (e as Error).message };
  }
}

// Decodes the primary sound track into a sound cache; answers the reference, the envelope's length,
// the longest run of exact zeros and the work rate.
async function decode(path: string, profile = false) {
  const began = performance.now();
  const reads = { ...fileReads };
  const times: Record<string, number> | undefined = profile ? {} : undefined;
  const input = openMediaInput({ path });
  try {
    const track = await input.getPrimaryAudioTrack();
    if (!track) throw new Error('no sound');
    const duration = await input.computeDuration();
    let last = 0;
    const { ref, env } = await decodeSound(track, duration, (p) => (last = p), undefined, {}, times);
    const secs = (performance.now() - began) / 1000;
    const read = { calls: fileReads.calls - reads.calls, bytes: fileReads.bytes - reads.bytes, ms: fileReads.ms - reads.ms };
    return { ref, envLength: env.length, duration, secs, last, heap: (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? 0, times, read, engine: navigator.userAgent };
  } finally {
    input.dispose();
  }
}

async function zeroRuns(ref: SoundCacheRef) {
  let longest = 0;
  let run = 0;
  let maxAbs = 0;
  const STEP = 96_000;
  for (let f = 0; f < ref.frames; f += STEP) {
    const s = await readSoundFrames(ref, f, Math.min(STEP, ref.frames - f));
    for (let i = 0; i < s.length; i += ref.channels) {
      let zero = true;
      for (let c = 0; c < ref.channels; c++) {
        const v = s[i + c];
        if (v !== 0) zero = false;
        if (Math.abs(v) > maxAbs) maxAbs = Math.abs(v);
      }
      run = zero ? run + 1 : 0;
      if (run > longest) longest = run;
    }
  }
  return { longest, maxAbs };
}

async function plan(path: string, tier: 'low' | 'mid' | 'high') {
  const p = await probeMedia({ path });
  p.input.dispose();
  const r = proxyPlan({ path }, p.info, tierRecord(tier, 8, 16, 60));
  return { info: p.info, plan: r };
}

async function proxy(path: string) {
  resetTier(tierRecord('mid', 8, 16, 60));
  const p = await probeMedia({ path });
  p.input.dispose();
  const made = await makePreviewProxy({ path }, p.info);
  const plan = proxyPlan({ path }, p.info);
  const again = plan ? await openWorkFile('preview', plan.name) : null;
  return { made: made !== null, path: again?.path ?? '', done: again?.done ?? false };
}

// Tracks faces with a stand-in detector that sees a face in the right half of bright frames.
async function faces(path: string) {
  const p = await probeMedia({ path });
  p.input.dispose();
  const sizes: string[] = [];
  const track = await trackFaces({ path }, p.info, undefined, undefined, async (canvas) => {
    sizes.push(`${canvas.width}x${canvas.height}`);
    const g = (canvas as HTMLCanvasElement).getContext('2d')!;
    const px = g.getImageData(canvas.width - 2, 2, 1, 1).data;
    return px[0] > 128 ? [{ x: 0.6, y: 0.2, w: 0.2, h: 0.3 }, { x: 0.1, y: 0.1, w: 0.05, h: 0.05 }] : [];
  });
  const chosen = await faceDetector();
  const none = await trackFaces({ path }, p.info, undefined, undefined, null);
  return { track, sizes: [...new Set(sizes)], chosen: chosen ? 'some' : 'none', none };
}

const api = { probe, decode, zeroRuns, plan, proxy, faces };
(window as unknown as { media: typeof api }).media = api;
document.body.dataset.ready = '1';


// Preview proxies: a lighter copy of a heavy video for smooth playback in the editor.
import { Conversion, Mp4OutputFormat, Output, StreamTarget, type StreamTargetChunk } from 'mediabunny';
import { mediaUrl } from '../bridge/files';
import { openWorkFile, workFileDone } from '../bridge/commands';
import { openMediaInput, type MediaSource, type VideoInfo } from './input';
import { currentTier, type DeviceTier } from './tier';
import { preferHardware } from './codecs';

export interface ProxyPlan {
  width: number;
  height: number;
  name: string;
}

const even = (x: number) => Math.max(2, Math.round(x / 2) * 2);

function sourceName(source: MediaSource): string {
  const path = source.path ?? '';
  const base = source.name ?? (path.split('/').filter(Boolean).pop() || 'video');
  return base.replace(/[^\p{L}\p{N}_.-]+/gu, '_');
}

// Whether a proxy is made, and at what size; null when the source plays well as it is.
export function proxyPlan(source: MediaSource, info: VideoInfo, tier: DeviceTier = currentTier()): ProxyPlan | null {
  if (!source.path) return null;
  const longer = Math.max(info.width, info.height);
  const heavy = longer > tier.proxyAbove || info.fps > 50 || (tier.tier === 'low' && info.duration > 600);
  if (!heavy || longer <= 0) return null;
  const target = tier.tier === 'high' ? 1920 : 1280;
  const scale = Math.min(1, target / longer);
  const width = even(info.width * scale);
  const height = even(info.height * scale);
  return { width, height, name: `${sourceName(source)}-${info.duration.toFixed(1)}-${width}x${height}.mp4` };
}

const CHUNK = 4 * 1024 * 1024;

export async function makePreviewProxy(
  source: MediaSource,
  info: VideoInfo,
  onProgress?: (fraction: number) => void,
): Promise<(MediaSource & { playUrl: string }) | null> {
  const plan = proxyPlan(source, info);
  if (!plan) return null;
  try {
    const file = await openWorkFile('preview', plan.name);
    if (file.done) return { ...source, playUrl: mediaUrl(file.path) };
    const input = openMediaInput(source, source.converted ?? source.path);
    try {
      const writable = new WritableStream<StreamTargetChunk>({ write: (chunk) => file.write(chunk.position, chunk.data) });
      const output = new Output({ format: new Mp4OutputFormat({ fastStart: false }), target: new StreamTarget(writable, { chunked: true, chunkSize: CHUNK }) });
      const fps = Math.min(30, info.fps > 0 ? info.fps : 30);
      const bitrate = plan.width * plan.height * fps * 0.08;
      const hw = await preferHardware({ codec: 'avc1.640028', width: plan.width, height: plan.height, bitrate, framerate: fps });
      if (!hw) throw new Error('no AVC encoder');
      const conversion = await Conversion.init({
        input,
        output,
        tracks: 'primary',
        showWarnings: false,
        video: {
          codec: 'avc',
          width: plan.width,
          height: plan.height,
          fit: 'fill',
          bitrate,
          keyFrameInterval: 0.5,
          frameRate: fps,
          hardwareAcceleration: hw.hardwareAcceleration,
          forceTranscode: true,
        },
        audio: { discard: true },
      });
      if (!conversion.isValid) throw new Error('cannot convert: ' + conversion.discardedTracks.map((d) => d.reason).join(', '));
      conversion.onProgress = (p) => onProgress?.(p);
      await conversion.execute();
    } finally {
      input.dispose();
    }
    await workFileDone(file.path);
    return { ...source, playUrl: mediaUrl(file.path) };
  } catch (e) {
    console.warn('preview proxy failed:', e);
    return null;
  }
}

// AAC where the web view has no encoder of its own (Chromium builds without it).
import { canEncodeAudio } from 'mediabunny';
import { registerAacEncoder } from '@mediabunny/aac-encoder';

let ready: Promise<void> | null = null;

export function ensureAacEncoder(): Promise<void> {
  ready ??= canEncodeAudio('aac')
    .catch(() => false)
    .then((native) => {
      if (!native) registerAacEncoder();
    });
  return ready;
}

// "Hardware preferred": Chromium treats prefer-hardware as a must and refuses it on machines
// without a hardware encoder, so fall back to letting the browser choose.
export async function preferHardware(config: VideoEncoderConfig): Promise<VideoEncoderConfig | null> {
  if (typeof VideoEncoder === 'undefined') return null;
  for (const hardwareAcceleration of ['prefer-hardware', 'no-preference'] as const) {
    const candidate = { ...config, hardwareAcceleration };
    try {
      if ((await VideoEncoder.isConfigSupported(candidate)).supported) return candidate;
    } catch {
      // an invalid config for this browser: try the next
    }
  }
  return null;
}

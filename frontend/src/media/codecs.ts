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

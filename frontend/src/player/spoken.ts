// Spoken requests for the ask bar: the microphone recorded in the page, sent as a 16 kHz WAV to
// the speech-to-text service through the core (the web view's own recognition is never used).
import { signal, type Signal } from '@preact/signals';
import { transcribeAudio } from '../bridge/commands';
import { speechProvider } from '../bridge/providers';
import type { SettingsRecord } from '../bridge/settings';

const MIN_SECONDS = 0.4;
const MAX_SECONDS = 300;
const WAV_RATE = 16_000;

export interface SpokenRequest {
  // The input level, 0..1, for a meter.
  level: Signal<number>;
  cancel(): void;
  // Resolves to the recognised text ('' for too short a recording).
  stop(): Promise<string>;
}

// What recording uses of the web view (fakes in the tests).
export interface SpokenEnv {
  microphone(): Promise<MediaStream>;
  context(): AudioContext;
  transcribe(provider: string, key: string, wav: Uint8Array, language: string, prompt: string): Promise<unknown>;
}

const browserEnv: SpokenEnv = {
  microphone: () => navigator.mediaDevices.getUserMedia({ audio: { echoCancellation: true, noiseSuppression: true } }),
  context: () => new AudioContext(),
  transcribe: transcribeAudio,
};

// Nearest earlier sample at 16 kHz, 16-bit, in a 44-byte WAV header.
export function wavOf(samples: Float32Array, rate: number): Uint8Array {
  const n = Math.floor((samples.length * WAV_RATE) / rate);
  const data = n * 2;
  const out = new Uint8Array(44 + data);
  const v = new DataView(out.buffer);
  const text = (at: number, s: string) => {
    for (let i = 0; i < s.length; i++) out[at + i] = s.charCodeAt(i);
  };
  text(0, 'RIFF');
  v.setUint32(4, 36 + data, true);
  text(8, 'WAVE');
  text(12, 'fmt ');
  v.setUint32(16, 16, true);
  v.setUint16(20, 1, true);
  v.setUint16(22, 1, true);
  v.setUint32(24, WAV_RATE, true);
  v.setUint32(28, WAV_RATE * 2, true);
  v.setUint16(32, 2, true);
  v.setUint16(34, 16, true);
  text(36, 'data');
  v.setUint32(40, data, true);
  for (let i = 0; i < n; i++) {
    const s = samples[Math.floor((i * rate) / WAV_RATE)] ?? 0;
    v.setInt16(44 + 2 * i, Math.round(Math.max(-1, Math.min(1, s)) * 32767), true);
  }
  return out;
}

function textOf(answer: unknown): string {
  let a = answer;
  if (typeof answer === 'string') {
    try {
      a = JSON.parse(answer);
    } catch {
      return answer.trim();
    }
  }
  const t = (a as { text?: unknown } | null)?.text;
  return typeof t === 'string' ? t.trim() : '';
}

export async function recordSpokenRequest(settings: SettingsRecord, env: SpokenEnv = browserEnv): Promise<SpokenRequest> {
  const provider = speechProvider(settings);
  if (!provider) throw new Error('NO_AI');
  const stream = await env.microphone();
  let ctx: AudioContext;
  try {
    ctx = env.context();
  } catch (e) {
    for (const t of stream.getTracks()) t.stop();
    throw e;
  }
  const rate = ctx.sampleRate;
  const limit = Math.round(MAX_SECONDS * rate);
  const chunks: Float32Array[] = [];
  let frames = 0;
  const level = signal(0);
  const input = ctx.createMediaStreamSource(stream);
  const proc = ctx.createScriptProcessor(4096, 1, 1);
  proc.onaudioprocess = (e) => {
    const data = e.inputBuffer.getChannelData(0);
    let peak = 0;
    for (let i = 0; i < data.length; i += 16) peak = Math.max(peak, Math.abs(data[i]));
    level.value = 0.7 * level.value + 0.3 * peak;
    // A request longer than five minutes keeps its first five.
    if (frames >= limit) return;
    const take = Math.min(data.length, limit - frames);
    chunks.push(data.slice(0, take));
    frames += take;
  };
  input.connect(proc);
  proc.connect(ctx.destination);
  void ctx.resume?.().catch(() => undefined);

  let closed = false;
  const cancel = () => {
    if (closed) return;
    closed = true;
    proc.onaudioprocess = null;
    try {
      input.disconnect();
      proc.disconnect();
    } catch {
      // already disconnected
    }
    for (const t of stream.getTracks()) t.stop();
    void ctx.close().catch(() => undefined);
  };

  let result: Promise<string> | null = null;
  const stop = () => {
    result ??= (async () => {
      const wasOpen = !closed;
      cancel();
      if (!wasOpen || frames < MIN_SECONDS * rate) return '';
      const all = new Float32Array(frames);
      let at = 0;
      for (const c of chunks) {
        all.set(c, at);
        at += c.length;
      }
      chunks.length = 0;
      const answer = await env.transcribe(provider[0], provider[1], wavOf(all, rate), settings.language || 'auto', settings.vocab ?? '');
      return textOf(answer);
    })();
    return result;
  };

  return { level, cancel, stop };
}

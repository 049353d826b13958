import { describe, expect, it } from 'vitest';
import { defaultSettings, type SettingsRecord } from '../../src/bridge/settings';
import { recordSpokenRequest, wavOf, type SpokenEnv } from '../../src/player/spoken';

// A microphone that the test feeds in 4096-frame buffers, and a speech service that records its calls.
function rig(rate = 48_000) {
  const calls: { provider: string; key: string; wav: Uint8Array; language: string; prompt: string }[] = [];
  let proc: { onaudioprocess: ((e: unknown) => void) | null } | null = null;
  let stops = 0;
  let closes = 0;
  const stream = { getTracks: () => [{ stop: () => stops++ }] } as unknown as MediaStream;
  const env: SpokenEnv = {
    microphone: async () => stream,
    context: () =>
      ({
        sampleRate: rate,
        destination: {},
        createMediaStreamSource: () => ({ connect() {}, disconnect() {} }),
        createScriptProcessor: () => (proc = { onaudioprocess: null, connect() {}, disconnect() {} } as never),
        resume: async () => undefined,
        close: async () => void closes++,
      }) as unknown as AudioContext,
    transcribe: async (provider, key, wav, language, prompt) => {
      calls.push({ provider, key, wav, language, prompt });
      return JSON.stringify({ text: '  make the captions bigger \n' });
    },
  };
  const feed = (seconds: number, value: (i: number) => number = () => 0.5) => {
    let i = 0;
    for (let left = Math.round(seconds * rate); left > 0; left -= 4096) {
      const data = new Float32Array(Math.min(4096, left));
      for (let k = 0; k < data.length; k++) data[k] = value(i++);
      proc!.onaudioprocess?.({ inputBuffer: { getChannelData: () => data } });
    }
  };
  return { env, calls, feed, counts: () => ({ stops, closes }) };
}

const openai: SettingsRecord = { ...defaultSettings(), keys: { openai: 'sk-1' }, language: 'de', vocab: 'Snipora' };

describe('spoken requests', () => {
  it('fails with NO_AI without a speech provider', async () => {
    await expect(recordSpokenRequest({ ...defaultSettings(), keys: { groq: 'g' } }, rig().env)).rejects.toThrow('NO_AI');
  });

  it('a 0.3 s request gives an empty text without asking the speech service', async () => {
    const r = rig();
    const req = await recordSpokenRequest(openai, r.env);
    r.feed(0.3);
    expect(await req.stop()).toBe('');
    expect(r.calls.length).toBe(0);
    expect(r.counts()).toEqual({ stops: 1, closes: 1 });
  });

  it('sends a 16 kHz 16-bit WAV with the language and vocabulary, and answers the trimmed text', async () => {
    const r = rig();
    const req = await recordSpokenRequest(openai, r.env);
    r.feed(1, (i) => (i % 300) / 1000);
    expect(req.level.value).toBeGreaterThan(0.1);
    expect(await req.stop()).toBe('make the captions bigger');
    const [c] = r.calls;
    expect([c.provider, c.key, c.language, c.prompt]).toEqual(['openai', 'sk-1', 'de', 'Snipora']);
    const v = new DataView(c.wav.buffer);
    const tag = (at: number) => String.fromCharCode(...c.wav.subarray(at, at + 4));
    expect([tag(0), tag(8), tag(12), tag(36)]).toEqual(['RIFF', 'WAVE', 'fmt ', 'data']);
    expect([v.getUint32(4, true), v.getUint32(16, true), v.getUint16(20, true), v.getUint16(22, true)]).toEqual([36 + 32000, 16, 1, 1]);
    expect([v.getUint32(24, true), v.getUint32(28, true), v.getUint16(32, true), v.getUint16(34, true), v.getUint32(40, true)]).toEqual([16000, 32000, 2, 16, 32000]);
    // Sample k is the source's sample 3k at 48 kHz.
    expect([0, 1, 2, 101].map((k) => v.getInt16(44 + 2 * k, true))).toEqual([0, 98, 197, 98]);
  });

  it('the account wins over a key, and auto language is sent when none is set', async () => {
    const r = rig();
    const req = await recordSpokenRequest({ ...defaultSettings(), licence: 'acct', keys: { openai: 'sk' } }, r.env);
    r.feed(0.5);
    await req.stop();
    expect([r.calls[0].provider, r.calls[0].key, r.calls[0].language, r.calls[0].prompt]).toEqual(['credits', 'acct', 'auto', '']);
  });

  it('keeps collecting for five minutes only', async () => {
    const r = rig(8000);
    const req = await recordSpokenRequest(openai, r.env);
    r.feed(301);
    await req.stop();
    expect(r.calls[0].wav.length).toBe(44 + 300 * 16000 * 2);
  });

  it('cancel and stop may be called more than once', async () => {
    const r = rig();
    const req = await recordSpokenRequest(openai, r.env);
    r.feed(1);
    const a = req.stop();
    const b = req.stop();
    expect(a).toBe(b);
    expect(await a).toBe('make the captions bigger');
    req.cancel();
    req.cancel();
    expect(r.calls.length).toBe(1);
    expect(r.counts()).toEqual({ stops: 1, closes: 1 });

    const r2 = rig();
    const cancelled = await recordSpokenRequest(openai, r2.env);
    r2.feed(1);
    cancelled.cancel();
    expect(await cancelled.stop()).toBe('');
    expect(r2.calls.length).toBe(0);
    expect(r2.counts()).toEqual({ stops: 1, closes: 1 });
  });
});

describe('the WAV of a request', () => {
  it('takes the nearest earlier sample and clamps to 16 bits', () => {
    const src = Float32Array.from([0.5, -2, 2, 0.25, 1, -1]);
    const wav = wavOf(src, 32_000);
    const v = new DataView(wav.buffer);
    expect(wav.length).toBe(44 + 3 * 2);
    expect([0, 1, 2].map((k) => v.getInt16(44 + 2 * k, true))).toEqual([16384, 32767, 32767]);
  });
});

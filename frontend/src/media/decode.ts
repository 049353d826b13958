// A video's sound, decoded to 48 kHz into a sound cache, with its loudness envelope.
// The sound streams: only the first 8 s are held, to decide mono or stereo.
import { AudioSampleSink, EncodedPacketSink, type InputAudioTrack } from 'mediabunny';
import { cacheRead, cacheRemove, soundDecode } from '../bridge/commands';
import { markDecoding, safeToDecode, soundKind, UNSAFE_SOUND } from './guard';
import { laps, type Laps, type StageTimes } from './laps';
import { RATE, Resampler } from './resample';
import { SoundCacheWriter, type SoundCacheRef } from './soundcache';

export interface DecodedSound {
  ref: SoundCacheRef;
  env: Float32Array;
}

export interface SoundSink {
  write(block: Float32Array): Promise<void>;
  close(): Promise<SoundCacheRef>;
}

export type SinkMaker = (channels: number) => Promise<SoundSink>;

const GAP_FRAMES = 2400; // 50 ms
const MAX_GAP = 28_800_000; // 10 minutes
const HOLD_FRAMES = 384_000; // 8 s
const WINDOW = 960; // 20 ms
const SILENCE_PIECE = 96_000;

export function envelopeLength(duration: number): number {
  return Math.ceil(Math.max(0, duration) / 0.02) + 1;
}

// The state machine of `decodeSound`, fed planar buffers; kept free of the codec so it can be tested.
export class SoundAssembler {
  private resamplers: Resampler[] = [];
  private produced = 0;
  private held: Float32Array[][] = [];
  private heldFrames = 0;
  private sink: SoundSink | null = null;
  private stereo = false;
  private readonly env: Float32Array;
  private window = 0;
  private windowSum = 0;
  private windowFill = 0;

  constructor(
    readonly channelsRead: number,
    private sourceRate: number,
    readonly duration: number,
    private readonly makeSink: SinkMaker,
    private readonly clock: Laps = laps(undefined),
  ) {
    this.resamplers = Array.from({ length: channelsRead }, () => new Resampler(sourceRate));
    this.env = new Float32Array(envelopeLength(duration)).fill(-100);
  }

  get frames(): number {
    return this.produced;
  }

  // planes: one array per source channel; timestamp in seconds; rate: the buffer's own, which
  // decoders may report differently from the container (HE-AAC doubles it).
  async push(planes: Float32Array[], timestamp: number, rate = this.sourceRate): Promise<void> {
    if (rate !== this.sourceRate) {
      this.sourceRate = rate;
      this.resamplers = Array.from({ length: this.channelsRead }, () => new Resampler(rate));
    }
    const at = Math.round(timestamp * RATE);
    const ahead = at - this.produced;
    if (ahead > GAP_FRAMES) await this.silence(Math.min(ahead, MAX_GAP));
    const out: Float32Array[] = [];
    for (let c = 0; c < this.channelsRead; c++) out.push(this.resamplers[c].push(planes[Math.min(c, planes.length - 1)]));
    this.clock.lap('resample');
    await this.frames_(out);
  }

  private async silence(n: number): Promise<void> {
    for (let left = n; left > 0; left -= SILENCE_PIECE) {
      const k = Math.min(SILENCE_PIECE, left);
      await this.frames_(Array.from({ length: this.channelsRead }, () => new Float32Array(k)));
    }
  }

  private async frames_(planes: Float32Array[]): Promise<void> {
    const n = Math.min(...planes.map((p) => p.length));
    if (n <= 0) return;
    this.produced += n;
    if (!this.sink) {
      this.held.push(planes);
      this.heldFrames += n;
      if (this.heldFrames >= HOLD_FRAMES) await this.decide();
      return;
    }
    await this.writeBlock(planes, n);
  }

  private async decide(): Promise<void> {
    let diff = 0;
    let sum = 0;
    if (this.channelsRead >= 2) {
      for (const [l, r] of this.held) {
        const n = Math.min(l.length, r.length);
        for (let i = 0; i < n; i++) {
          const d = l[i] - r[i];
          const s = l[i] + r[i];
          diff += d * d;
          sum += s * s;
        }
      }
    }
    this.stereo = this.channelsRead >= 2 && sum > 0 && diff / sum > 0.003;
    this.sink = await this.makeSink(this.stereo ? 2 : 1);
    const held = this.held;
    this.held = [];
    for (const planes of held) await this.writeBlock(planes, Math.min(...planes.map((p) => p.length)));
  }

  private async writeBlock(planes: Float32Array[], n: number): Promise<void> {
    const two = this.channelsRead >= 2;
    const l = planes[0];
    const r = two ? planes[1] : planes[0];
    let block: Float32Array;
    if (this.stereo) {
      block = new Float32Array(n * 2);
      for (let i = 0; i < n; i++) {
        block[2 * i] = l[i];
        block[2 * i + 1] = r[i];
      }
    } else if (two) {
      block = new Float32Array(n);
      for (let i = 0; i < n; i++) block[i] = (l[i] + r[i]) / 2;
    } else {
      block = l.length === n ? l : l.slice(0, n);
    }
    for (let i = 0; i < n; i++) {
      const m = two ? (l[i] + r[i]) / 2 : l[i];
      this.windowSum += m * m;
      if (++this.windowFill === WINDOW) {
        if (this.window < this.env.length) this.env[this.window] = 10 * Math.log10(this.windowSum / WINDOW + 1e-10);
        this.window++;
        this.windowSum = 0;
        this.windowFill = 0;
      }
    }
    this.clock.lap('envelope and channels');
    await this.sink!.write(block);
    this.clock.lap('cache writes');
  }

  async finish(): Promise<DecodedSound> {
    if (!this.sink) await this.decide();
    const ref = await this.sink!.close();
    return { ref, env: this.env };
  }
}

export function writerSink(prefix = 'snd'): SinkMaker {
  return (channels) => SoundCacheWriter.create(channels, prefix);
}

// Chromium's sound decoder numbers its output as if the input had no gaps, so each decoded
// buffer takes the time stamp of the packet it came from (decoders answer in order).
async function decodePackets(
  track: InputAudioTrack,
  channels: number,
  onBuffer: (planes: Float32Array[], timestamp: number, seconds: number, rate: number) => Promise<void>,
  clock: Laps,
): Promise<boolean> {
  if (typeof AudioDecoder === 'undefined') return false;
  const config = await track.getDecoderConfig();
  if (!config || !(await AudioDecoder.isConfigSupported(config).catch(() => ({ supported: false }))).supported) return false;
  const stamps: number[] = [];
  const ready: AudioData[] = [];
  let failure: unknown = null;
  let wake: (() => void) | null = null;
  const nudge = () => {
    wake?.();
    wake = null;
  };
  const decoder = new AudioDecoder({
    output: (d) => {
      ready.push(d);
      nudge();
    },
    error: (e) => {
      failure = e;
      nudge();
    },
  });
  decoder.addEventListener('dequeue', nudge);
  const drain = async () => {
    while (ready.length) {
      const d = ready.shift()!;
      try {
        const at = stamps.shift() ?? d.timestamp / 1e6;
        const rate = d.sampleRate;
        const skip = at < 0 ? Math.min(d.numberOfFrames, Math.round(-at * rate)) : 0;
        const frames = d.numberOfFrames - skip;
        if (frames <= 0) continue;
        const planes: Float32Array[] = [];
        for (let c = 0; c < Math.min(channels, d.numberOfChannels); c++) {
          // Whole planes: WebKitGTK's copyTo reads out of bounds with a frame offset.
          const plane = new Float32Array(d.numberOfFrames);
          d.copyTo(plane, { planeIndex: c, format: 'f32-planar' });
          planes.push(skip ? plane.subarray(skip) : plane);
        }
        clock.lap('decoded copies');
        await onBuffer(planes, Math.max(0, at), frames / rate, rate);
      } finally {
        d.close();
      }
    }
  };
  try {
    decoder.configure(config);
    let first: number | null = null;
    const packets = new EncodedPacketSink(track).packets();
    for (;;) {
      clock.lap('other');
      const next = await packets.next();
      clock.lap('demux');
      if (next.done) break;
      const packet = next.value;
      if (failure) throw failure;
      first ??= packet.timestamp;
      stamps.push(packet.timestamp);
      // Fed from zero: some decoders mishandle negative time stamps.
      decoder.decode(packet.clone({ timestamp: packet.timestamp - first }).toEncodedAudioChunk());
      clock.lap('decoder (file reads land meanwhile)');
      await drain();
      while (decoder.decodeQueueSize > 16 && !failure) await new Promise<void>((r) => (wake = r));
      clock.lap('decoder (file reads land meanwhile)');
    }
    await decoder.flush();
    clock.lap('decoder (file reads land meanwhile)');
    if (failure) throw failure;
    await drain();
    return true;
  } finally {
    for (const d of ready) d.close();
    if (decoder.state !== 'closed') decoder.close();
  }
}

async function trackKind(track: InputAudioTrack): Promise<string> {
  const config = await track.getDecoderConfig().catch(() => null);
  const count = await track.getNumberOfChannels().catch(() => 0);
  return soundKind(config?.codec ?? track.codec, count);
}

// Where a track's sound comes from, for the core's own decoder.
export interface SoundFile {
  path?: string;
  name?: string;
}

async function webViewDecodes(track: InputAudioTrack): Promise<boolean> {
  return (await track.canDecode().catch(() => false)) && safeToDecode(await trackKind(track));
}

// Whether the sound can be decoded: by the web view, or by the core from the file's path when
// the web view has no decoder for it or cannot be trusted with it.
export async function canDecodeSound(track: InputAudioTrack, path?: string): Promise<boolean> {
  return !!path || (await webViewDecodes(track));
}

// Which decoder `decodeSound` gives the track to; null when neither can take it.
export async function soundRoad(track: InputAudioTrack, path?: string): Promise<'web view' | 'core' | null> {
  if (await webViewDecodes(track)) return 'web view';
  return path ? 'core' : null;
}

export async function decodeSound(
  track: InputAudioTrack,
  duration: number,
  onProgress?: (fraction: number) => void,
  makeSink: SinkMaker = writerSink(),
  from: SoundFile = {},
  // Benchmarks: milliseconds per stage are added here.
  times?: StageTimes,
): Promise<DecodedSound> {
  const road = await soundRoad(track, from.path);
  if (road === null) throw new Error(UNSAFE_SOUND);
  if (road === 'core') return decodeInCore(from.path!, duration, onProgress, makeSink);
  const done = markDecoding(await trackKind(track), from.name ?? '');
  try {
    return await decodeMarked(track, duration, onProgress, makeSink, laps(times));
  } finally {
    done();
  }
}

// The core decodes the file into a cache of its own at 48 kHz; read back in blocks, it goes
// through the same mono or stereo choice and envelope as the web view's sound.
async function decodeInCore(path: string, duration: number, onProgress: ((fraction: number) => void) | undefined, makeSink: SinkMaker): Promise<DecodedSound> {
  const raw = await soundDecode(path);
  try {
    const asm = new SoundAssembler(raw.channels, RATE, duration, makeSink);
    for (let at = 0; at < raw.frames; at += SILENCE_PIECE) {
      const n = Math.min(SILENCE_PIECE, raw.frames - at);
      const block = await cacheRead(raw.id, at * raw.channels * 4, n * raw.channels * 4);
      const got = Math.floor(block.length / raw.channels);
      const planes = Array.from({ length: raw.channels }, (_, c) => {
        const plane = new Float32Array(got);
        for (let i = 0; i < got; i++) plane[i] = block[i * raw.channels + c];
        return plane;
      });
      await asm.push(planes, at / RATE, RATE);
      onProgress?.(Math.min(1, (at + got) / RATE / Math.max(0.1, duration)));
      if (got < n) break;
    }
    return await asm.finish();
  } finally {
    await cacheRemove(raw.id).catch(() => {});
  }
}

async function decodeMarked(
  track: InputAudioTrack,
  duration: number,
  onProgress: ((fraction: number) => void) | undefined,
  makeSink: SinkMaker,
  clock: Laps,
): Promise<DecodedSound> {
  const count = await track.getNumberOfChannels().catch(() => 1);
  const channels = Math.min(2, count > 0 ? count : 1);
  const rate = await track.getSampleRate();
  const asm = new SoundAssembler(channels, rate, duration, makeSink, clock);
  const onBuffer = async (planes: Float32Array[], timestamp: number, seconds: number, bufferRate: number) => {
    await asm.push(planes, timestamp, bufferRate);
    onProgress?.(Math.min(1, (timestamp + seconds) / Math.max(0.1, duration)));
  };
  if (await decodePackets(track, channels, onBuffer, clock)) {
    const done = await asm.finish();
    clock.lap('cache writes');
    return done;
  }
  // Codecs the web view has no decoder for (PCM and the like) go through the library's own.
  for await (const sample of new AudioSampleSink(track).samples()) {
    try {
      const planes: Float32Array[] = [];
      for (let c = 0; c < Math.min(channels, sample.numberOfChannels); c++) {
        const plane = new Float32Array(sample.numberOfFrames);
        sample.copyTo(plane, { planeIndex: c, format: 'f32-planar' });
        planes.push(plane);
      }
      await onBuffer(planes, sample.timestamp, sample.duration, sample.sampleRate);
    } finally {
      sample.close();
    }
  }
  return asm.finish();
}

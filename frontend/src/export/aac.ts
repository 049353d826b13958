// AAC through the web view's own encoder, handed to the container library as a custom encoder.
// Used only in WebKit: there the library's WebKit path decodes a test clip with the invalid AAC
// description WebKit emits, which brings down the web process of the desktop window.
import { CustomAudioEncoder, EncodedPacket, registerEncoder, type AudioSample } from 'mediabunny';

const RATES = [96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350];

// AudioSpecificConfig of AAC-LC: object type 2, the rate's index, the channel count.
export function aacDescription(sampleRate: number, channels: number): Uint8Array {
  const index = Math.max(0, RATES.indexOf(sampleRate));
  return new Uint8Array([(2 << 3) | (index >> 1), ((index & 1) << 7) | (channels << 3)]);
}

class PlatformAac extends CustomAudioEncoder {
  private encoder: AudioEncoder | null = null;
  private described = false;

  static supports(codec: string): boolean {
    return codec === 'aac' && typeof AudioEncoder !== 'undefined';
  }

  init(): void {
    const { sampleRate, numberOfChannels } = this.config;
    this.encoder = new AudioEncoder({
      output: (chunk) => {
        const meta = this.described
          ? undefined
          : { decoderConfig: { codec: 'mp4a.40.2', sampleRate, numberOfChannels, description: aacDescription(sampleRate, numberOfChannels) } };
        this.described = true;
        this.onPacket(EncodedPacket.fromEncodedChunk(chunk), meta);
      },
      error: (e) => this.onError(e),
    });
    this.encoder.configure(this.config);
  }

  encode(sample: AudioSample): void {
    const data = sample.toAudioData();
    this.encoder!.encode(data);
    data.close();
  }

  async flush(): Promise<void> {
    await this.encoder!.flush();
  }

  close(): void {
    if (this.encoder && this.encoder.state !== 'closed') this.encoder.close();
  }
}

let registered = false;

export function isWebKitOnly(ua = typeof navigator === 'undefined' ? '' : navigator.userAgent): boolean {
  return /AppleWebKit/.test(ua) && !/Chrome|Chromium|Edg\//.test(ua);
}

export function usePlatformAacInWebKit(): void {
  if (registered || !isWebKitOnly()) return;
  registered = true;
  registerEncoder(PlatformAac);
}

// A video's place and capture time from its top-level MP4 boxes, read through the core.
import { fileClose, fileSize, readFileRange } from '../bridge/commands';

export interface VideoHead {
  iso6709?: string;
  // the text as the file holds it, or wall-clock milliseconds from the movie header
  taken?: string | number;
}

const MAX_MOOV = 16 * 1024 * 1024;
// 1 January 1990 in seconds since 1904
const EPOCH_1990 = 2_713_996_800;
const SECONDS_1904_TO_1970 = 2_082_844_800;

const be32 = (b: Uint8Array, o: number) => ((b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]) >>> 0;
const be32s = (b: Uint8Array, o: number) => (b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3];
const be64 = (b: Uint8Array, o: number) => be32(b, o) * 2 ** 32 + be32(b, o + 4);
const fixed = (b: Uint8Array, o: number) => be32s(b, o) / 65536;
const type4 = (b: Uint8Array, o: number) => String.fromCharCode(b[o], b[o + 1], b[o + 2], b[o + 3]);

function latin1(b: Uint8Array): string {
  let s = '';
  for (let i = 0; i < b.length; i += 0x8000) s += String.fromCharCode(...b.subarray(i, i + 0x8000));
  return s;
}

const signed = (v: number) => (v < 0 ? '-' : '+') + Math.abs(v).toFixed(4);

// The place of a 3GPP "loci" box: version and flags, language, the name with its zero
// byte, one role byte, then longitude and latitude as 16.16 fixed point.
export function lociPlace(moov: Uint8Array): string | undefined {
  const text = latin1(moov);
  const at = text.indexOf('loci');
  if (at < 0) return undefined;
  let o = at + 4 + 4 + 2;
  while (o < moov.length && moov[o] !== 0) o++;
  o += 1 + 1;
  if (o + 8 > moov.length) return undefined;
  const lon = fixed(moov, o);
  const lat = fixed(moov, o + 4);
  if (Math.abs(lat) > 90 || Math.abs(lon) > 180 || (lat === 0 && lon === 0)) return undefined;
  return `${signed(lat)}${signed(lon)}/`;
}

// Reads the facts from a moov box's bytes (starting at the box's header).
export function moovFacts(moov: Uint8Array): VideoHead {
  const text = latin1(moov);
  const out: VideoHead = {};
  const iso = /[+-]\d{1,2}\.\d{2,}[+-]\d{1,3}\.\d{2,}/.exec(text);
  if (iso) out.iso6709 = iso[0];
  else {
    const loci = lociPlace(moov);
    if (loci) out.iso6709 = loci;
  }
  const stamp = /\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d{4}/.exec(text);
  if (stamp) out.taken = stamp[0];
  else {
    const mvhd = text.indexOf('mvhd');
    if (mvhd >= 0 && mvhd + 4 + 12 <= moov.length) {
      const version = moov[mvhd + 4];
      const secs = version === 1 ? be64(moov, mvhd + 8) : be32(moov, mvhd + 8);
      if (secs > EPOCH_1990) {
        const utc = (secs - SECONDS_1904_TO_1970) * 1000;
        out.taken = utc - new Date(utc).getTimezoneOffset() * 60_000;
      }
    }
  }
  return out;
}

export async function readVideoHead(path: string): Promise<VideoHead> {
  try {
    const size = await fileSize(path);
    let offset = 0;
    for (let boxes = 0; boxes < 64 && offset + 8 <= size; boxes++) {
      const head = await readFileRange(path, offset, Math.min(16, size - offset));
      if (head.length < 8) break;
      let len = be32(head, 0);
      const type = type4(head, 4);
      if (len === 1) {
        if (head.length < 16) break;
        len = be64(head, 8);
      } else if (len === 0) len = size - offset;
      if (len < 8) break;
      if (type === 'moov') return moovFacts(await readFileRange(path, offset, Math.min(len, MAX_MOOV, size - offset)));
      offset += len;
    }
    return {};
  } finally {
    fileClose(path).catch(() => {});
  }
}

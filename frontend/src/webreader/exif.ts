// The camera, capture time and GPS position from a photo's EXIF block. Every offset and
// value is checked against the bytes at hand: a damaged block gives fewer facts, never a throw.

export interface ExifFacts {
  make?: string;
  model?: string;
  taken?: string;
  lat?: number;
  lon?: number;
}

const TYPE_SIZE = [0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8];

interface Entry {
  tag: number;
  type: number;
  count: number;
  // where the value's bytes start (inside the entry or at its offset), -1 when outside the data
  at: number;
}

export function readExif(data: Uint8Array): ExifFacts {
  let start = -1;
  for (let i = 0; i + 6 <= data.length; i++) {
    if (data[i] === 0x45 && data[i + 1] === 0x78 && data[i + 2] === 0x69 && data[i + 3] === 0x66 && data[i + 4] === 0 && data[i + 5] === 0) {
      start = i + 6;
      break;
    }
  }
  if (start < 0 || start + 8 > data.length) return {};
  const tiff = data.subarray(start);
  const little = tiff[0] === 0x49 ? true : tiff[0] === 0x4d ? false : null;
  if (little === null) return {};
  const view = new DataView(tiff.buffer, tiff.byteOffset, tiff.byteLength);
  const inside = (o: number, n: number) => o >= 0 && n >= 0 && o + n <= tiff.length;
  const u16 = (o: number) => (inside(o, 2) ? view.getUint16(o, little) : 0);
  const u32 = (o: number) => (inside(o, 4) ? view.getUint32(o, little) : 0);

  const ifd = (o: number): Entry[] => {
    if (!inside(o, 2)) return [];
    const n = u16(o);
    if (n === 0 || n > 500) return [];
    const out: Entry[] = [];
    for (let k = 0; k < n; k++) {
      const e = o + 2 + 12 * k;
      if (!inside(e, 12)) break;
      const type = u16(e + 2);
      const count = u32(e + 4);
      const bytes = (TYPE_SIZE[type] ?? 1) * count;
      const at = bytes > 4 ? u32(e + 8) : e + 8;
      out.push({ tag: u16(e), type, count, at: inside(at, bytes) ? at : -1 });
    }
    return out;
  };

  const text = (e: Entry | undefined): string | undefined => {
    if (!e || e.at < 0) return undefined;
    let end = e.at;
    while (end < e.at + e.count && tiff[end] !== 0) end++;
    let s = '';
    for (let i = e.at; i < end; i++) s += String.fromCharCode(tiff[i]);
    s = s.trim();
    return s || undefined;
  };
  const rational = (e: Entry, i: number): number => {
    const o = e.at + 8 * i;
    if (e.at < 0 || i >= e.count || !inside(o, 8)) return NaN;
    const num = u32(o);
    const den = u32(o + 4);
    return num / (den === 0 ? 1 : den);
  };
  const pointer = (e: Entry | undefined): number => (e && e.at >= 0 ? u32(e.at) : -1);
  const find = (list: Entry[], tag: number) => list.find((x) => x.tag === tag);

  const first = ifd(u32(4));
  const out: ExifFacts = {};
  const make = text(find(first, 271));
  const model = text(find(first, 272));
  if (make) out.make = make;
  if (model) out.model = model;

  const exifAt = pointer(find(first, 34665));
  const exif = exifAt >= 0 ? ifd(exifAt) : [];
  const taken = exifAt >= 0 ? text(find(exif, 36867)) ?? text(find(exif, 36868)) ?? text(find(first, 306)) : text(find(first, 306));
  if (taken) out.taken = taken;

  const gpsAt = pointer(find(first, 34853));
  if (gpsAt >= 0) {
    const gps = ifd(gpsAt);
    const deg = (e: Entry | undefined) => (e ? rational(e, 0) + rational(e, 1) / 60 + rational(e, 2) / 3600 : NaN);
    let lat = deg(find(gps, 2));
    let lon = deg(find(gps, 4));
    if (Number.isFinite(lat) && Number.isFinite(lon) && !(lat === 0 && lon === 0)) {
      if (text(find(gps, 1)) === 'S') lat = -lat;
      if (text(find(gps, 3)) === 'W') lon = -lon;
      out.lat = lat;
      out.lon = lon;
    }
  }
  return out;
}

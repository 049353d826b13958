// The brightness picture of a decoded frame read straight from its Y, U and V planes: a grid
// of cells, each the mean of its block, as (3 R + 6 G + B) / 10. Drawing a full-size frame on
// a canvas converts every pixel to RGB first, which costs more than decoding it; the planes
// give the same small picture for a fraction of that.

export type PlanarFormat = 'I420' | 'I420A' | 'NV12';

export interface FramePlanes {
  format: PlanarFormat;
  data: Uint8Array;
  // Y, then U and V (or the interleaved UV plane of NV12)
  layout: { offset: number; stride: number }[];
  // the size of the copied picture
  width: number;
  height: number;
  matrix?: string | null;
  fullRange?: boolean | null;
}

export const isPlanar = (format: string | null | undefined): format is PlanarFormat => format === 'I420' || format === 'I420A' || format === 'NV12';

// Red and blue weights of each matrix; an unnamed one is taken as HD's.
const WEIGHTS: Record<string, [number, number]> = {
  bt709: [0.2126, 0.0722],
  bt470bg: [0.299, 0.114],
  smpte170m: [0.299, 0.114],
  'bt2020-ncl': [0.2627, 0.0593],
};

// How much of U and V (centred on 0) adds to (3 R + 6 G + B) / 10 beside Y.
function chromaWeights(matrix: string | null | undefined): [number, number] {
  const [kr, kb] = WEIGHTS[matrix ?? ''] ?? WEIGHTS.bt709;
  const kg = 1 - kr - kb;
  return [(2 * (1 - kb) - (12 * kb * (1 - kb)) / kg) / 10, (6 * (1 - kr) - (12 * kr * (1 - kr)) / kg) / 10];
}

// `cols` x `rows` cells over the picture, row by row. Every other pixel of every other row is
// read (with the chroma sample that covers it), which is dense enough for means of blocks of
// dozens of pixels.
export function lumaOfPlanes(p: FramePlanes, cols: number, rows: number): Uint8Array {
  const { data, layout, width, height } = p;
  const cells = cols * rows;
  const sy = new Float64Array(cells);
  const su = new Float64Array(cells);
  const sv = new Float64Array(cells);
  const count = new Uint32Array(cells);
  const half = (width + 1) >> 1;
  const colOf = new Uint32Array(half);
  for (let i = 0; i < half; i++) colOf[i] = Math.min(cols - 1, ((2 * i * cols) / width) | 0);
  const nv12 = p.format === 'NV12';
  const [y0, u0, v0] = layout;
  for (let j = 0; 2 * j < height; j++) {
    const row = Math.min(rows - 1, ((2 * j * rows) / height) | 0) * cols;
    const yRow = y0.offset + 2 * j * y0.stride;
    const uRow = u0.offset + j * u0.stride;
    const vRow = nv12 ? uRow + 1 : v0.offset + j * v0.stride;
    const cStep = nv12 ? 2 : 1;
    for (let i = 0; i < half; i++) {
      const c = row + colOf[i];
      sy[c] += data[yRow + 2 * i];
      su[c] += data[uRow + i * cStep];
      sv[c] += data[vRow + i * cStep];
      count[c]++;
    }
  }
  const [wu, wv] = chromaWeights(p.matrix);
  const full = p.fullRange === true;
  const ys = full ? 1 : 255 / 219;
  const cs = full ? 1 : 255 / 224;
  const out = new Uint8Array(cells);
  for (let c = 0; c < cells; c++) {
    const n = count[c];
    if (!n) continue;
    const y = (sy[c] / n - (full ? 0 : 16)) * ys;
    const l = y + (wu * (su[c] / n - 128) + wv * (sv[c] / n - 128)) * cs;
    out[c] = l <= 0 ? 0 : l >= 255 ? 255 : l | 0;
  }
  // cells no sampled pixel fell in (pictures narrower than the grid) take their left neighbour
  for (let c = 1; c < cells; c++) if (!count[c]) out[c] = out[c - 1];
  return out;
}

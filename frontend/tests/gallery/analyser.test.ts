import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { readExif } from '../../src/webreader/exif';
import { labelsOf, yunetBoxes } from '../../src/webreader/models';
import { DAMAGED, getPack, packReady, usePackForTest, type PackEntry } from '../../src/webreader/pack';
import { faceEntry, thumbName } from '../../src/webreader/read';
import { readVideoHead } from '../../src/webreader/videohead';
import { installGalleryCore, type GalleryCore } from './fakecore';

let core: GalleryCore;
beforeAll(() => {
  core = installGalleryCore();
});

describe('EXIF', () => {
  const photo = (order: 'II' | 'MM') => {
    const path = join(core.dir, `exif-${order}.jpg`);
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'color=blue:s=32x24:d=1', '-frames:v', '1', path]);
    execFileSync('exiftool', ['-q', '-overwrite_original', `-ExifByteOrder=${order}`, '-Make=Canon', '-Model=Canon EOS R6',
      '-DateTimeOriginal=2023:07:14 18:02:11', '-GPSLatitude=12.5', '-GPSLatitudeRef=S', '-GPSLongitude=3.25', '-GPSLongitudeRef=E', path]);
    return new Uint8Array(readFileSync(path));
  };

  it('reads the same facts in either byte order', () => {
    const want = { make: 'Canon', model: 'Canon EOS R6', taken: '2023:07:14 18:02:11', lat: -12.5, lon: 3.25 };
    expect(readExif(photo('II'))).toEqual(want);
    expect(readExif(photo('MM'))).toEqual(want);
  });

  // A little-endian TIFF block by hand: IFD0 with Make (inline), Model (at an offset past the
  // end) and a GPS pointer past the end.
  function block(modelAt: number, gpsAt: number): Uint8Array {
    const b = new Uint8Array(6 + 8 + 2 + 3 * 12 + 4);
    const v = new DataView(b.buffer);
    b.set([0x45, 0x78, 0x69, 0x66, 0, 0], 0);
    const t = 6;
    b.set([0x49, 0x49, 42, 0], t);
    v.setUint32(t + 4, 8, true);
    v.setUint16(t + 8, 3, true);
    const entry = (k: number, tag: number, type: number, count: number, value: number | number[]) => {
      const e = t + 10 + 12 * k;
      v.setUint16(e, tag, true);
      v.setUint16(e + 2, type, true);
      v.setUint32(e + 4, count, true);
      if (Array.isArray(value)) b.set(value, e + 8);
      else v.setUint32(e + 8, value, true);
    };
    entry(0, 271, 2, 4, [0x53, 0x6f, 0x6e, 0]); // "Son"
    entry(1, 272, 2, 40, modelAt);
    entry(2, 34853, 4, 1, gpsAt);
    return b;
  }
  it('skips values whose offsets point outside the block', () => {
    expect(readExif(block(5000, 0xfffffff0))).toEqual({ make: 'Son' });
    expect(readExif(block(0xffffffff, 1 << 31))).toEqual({ make: 'Son' });
    expect(readExif(new Uint8Array([0x45, 0x78, 0x69, 0x66, 0, 0, 0x58, 0x58, 0, 0, 0, 0, 0, 0]))).toEqual({});
    expect(readExif(block(5000, 0).subarray(0, 20))).toEqual({});
  });
});

describe('video heads', () => {
  it('builds iso6709 from a 3GPP loci box, as ffmpeg writes it', async () => {
    const path = join(core.dir, 'loci.3gp');
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'color=red:s=64x48:d=1:r=10', '-c:v', 'libx264', '-pix_fmt', 'yuv420p',
      '-metadata', 'location=+48.8583+002.2945/', '-f', '3gp', path]);
    expect(readFileSync(path).includes('loci')).toBe(true);
    expect((await readVideoHead(path)).iso6709).toBe('+48.8583+2.2945/');
  });

  it('reads the place text and the capture time of a QuickTime file', async () => {
    const path = join(core.dir, 'place.mov');
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'color=red:s=64x48:d=1:r=10', '-c:v', 'libx264', '-pix_fmt', 'yuv420p',
      '-metadata', 'location=+35.6895+139.6917/', '-metadata', 'creation_time=2022-05-06T07:08:09Z', path]);
    const head = await readVideoHead(path);
    expect(head.iso6709).toBe('+35.6895+139.6917');
    // 07:08:09 UTC in Athens in May is 10:08:09 on the wall
    expect(head.taken).toBe(Date.UTC(2022, 4, 6, 10, 8, 9));
  });

  it('answers nothing for a file without a movie box', async () => {
    const path = join(core.dir, 'noise.mp4');
    writeFileSync(path, Buffer.alloc(4096, 7));
    expect(await readVideoHead(path)).toEqual({});
  });
});

describe('model outputs', () => {
  it('cuts a face hanging over the left edge at x 0, keeping its right edge', () => {
    expect(faceEntry({ x: -20, y: 10, w: 100, h: 50, score: 0.934 }, 400, 200)).toEqual({ x: 0, y: 0.05, w: 0.2, h: 0.25, q: 0.93 });
  });

  it('keeps detector anchors of 0.9 and more, best first, without overlaps', () => {
    const cols = 640 / 32;
    const n = cols * cols;
    const out = { cls_32: new Float32Array(n), obj_32: new Float32Array(n).fill(1), bbox_32: new Float32Array(4 * n), kps_32: new Float32Array(10 * n) };
    const put = (k: number, score: number, dx = 0.5) => {
      out.cls_32[k] = score * score;
      out.bbox_32.set([dx, 0.5, 0, 0], 4 * k);
    };
    put(0, 0.95);
    put(1, 0.97, -0.5); // on top of anchor 0, and better: anchor 0 goes
    put(44, 0.92);
    put(45, 0.89);
    const boxes = yunetBoxes(out, 1, 640, 640);
    expect(boxes.map((b) => [b.x, b.y, Math.round(b.score * 100) / 100])).toEqual([[0, 0, 0.97], [128, 64, 0.92]]);
  });

  it('answers no label whose best probability is under 0.3', () => {
    const rows = new Float32Array([1, 0, 0, 1, 0.6, 0.8]);
    const words = ['dog', 'cat', '__a plain wall'];
    expect(labelsOf([1, 0], words, rows, 2)).toEqual([['dog', 1]]);
    // three rows equally near: 0.33 each, the distractor dropped
    expect(labelsOf([1, 0], ['a', 'b', '__c'], new Float32Array([1, 0, 1, 0, 1, 0]), 2)).toEqual([['a', 0.33], ['b', 0.33]]);
    // best 0.29: four rows near the picture, one a little nearer
    expect(labelsOf([1, 0], ['a', 'b', 'c', 'd'], new Float32Array([1, 0, 0.997, 0.0774, 0.997, 0.0774, 0.997, 0.0774]), 2)).toEqual([['a', 0.31]]);
    const flat = labelsOf([1, 0], ['a', 'b', 'c', 'd'], new Float32Array([1, 0, 0.997967, 0.06374, 0.997967, 0.06374, 0.997967, 0.06374]), 2);
    expect(flat).toEqual([]);
  });

  it('names thumbnails by two FNV-1a hashes of the path', () => {
    expect(thumbName('a')).toBe('e40c292ce40c292c.jpg');
    expect(thumbName('')).toBe('811c9dc5811c9dc5.jpg');
  });
});

describe('the model pack', () => {
  const files: Record<string, Buffer> = {
    'ortw.wasm': Buffer.alloc(3000, 1),
    'faces.onnx': Buffer.alloc(2000, 2),
    'who.onnx': Buffer.alloc(1000, 3),
    'what.onnx': Buffer.alloc(600_000, 4),
  };
  const entries: PackEntry[] = Object.entries(files).map(([id, b]) => ({ id, file: id, sha: createHash('sha256').update(b).digest('hex'), size: b.length }));
  let server: Server;
  let serve: (name: string, res: import('node:http').ServerResponse) => void;
  const served: { name: string; closedEarly: boolean }[] = [];
  beforeAll(async () => {
    server = createServer((req, res) => {
      const name = req.url!.slice(1);
      const log = { name, closedEarly: false };
      served.push(log);
      res.on('close', () => {
        if (!res.writableEnded) log.closedEarly = true;
      });
      serve(name, res);
    });
    await new Promise<void>((ok) => server.listen(0, '127.0.0.1', ok));
    const port = (server.address() as { port: number }).port;
    core.handlers.pack_base = () => `http://127.0.0.1:${port}/`;
    usePackForTest(entries);
  });
  afterAll(() => server.close());
  const whole = (name: string, res: import('node:http').ServerResponse) => res.end(files[name]);
  const fresh = () => {
    core.handlers.work_file = undefined as never;
    delete core.handlers.work_file;
    execFileSync('rm', ['-rf', join(core.dir, 'cache/zqpack')]);
  };

  it('fails on a file that differs by one bit, and does not keep it', async () => {
    fresh();
    serve = (name, res) => {
      const b = Buffer.from(files[name]);
      if (name === 'who.onnx') b[500] ^= 4;
      res.end(b);
    };
    await expect(getPack(() => {}, { stopped: false })).rejects.toThrow(DAMAGED);
    expect(await packReady()).toBe(false);
    // the next attempt goes on after the files already there
    served.length = 0;
    serve = whole;
    const seen: number[] = [];
    await getPack((d) => seen.push(d), { stopped: false });
    expect(served.map((s) => s.name)).toEqual(['who.onnx', 'what.onnx']);
    expect(seen.at(-1)).toBe(606_000);
    expect(await packReady()).toBe(true);
  });

  it('stops during the last file with the others done', async () => {
    fresh();
    const stop = { stopped: false };
    serve = (name, res) => {
      if (name !== 'what.onnx') return whole(name, res);
      res.write(files[name].subarray(0, 100_000));
      setTimeout(() => {
        stop.stopped = true;
        setTimeout(() => res.end(files[name].subarray(100_000)), 300);
      }, 300);
    };
    await getPack(() => {}, stop);
    expect(await packReady()).toBe(false);
    expect(readFileSync(join(core.dir, 'cache/zqpack/who.onnx')).length).toBe(1000);
    expect(() => readFileSync(join(core.dir, 'cache/zqpack/what.onnx.done'))).toThrow();
  });

  it('stops reading a body longer than the pinned file', async () => {
    fresh();
    served.length = 0;
    serve = (name, res) => {
      if (name !== 'faces.onnx') return whole(name, res);
      // far more than the pinned 2000 bytes, sent slowly enough that the cut shows
      let sent = 0;
      const more = () => {
        if (res.destroyed || sent > 64 << 20) return res.end();
        sent += 65536;
        res.write(Buffer.alloc(65536, 9), () => setTimeout(more, 5));
      };
      more();
    };
    await expect(getPack(() => {}, { stopped: false })).rejects.toThrow(DAMAGED);
    await new Promise((r) => setTimeout(r, 200));
    expect(served.find((s) => s.name === 'faces.onnx')?.closedEarly).toBe(true);
    expect(await packReady()).toBe(false);
  });

  it('pins the runtime binary of the bundled runtime', () => {
    const release = JSON.parse(readFileSync(join(__dirname, '../../src/webreader/pack-release.json'), 'utf8')) as { files: PackEntry[] };
    const wasm = readFileSync(join(__dirname, '../../node_modules/onnxruntime-web/dist/ort-wasm-simd-threaded.wasm'));
    const pin = release.files.find((f) => f.id === 'ortw.wasm')!;
    expect(pin.sha).toBe(createHash('sha256').update(wasm).digest('hex'));
    expect(pin.size).toBe(wasm.length);
    const version = JSON.parse(readFileSync(join(__dirname, '../../node_modules/onnxruntime-web/package.json'), 'utf8')).version;
    expect(pin.file).toContain(version);
  });
});

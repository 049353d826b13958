// The grouping threshold of the companion's "rn" prints, on real prints: every face of the
// face-api demo photos and of OpenCV's messi5.jpg cut out on its own, mirrored, cut closer,
// darker and at half size, then read by zq-gallery.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { groupFaces } from '../../src/gallery/people';
import type { GalleryItem } from '../../src/gallery/types';

const root = resolve(__dirname, '../../..');
const reader = join(process.env.SNIPORA_BUILD ?? join(root, 'build'), 'src/zq-gallery');
const demo = join(root, 'tools/models/node_modules/@vladmandic/face-api/demo');
const photos = [...[1, 2, 3, 4, 5, 6].map((n) => join(demo, `sample${n}.jpg`)), '/usr/share/doc/opencv-doc/examples/data/messi5.jpg'];
const ready = existsSync(reader) && existsSync(join(reader, '../models/face_print.onnx')) && photos.every(existsSync);
const dir = mkdtempSync(join(tmpdir(), 'snipora-prints-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

type Face = { x: number; y: number; w: number; h: number; emb?: string; ek?: string };
const run = promisify(execFile);
async function read(paths: string[]): Promise<{ id: string; w: number; h: number; faces?: Face[] }[]> {
  const input = paths.map((p) => JSON.stringify({ id: p, path: p, thumb: join(dir, 't.jpg'), want: 4 })).join('\n') + '\n';
  const child = run(reader, { maxBuffer: 64 << 20 });
  child.child.stdin!.end(input);
  return (await child).stdout.trim().split('\n').map((l) => JSON.parse(l));
}

describe.skipIf(!ready)('face prints of kind "rn"', () => {
  it('group into one person each at the kind threshold', { timeout: 300_000 }, async () => {
    const variants: string[] = [];
    const who: string[] = [];
    const cuts: Promise<unknown>[] = [];
    for (const r of await read(photos)) {
      (r.faces ?? []).forEach((f, k) => {
        if (f.w < 0.04) return;
        const side = Math.max(f.w * r.w, f.h * r.h);
        const cx = (f.x + f.w / 2) * r.w;
        const cy = (f.y + f.h / 2) * r.h;
        const crop = (g: number) => {
          const x0 = Math.max(0, Math.round(cx - g * side));
          const y0 = Math.max(0, Math.round(cy - g * side));
          return `crop=${Math.min(r.w, Math.round(cx + g * side)) - x0}:${Math.min(r.h, Math.round(cy + g * side)) - y0}:${x0}:${y0}`;
        };
        const tails = ['', ',hflip', null, ',eq=brightness=-0.25', ',scale=iw/2:-2'];
        const outs: string[] = [];
        const graph = tails.map((t, j) => `[0]${t === null ? crop(1.1) : crop(2) + t}[v${j}]`).join(';');
        tails.forEach((_, j) => {
          const out = join(dir, `${who.length}-${j}.png`);
          outs.push('-map', `[v${j}]`, out);
          variants.push(out);
          who.push(`${r.id}#${k}`);
        });
        cuts.push(run('ffmpeg', ['-v', 'error', '-y', '-i', r.id, '-filter_complex', graph, ...outs]));
      });
    }
    const items: GalleryItem[] = [];
    const person: string[] = [];
    await Promise.all(cuts);
    (await read(variants)).forEach((r, i) => {
      // the face the picture was cut around is the one nearest its middle
      const faces = (r.faces ?? []).filter((f) => f.emb && f.ek === 'rn');
      const near = faces.sort((a, b) => Math.hypot(a.x + a.w / 2 - 0.5, a.y + a.h / 2 - 0.5) - Math.hypot(b.x + b.w / 2 - 0.5, b.y + b.h / 2 - 0.5))[0];
      if (!near) return;
      items.push({ id: r.id, path: r.id, name: '', kind: 'photo', size: 0, mtime: 0, seen: 1, faces: [{ ...near, x: 0, y: 0, w: 0.2, h: 0.2 }] });
      person.push(who[i]);
    });
    const people = new Set(person);
    expect(items.length).toBeGreaterThan(people.size * 4);
    const groups = new Map<string, string[]>();
    groupFaces(items, []);
    items.forEach((it, i) => groups.set(it.faces![0].person!, [...(groups.get(it.faces![0].person!) ?? []), person[i]]));
    // Faces outside their group's main person, and people spread over several groups.
    let strays = 0;
    for (const members of groups.values()) {
      const count = new Map<string, number>();
      for (const m of members) count.set(m, (count.get(m) ?? 0) + 1);
      strays += members.length - Math.max(...count.values());
    }
    const spread = [...people].filter((p) => new Set([...groups].filter(([, m]) => m.includes(p)).map(([g]) => g)).size > 1);
    // Two of the demo photos show one woman twice: her faces may share a group.
    expect(strays).toBeLessThanOrEqual(6);
    expect(spread.length).toBeLessThanOrEqual(1);
    expect(Math.abs(groups.size - people.size)).toBeLessThanOrEqual(1);
  });
});

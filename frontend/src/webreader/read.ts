// Reading one file in the page: facts from its EXIF block or MP4 boxes, the picture from the
// web view's decoders (a video's poster frame through the media engine), a thumbnail work
// file, and with the models its labels and faces. Replies have the companion's fields.
import { CanvasSink } from 'mediabunny';
import { fileClose, fileSize, openWorkFile, readFileRange, workFileDone } from '../bridge/commands';
import { openMediaInput } from '../media/input';
import { isVideoName } from '../gallery/normalize';
import { readExif } from './exif';
import { faceFingerprint, findFaces, modelsForTest, whatIsIn, type Models, type Picture } from './models';
import { readVideoHead } from './videohead';

export interface Reply {
  id: string;
  kind?: 'photo' | 'video';
  w?: number;
  h?: number;
  dur?: number;
  taken?: string | number;
  make?: string;
  model?: string;
  lat?: number;
  lon?: number;
  iso6709?: string;
  thumb?: string;
  labels?: [string, number][];
  faces?: { x: number; y: number; w: number; h: number; q: number; emb?: string; ek?: string }[];
  error?: string;
}

const HEAD = 262_144;
const POSTER_WAIT_MS = 10_000;

function fnv1a(text: string): string {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return h.toString(16).padStart(8, '0');
}

export function thumbName(path: string): string {
  return fnv1a(path) + fnv1a([...path].reverse().join('')) + '.jpg';
}

interface Decoded {
  picture: Picture;
  w: number;
  h: number;
  release(): void;
}

async function photoPicture(path: string, size: number, head: Uint8Array): Promise<Decoded | null> {
  const bytes = size > head.length ? await readFileRange(path, 0, size) : head;
  const bitmap = await createImageBitmap(new Blob([bytes as Uint8Array<ArrayBuffer>]), { imageOrientation: 'from-image' });
  return { picture: bitmap, w: bitmap.width, h: bitmap.height, release: () => bitmap.close() };
}

function withTimeout<T>(p: Promise<T>, ms: number): Promise<T | null> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(null), ms);
    p.then(
      (v) => {
        clearTimeout(timer);
        resolve(v);
      },
      () => {
        clearTimeout(timer);
        resolve(null);
      },
    );
  });
}

// The frame at min(1 s, a third of the length), through the media engine.
async function posterFrame(path: string): Promise<{ frame: Decoded | null; dur?: number }> {
  const input = openMediaInput({ path });
  let dur: number | undefined;
  try {
    const frame = await withTimeout(
      (async () => {
        const track = await input.getPrimaryVideoTrack();
        if (!track) return null;
        dur = await input.computeDuration();
        const w = await track.getDisplayWidth();
        const h = await track.getDisplayHeight();
        const scale = Math.min(1, 1024 / Math.max(w, h, 1));
        const sink = new CanvasSink(track, { width: Math.max(1, Math.round(w * scale)), height: Math.max(1, Math.round(h * scale)), fit: 'fill', poolSize: 1 });
        const got = await sink.getCanvas(Math.min(1, (dur || 0) / 3));
        if (!got) return null;
        const c = got.canvas as OffscreenCanvas | HTMLCanvasElement;
        return { picture: c, w: c.width, h: c.height, release: () => {} } as Decoded;
      })(),
      POSTER_WAIT_MS,
    );
    return { frame, dur };
  } finally {
    input.dispose();
  }
}

async function writeThumb(path: string, d: Decoded): Promise<string | null> {
  const scale = Math.min(1, 320 / Math.max(d.w, d.h));
  const W = Math.max(1, Math.round(d.w * scale));
  const H = Math.max(1, Math.round(d.h * scale));
  const c = new OffscreenCanvas(W, H);
  const g = c.getContext('2d');
  if (!g) return null;
  g.imageSmoothingEnabled = true;
  g.imageSmoothingQuality = 'high';
  g.drawImage(d.picture, 0, 0, W, H);
  const blob = await c.convertToBlob({ type: 'image/jpeg', quality: 0.8 });
  const handle = await openWorkFile('gthumb', thumbName(path));
  await handle.write(0, new Uint8Array(await blob.arrayBuffer()));
  await workFileDone(handle.path);
  return handle.path;
}

type FaceReply = NonNullable<Reply['faces']>[number];

// A box in picture pixels as a reply's face, cut to the picture; a cut edge keeps the
// box's other edge where it was.
export function faceEntry(box: { x: number; y: number; w: number; h: number; score: number }, w: number, h: number): FaceReply {
  const x0 = Math.max(0, box.x);
  const y0 = Math.max(0, box.y);
  const x1 = Math.min(w, box.x + box.w);
  const y1 = Math.min(h, box.y + box.h);
  return { x: x0 / w, y: y0 / h, w: (x1 - x0) / w, h: (y1 - y0) / h, q: Math.round(box.score * 100) / 100 };
}

export async function readFile(path: string, want: number, mtime = 0): Promise<Reply> {
  const reply: Reply = { id: path };
  let models: Models | null = null;
  let decoded: Decoded | null = null;
  try {
    if (want & 6) models = await modelsForTest().catch(() => null);
    if (isVideoName(path)) {
      reply.kind = 'video';
      const head = await readVideoHead(path).catch(() => ({}) as Awaited<ReturnType<typeof readVideoHead>>);
      if (head.iso6709) reply.iso6709 = head.iso6709;
      if (head.taken !== undefined) reply.taken = head.taken;
      const { frame, dur } = await posterFrame(path).catch(() => ({ frame: null, dur: undefined }));
      decoded = frame;
      if (dur !== undefined && Number.isFinite(dur)) reply.dur = dur;
    } else {
      reply.kind = 'photo';
      try {
        const size = await fileSize(path);
        const head = await readFileRange(path, 0, Math.min(size, HEAD));
        const exif = readExif(head);
        Object.assign(reply, exif);
        decoded = await photoPicture(path, size, head);
      } finally {
        fileClose(path).catch(() => {});
      }
    }
    if (reply.taken === undefined && mtime > 0) reply.taken = mtime - new Date(mtime).getTimezoneOffset() * 60_000;
    if (!decoded) return reply;
    const { w, h, picture } = decoded;
    reply.w = w;
    reply.h = h;
    if (want & 1) {
      const thumb = await writeThumb(path, decoded).catch(() => null);
      if (thumb) reply.thumb = thumb;
    }
    if (models && want & 2) reply.labels = await whatIsIn(models, picture, w, h);
    if (models && want & 4) {
      const faces: FaceReply[] = [];
      for (const box of await findFaces(models, picture, w, h)) {
        const face = faceEntry(box, w, h);
        const emb = await faceFingerprint(models, picture, box).catch(() => null);
        if (emb) {
          face.emb = emb;
          face.ek = 'sf';
        }
        faces.push(face);
      }
      reply.faces = faces;
    }
  } catch {
    // what was found so far stands
  } finally {
    decoded?.release();
  }
  return reply;
}

export async function readFiles(
  files: { path: string; mtime: number }[],
  want: number,
  onCount?: (n: number) => void,
  stop?: { stopped: boolean },
): Promise<Reply[]> {
  const out: Reply[] = [];
  for (const f of files) {
    if (stop?.stopped) break;
    out.push(await readFile(f.path, want, f.mtime));
    onCount?.(out.length);
  }
  return out;
}

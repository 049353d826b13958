// The messages between the export and its frames worker.
import type { SourceFacts } from './convert';

export type ToFrames =
  // Opens a local file under a key; its bytes are asked of the page.
  | { op: 'open'; key: string; path?: string; cacheBytes: number; outLong: number; noPicture: string }
  // Starts a clip's pictures at the given source times; `ahead` pictures may be sent unasked.
  | { op: 'clip'; id: number; key: string; times: number[]; ahead: number }
  // One picture of the clip was taken: one more may be sent; its pixel buffer comes back for reuse.
  | { op: 'took'; id: number; buffer?: ArrayBuffer }
  | { op: 'stop'; id: number }
  | { op: 'answer'; id: number; value?: unknown; error?: string };

export type FromFrames =
  | { op: 'ready' }
  | { op: 'opened'; key: string; facts: SourceFacts }
  | { op: 'failed'; key?: string; id?: number; message: string }
  // A plain frame as RGBA pixels, any other as a drawn bitmap; neither before the first frame.
  | { op: 'picture'; id: number; rgba?: ArrayBuffer; w?: number; h?: number; bitmap?: ImageBitmap }
  | { op: 'end'; id: number }
  | { op: 'size'; id: number; path: string }
  | { op: 'read'; id: number; path: string; start: number; end: number };

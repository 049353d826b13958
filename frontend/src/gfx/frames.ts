// Frames of a source video at chosen times, sized from its display size, one canvas at a time.
import { CanvasSink } from 'mediabunny';
import { openMediaInput, type MediaSource } from '../media/input';

export type AnyCanvas = HTMLCanvasElement | OffscreenCanvas;
export type FrameSize = (displayW: number, displayH: number) => [number, number];

// Calls `use` for each time in order with its frame (null where it does not decode). Answers false
// when the source has no picture track or cannot be opened.
export async function eachFrame(source: MediaSource, times: number[], size: FrameSize, use: (t: number, canvas: AnyCanvas | null, dw: number, dh: number) => Promise<void> | void): Promise<boolean> {
  let input;
  try {
    input = openMediaInput(source, source.converted ?? source.path);
  } catch {
    return false;
  }
  try {
    const track = await input.getPrimaryVideoTrack();
    if (!track) return false;
    const dw = (await track.getDisplayWidth()) || 16;
    const dh = (await track.getDisplayHeight()) || 9;
    const [w, h] = size(dw, dh);
    const sink = new CanvasSink(track, { width: Math.max(2, Math.round(w)), height: Math.max(2, Math.round(h)), fit: 'fill', poolSize: 1 });
    let i = 0;
    for await (const frame of sink.canvasesAtTimestamps(times)) {
      await use(times[i++], (frame?.canvas as AnyCanvas | undefined) ?? null, dw, dh);
    }
    while (i < times.length) await use(times[i++], null, dw, dh);
    return true;
  } catch {
    return false;
  } finally {
    input.dispose();
  }
}

export function canvasJpeg(canvas: AnyCanvas, quality: number): Promise<string> {
  if ('toDataURL' in canvas) return Promise.resolve(canvas.toDataURL('image/jpeg', quality));
  return canvas.convertToBlob({ type: 'image/jpeg', quality }).then(
    (blob) =>
      new Promise<string>((ok, bad) => {
        const r = new FileReader();
        r.onload = () => ok(String(r.result));
        r.onerror = () => bad(r.error);
        r.readAsDataURL(blob);
      }),
  );
}

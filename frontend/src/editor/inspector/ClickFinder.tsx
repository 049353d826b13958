// "Find the clicks" for a screen recording on the main lane: the clicks become the taps of the
// device the clip is shown in, else click marks on the graphics lane.
import { useEffect, useRef, useState } from 'preact/hooks';
import { applyClicks, findClicks, type Tap } from '../../gfx/clicks';
import type { MediaSource } from '../../media/input';
import type { EditorStore } from '../store';

const HINT = 'Finds where the screen changes after a click and adds a click mark with a punch-in at each.';
const UNREADABLE = 'This video could not be read here.';

export function ClickFinder({ store, clipId }: { store: EditorStore; clipId: string }) {
  const [reading, setReading] = useState<number | null>(null);
  const [message, setMessage] = useState('');
  // The clip the inspector shows now: a result for another one changes the timeline, not this text.
  const shown = useRef(clipId);
  shown.current = clipId;
  const mounted = useRef(true);
  useEffect(() => () => void (mounted.current = false), []);
  useEffect(() => setMessage(''), [clipId]);

  const find = async () => {
    const p = store.project();
    const clip = p.tl.tracks[0]?.clips.find((c) => c.id === clipId && c.kind === 'main');
    if (!clip) return;
    const mine = () => mounted.current && shown.current === clipId;
    setReading(0);
    let taps: Tap[] | null = null;
    try {
      taps = await findClicks(clip, (f) => mine() && setReading(Math.round(f * 100)), p.src as MediaSource);
    } catch {
      taps = null;
    }
    if (mounted.current) setReading(null);
    const found = taps;
    let said = found ? '' : UNREADABLE;
    // Applied to the timeline as it is now: the user may have edited while the clip was read.
    if (found && store.project().id === p.id)
      store.setTimeline((tl) => {
        const r = applyClicks(tl, clipId, found);
        said = r.message;
        return r.tl;
      });
    if (mine()) setMessage(said);
  };

  return (
    <>
      <button class="btn sm" disabled={reading !== null} onClick={() => void find()}>
        {reading === null ? 'Find the clicks' : `Reading ${reading}%`}
      </button>
      <p class="fine">{message || HINT}</p>
    </>
  );
}

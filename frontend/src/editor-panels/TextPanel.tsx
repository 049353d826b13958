// The Text panel: add a line of text at the playhead, big-word graphics, the name tag and every
// text on screen to edit.
import { newId, type Timeline, type TimelineClip } from '../edit/model';
import type { PanelApi } from '../editor/slots';
import { clockText } from '../editor/timing';
import { Block, Toggle } from './ui';

export const TEXT_KINDS: Record<string, string> = { hook: 'Opening title', bigword: 'Big word', lower: 'Name tag', cta: 'Call to action', free: 'Text' };

export function addTextAt(tl: Timeline, at: number): Timeline {
  const out = structuredClone(tl);
  let lane = out.tracks.find((t) => t.id === 'text');
  if (!lane) {
    lane = { id: 'text', kind: 'text', name: 'Titles & graphics', clips: [] };
    out.tracks.push(lane);
  }
  lane.clips = [...lane.clips, { id: newId(), kind: 'text', tkind: 'free', text: 'Your text', at: Math.max(0, at), dur: 3 } as TimelineClip].sort((a, b) => a.at - b.at);
  return out;
}

// Every text clip on a text lane that is not a graphic.
export function screenTexts(tl: Timeline): { track: string; clip: TimelineClip }[] {
  return tl.tracks.filter((t) => t.kind === 'text').flatMap((t) => t.clips.filter((c) => c.kind !== 'gfx' && !c.gfx).map((clip) => ({ track: t.id, clip })));
}

// A text typed by the user is theirs: a rebuild keeps it.
export function setText(tl: Timeline, track: string, id: string, text: string): Timeline {
  return { ...tl, tracks: tl.tracks.map((t) => (t.id !== track ? t : { ...t, clips: t.clips.map((c) => (c.id === id ? { ...c, text, auto: false } : c)) })) };
}

function AddHere({ api }: { api: PanelApi }) {
  const at = api.position.value;
  return (
    <button type="button" class="btn sm brand" onClick={() => api.setTimeline(addTextAt(api.store.project().tl, api.playhead))}>
      Add text here ({clockText(at)})
    </button>
  );
}

export function TextPanel({ api }: { api: PanelApi }) {
  const p = api.store.project();
  const opts = p.opts ?? {};
  const texts = screenTexts(p.tl);
  return (
    <div class="sp-panel text-panel" data-panel="Text">
      <AddHere api={api} />
      {/* big words are laid out by the cut, so the switch rebuilds it */}
      <Toggle label="Big-word graphics" on={!!opts.graphics} onChange={(graphics) => api.rebuild({ ...api.store.project().opts, graphics })} />
      <label class="sp-field">
        <span>Your name or business (name tag)</span>
        <input class="field" aria-label="Your name or business (name tag)" placeholder="Shown in brand, product and promo videos" value={opts.brandName ?? ''} onInput={(e) => api.mergeOptions({ brandName: e.currentTarget.value })} />
      </label>
      <Block title="Text on screen" name="texts">
        {texts.length === 0 ? (
          <p class="fine">No text yet.</p>
        ) : (
          texts.map(({ track, clip }) => (
            <div key={clip.id} class="sp-card" data-clip={clip.id}>
              <span class="fine">{(TEXT_KINDS[clip.tkind ?? 'free'] ?? 'Text') + ' · ' + clockText(clip.at)}</span>
              <input class="field" aria-label={'Text at ' + clockText(clip.at)} value={clip.text ?? ''} onInput={(e) => api.setTimeline(setText(api.store.project().tl, track, clip.id, e.currentTarget.value))} />
            </div>
          ))
        )}
        <p class="fine">Move, shorten or delete text on the timeline below.</p>
      </Block>
    </div>
  );
}

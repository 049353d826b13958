// The "Beats" tab of a promo: its beats in order, each opened to change, move or delete, and new
// beats of any kind. Every change rebuilds the promo.
import { useState } from 'preact/hooks';
import { baseName, insideApp, mediaUrl, pickFiles } from '../bridge';
import type { PanelApi } from '../editor/slots';
import type { MediaItem } from '../make/rights';
import { BEAT_KINDS, DEFAULT_END_CARD, DEVICE_KINDS, type BeatKind, type PromoBeat } from '../promo/beats';
import { isPromo, rebuildPromo, timedBeats } from '../promo/maker';
import { addBeat, beatLine, beatTitle, changeBeat, changeKind, moveBeat, nextTap, OWN_MEDIA, removeBeat, WORDS_BEATS } from './beatlist';
import { HeldRange, message } from './ui';

const KINDS = Object.keys(BEAT_KINDS) as BeatKind[];
const DEVICE_LABELS: Record<string, string> = { phone: 'Phone', android: 'Android', tablet: 'Tablet', laptop: 'Laptop', desktop: 'Desktop' };
const PICTURE = /\.(jpe?g|png|webp|heic)$/i;

export function BeatList({ api }: { api: PanelApi }) {
  const p = api.store.project();
  const [open, setOpen] = useState<number | null>(null);
  const [adding, setAdding] = useState(false);
  if (!isPromo(p)) return null;
  const beats = p.promo.beats;
  const timed = timedBeats(p);
  const voiced = p.tl.tracks.some((t) => t.id === 'voice' && t.clips.length > 0);

  const put = (next: PromoBeat[], media?: Record<string, unknown>) => {
    const now = api.store.project();
    api.store.set(rebuildPromo(media ? { ...now, media } : now, next));
  };
  const pick = async (i: number) => {
    const b = beats[i];
    const own = OWN_MEDIA[b.kind]!;
    try {
      const paths = (await pickFiles(b.kind === 'montage' ? 'image' : 'media', own.max > 1)).slice(0, own.max);
      if (!paths.length) return;
      const media = { ...api.store.project().media };
      for (const path of paths) {
        const item: MediaItem = { key: 'own:' + path, name: baseName(path), path, url: mediaUrl(path), type: PICTURE.test(path) ? 'image' : 'video', lic: { source: 'own', terms: 'Your own footage', at: Date.now(), people: 'own' } };
        media[item.key] = item;
      }
      put(changeBeat(beats, i, { media: paths.map((x) => 'own:' + x) }), media);
    } catch (e) {
      api.setError(message(e));
    }
  };

  const beat = open !== null ? beats[open] : null;
  return (
    <div class="sp-panel beat-list" data-panel="Beats">
      <p class="fine">Each beat of your promo, in order. Tap one to change it; the timing follows {voiced ? 'your voice' : 'the music’s beat'}.</p>
      <ol class="sp-list beats">
        {beats.map((b, i) => (
          <li key={b.id} class={'beat' + (open === i ? ' on' : '')} data-beat={b.id}>
            <button
              type="button"
              class="link row"
              onClick={() => {
                setOpen(open === i ? null : i);
                api.seek((timed[i]?.at ?? 0) + 0.05);
              }}
            >
              <span class="beat-n">{i + 1}</span>
              <span class="grow">
                <strong>{beatTitle(b)}</strong>
                <span class="fine">{beatLine({ ...b, at: timed[i]?.at, end: timed[i]?.end })}</span>
              </span>
            </button>
            {open === i && beat && (
              <div class="beat-edit">
                <label class="sp-field">
                  <span>Kind</span>
                  <select class="field" value={beat.kind} onChange={(e) => put(changeKind(beats, i, e.currentTarget.value as BeatKind))}>
                    {KINDS.map((k) => (
                      <option key={k} value={k}>
                        {BEAT_KINDS[k].name}
                      </option>
                    ))}
                  </select>
                </label>
                {WORDS_BEATS.includes(beat.kind) && (
                  <label class="sp-field">
                    <span>Words on screen</span>
                    <input class="field" value={beat.words ?? ''} placeholder={beat.kind === 'endcard' ? DEFAULT_END_CARD : 'None'} onChange={(e) => put(changeBeat(beats, i, { words: e.currentTarget.value }))} />
                  </label>
                )}
                {beat.say && (
                  <label class="sp-field">
                    <span>Voice line</span>
                    <textarea class="field" rows={2} value={beat.say} onChange={(e) => put(changeBeat(beats, i, { say: e.currentTarget.value }))} />
                  </label>
                )}
                {!(beat.say && voiced) && (
                  <HeldRange key={beat.id} label={(v) => `Length ${v.toFixed(1)} s`} min={BEAT_KINDS[beat.kind].min} max={BEAT_KINDS[beat.kind].max} step={0.1} value={beat.dur} onCommit={(dur) => put(changeBeat(beats, i, { dur }))} />
                )}
                {beat.kind === 'device' && (
                  <>
                    <div class="seg small" role="radiogroup" aria-label="Device">
                      {DEVICE_KINDS.map((d) => (
                        <button type="button" key={d} role="radio" aria-checked={beat.device === d} class={beat.device === d ? 'on' : ''} onClick={() => put(changeBeat(beats, i, { device: d }))}>
                          {DEVICE_LABELS[d]}
                        </button>
                      ))}
                    </div>
                    <p class="lbl">Taps (where the camera zooms in)</p>
                    {(beat.taps ?? []).map((tap, k) => {
                      const setTap = (patch: Partial<typeof tap>) => put(changeBeat(beats, i, { taps: (beat.taps ?? []).map((x, j) => (j === k ? { ...x, ...patch } : x)) }));
                      return (
                        <div key={k} class="sp-card">
                          <span class="fine">{tap.t.toFixed(1)} s</span>
                          <HeldRange label={() => 'Across'} min={0} max={1} step={0.01} value={tap.x} onCommit={(x) => setTap({ x })} />
                          <HeldRange label={() => 'Down'} min={0} max={1} step={0.01} value={tap.y} onCommit={(y) => setTap({ y })} />
                          <button type="button" class="btn sm ghost" onClick={() => put(changeBeat(beats, i, { taps: (beat.taps ?? []).filter((_, j) => j !== k) }))}>
                            Remove tap
                          </button>
                        </div>
                      );
                    })}
                    <button type="button" class="btn sm ghost" onClick={() => put(changeBeat(beats, i, { taps: [...(beat.taps ?? []), nextTap(beat)] }))}>
                      Add a tap
                    </button>
                  </>
                )}
                {OWN_MEDIA[beat.kind] && (
                  <div class="row">
                    <span class="lbl">{OWN_MEDIA[beat.kind]!.label}</span>
                    <span class="fine grow">{beat.media?.length ? `${beat.media.length} chosen` : 'None yet: drawn for now'}</span>
                    {insideApp() && (
                      <button type="button" class="btn sm ghost" onClick={() => void pick(i)}>
                        Choose from my device
                      </button>
                    )}
                  </div>
                )}
                <div class="row">
                  <button type="button" class="btn sm ghost" disabled={i === 0} onClick={() => (put(moveBeat(beats, i, -1)), setOpen(i - 1))}>
                    Earlier
                  </button>
                  <button type="button" class="btn sm ghost" disabled={i === beats.length - 1} onClick={() => (put(moveBeat(beats, i, 1)), setOpen(i + 1))}>
                    Later
                  </button>
                  <button type="button" class="btn sm ghost" onClick={() => (put(removeBeat(beats, i)), setOpen(null))}>
                    Delete
                  </button>
                </div>
              </div>
            )}
          </li>
        ))}
      </ol>
      <button type="button" class="btn sm" onClick={() => setAdding(!adding)}>
        Add a beat{open !== null ? ' after this one' : ''}
      </button>
      {adding && (
        <div class="chips">
          {KINDS.map((k) => (
            <button
              type="button"
              key={k}
              class="chip"
              onClick={() => {
                const r = addBeat(beats, k, open);
                put(r.beats);
                setOpen(r.index);
                setAdding(false);
              }}
            >
              {BEAT_KINDS[k].name}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

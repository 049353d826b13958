// The style view: look tiles, backgrounds, colours, matching a picture, and where the style goes.
import { useEffect, useRef } from 'preact/hooks';
import { pickFiles, mediaUrl } from '../bridge/files';
import { editProvider } from '../bridge/providers';
import { BACKGROUNDS, COLOUR_SETS, LOOK_CATALOGUE, SINGLE_COLOURS, type GraphicsStyle } from '../graphics/looks';
import type { GraphicSpec } from '../graphics/spec';
import { matchGraphicsLook } from '../make/clips';
import { saveDefaultGraphicsStyle } from '../make/prefs';
import { isPromo, rebuildPromo } from '../promo/maker';
import { settings } from '../screens/state';
import { haptic } from '../theme/motion';
import { drawingErrorOf, drawingFrameAt } from '../worker/client';
import { drawingSourceOfClip } from '../worker/clips';
import type { PanelContext } from './Panel';
import { matchedStyle, pictureColours, scaledPicture } from './picture';
import { lookWords, pictures, runs, scope, status, userDefault } from './state';
import {
  BUILT_IN_STYLE,
  backgroundInForce,
  ownStyleOf,
  planStyle,
  redrawInStyle,
  restingStatus,
  styleInForce,
  videoStyleOf,
  withBackground,
  withColours,
  withLook,
} from './styling';
import { sampleOf, thumbnail, tileSize } from './thumbs';

// A canvas showing a graphic in a style, drawn by the thumbnail queue.
export function Thumb({ spec, style, w, h }: { spec: GraphicSpec; style: GraphicsStyle; w: number; h: number }) {
  const ref = useRef<HTMLCanvasElement>(null);
  const key = JSON.stringify([spec, style, w, h]);
  useEffect(() => {
    let live = true;
    thumbnail(spec, style, w, h, (c) => {
      const el = ref.current;
      if (!live || !el) return;
      el.width = c.width;
      el.height = c.height;
      el.getContext('2d')?.drawImage(c, 0, 0);
      el.dataset.drawn = '1';
    });
    return () => {
      live = false;
    };
  }, [key]);
  return <canvas ref={ref} class="gp-thumb" width={2 * w} height={2 * h} style={{ width: `${w}px`, height: `${h}px` }} />;
}

export function applyStyleIn(ctx: PanelContext, S: GraphicsStyle): void {
  haptic(4);
  const { api } = ctx;
  api.store.commitLive();
  const p = api.store.project();
  if (isPromo(p) && scope.value === 'video') return applyToVideo(ctx, S);
  const plan = planStyle(p.tl, S, scope.value, ctx.selected?.id ?? null);
  if (scope.value === 'clip') api.store.setTimeline(plan.tl);
  else api.store.set((q) => ({ ...q, tl: plan.tl, opts: { ...q.opts, gfxStyle: S } }));
  const current = runs.start('style');
  status.value = { text: plan.status, bad: false };
  if (!plan.affected.length) return;
  void redrawInStyle(
    plan,
    S,
    ctx.size,
    { source: drawingSourceOfClip, frame: drawingFrameAt, errorOf: drawingErrorOf },
    (s) => (status.value = s),
    current,
    scope.value,
  );
}

// Every graphic takes the video's style; a promo builds its timeline again in it.
export function applyToVideo(ctx: PanelContext, S: GraphicsStyle): void {
  const { api } = ctx;
  runs.start('style');
  api.setBusy('Applying the style');
  try {
    const p = api.store.project();
    const plan = planStyle(p.tl, S, 'video', null);
    if (isPromo(p)) {
      const rebuilt = rebuildPromo({ ...p, tl: plan.tl, opts: { ...p.opts, gfxStyle: S } }, p.promo.beats);
      api.store.set((q) => ({ ...q, tl: rebuilt.tl, opts: rebuilt.opts, info: rebuilt.info, promo: rebuilt.promo }));
    } else {
      const changed = JSON.stringify(plan.tl) !== JSON.stringify(p.tl);
      api.store.set((q) => ({ ...q, ...(changed ? { tl: plan.tl } : {}), opts: { ...q.opts, gfxStyle: S } }));
    }
    status.value = null;
    api.toast('Style applied to this video');
  } catch (e) {
    api.setError(e instanceof Error ? e.message : String(e));
  } finally {
    api.setBusy('');
  }
}

async function matchLook(ctx: PanelContext, current: GraphicsStyle): Promise<void> {
  const { api } = ctx;
  const pics = pictures.value;
  const words = lookWords.value.trim();
  if (!pics.length && !words) return;
  const done = runs.start('match');
  api.setError('');
  api.setBusy('Reading your picture');
  try {
    const pic = pics[0] ? await pictureColours(pics[0]).catch(() => null) : null;
    let answer: unknown = null;
    if (editProvider(settings.value)) answer = await matchGraphicsLook(pics, words, settings.value).catch(() => null);
    if (!done()) return;
    const S = matchedStyle(answer, pic, current);
    if ('error' in S) return api.setError(S.error as string);
    applyStyleIn(ctx, S);
    api.toast('Graphics restyled from your picture');
  } finally {
    if (done()) api.setBusy('');
  }
}

async function addPictures(ctx: PanelContext): Promise<void> {
  try {
    const paths = await pickFiles('image', true);
    const room = 3 - pictures.value.length;
    const made: string[] = [];
    for (const path of paths.slice(0, Math.max(0, room))) made.push(await scaledPicture(mediaUrl(path)));
    if (made.length) pictures.value = [...pictures.value, ...made].slice(0, 3);
  } catch (e) {
    ctx.api.setError(e instanceof Error ? e.message : String(e));
  }
}

const Dots = ({ colours }: { colours: string[] }) => (
  <span class="gp-dots" aria-hidden="true">
    {colours.map((c, i) => (
      <i key={i} style={{ background: c }} />
    ))}
  </span>
);

export function StyleView({ ctx }: { ctx: PanelContext }) {
  const { api, project, selected } = ctx;
  const video = videoStyleOf(project.opts?.gfxStyle, userDefault.value ?? null);
  const S = styleInForce(scope.value, selected, video);
  const own = ownStyleOf(selected);
  const sample = sampleOf(selected);
  const tile = tileSize(ctx.upright);
  const apply = (next: GraphicsStyle) => applyStyleIn(ctx, next);
  const bg = backgroundInForce(S);
  const custom = S.colors === 'custom' && S.custom?.accent ? S.custom.accent : null;
  // Without colours of its own the style shows the look's.
  const colours = S.colors ?? LOOK_CATALOGUE.find((l) => l.id === (S.look ?? 'norvel'))?.colors;
  const line = status.value;
  return (
    <div class="gp-style">
      {selected && (
        <div class="seg small" role="radiogroup" aria-label="Style for">
          <button role="radio" aria-checked={scope.value === 'video'} class={scope.value === 'video' ? 'on' : ''} onClick={() => ((scope.value = 'video'), (status.value = null))}>
            Whole video
          </button>
          <button role="radio" aria-checked={scope.value === 'clip'} class={scope.value === 'clip' ? 'on' : ''} onClick={() => ((scope.value = 'clip'), (status.value = null))}>
            This graphic
          </button>
        </div>
      )}
      <p class={'gp-status fine' + (line?.bad ? ' bad' : '')} role="status">
        {line?.text ?? restingStatus(scope.value, S)}
      </p>

      <h4>Look</h4>
      <div class={'gp-looks' + (ctx.upright ? ' upright' : '')}>
        {LOOK_CATALOGUE.map((l) => (
          <button key={l.id} class={'gp-look' + ((S.look ?? 'norvel') === l.id ? ' on' : '')} title={l.hint} aria-pressed={(S.look ?? 'norvel') === l.id} data-look={l.id} onClick={() => apply(withLook(l.id))}>
            <Thumb spec={sample} style={{ look: l.id }} w={tile.w} h={tile.h} />
            <span>{l.name}</span>
          </button>
        ))}
      </div>

      <h4>Background</h4>
      <div class="chips">
        {BACKGROUNDS.map((b) => (
          <button key={b.id} class={'chip gp-chip' + (bg === b.id ? ' on' : '')} aria-pressed={bg === b.id} onClick={() => apply(withBackground(S, b.id))}>
            {b.name}
          </button>
        ))}
      </div>

      <h4>Colours</h4>
      <div class="chips">
        {COLOUR_SETS.map((c) => (
          <button key={c.id} class={'chip gp-chip' + (!custom && colours === c.id ? ' on' : '')} aria-pressed={!custom && colours === c.id} onClick={() => apply(withColours(S, c.id))}>
            <Dots colours={[c.accent, c.second, c.third]} />
            {c.name}
          </button>
        ))}
        {SINGLE_COLOURS.map((c) => (
          <button key={c.id} class={'gp-dot' + (!custom && colours === c.id ? ' on' : '')} aria-label={c.name} title={c.name} aria-pressed={!custom && colours === c.id} style={{ background: c.hex }} onClick={() => apply(withColours(S, c.id))} />
        ))}
        {custom && (
          <span class="chip gp-chip on">
            <Dots colours={[custom]} />
            From your picture
          </span>
        )}
      </div>

      <h4>Match a picture</h4>
      <p class="fine">Show a graphic or animation you like. Its colours and look are matched; your words and numbers stay.</p>
      {pictures.value.length > 0 && (
        <div class="gp-pictures">
          {pictures.value.map((src, i) => (
            <img key={i} src={src} alt={`Picture ${i + 1}`} />
          ))}
        </div>
      )}
      <div class="row">
        {ctx.inApp && pictures.value.length < 3 && (
          <button class="btn sm ghost" onClick={() => void addPictures(ctx)}>
            Add pictures
          </button>
        )}
        {pictures.value.length > 0 && (
          <button class="btn sm ghost" onClick={() => (pictures.value = [])}>
            Clear
          </button>
        )}
      </div>
      <textarea class="field" rows={2} aria-label="Describe a look" placeholder="Soft 3D shapes, warm colours, white background" value={lookWords.value} onInput={(e) => (lookWords.value = e.currentTarget.value)} />
      <button class="btn sm" disabled={!pictures.value.length && !lookWords.value.trim()} onClick={() => void matchLook(ctx, S)}>
        Match this look
      </button>

      <div class="row gp-actions">
        {scope.value === 'video' && (
          <button class="btn sm brand" onClick={() => applyToVideo(ctx, S)}>
            Apply to this video
          </button>
        )}
        <button
          class="btn sm ghost"
          onClick={() =>
            void saveDefaultGraphicsStyle(S)
              .then(() => {
                userDefault.value = S;
                api.toast('Saved as your default for new videos');
              })
              .catch((e) => api.setError(e instanceof Error ? e.message : String(e)))
          }
        >
          Save as my default
        </button>
        {scope.value === 'clip' && own && (
          <button
            class="btn sm ghost"
            onClick={() => {
              const tl = structuredClone(project.tl);
              for (const t of tl.tracks)
                for (const c of t.clips)
                  if (c.id === selected?.id && c.gfx) {
                    const { style: _s, ...rest } = c.gfx;
                    c.gfx = rest;
                  }
              api.store.setTimeline(tl);
              status.value = null;
            }}
          >
            Use the video's style
          </button>
        )}
        {scope.value === 'video' && project.opts?.gfxStyle !== undefined && (
          <button class="btn sm ghost" onClick={() => apply(userDefault.value ?? BUILT_IN_STYLE)}>
            Back to my default
          </button>
        )}
      </div>
    </div>
  );
}

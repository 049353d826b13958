// The graphics view: what the AI makes, the graphics of the video, the selected graphic's editor,
// the starters, drawing anything and 3D shots.
import { pickFiles, mediaUrl } from '../bridge/files';
import { clockText } from '../editor/timing';
import { GRAPHIC_KINDS, graphicLabel } from '../gfx/catalogue';
import { placeGraphics } from '../gfx/place';
import { askScene3d, planGraphics } from '../make/graphics';
import { defaultGraphicsStyle } from '../make/prefs';
import { isPromo, promoVoiceKey, voiceTranscripts } from '../promo/maker';
import { Icon } from '../theme/icons';
import { haptic } from '../theme/motion';
import type { GraphicsStyle } from '../graphics/looks';
import type { GraphicSpec } from '../graphics/spec';
import type { TimelineClip } from '../edit/model';
import { autoGraphics, drawIt, laneClips, makeGraphics, makeShot, type PlanDeps } from './actions';
import { DataEditor } from './DataEditor';
import { MotionEditor } from './MotionEditor';
import type { PanelContext } from './Panel';
import { scaledPicture } from './picture';
import { addGraphicAt, starterOf } from './starters';
import { changeWords, drawPicture, drawWords, runs, shotWords, userDefault, view } from './state';
import { videoStyleOf } from './styling';

const MODES: [string, string][] = [
  ['both', 'Both'],
  ['anim', 'Animations'],
  ['info', 'Infographics'],
  ['off', 'None'],
];

const MOTION = ['type', 'callout', 'chat', 'ui'];

export const planDeps: PlanDeps = {
  voiceTranscript: (p) => {
    const key = promoVoiceKey(p);
    return key ? (voiceTranscripts(p)[key] ?? null) : null;
  },
  isPromo,
  defaultStyle: () => defaultGraphicsStyle().catch(() => null) as Promise<GraphicsStyle | null>,
  plan: (t, o, s, keep, extra) => planGraphics(t, o, s, keep, extra, '', { scene: (shot, settings, more) => askScene3d(shot, settings, more) }),
  place: (tl, t, planned, o, seed, raw) => placeGraphics(tl, t, planned, o, seed, raw),
  now: () => Date.now(),
};

const loadWriter = () => import('../animate/writer').then((m) => m.writeDrawing);

function replaceSpec(ctx: PanelContext, clip: TimelineClip, spec: GraphicSpec): void {
  const tl = structuredClone(ctx.api.store.project().tl);
  for (const t of tl.tracks)
    for (const c of t.clips)
      if (c.id === clip.id) {
        c.gfx = spec as TimelineClip['gfx'];
        c.text = graphicLabel(spec);
      }
  ctx.api.store.setTimeline(tl);
}

async function pickOne(ctx: PanelContext): Promise<void> {
  try {
    const [path] = await pickFiles('image');
    if (path) drawPicture.value = await scaledPicture(mediaUrl(path));
  } catch (e) {
    ctx.api.setError(e instanceof Error ? e.message : String(e));
  }
}

export function GraphicsView({ ctx }: { ctx: PanelContext }) {
  const { api, project, selected, host } = ctx;
  const mode = String(project.opts?.gfxMode ?? 'both');
  const list = laneClips(project.tl);
  const videoStyle = videoStyleOf(project.opts?.gfxStyle, userDefault.value ?? null);
  const add = (kind: string) => {
    haptic(4);
    const spec = starterOf(kind);
    if (!spec) return;
    const added = addGraphicAt(api.store.project().tl, spec, api.position.peek());
    if ('error' in added) return api.setError(added.error);
    api.setError('');
    api.store.setTimeline(added.tl);
    ctx.selectClip(added.clip.id);
    view.value = 'list';
  };
  const remove = (clip: TimelineClip) => {
    const tl = structuredClone(api.store.project().tl);
    for (const t of tl.tracks) t.clips = t.clips.filter((c) => c.id !== clip.id);
    if (selected?.id === clip.id) ctx.selectClip(null);
    api.store.setTimeline(tl);
  };
  const drawing = selected?.gfx?.kind === 'draw' ? selected : null;
  const shot = selected?.gfx?.kind === '3d' && typeof selected.gfx.text === 'string' && selected.gfx.text.trim() ? selected : null;
  return (
    <div class="gp-list">
      <h4>The AI makes</h4>
      <div class="seg small" role="radiogroup" aria-label="The AI makes">
        {MODES.map(([id, name]) => (
          <button key={id} role="radio" aria-checked={mode === id} class={mode === id ? 'on' : ''} onClick={() => api.mergeOptions({ gfxMode: id })}>
            {name}
          </button>
        ))}
      </div>
      {mode !== 'off' && (
        <button class="btn sm brand" onClick={() => void makeGraphics(host, runs, planDeps)}>
          {autoGraphics(project.tl) ? 'Make them again' : 'Make graphics'}
        </button>
      )}
      <p class="fine">Your own graphics are kept when the AI makes them again. Every graphic is checked: numbers must have been said, and words must be readable on a phone.</p>

      <h4>In this video</h4>
      {list.length ? (
        <ul class="gp-items">
          {list.map((c) => (
            <li key={c.id} class={selected?.id === c.id ? 'on' : ''}>
              <button
                class="gp-item"
                aria-pressed={selected?.id === c.id}
                onClick={() => {
                  ctx.selectClip(c.id);
                  api.seek(c.at + Math.min(1.2, c.dur / 2));
                }}
              >
                <span class="fine">{clockText(c.at)}</span> {c.text || 'Graphic'}
              </button>
              <button class="icon-btn" aria-label="Remove this graphic" title="Remove this graphic" onClick={() => remove(c)}>
                <Icon name="close" size={18} />
              </button>
            </li>
          ))}
        </ul>
      ) : (
        <p class="fine">No graphics yet.</p>
      )}

      {selected && !drawing && MOTION.includes(String(selected.gfx?.kind)) && (
        <MotionEditor ctx={ctx} clip={selected} set={(spec) => replaceSpec(ctx, selected, spec)} />
      )}
      {selected && !drawing && !MOTION.includes(String(selected.gfx?.kind)) && <DataEditor ctx={ctx} clip={selected} set={(spec) => replaceSpec(ctx, selected, spec)} />}
      {drawing && (
        <div class="gp-box">
          <h4>Drawing</h4>
          <p class="sub">{String(drawing.gfx?.text ?? '')}</p>
          <input class="field" aria-label="What to change" placeholder="What to change (optional): bigger, show the inside, slower" value={changeWords.value} onInput={(e) => (changeWords.value = e.currentTarget.value)} />
          <div class="row">
            {ctx.inApp && (
              <button class="btn sm ghost" onClick={() => void pickOne(ctx)}>
                {drawPicture.value ? 'Picture added' : 'Show a picture'}
              </button>
            )}
            <button
              class="btn sm"
              onClick={() =>
                void drawIt(host, runs, { words: String(drawing.gfx?.text ?? ''), picture: drawPicture.value, change: changeWords.value, redraw: drawing }, videoStyle, loadWriter, () => {
                  changeWords.value = '';
                  drawPicture.value = null;
                })
              }
            >
              Redraw
            </button>
          </div>
          <p class="fine">A new style redraws it at once, with no AI.</p>
        </div>
      )}

      <h4>Add at the playhead</h4>
      <div class="chips">
        {GRAPHIC_KINDS.filter((k) => k.id !== 'draw').map((k) => (
          <button key={k.id} class="chip gp-chip gp-add" data-kind={k.id} onClick={() => add(k.id)}>
            <Icon name="plus" size={16} />
            {k.name}
          </button>
        ))}
      </div>

      <h4>Draw anything</h4>
      <textarea class="field" rows={2} aria-label="What to draw" placeholder="How a cheetah's spine bends when it runs" value={drawWords.value} onInput={(e) => (drawWords.value = e.currentTarget.value)} />
      <div class="row">
        {ctx.inApp && (
          <button class="btn sm ghost" onClick={() => void pickOne(ctx)}>
            {drawPicture.value ? 'Picture added' : 'Or show a picture'}
          </button>
        )}
        {drawPicture.value && (
          <button class="btn sm ghost" onClick={() => (drawPicture.value = null)}>
            Clear
          </button>
        )}
        <button
          class="btn sm"
          disabled={!drawWords.value.trim() && !drawPicture.value}
          onClick={() =>
            void drawIt(host, runs, { words: drawWords.value, picture: drawPicture.value, change: '', redraw: null }, videoStyle, loadWriter, () => {
              drawWords.value = '';
              drawPicture.value = null;
            })
          }
        >
          Draw it
        </button>
      </div>

      <h4>A 3D shot from your words</h4>
      <textarea class="field" rows={2} aria-label="The 3D shot" placeholder="A gold coin spinning above three floating cards that say Rent, Food, Savings" value={shotWords.value} onInput={(e) => (shotWords.value = e.currentTarget.value)} />
      <div class="row">
        <button class="btn sm" disabled={!shotWords.value.trim()} onClick={() => void makeShot(host, runs, shotWords.value, null, askScene3d, () => (shotWords.value = ''))}>
          Make this 3D shot
        </button>
        {shot && (
          <button class="btn sm ghost" onClick={() => void makeShot(host, runs, shotWords.value.trim() || String(shot.gfx?.text ?? ''), shot, askScene3d, () => (shotWords.value = ''))}>
            Set up the selected 3D shot again
          </button>
        )}
      </div>
    </div>
  );
}

// "Your edit plan": the person confirms the kind of video, picks the graphics style and sees the
// director's plan before the edit is built. Every way out answers, so the make never waits.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { pushBack } from '../export';
import { drawInfographic, graphicContext } from '../graphics/infographics';
import { drawLookBackground } from '../graphics/backgrounds';
import { currentLook, frameShort, setCurrentLook } from '../graphics/current';
import { loadFontsFor } from '../graphics/fonts';
import { LOOK_CATALOGUE, resolveLook, type GraphicsStyle } from '../graphics/looks';
import type { EditPlan, PlanAnswer } from '../make/director';
import { PLAN_TEMPLATES, roleName, templateOf, toolName } from '../make/templates';
import { minSec, withoutCutAndCaptions } from './format';
import './plan.css';

export interface PlanSheetProps {
  plan: EditPlan;
  // the person's saved graphics style
  own: GraphicsStyle | null;
  // an upright video: smaller, taller previews
  up: boolean;
  onDone: (answer: PlanAnswer | null) => void;
}

const LOOK_IDS = LOOK_CATALOGUE.map((l) => l.id);

// A saved style that is more than one of the plain looks stands as "My style".
export function isOwnStyle(s: GraphicsStyle | null | undefined): boolean {
  if (!s) return false;
  return !!s.colors || !!s.bg || !!s.custom || !LOOK_IDS.includes(String(s.look ?? ''));
}

const SAMPLE = { kind: 'bars', title: 'Views a week', items: [{ label: 'Before', value: 3 }, { label: 'Now', value: 8 }, { label: 'Goal', value: 6 }] };

let fontsReady: Promise<void> | null = null;

// A sample graphic painted in the style; a swatch of its colours when the painter cannot draw.
function paintPreview(canvas: HTMLCanvasElement, style: GraphicsStyle, w: number, h: number): void {
  const ratio = Math.min(2, window.devicePixelRatio || 1);
  canvas.width = Math.round(w * ratio);
  canvas.height = Math.round(h * ratio);
  const g = canvas.getContext('2d');
  if (!g) return;
  const L = resolveLook(style, 7);
  const W = canvas.width;
  const H = canvas.height;
  const before = currentLook();
  const short = frameShort();
  try {
    setCurrentLook(L, Math.min(W, H));
    drawLookBackground(g, { x: 0, y: 0, w: W, h: H }, L, 1.5);
    const pad = Math.round(0.06 * Math.min(W, H));
    if (drawInfographic(g, SAMPLE, { x: pad, y: pad, w: W - 2 * pad, h: H - 2 * pad }, graphicContext(W, H, L, 2.6, 3))) return;
  } catch {
    // the swatch below
  } finally {
    setCurrentLook(before, short);
  }
  const grad = g.createLinearGradient(0, 0, W, H);
  grad.addColorStop(0, L.pal.bg1);
  grad.addColorStop(1, L.pal.bg2);
  g.fillStyle = grad;
  g.fillRect(0, 0, W, H);
  L.pal.series.slice(0, 3).forEach((c, i) => {
    g.fillStyle = c;
    g.fillRect(W * 0.15, H * (0.3 + 0.18 * i), W * (0.3 + 0.2 * ((i * 7) % 3)), H * 0.1);
  });
}

function LookPreview({ style, w, h }: { style: GraphicsStyle; w: number; h: number }) {
  const ref = useRef<HTMLCanvasElement>(null);
  const key = JSON.stringify(style);
  useEffect(() => {
    let live = true;
    const draw = () => live && ref.current && paintPreview(ref.current, style, w, h);
    draw();
    fontsReady ??= loadFontsFor({});
    void fontsReady.then(draw);
    return () => {
      live = false;
    };
  }, [key, w, h]);
  return <canvas ref={ref} class="look-preview" style={{ width: `${w}px`, height: `${h}px` }} aria-hidden="true" />;
}

type Choice = { own: true } | { own: false; look: string };

export function PlanSheet({ plan, own, up, onDone }: PlanSheetProps) {
  const [step, setStep] = useState(0);
  const [type, setType] = useState(templateOf(plan.type).id);
  const ownStyle = isOwnStyle(own);
  const [choice, setChoice] = useState<Choice>(() => (own ? (ownStyle ? { own: true } : { own: false, look: String(own.look) }) : { own: false, look: plan.look }));
  const [save, setSave] = useState(false);
  const done = useRef(false);
  const finish = (answer: PlanAnswer | null) => {
    if (done.current) return;
    done.current = true;
    onDone(answer);
  };
  const answer = (always: boolean): PlanAnswer => ({ type, gfxStyle: choice.own && own ? { ...own } : { look: choice.own ? plan.look : choice.look }, saveStyle: save, always });

  useLayoutEffect(() => pushBack(() => finish(null)), []);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        finish(null);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const [pw, ph] = up ? [144, 256] : [224, 126];
  const tpl = templateOf(type);
  const lookName = choice.own ? 'your style' : (LOOK_CATALOGUE.find((l) => l.id === choice.look)?.name ?? choice.look);
  const warnings = [
    plan.burned ? 'Your video already has captions in the picture, so I will not add a second set. You can turn captions on later in Captions.' : '',
    !plan.ai ? 'AI is off, so graphics, drawings and B-roll picks will be skipped. Add your OpenAI key in Profile, or sign in, to get them.' : '',
    plan.ai && !plan.speech && !plan.unheard ? 'No talking was found, so the edit follows the footage and the music.' : '',
  ].filter(Boolean);

  return (
    <div class="sheet-layer plan-layer" role="dialog" aria-modal="true" aria-label="Your edit plan">
      <div class={'sheet plan-sheet' + (up ? ' up' : ' wide')} data-step={step + 1}>
        <header class="plan-head">
          <h2>Your edit plan</h2>
          <div class="plan-steps" aria-label={`Step ${step + 1} of 3`}>
            {[0, 1, 2].map((i) => (
              <span key={i} class={i <= step ? 'on' : ''} />
            ))}
          </div>
        </header>

        {step === 0 && (
          <section class="plan-body">
            <h3>What kind of video is this?</h3>
            <p class="sub plan-why">{plan.why + (plan.sure < 0.6 ? ' Tap another if I got it wrong.' : '')}</p>
            <div class="plan-kinds" role="radiogroup" aria-label="Kind of video">
              {PLAN_TEMPLATES.map((t) => (
                <button key={t.id} role="radio" aria-checked={type === t.id} class={'plan-kind' + (type === t.id ? ' on' : '')} onClick={() => setType(t.id)}>
                  <span>{t.label}</span>
                  {t.id === plan.type && <small class="plan-mark">My guess</small>}
                </button>
              ))}
            </div>
          </section>
        )}

        {step === 1 && (
          <section class="plan-body">
            <h3>Pick a style for the graphics</h3>
            <p class="sub">Every animation, drawing and infographic in this video uses it. You can change it later in Graphics.</p>
            <div class="plan-looks" role="radiogroup" aria-label="Graphics style" style={{ gridTemplateColumns: `repeat(auto-fill, minmax(${Math.max(96, pw + 12)}px, 1fr))` }}>
              {ownStyle && own && (
                <button role="radio" aria-checked={choice.own} class={'plan-look' + (choice.own ? ' on' : '')} onClick={() => setChoice({ own: true })}>
                  <LookPreview style={own} w={pw} h={ph} />
                  <span>My style</span>
                </button>
              )}
              {LOOK_CATALOGUE.map((l) => {
                const on = !choice.own && choice.look === l.id;
                return (
                  <button key={l.id} role="radio" aria-checked={on} class={'plan-look' + (on ? ' on' : '')} onClick={() => setChoice({ own: false, look: l.id })}>
                    <LookPreview style={{ look: l.id }} w={pw} h={ph} />
                    <span>{l.name}</span>
                    {!own && l.id === plan.look && <small class="plan-mark">Suits this video</small>}
                  </button>
                );
              })}
            </div>
            <label class="plan-keep">
              <input type="checkbox" checked={save} onChange={(e) => setSave((e.currentTarget as HTMLInputElement).checked)} />
              <span>Keep this style for my next videos</span>
            </label>
          </section>
        )}

        {step === 2 && (
          <section class="plan-body">
            <h3>My plan for this video</h3>
            <p class="plan-summary">{`${tpl.label}, with graphics in ${lookName}.`}</p>
            {plan.beats?.length ? (
              <ol class="plan-beats">
                {plan.hook && (
                  <li class="plan-beat">
                    <strong>The opening.</strong> <span>{plan.hook}</span>
                  </li>
                )}
                {plan.beats.map((b, i) => {
                  const tools = withoutCutAndCaptions(b.tools).map(toolName).join(', ');
                  return (
                    <li key={i} class="plan-beat">
                      <div class="plan-beat-head">
                        <strong>{roleName(b.role)}</strong>
                        <span class="fine">{`${minSec(b.s)}-${minSec(b.e)}`}</span>
                      </div>
                      <p class="plan-said">{`“${b.said}”`}</p>
                      {tools && <p class="plan-tools">{tools + (b.show ? ': ' + b.show : '')}</p>}
                      {b.why && <p class="fine">{b.why}</p>}
                    </li>
                  );
                })}
              </ol>
            ) : (
              <ul class="plan-lines">
                {tpl.tools.map((line) => (
                  <li key={line}>{line}</li>
                ))}
              </ul>
            )}
            {plan.skip.length ? (
              <div class="plan-skip">
                <strong>Not using</strong>
                <ul>
                  {plan.skip.map((x) => (
                    <li key={x.tool}>{`${toolName(x.tool)}. ${x.why}`}</li>
                  ))}
                </ul>
              </div>
            ) : null}
            {warnings.map((w) => (
              <p key={w} class="plan-warn">
                {w}
              </p>
            ))}
          </section>
        )}

        <footer class="plan-foot">
          {step > 0 && (
            <button class="btn ghost plan-back" onClick={() => setStep(step - 1)}>
              Back
            </button>
          )}
          {step < 2 ? (
            <>
              <button class="btn ghost" onClick={() => finish(answer(false))}>
                Start editing now
              </button>
              <button class="btn brand" onClick={() => setStep(step + 1)}>
                Next
              </button>
            </>
          ) : (
            <div class="plan-finish">
              <button class="btn brand plan-go" onClick={() => finish(answer(false))}>
                <span>Start editing</span>
                <small>With this plan. You see the plan again next time.</small>
              </button>
              <button class="btn ghost plan-go" onClick={() => finish(answer(true))}>
                <span>Let the AI choose from now on</span>
                <small>The AI picks the kind and style itself. You can turn the plan back on in Profile.</small>
              </button>
            </div>
          )}
        </footer>
      </div>
    </div>
  );
}

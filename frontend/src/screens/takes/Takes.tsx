// Several takes of the same lines, maybe in several places: each clip is listened to, the
// best take of each line is kept in script order, and the montage job joins them plainly.
import { useEffect, useRef, useState } from 'preact/hooks';
import { baseName, mediaUrl, pickFiles, speechProvider, type SettingsRecord } from '../../bridge';
import { FORMATS, type FormatId } from '../../edit/formats';
import { timeLeftText } from '../../gallery';
import { startMontage, stopMontage, takeReadyMontage } from '../../gallery/montagerender';
import { Icon } from '../../theme/icons';
import { haptic } from '../../theme/motion';
import { useMontage, type ReadyMontage } from '../finder/Finder';
import { formatForSize } from '../source';
import { otherTake, placeOf, rowItems, takeRows, wholeClipItems, type Row, type Take } from './lines';
import { dropCaches, listenTake, openTake, type ListenRun } from './listen';
import './takes.css';

const mmss = (seconds: number) => {
  const t = Math.round(Math.max(0, seconds));
  return `${Math.floor(t / 60)}:${String(t % 60).padStart(2, '0')}`;
};
const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e));
const NO_SPEECH = 'To find the best takes I need to listen. Add a speech key in Profile → Advanced.';

interface Listening {
  k: number;
  n: number;
  p: number;
  left: number;
}

export function TakesScreen({ settings, onBack, onReady }: { settings: SettingsRecord; onBack: () => void; onReady: (m: ReadyMontage) => void }) {
  const [takes, setTakes] = useState<Take[]>([]);
  const [rows, setRows] = useState<Row[]>([]);
  const [shape, setShape] = useState<FormatId>('youtube');
  const [cut, setCut] = useState(false);
  const [opening, setOpening] = useState<{ k: number; n: number } | null>(null);
  const [listening, setListening] = useState<Listening | null>(null);
  const [failed, setFailed] = useState<string[]>([]);
  const [error, setError] = useState('');
  const [silent, setSilent] = useState(false);
  const [playing, setPlaying] = useState<number | null>(null);
  const job = useMontage();
  const run = useRef<ListenRun & { stop: boolean }>({ left: false, stop: false, caches: new Set() });
  const player = useRef<HTMLVideoElement>(null);
  const until = useRef(0);
  const rowEls = useRef(new Map<number, HTMLElement>());

  useEffect(() => {
    const r = run.current;
    return () => {
      r.left = true;
      void dropCaches(r);
    };
  }, []);
  useEffect(() => {
    if (job.ready) {
      const ready = takeReadyMontage();
      if (ready) onReady(ready);
    }
  }, [job.ready]);

  const speech = !!speechProvider(settings);
  const busy = !!(opening || listening || job.montage);
  const totalLength = takes.reduce((a, t) => a + t.dur, 0);
  const places = new Set(takes.map(placeOf)).size;
  const unheard = takes.some((t) => !t.lines);

  const stopPlaying = () => {
    player.current?.pause();
    setPlaying(null);
  };

  const addClips = async () => {
    let paths: string[];
    try {
      paths = await pickFiles('video', true);
    } catch (e) {
      setError(messageOf(e));
      return;
    }
    if (!paths.length) return;
    haptic();
    setError('');
    const added: Take[] = [];
    const errors: string[] = [];
    for (const [k, path] of paths.entries()) {
      setOpening({ k: k + 1, n: paths.length });
      try {
        added.push(await openTake(path, baseName(path)));
      } catch (e) {
        errors.push(messageOf(e));
      }
    }
    setOpening(null);
    setFailed(errors);
    const next = [...takes, ...added];
    setTakes(next);
    setRows([]);
    setSilent(false);
    if (next.length) setShape(formatForSize(next[0].w, next[0].h));
  };

  const remove = (i: number) => {
    haptic();
    stopPlaying();
    setTakes(takes.filter((_, k) => k !== i));
    setRows([]);
  };

  const listen = async () => {
    haptic();
    const r = run.current;
    r.stop = false;
    setError('');
    setSilent(false);
    if (!speech) {
      setError(NO_SPEECH);
      return;
    }
    const todo = takes.map((_, i) => i).filter((i) => !takes[i].lines);
    const seconds = Math.max(0.001, todo.reduce((a, i) => a + takes[i].dur, 0));
    const started = Date.now();
    let done = 0;
    let list = takes;
    let failure = '';
    for (const [k, i] of todo.entries()) {
      if (r.stop) break;
      const t = list[i];
      const show = (f: number) => {
        const p = Math.min(1, (done + f * t.dur) / seconds);
        const elapsed = (Date.now() - started) / 1000;
        setListening({ k: k + 1, n: todo.length, p, left: p > 0.05 ? (elapsed / p) * (1 - p) : seconds / 4 });
      };
      show(0);
      try {
        const lines = await listenTake(t, settings, show, r);
        if (r.left) return;
        list = list.map((x, j) => (j === i ? { ...x, lines } : x));
        setTakes(list);
        done += t.dur;
      } catch (e) {
        if (r.left) return;
        const m = messageOf(e);
        failure = m === 'NO_AI' ? NO_SPEECH : 'Could not listen to the clips: ' + m;
        break;
      }
    }
    setListening(null);
    if (failure) return setError(failure);
    if (list.some((t) => !t.lines)) return;
    if (list.every((t) => !t.lines!.length)) return setSilent(true);
    setRows(takeRows(list, cut));
  };

  const switchCut = (on: boolean) => {
    haptic();
    setCut(on);
    const out = new Set(rows.filter((r) => r.out).map((r) => r.group));
    setRows(takeRows(takes, on).map((r) => ({ ...r, out: out.has(r.group) })));
  };

  const setRow = (next: Row) => setRows(rows.map((r) => (r.group === next.group ? next : r)));

  const play = (row: Row) => {
    const v = player.current;
    if (!v) return;
    if (playing === row.group) return stopPlaying();
    const take = takes[row.pick.take];
    const line = take.lines![row.pick.line];
    const url = mediaUrl(take.path);
    if (v.dataset.path !== take.path) {
      v.dataset.path = take.path;
      v.src = url;
    }
    until.current = line.e + 0.2;
    v.currentTime = Math.max(0, line.s - 0.15);
    void v.play().catch(() => setPlaying(null));
    setPlaying(row.group);
    rowEls.current.get(row.group)?.scrollIntoView?.({ block: 'nearest', behavior: 'smooth' });
  };

  const make = (inOrder: boolean) => {
    const shots = inOrder ? wholeClipItems(takes) : rowItems(rows, takes);
    if (!shots.length) return setError('Keep at least one line.');
    haptic();
    stopPlaying();
    setError('');
    const note = inOrder ? 'Made from several clips joined in order.' : 'Made from my best takes, in script order. Keep every line as it is.';
    void startMontage(shots, shape, 'My takes', { style: 'talking', format: shape, name: 'My takes', title: '', note }, true);
  };

  const items = rows.length ? rowItems(rows, takes) : [];
  const twice = rows.filter((r) => r.options.length > 1).length;
  const pct = job.montage ? Math.round(job.montage.pct * 100) : 0;

  return (
    <div class="screen tk-screen" data-screen="takes">
      <header class="topbar">
        <button class="icon-btn back" aria-label="Back" onClick={onBack}><Icon name="back" /></button>
        <h1>Several takes</h1>
      </header>
      <main class="page tk-page">
        {!takes.length && !opening && (
          <div class="tk-hello">
            <h2>Filmed it more than once?</h2>
            <p class="fine">Pick all your clips, from one place or many. I'll listen, find the lines you said more than once and keep the best take of each.</p>
            <button class="btn brand" onClick={() => void addClips()}>Pick my clips</button>
          </div>
        )}
        {opening && (
          <div class="tk-panel">
            <p>Opening your clips…</p>
            <div class="gf-bar"><span style={{ width: `${Math.max(3, (100 * (opening.k - 1)) / opening.n)}%` }} /></div>
          </div>
        )}
        {failed.map((f, i) => <p key={i} class="note error">{f}</p>)}
        {takes.length > 0 && (
          <section class="tk-clips">
            <h2>Your clips · {mmss(totalLength)}</h2>
            <ol>
              {takes.map((t, i) => (
                <li key={t.path + i} class="tk-clip">
                  <span class="tk-num">{i + 1}</span>
                  <span class="tk-name">{t.name}</span>
                  <span class="fine">{mmss(t.dur)}{t.place ? ' · ' + t.place : ''}{t.lines ? ` · ${t.lines.length} lines` : ''}</span>
                  {!busy && (
                    <button class="icon-btn sm" aria-label={'Remove ' + t.name} onClick={() => remove(i)}><Icon name="close" size={16} /></button>
                  )}
                </li>
              ))}
            </ol>
            {!busy && <button class="btn sm ghost" onClick={() => void addClips()}>Add more clips</button>}
          </section>
        )}
        {unheard && !busy && (
          speech ? (
            <div class="tk-next">
              <p class="fine">I listen to each clip. {totalLength > 120 ? `This takes ${timeLeftText(totalLength / 4)}.` : 'This takes a moment.'}</p>
              <button class="btn brand" onClick={() => void listen()}>Find the best takes</button>
            </div>
          ) : (
            <div class="tk-next">
              <p class="fine">To find the best takes I need to listen to your clips. Add a speech key in Profile → Advanced. Or join them as they are:</p>
              <button class="btn brand" onClick={() => make(true)}>Join them in order</button>
            </div>
          )
        )}
        {listening && (
          <div class="tk-panel">
            <p>Listening to clip {listening.k} of {listening.n}…</p>
            <div class="gf-bar"><span style={{ width: `${Math.max(3, 100 * listening.p)}%` }} /></div>
            {listening.left > 50 && <p class="fine">This takes {timeLeftText(listening.left)}. Please keep the app open.</p>}
            <button class="btn sm" onClick={() => (run.current.stop = true)}>Stop</button>
          </div>
        )}
        {silent && !busy && (
          <div class="tk-next">
            <p class="fine">I could not hear anyone talking in these clips. You can still join them in order.</p>
            <button class="btn brand" onClick={() => make(true)}>Join them in order</button>
          </div>
        )}
        {error && <p class="note error">{error}</p>}
        {rows.length > 0 && (
          <section class="tk-result">
            <h2>{rows.length} lines</h2>
            <p class="fine">
              {twice ? `${twice} ${twice === 1 ? 'was' : 'were'} said more than once: I kept the best take of each.` : 'No line was said twice. You can still leave lines out.'}
              {' '}Your video will be {mmss(items.reduce((a, s) => a + s.dur, 0))} long.
            </p>
            {places > 1 && (
              <label class="gf-switch">
                <input type="checkbox" checked={cut} disabled={busy} onChange={(e) => switchCut(e.currentTarget.checked)} />
                <span>Cut between places</span>
                <span class="fine">Each line can come from a different place</span>
              </label>
            )}
            <video ref={player} class={'tk-player' + (playing !== null ? ' on' : '')} playsInline
              onTimeUpdate={(e) => { if (e.currentTarget.currentTime >= until.current) stopPlaying(); }}
              onEnded={() => setPlaying(null)} />
            <ol class="tk-rows">
              {rows.map((r) => {
                const take = takes[r.pick.take];
                const k = r.options.findIndex((m) => m.take === r.pick.take && m.line === r.pick.line) + 1;
                return (
                  <li key={r.group} class={'tk-row' + (r.out ? ' out' : '')} ref={(el) => { if (el) rowEls.current.set(r.group, el); else rowEls.current.delete(r.group); }}>
                    <button class="icon-btn sm" aria-label={playing === r.group ? 'Stop' : 'Hear this line'} onClick={() => play(r)}>
                      <Icon name={playing === r.group ? 'pause' : 'play'} size={16} />
                    </button>
                    <span class="tk-text">{r.text}</span>
                    <span class="fine">{r.options.length > 1 ? `Take ${k} of ${r.options.length}` : 'One take'}{take.place ? ' · ' + take.place : ''}</span>
                    <span class="tk-acts">
                      {r.options.length > 1 && !r.out && (
                        <button class="btn sm ghost" disabled={busy} onClick={() => { haptic(); stopPlaying(); setRow(otherTake(r, takes)); }}>Other take</button>
                      )}
                      <button class="btn sm ghost" disabled={busy} onClick={() => { haptic(); setRow({ ...r, out: !r.out }); }}>{r.out ? 'Put back' : 'Leave out'}</button>
                    </span>
                  </li>
                );
              })}
            </ol>
          </section>
        )}
        {takes.length > 0 && (
          <>
            <h2>Shape</h2>
            <div class="seg formats">
              {FORMATS.map((f) => (
                <button key={f.id} class={f.id === shape ? 'format on' : 'format'} data-format={f.id} disabled={!!job.montage} onClick={() => setShape(f.id)}>
                  <span class={'ratio r-' + f.id} />
                  {f.short} <small>{f.sub}</small>
                </button>
              ))}
            </div>
          </>
        )}
        {job.montage && (
          <div class="tk-panel">
            <p>Joining your best takes… {pct}%</p>
            <div class="gf-bar"><span style={{ width: `${Math.max(3, pct)}%` }} /></div>
            <p class="fine">You can leave this screen. I'll tell you when it's ready.</p>
            <button class="btn sm" onClick={stopMontage}>Stop</button>
          </div>
        )}
        {job.error && <p class="note error">{job.error}</p>}
      </main>
      {rows.length > 0 && (
        <footer class="askbar">
          <button class="btn brand tk-make" disabled={busy || !rows.some((r) => !r.out)} onClick={() => make(false)}>
            <Icon name="sparkle" /> Make my video
          </button>
        </footer>
      )}
    </div>
  );
}

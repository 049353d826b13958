// The gallery finder: a conversation that ends in a montage opened on the create screen.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { FORMATS } from '../../edit/formats';
import { loadThumb, reading, readingRuns, resumeReading, stopReading, subscribeIndex, thumbUrl, timeLeftText, type GalleryItem } from '../../gallery';
import { pickBestShots, planMontage } from '../../gallery/montage';
import { montageJob, startMontage, stopMontage, subscribeMontage, takeReadyMontage, type MontageFile } from '../../gallery/montagerender';
import type { MontageMeta } from '../../gallery/montage';
import { RANGE_PRESETS, topCameras, topPlaces, type RangePreset } from '../../gallery/search';
import { findMoments, type Moment } from '../../gallery/moments';
import { wallNow } from '../../gallery';
import { Icon } from '../../theme/icons';
import {
  answer, ask, askPicked, bestOnly, forgetGallery, picked, readAgain, resetTalk, busy, format, index, msgs, readingEnded, refreshIndex, roleQuestion, displayRole, say, scope, skipRoles, startScope, title, unticked, visible, type Msg,
} from './talk';
import './finder.css';

export type ReadyMontage = MontageMeta & { src: MontageFile };

// Re-renders on every montage change.
export function useMontage() {
  const [, bump] = useState(0);
  useEffect(() => subscribeMontage(() => bump((n) => n + 1)), []);
  return montageJob;
}

const clock = (s: number) => `${Math.floor(s / 60)}:${String(Math.floor(s % 60)).padStart(2, '0')}`;

function ReadingPanel() {
  const r = reading.value.index;
  if (!r) return null;
  const p = r.prog;
  const line = p.phase === 'list' ? 'Looking through your Gallery…' : p.phase === 'people' ? 'Finding the people…' : `Reading ${p.done} of ${p.total}`;
  const pct = Math.max(3, p.total ? (100 * p.done) / p.total : 0);
  return (
    <div class="gf-panel gf-reading">
      <p>{line}</p>
      <div class="gf-bar"><span style={{ width: `${pct}%` }} /></div>
      <p class="fine">
        {r.left > 50 ? `This takes ${timeLeftText(r.left)}. You can leave this screen or use other apps. I'll tell you when it's done.` : 'You can leave this screen. Only new photos are read next time.'}
      </p>
      <button class="btn sm" disabled={r.stopping} onClick={stopReading}>{r.stopping ? 'Stopping…' : 'Stop'}</button>
    </div>
  );
}

function MontagePanel() {
  const job = useMontage();
  const m = job.montage;
  if (!m) return null;
  const pct = Math.round(m.pct * 100);
  return (
    <div class="gf-panel gf-montage">
      <p>Putting your {m.n} photos and videos together… {pct}%</p>
      <div class="gf-bar"><span style={{ width: `${Math.max(3, pct)}%` }} /></div>
      <p class="fine">You can leave this screen. I'll tell you when it's ready.</p>
      <button class="btn sm" onClick={stopMontage}>Stop</button>
    </div>
  );
}

function ScopeCard() {
  const [from, setFrom] = useState('');
  const [to, setTo] = useState('');
  const has = (index.value?.items.length ?? 0) > 0 || readingRuns();
  if (has) return <p class="gf-said">Thank you. Looking through them now.</p>;
  const day = (v: string) => (v ? Date.parse(v + 'T00:00:00Z') : undefined);
  const chosen = scope.value.id;
  return (
    <div class="gf-card gf-access">
      <p>First I need to look through your photos folder. I read the date, the place, the camera, what is in each picture and who is in it.</p>
      <p class="fine">Everything stays on this computer. Nothing is uploaded.</p>
      <p><strong>How much should I look through?</strong> A shorter stretch is quicker. You can add more later.</p>
      <div class="chips">
        {RANGE_PRESETS.map((p) => (
          <button key={p.id} class={'chip' + (chosen === p.id ? ' on' : '')} data-scope={p.id} onClick={() => (scope.value = { id: p.id as RangePreset })}>{p.label}</button>
        ))}
      </div>
      {chosen === 'dates' && (
        <div class="gf-dates">
          <label>From <input type="date" value={from} max={to || undefined} onInput={(e) => setFrom(e.currentTarget.value)} /></label>
          <label>To <input type="date" value={to} min={from || undefined} onInput={(e) => setTo(e.currentTarget.value)} /></label>
        </div>
      )}
      <p class="fine">Or just type it below, like “last 3 months” or “everything”.</p>
      <button class="btn brand" disabled={chosen === 'dates' && !from && !to} onClick={() => void startScope(chosen, { from: day(from), to: day(to) })}>
        {index.value?.source ? 'Start' : 'Choose my photos folder'}
      </button>
    </div>
  );
}

function WhoCard({ m }: { m: Extract<Msg, { kind: 'who' }> }) {
  const [done, setDone] = useState(false);
  const subjects = m.roles.map((r) => (r === 'me' ? 'you' : displayRole(r).replace(/^My /, 'your ')));
  const list = subjects.length > 1 ? subjects.slice(0, -1).join(', ') + ' and ' + subjects[subjects.length - 1] : subjects[0];
  const verb = subjects.length === 1 && subjects[0] !== 'you' ? 'looks' : 'look';
  return (
    <div class="gf-card gf-who">
      <p>Before I look, I need to know what {list} {verb} like.</p>
      {m.roles.map((r) => (
        <p key={r} class="fine">
          {roleQuestion(r)} Pick a few clear photos of {r === 'me' ? 'your' : 'their'} face, from different years if you can. Photos with other people in them are fine.
          {done && ' Skipped'}
        </p>
      ))}
      {!done && <button class="btn sm" onClick={() => { setDone(true); skipRoles(m.roles); }}>Look without them</button>}
    </div>
  );
}

// Thumbnails live where the page cannot point at them: each is read through the core once.
function Thumb({ item }: { item: GalleryItem }) {
  const [url, setUrl] = useState(() => thumbUrl(item));
  useEffect(() => {
    let live = true;
    if (!url && item.thumb) void loadThumb(item).then((u) => live && setUrl(u));
    return () => { live = false; };
  }, [item.thumb]);
  return url ? <img src={url} alt="" loading="lazy" /> : <span class="gf-noimg">{item.name}</span>;
}

function Cell({ item }: { item: GalleryItem }) {
  const off = unticked.value.has(item.id);
  const toggle = () => {
    const next = new Set(unticked.value);
    if (off) next.delete(item.id);
    else next.add(item.id);
    unticked.value = next;
  };
  return (
    <button class={'gf-cell' + (off ? ' off' : '')} aria-pressed={!off} onClick={toggle}>
      <Thumb item={item} />
      {item.kind === 'video' && item.dur ? <span class="gf-dur">{clock(item.dur)}</span> : null}
      <span class="gf-tick">{off ? '' : '✓'}</span>
    </button>
  );
}

function Found({ m, latest }: { m: Extract<Msg, { kind: 'found' }>; latest: boolean }) {
  const job = useMontage();
  const n = m.items.length;
  const people = (m.q.who?.length ?? 0) + (m.q.ids?.length ?? 0);
  if (!latest) {
    return (
      <div class="gf-card gf-found old">
        <p>{n ? `I found ${n}` : 'I could not find anything for that'}{m.said ? ` · ${m.said}` : ''}</p>
        <div class="gf-strip">{m.items.slice(0, 4).map((i) => <Thumb key={i.id} item={i} />)}</div>
        <button class="btn sm ghost" onClick={() => {
          // its people are picked again; a typed question is asked again
          if (m.q.ids?.length && !m.asked) { picked.value = [...m.q.ids]; askPicked(); } else void ask(m.asked);
        }}>Show again</button>
      </div>
    );
  }
  const chosen = m.items.filter((i) => !unticked.value.has(i.id));
  const best = bestOnly.value ? pickBestShots(chosen, format.value === 'youtube' ? 60 : 24) : null;
  const count = best ? best.keep.length : chosen.length;
  const rest = n - visible.value;
  const make = () => {
    const { shots, meta } = planMontage({ asked: m.asked, q: m.q, items: m.items, unticked: unticked.value }, format.value, bestOnly.value, title.value, displayRole);
    void startMontage(shots, format.value, meta.name, meta);
  };
  return (
    <div class="gf-card gf-found">
      <p>{n ? `I found ${n}` : 'I could not find anything for that'}{m.said ? ` · ${m.said}` : ''}</p>
      {n > 60 && m.q.from === undefined && m.q.to === undefined && (
        <div class="gf-narrow">
          <p class="fine">That is a lot for one video. Narrow it down?</p>
          <div class="chips">
            <button class="chip" onClick={() => void ask('only the last 3 months')}>Last 3 months</button>
            <button class="chip" onClick={() => void ask('only last year')}>Last year</button>
            <button class="chip" onClick={() => void ask('only this year')}>This year</button>
          </div>
        </div>
      )}
      {m.unused.length > 0 && <p class="fine">I did not understand: {m.unused.join(', ')}</p>}
      {!n && !m.missing.length && (
        <p class="fine">{people > 1 ? 'No photo has all of them in it. Try fewer people, or each one on their own.' : 'Try a month, a year, a place or a person, like “Christmas 2024” or “beach in Goa”.'}</p>
      )}
      {m.missing.map((r) => (
        <p key={r} class="fine">{roleQuestion(r)} Pick a few clear photos of {r === 'me' ? 'your' : 'their'} face, from different years if you can, and I'll find {r === 'me' ? 'you' : 'them'} everywhere.</p>
      ))}
      {n > 0 && (
        <>
          <div class="gf-tools">
            <span class="fine">Untick any you don't want</span>
            {unticked.value.size ? (
              <button class="btn sm ghost" onClick={() => (unticked.value = new Set())}>Select all</button>
            ) : (
              <button class="btn sm ghost" onClick={() => (unticked.value = new Set(m.items.map((i) => i.id)))}>Select none</button>
            )}
          </div>
          <div class="gf-grid">{m.items.slice(0, visible.value).map((i) => <Cell key={i.id} item={i} />)}</div>
          {rest > 0 && <button class="btn sm gf-more" onClick={() => (visible.value += 120)}>Show {Math.min(120, rest)} more</button>}
          <div class="seg gf-formats">
            {FORMATS.map((f) => (
              <button key={f.id} class={f.id === format.value ? 'format on' : 'format'} onClick={() => (format.value = f.id as typeof format.value)}>{f.short}</button>
            ))}
          </div>
          <label class="gf-switch">
            <input type="checkbox" checked={bestOnly.value} onChange={(e) => (bestOnly.value = e.currentTarget.checked)} />
            <span>Best moments only</span>
            <span class="fine">Leaves out blurry shots, closed eyes and repeats</span>
          </label>
          {best && best.dropped.length > 0 && <p class="fine">{best.keep.length} best kept · {best.dropped.length} left out</p>}
          {m.q.occasion && <input class="field" placeholder="Title on the video" value={title.value} onInput={(e) => (title.value = e.currentTarget.value)} />}
          {!job.montage && !readingRuns() && chosen.length > 0 && (
            <button class="btn brand gf-make" disabled={count === 0} onClick={make}>
              <Icon name="sparkle" /> Make a video of {count}
            </button>
          )}
        </>
      )}
    </div>
  );
}

const IDEAS_EMPTY: [string, string, string][] = [
  ['My baby', 'from June to December', 'my baby from June to December'],
  ['Our Italy trip', 'on my iPhone', 'Italy trip on my iPhone'],
  ['A birthday video', 'for my mom', 'birthday video of my mom'],
  ['Last month', 'best moments only', 'best moments last month'],
];

// The first four ideas: from the user's own gallery when it has items.
function ideas(): [string, string, string][] {
  const idx = index.value;
  if (!idx?.items.length) return IDEAS_EMPTY;
  const place = topPlaces(idx.items)[0];
  const camera = topCameras(idx.items)[0]?.name.replace(/^Apple /, '');
  const person = idx.people.find((p) => p.name.trim())?.name.trim();
  const out: [string, string, string][] = [['This year', 'best moments only', 'best moments this year']];
  if (place) {
    const name = place.name.split(',')[0];
    out.push([`Our trip to ${name}`, `${place.n} photos and videos`, `trip to ${name}`]);
  }
  out.push(['A birthday video', `for ${person ?? 'my mom'}`, `birthday video of ${person ?? 'my mom'}`]);
  out.push(camera ? [`On my ${camera}`, 'last month', `last month on my ${camera}`] : ['Last month', 'everything', 'last month']);
  return out.slice(0, 4);
}

function Moments() {
  const idx = index.value;
  // worked out once per index: it looks at every item
  const list = useMemo(() => (idx && idx.items.length >= 12 ? findMoments(idx.items, wallNow()) : []), [idx]);
  if (!idx || !list.length) return null;
  const choose = (m: Moment) => {
    say({ me: true, text: m.title });
    const where = m.kind === 'trip' && m.place ? (idx.items.some((i) => i.region === m.place && !i.city) ? { regions: [m.place] } : { cities: [m.place] }) : {};
    setTimeout(() => answer(m.title, { words: [], from: m.from, to: m.to, ...where }), 200);
  };
  return (
    <>
      <h3>Moments I found</h3>
      <div class="gf-ideas gf-moments">
        {list.map((m) => (
          <button key={m.id} class="gf-idea" onClick={() => choose(m)}>
            <Thumb item={m.cover} />
            <strong>{m.title}</strong>
            <span class="fine">{m.sub}</span>
          </button>
        ))}
      </div>
    </>
  );
}

function PeopleRow() {
  const idx = index.value;
  const people = (idx?.people ?? []).filter((p) => p.faces >= 2 || p.name.trim()).slice(0, 40);
  if (!people.length) return null;
  const on = picked.value;
  const toggle = (id: string) => (picked.value = on.includes(id) ? on.filter((x) => x !== id) : [...on, id]);
  const chosen = people.filter((p) => on.includes(p.id));
  const named = chosen.every((p) => p.name.trim());
  const label = chosen.length === 1 ? 'Find photos of them'
    : named ? `Find ${chosen.map((p) => p.name.trim()).join(' and ')} together` : `Find these ${chosen.length} together`;
  const coverOf = (id: string) => idx!.items.find((i) => i.id === idx!.people.find((p) => p.id === id)?.cover?.item);
  return (
    <>
      <h3>Or pick people, one or more</h3>
      <div class="gf-people">
        {people.map((p) => {
          const cover = coverOf(p.id);
          return (
            <button key={p.id} class={'gf-person' + (on.includes(p.id) ? ' on' : '')} aria-pressed={on.includes(p.id)} onClick={() => toggle(p.id)}>
              <span class="gf-face">{cover ? <Thumb item={cover} /> : null}</span>
              <span class="fine">{p.name.trim() || 'Who?'}</span>
            </button>
          );
        })}
      </div>
      {chosen.length > 0 && <button class="btn brand" onClick={askPicked}>{label}</button>}
    </>
  );
}

function GallerySheet({ onClose }: { onClose: () => void }) {
  const [asking, setAsking] = useState(false);
  const idx = index.value;
  if (!idx) return null;
  const run = (fn: () => unknown) => () => { onClose(); void fn(); };
  return (
    <div class="sheet-layer" role="dialog" aria-label="Your Gallery" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div class="sheet gf-sheet">
        <h2>Your Gallery</h2>
        <p class="sub">{idx.items.length} photos and videos{idx.source ? ` in ${idx.source.label}` : ''}</p>
        {asking ? (
          <>
            <p>Forget everything Snipora learned about your photos? Your photos are not touched.</p>
            <div class="row">
              <button class="btn danger" onClick={run(forgetGallery)}>Forget my Gallery</button>
              <button class="btn ghost" onClick={() => setAsking(false)}>Cancel</button>
            </div>
          </>
        ) : (
          <div class="gf-sheet-actions">
            <button class="btn" onClick={run(() => readAgain(false))}>Look for new photos</button>
            <button class="btn" onClick={run(() => readAgain(true))}>Use another folder</button>
            <button class="btn" onClick={run(resetTalk)}>Start a new search</button>
            <button class="btn ghost" onClick={() => setAsking(true)}>Forget my Gallery</button>
            <p class="fine">Places from GeoNames (CC BY 4.0).</p>
            <button class="btn ghost" onClick={onClose}>Close</button>
          </div>
        )}
      </div>
    </div>
  );
}

export function FinderScreen({ onBack, onReady }: { onBack: () => void; onReady: (m: ReadyMontage) => void }) {
  const [text, setText] = useState('');
  const [sheet, setSheet] = useState(false);
  const job = useMontage();
  useEffect(() => {
    void refreshIndex();
    void resumeReading();
    const stop = subscribeIndex((i) => (index.value = i));
    return stop;
  }, []);
  // a reading that ends while the screen is open answers what waits for it
  const running = !!reading.value.index;
  const [wasRunning, setWasRunning] = useState(running);
  useEffect(() => {
    if (wasRunning && !running) void readingEnded();
    setWasRunning(running);
  }, [running]);
  useEffect(() => {
    if (job.ready) {
      const ready = takeReadyMontage();
      if (ready) onReady(ready);
    }
  }, [job.ready]);

  const list = msgs.value;
  const end = useRef<HTMLDivElement>(null);
  useEffect(() => end.current?.scrollIntoView?.({ block: 'end', behavior: 'smooth' }), [list.length]);
  const lastFound = [...list].reverse().find((m) => !m.me && m.kind === 'found');
  const items = (index.value?.items.length ?? 0) > 0;
  const send = () => {
    if (busy.value) return;
    void ask(text);
    setText('');
  };
  return (
    <div class="screen gf-screen" data-screen="find">
      <header class="topbar">
        <button class="icon-btn back" aria-label="Back" onClick={onBack}><Icon name="back" /></button>
        <h1>Find in my Gallery</h1>
        {items && <button class="icon-btn more" aria-label="More" onClick={() => setSheet(true)}><Icon name="more" /></button>}
      </header>
      {sheet && <GallerySheet onClose={() => setSheet(false)} />}
      <main class="page gf-talk">
        {list.length === 0 && !running && (
          <div class="gf-hello">
            <h2>What should your video show?</h2>
            <p class="fine">Tell me in your own words. I'll find the photos and videos and put them together.</p>
            <div class="gf-ideas">
              {ideas().map(([t, sub, asked]) => (
                <button key={t} class="gf-idea" onClick={() => void ask(asked)}><strong>{t}</strong><span class="fine">{sub}</span></button>
              ))}
            </div>
            <Moments />
            <PeopleRow />
            <p class="fine">Your photos never leave this computer.</p>
          </div>
        )}
        {list.map((m) =>
          m.me ? <p key={m.id} class="gf-me">{m.text}</p>
          : m.kind === 'text' ? <p key={m.id} class="gf-said">{m.text}</p>
          : m.kind === 'access' ? <ScopeCard key={m.id} />
          : m.kind === 'who' ? <WhoCard key={m.id} m={m} />
          : <Found key={m.id} m={m} latest={m === lastFound} />,
        )}
        {reading.value.error && <p class="note error">{reading.value.error}</p>}
        {job.error && <p class="note error">{job.error}</p>}
        <ReadingPanel />
        <MontagePanel />
        <div ref={end} />
      </main>
      <footer class="askbar">
        {busy.value && <p class="fine">Working out what you mean…</p>}
        <div class="askrow">
          <input class="field" placeholder={items ? 'What should it show?' : 'Like “my baby in June”'} value={text} onInput={(e) => setText(e.currentTarget.value)} onKeyDown={(e) => e.key === 'Enter' && send()} />
          <button class="btn brand" disabled={busy.value} onClick={send}>Find</button>
        </div>
      </footer>
    </div>
  );
}

let seenReading = 0;

// Shown on the other screens while the finder works in the background.
export function FinderToast({ onOpen, onFind }: { onOpen: (m: ReadyMontage) => void; onFind: () => void }) {
  const job = useMontage();
  useEffect(() => void resumeReading(), []);
  if (job.ready) {
    return (
      <div class="gf-toast" role="status">
        <span>Your video is ready</span>
        <button class="btn sm brand" onClick={() => { const r = takeReadyMontage(); if (r) onOpen(r); }}>Open</button>
      </div>
    );
  }
  const done = reading.value.indexed;
  if (done && !done.stopped && !reading.value.index && done.at !== seenReading) {
    return (
      <div class="gf-toast" role="status">
        <span>Your Gallery is ready: {done.n} photos and videos</span>
        <button class="btn sm" onClick={() => { seenReading = done.at; onFind(); }}>Find</button>
      </div>
    );
  }
  if (job.montage) return <div class="gf-toast" role="status"><span class="spinner" /> Making your video… {Math.round(job.montage.pct * 100)}%</div>;
  return null;
}


// The gallery finder: a conversation that ends in a montage opened on the create screen.
import { signal } from '@preact/signals';
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { FORMATS } from '../../edit/formats';
import {
  babyPairs, loadAnalyser, loadThumb, mergeInto, packWanted, readerKind, reading, readingRuns, resumeReading, savePerson, setPackWanted, stopReading,
  subscribeIndex, thumbUrl, timeLeftText, type GalleryFace, type GalleryItem, type GalleryPerson,
} from '../../gallery';
import { mediaUrl } from '../../bridge/files';
import { pickBestShots, planMontage } from '../../gallery/montage';
import { montageJob, startMontage, stopMontage, subscribeMontage, takeReadyMontage, type MontageFile } from '../../gallery/montagerender';
import type { MontageMeta } from '../../gallery/montage';
import { RANGE_PRESETS, topCameras, topPlaces, type RangePreset } from '../../gallery/search';
import { findMoments, type Moment } from '../../gallery/moments';
import { wallNow } from '../../gallery';
import { Icon } from '../../theme/icons';
import { ChatBar } from '../../chat/ChatBar';
import { settings } from '../state';
import {
  answer, ask, askPicked, bestOnly, forgetGallery, picked, readAgain, resetTalk, busy, format, index, known, msgs, readingEnded, refreshIndex, roleQuestion, displayRole, say, scope, skipped, skipRoles, startScope, title, unticked, visible, type Msg,
} from './talk';
import { finderError, isThis, teach, teachStatus, whichFace, type Hit } from './teach';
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
  const line = p.phase === 'get' ? `Getting the people finder… ${p.done} of ${p.total} MB`
    : p.phase === 'list' ? 'Looking through your Gallery…' : p.phase === 'people' ? 'Finding the people…' : `Reading ${p.done} of ${p.total}`;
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

// The reader kind and, for the analyser in the page, whether its model pack is here.
const reader = signal<{ kind: 'mac' | 'pc'; note: string }>({ kind: 'mac', note: 'A one-time download' });
async function findReader(): Promise<void> {
  const kind = await readerKind().catch(() => 'pc' as const);
  reader.value = { kind, note: 'A one-time download' };
  if (kind !== 'pc') return;
  const a = await loadAnalyser().catch(() => null);
  if (!a) return;
  const ready = await a.packReady().catch(() => false);
  reader.value = { kind, note: ready ? 'Ready on this computer' : `A one-time download of about ${a.PACK_MB} MB` };
}

function PackSwitch() {
  const [on, setOn] = useState(packWanted);
  if (reader.value.kind !== 'pc') return null;
  return (
    <label class="gf-switch">
      <input type="checkbox" checked={on} onChange={(e) => { setPackWanted(e.currentTarget.checked); setOn(e.currentTarget.checked); }} />
      <span>Find people and things too</span>
      <span class="fine">{reader.value.note}</span>
    </label>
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
      <PackSwitch />
      <button class="btn brand" disabled={chosen === 'dates' && !from && !to} onClick={() => void startScope(chosen, { from: day(from), to: day(to) })}>
        {index.value?.source ? 'Start' : 'Choose my photos folder'}
      </button>
    </div>
  );
}

function PickPhotos({ role }: { role: string }) {
  const status = teachStatus.value;
  return <button class="btn sm" disabled={!!status} onClick={() => void teach({ role, name: role })}>{status || 'Pick photos'}</button>;
}

function WhoCard({ m }: { m: Extract<Msg, { kind: 'who' }> }) {
  const open = m.roles.filter((r) => !known.value.has(r) && !skipped.value.has(r));
  const subjects = m.roles.map((r) => (r === 'me' ? 'you' : displayRole(r).replace(/^My /, 'your ')));
  const list = subjects.length > 1 ? subjects.slice(0, -1).join(', ') + ' and ' + subjects[subjects.length - 1] : subjects[0];
  const verb = subjects.length === 1 && subjects[0] !== 'you' ? 'looks' : 'look';
  return (
    <div class="gf-card gf-who">
      <p>Before I look, I need to know what {list} {verb} like.</p>
      {m.roles.map((r) => (
        <div key={r} class="gf-role">
          <p class="fine">{roleQuestion(r)} Pick a few clear photos of {r === 'me' ? 'your' : 'their'} face, from different years if you can. Photos with other people in them are fine.</p>
          {known.value.has(r) ? <p class="fine">Got it. I'll remember.</p> : skipped.value.has(r) ? <p class="fine">Skipped</p> : <PickPhotos role={r} />}
        </div>
      ))}
      {open.length > 0 && <button class="btn sm ghost" onClick={() => skipRoles(open)}>Look without them</button>}
    </div>
  );
}

// Thumbnails live where the page cannot point at them: each is read through the core once.
function useThumb(item: GalleryItem | undefined): string {
  const [url, setUrl] = useState(() => (item ? thumbUrl(item) : ''));
  useEffect(() => {
    let live = true;
    if (item) setUrl(thumbUrl(item));
    if (item && !thumbUrl(item) && item.thumb) void loadThumb(item).then((u) => live && setUrl(u));
    return () => { live = false; };
  }, [item?.thumb]);
  return url;
}

function Thumb({ item }: { item: GalleryItem }) {
  const url = useThumb(item);
  return url ? <img src={url} alt="" loading="lazy" /> : <span class="gf-noimg">{item.name}</span>;
}

// A face cut out of its picture: a square 1.3 times the face's larger side, centred on it.
function FaceCrop({ src, video, face, w, h, size }: { src: string; video?: boolean; face: GalleryFace; w?: number; h?: number; size: number }) {
  const [W, H] = [w || 1, h || 1];
  const side = 1.3 * Math.max(face.w * W, face.h * H) || 1;
  const k = size / side;
  const style = {
    position: 'absolute', maxWidth: 'none', width: `${W * k}px`, height: `${H * k}px`,
    left: `${size / 2 - (face.x + face.w / 2) * W * k}px`, top: `${size / 2 - (face.y + face.h / 2) * H * k}px`,
  } as const;
  return (
    <span class="gf-crop" style={{ width: `${size}px`, height: `${size}px` }}>
      {src && (video ? <video src={src} muted preload="metadata" style={style} /> : <img src={src} alt="" style={style} />)}
    </span>
  );
}

// A person's cover face, from the cover picture's thumbnail.
function PersonFace({ person, size }: { person: GalleryPerson; size: number }) {
  const idx = index.value;
  const item = person.cover ? idx?.items.find((i) => i.id === person.cover!.item) : undefined;
  const face = item?.faces?.[person.cover?.face ?? -1];
  const url = useThumb(item);
  if (!item || !face) return <span class="gf-crop" style={{ width: `${size}px`, height: `${size}px` }} />;
  return <FaceCrop src={url} face={face} w={item.w} h={item.h} size={size} />;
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
        <div key={r} class="gf-role">
          <p class="fine">{roleQuestion(r)} Pick a few clear photos of {r === 'me' ? 'your' : 'their'} face, from different years if you can, and I'll find {r === 'me' ? 'you' : 'them'} everywhere.</p>
          <PickPhotos role={r} />
        </div>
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

const personSheet = signal<string | null>(null);

function PeopleRow({ heading, onAsk }: { heading: string; onAsk?: () => void }) {
  const idx = index.value;
  const people = (idx?.people ?? []).filter((p) => p.faces >= 2 || p.name.trim()).slice(0, 40);
  if (!people.length) return null;
  const on = picked.value;
  const toggle = (id: string) => (picked.value = on.includes(id) ? on.filter((x) => x !== id) : [...on, id]);
  const chosen = people.filter((p) => on.includes(p.id));
  const named = chosen.every((p) => p.name.trim());
  const label = chosen.length === 1 ? 'Find photos of them'
    : named ? `Find ${chosen.map((p) => p.name.trim()).join(' and ')} together` : `Find these ${chosen.length} together`;
  return (
    <>
      <h3>{heading}</h3>
      <div class="gf-people">
        {people.map((p) => (
          <button key={p.id} class={'gf-person' + (on.includes(p.id) ? ' on' : '')} aria-pressed={on.includes(p.id)} onClick={() => toggle(p.id)}>
            <span class="gf-face"><PersonFace person={p} size={56} /></span>
            <span class="fine">{p.name.trim() || 'Who?'}</span>
          </button>
        ))}
      </div>
      {chosen.length > 0 && (
        <div class="row">
          <button class="btn brand" onClick={() => { onAsk?.(); askPicked(); }}>{label}</button>
          {chosen.length === 1 && <button class="btn ghost" onClick={() => (personSheet.value = chosen[0].id)}>{chosen[0].name.trim() ? 'Edit' : 'Name them'}</button>}
        </div>
      )}
    </>
  );
}

function PersonSheet({ id }: { id: string }) {
  const idx = index.value;
  const person = idx?.people.find((p) => p.id === id);
  const [name, setName] = useState(person?.name ?? '');
  const [baby, setBaby] = useState(!!person?.baby);
  const [declined, setDeclined] = useState<string[]>([]);
  const close = () => (personSheet.value = null);
  if (!idx || !person) return null;
  const changed = name.trim() !== person.name.trim() || baby !== !!person.baby;
  const refs = person.refs?.length ?? 0;
  const kind = idx.items.flatMap((i) => i.faces ?? []).find((f) => f.person === id && f.ek)?.ek;
  const pairs = person.baby && kind
    ? babyPairs(idx.items, idx.people, kind).filter((p) => (p.a === id || p.b === id) && !declined.includes(p.a === id ? p.b : p.a)).slice(0, 3)
    : [];
  const save = async () => {
    await savePerson(id, name, baby);
    await refreshIndex();
  };
  const same = async (other: string) => {
    await mergeInto(id, other);
    await refreshIndex();
  };
  return (
    <div class="sheet-layer" role="dialog" aria-label="Person" onClick={(e) => e.target === e.currentTarget && close()}>
      <div class="sheet gf-sheet">
        <div class="gf-who-head">
          <span class="gf-face big"><PersonFace person={person} size={72} /></span>
          <h2>{person.name.trim() || 'Who is this?'}</h2>
        </div>
        <input class="field" placeholder="Their name, or “me”, “my wife”" value={name} onInput={(e) => setName(e.currentTarget.value)} />
        <label class="gf-switch">
          <input type="checkbox" checked={baby} onChange={(e) => setBaby(e.currentTarget.checked)} />
          <span>This is a baby or young child</span>
        </label>
        <button class="btn brand" disabled={!name.trim() || !changed} onClick={() => void save()}>Save</button>
        <h3>Help me find them</h3>
        <p class="fine">
          {refs > 0 ? `${refs} photo${refs === 1 ? '' : 's'} of them so far. ` : ''}
          Faces change over the years, so add photos from different ages: as a baby, as a child, today.
        </p>
        <button class="btn" disabled={!!teachStatus.value} onClick={() => { close(); void teach({ id, name: person.name }); }}>
          {teachStatus.value || 'Add photos or clips of them'}
        </button>
        {pairs.length > 0 && (
          <>
            <h3>Same baby?</h3>
            <p class="fine">Babies change fast, so they can show up as two people. Is this the same baby?</p>
            {pairs.map((p) => {
              const other = idx.people.find((x) => x.id === (p.a === id ? p.b : p.a));
              if (!other) return null;
              return (
                <div key={other.id} class="row gf-pair">
                  <span class="gf-face"><PersonFace person={other} size={56} /></span>
                  <button class="btn sm" onClick={() => void same(other.id)}>Yes, same</button>
                  <button class="btn sm ghost" onClick={() => setDeclined([...declined, other.id])}>No</button>
                </div>
              );
            })}
          </>
        )}
        <button class="btn ghost" onClick={close}>Close</button>
      </div>
    </div>
  );
}

// The picked photo a face is cut from: read through the app like any picked file.
const pickedUrl = (item: GalleryItem) => mediaUrl(item.path);

function WhichFaceSheet() {
  const ask = whichFace.value;
  if (!ask) return null;
  return (
    <div class="sheet-layer" role="dialog" aria-label="Which face">
      <div class="sheet gf-sheet">
        <h2>Which one is {ask.subject}?</h2>
        <p class="fine">Tap the face.{ask.left > 1 ? ` ${ask.left} photos to go.` : ''}</p>
        <div class="gf-people">
          {ask.faces.map((f, i) => (
            <button key={i} class="gf-person" aria-label={`Face ${i + 1}`} onClick={() => ask.choose(f)}>
              <span class="gf-face"><FaceCrop src={pickedUrl(ask.item)} video={ask.item.kind === 'video'} face={f} w={ask.item.w} h={ask.item.h} size={56} /></span>
            </button>
          ))}
        </div>
        <button class="btn ghost" onClick={() => ask.choose(null)}>{ask.me ? "I'm not in this one" : 'Not in this one'}</button>
      </div>
    </div>
  );
}

function IsThisSheet() {
  const ask = isThis.value;
  const [off, setOff] = useState<Set<string>>(new Set());
  if (!ask) return null;
  const key = (h: Hit) => h.item.id + ':' + h.face;
  const flip = (h: Hit) => {
    const next = new Set(off);
    if (next.has(key(h))) next.delete(key(h));
    else next.add(key(h));
    setOff(next);
  };
  const done = (a: Parameters<typeof ask.done>[0]) => { setOff(new Set()); ask.done(a); };
  return (
    <div class="sheet-layer" role="dialog" aria-label="Is this them">
      <div class="sheet gf-sheet">
        <h2>{ask.question}</h2>
        {ask.hits.length ? (
          <>
            <p class="fine">Untick any that are someone else.</p>
            <div class="gf-people">
              {ask.hits.map((h) => (
                <button key={key(h)} class={'gf-person' + (off.has(key(h)) ? '' : ' on')} aria-pressed={!off.has(key(h))} onClick={() => flip(h)}>
                  <span class="gf-face"><HitFace hit={h} /></span>
                </button>
              ))}
            </div>
            <button class="btn brand" onClick={() => done({ kind: 'yes', hits: ask.hits.filter((h) => !off.has(key(h))) })}>Yes, that's right</button>
          </>
        ) : (
          <p class="fine">None of the photos read so far match yet. I can still remember them and look in every new photo.</p>
        )}
        <button class="btn" onClick={() => done({ kind: 'remember' })}>Remember {ask.me ? 'me' : 'them'} anyway</button>
        <button class="btn ghost" onClick={() => done({ kind: 'cancel' })}>Cancel</button>
      </div>
    </div>
  );
}

function HitFace({ hit }: { hit: Hit }) {
  const url = useThumb(hit.item);
  const face = hit.item.faces?.[hit.face];
  return face ? <FaceCrop src={url} face={face} w={hit.item.w} h={hit.item.h} size={56} /> : null;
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
            <PeopleRow heading="People · pick one or more" onAsk={onClose} />
            <button class="btn" onClick={run(() => readAgain(false))}>Look for new photos</button>
            <button class="btn" onClick={run(() => readAgain(true))}>Use another folder</button>
            <button class="btn" onClick={run(resetTalk)}>Start a new search</button>
            <button class="btn ghost" onClick={() => setAsking(true)}>Forget my Gallery</button>
            <p class="fine">
              Places from GeoNames (CC BY 4.0).
              {reader.value.kind === 'pc' && ' Faces found with YuNet and told apart with SFace, both from the OpenCV model zoo; things seen with CLIP by OpenAI; run by the ONNX runtime.'}
            </p>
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
    void findReader();
    // the finder itself tells of a finished reading
    seenReading = reading.value.indexed?.at ?? seenReading;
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
  const waiting = busy.value || !!teachStatus.value;
  const send = (t: string) => {
    if (waiting) return;
    void ask(t);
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
      {personSheet.value && <PersonSheet key={personSheet.value} id={personSheet.value} />}
      <WhichFaceSheet />
      <IsThisSheet />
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
            <PeopleRow heading="Or pick people, one or more" />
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
        <ErrorBar />
        {job.error && <p class="note error">{job.error}</p>}
        <ReadingPanel />
        <MontagePanel />
        <div ref={end} />
      </main>
      <footer class="askbar">
        {waiting && <p class="fine">{teachStatus.value || 'Working out what you mean…'}</p>}
        <ChatBar
          settings={settings.value}
          placeholder={items ? 'What should it show?' : 'Like “my baby in June”'}
          value={text}
          onValue={setText}
          send={send}
          sendLabel="Find"
          busy={waiting}
        />
      </footer>
    </div>
  );
}

let seenReading = 0;

// Reading and teaching failures; a click hides them.
function ErrorBar() {
  const text = finderError.value || reading.value.error;
  if (!text) return null;
  const hide = () => {
    finderError.value = '';
    if (reading.value.error) reading.value = { ...reading.value, error: '' };
  };
  return <p class="note error gf-error" role="alert" onClick={hide}>{text}</p>;
}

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
        <span>Your Gallery is ready: {done.n.toLocaleString()} photos and videos</span>
        <button class="btn sm" onClick={() => { seenReading = done.at; onFind(); }}>Find</button>
      </div>
    );
  }
  if (job.montage) return <div class="gf-toast" role="status"><span class="spinner" /> Making your video… {Math.round(job.montage.pct * 100)}%</div>;
  return null;
}


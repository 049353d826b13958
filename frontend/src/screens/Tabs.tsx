// The tabs screen: projects (home, job bar, list), styles and profile, with the tab bar.
import { useEffect, useRef, useState } from 'preact/hooks';
import { STYLE_PRESETS } from '../edit/formats';
import { loadLessons, onLessons, removeLesson, type Lesson } from '../edit/lessons';
import { jobPercent, openCreateFresh, showTabs } from '../app/root';
import { myStyles } from '../app/pending';
import { ExportsPanel } from '../export/ExportsPanel';
import { Profile, UpdateBar } from '../profile';
import { Icon } from '../theme/icons';
import { Wordmark } from '../theme/Mark';
import { haptic, withTransition } from '../theme/motion';
import { sceneOf, sceneStyle } from './format';
import { chooseVideo } from './pick';
import { ProjectsList } from './Projects';
import { cards, hovering, job, mergeSettings, message, opening, openProject, ownStyles, screen, settings, style, tab, type Tab } from './state';

const TABS: { id: Tab | 'create'; label: string; icon: string }[] = [
  { id: 'projects', label: 'Projects', icon: 'clips' },
  { id: 'create', label: 'New', icon: 'plus' },
  { id: 'styles', label: 'Styles', icon: 'style' },
  { id: 'profile', label: 'Profile', icon: 'person' },
];

function selectTab(id: Tab | 'create'): void {
  haptic();
  if (id === 'create') openCreateFresh();
  else if (id !== tab.value) showTabs(id);
}

export function TabBar() {
  const bar = useRef<HTMLElement>(null);
  const [pointer, setPointer] = useState<number | null>(null);
  const index = TABS.findIndex((t) => t.id === tab.value);
  const j = job.value;
  const badge = j ? (j.done || j.ready ? '1' : j.error ? '!' : `${jobPercent(j)}%`) : '';
  const centres = () => [...(bar.current?.querySelectorAll<HTMLElement>('.tab') ?? [])].map((el) => el.offsetLeft + el.offsetWidth / 2);
  const magnify = (i: number) => {
    if (pointer === null) return undefined;
    const d = Math.abs(pointer - (centres()[i] ?? 0));
    const scale = 1 + 0.42 * Math.max(0, 1 - d / 90);
    return { transform: `translateY(${(1 - scale) * 14}px) scale(${scale})` };
  };
  const at = (e: PointerEvent) => e.clientX - (bar.current?.getBoundingClientRect().left ?? 0);
  return (
    <nav
      class={'tabbar' + (pointer !== null ? ' pressing' : '')}
      ref={bar}
      onPointerDown={(e) => {
        (e.currentTarget as HTMLElement).setPointerCapture?.(e.pointerId);
        setPointer(at(e));
      }}
      onPointerMove={(e) => pointer !== null && setPointer(at(e))}
      onPointerUp={(e) => {
        const x = at(e);
        const cs = centres();
        let best = 0;
        cs.forEach((c, i) => Math.abs(c - x) < Math.abs(cs[best] - x) && (best = i));
        setPointer(null);
        selectTab(TABS[best].id);
      }}
      onPointerCancel={() => setPointer(null)}
    >
      {index >= 0 && <span class="glow" style={{ left: `${(index + 0.5) * 25}%` }} />}
      {TABS.map((t, i) => (
        <button key={t.id} class={t.id === tab.value ? 'tab on' : 'tab'} data-tab={t.id} style={magnify(i)} onClick={(e) => e.detail === 0 && selectTab(t.id)}>
          <Icon name={t.icon} />
          <span>{t.label}</span>
          {t.id === 'projects' && badge && <span class="tab-badge">{badge}</span>}
        </button>
      ))}
    </nav>
  );
}

function JobBar() {
  const j = job.value;
  if (!j) return null;
  const open = () => {
    if (j.done) {
      const p = j.done;
      job.value = null;
      withTransition(() => {
        openProject.value = p;
        screen.value = 'editor';
      });
    } else withTransition(() => (screen.value = 'making'));
  };
  const pct = jobPercent(j);
  return (
    <button class={'jobbar' + (j.error ? ' failed' : j.done ? ' ready' : '')} onClick={open}>
      {j.error ? (
        <>
          <strong>Could not make your video</strong>
          <span>Tap to see why</span>
        </>
      ) : j.done ? (
        <>
          <strong>Your video is ready</strong>
          <span class="btn sm brand">Open</span>
        </>
      ) : (
        <>
          <strong>Making your video…</strong>
          <span>{pct}%</span>
          <span class="jobbar-track">
            <span style={{ width: pct + '%' }} />
          </span>
        </>
      )}
    </button>
  );
}

function Home() {
  const none = cards.value.length === 0;
  const quick = (id: string) => {
    style.value = id;
    openCreateFresh();
    style.value = id;
  };
  return (
    <>
      <section class={'home' + (hovering.value ? ' hover' : '') + (none ? ' empty' : '')}>
        {none && (
          <>
            <div class="scene-row">
              {[0, 3, 5].map((n) => (
                <div key={n} class="scene-tile" style={sceneStyle(n)} />
              ))}
            </div>
            <h1>Start a new video</h1>
            <p class="sub">Drop a video, get a finished edit in one tap.</p>
          </>
        )}
        <div class="home-actions">
          <button class="cta" disabled={opening.value} onClick={() => void chooseVideo(true)}>
            <Icon name="plus" />
            {opening.value ? 'Opening gallery…' : 'Choose a video'}
          </button>
          <button class="btn ghost" onClick={openCreateFresh}>
            More options
          </button>
        </div>
      </section>
      {none && (
        <section class="quick">
          <h2>Quick start</h2>
          <div class="quick-cards">
            <button class="tile" onClick={() => quick('talking')}>
              <span class="scene-tile sm" style={sceneStyle(0)} />
              <span>
                <strong>Talking head</strong>
                <span class="fine">Tight cuts, punch-in zooms, bold words</span>
              </span>
            </button>
            <button class="tile" onClick={() => quick('product')}>
              <span class="scene-tile sm" style={sceneStyle(3)} />
              <span>
                <strong>Product demo</strong>
                <span class="fine">Clear steps, product name, call to action</span>
              </span>
            </button>
          </div>
        </section>
      )}
    </>
  );
}

function StylesTab() {
  const [menu, setMenu] = useState<string | null>(null);
  const [renaming, setRenaming] = useState<string | null>(null);
  const [asking, setAsking] = useState<{ id: string; name: string } | null>(null);
  const choose = (id: string) => {
    style.value = id;
    tab.value = 'projects';
    withTransition(() => (screen.value = 'create'));
  };
  return (
    <section class="styles-tab">
      <h1>Styles</h1>
      <h2>My styles</h2>
      {ownStyles.value.length ? (
        <ul class="list">
          {ownStyles.value.map((s) => (
            <li key={s.id} class="item">
              <button class="item-main" onClick={() => choose(s.id)}>
                <span class="swatch" style={{ background: s.color }} />
                {renaming === s.id ? (
                  <input
                    class="field"
                    defaultValue={s.name}
                    ref={(el) => el?.focus()}
                    onClick={(e) => e.stopPropagation()}
                    onBlur={(e) => {
                      setRenaming(null);
                      void myStyles.rename(s.id, e.currentTarget.value);
                    }}
                  />
                ) : (
                  <span>{s.name}</span>
                )}
              </button>
              <button class="icon-btn sm" aria-label="More" onClick={() => setMenu(menu === s.id ? null : s.id)}>
                <Icon name="more" />
              </button>
              {menu === s.id && (
                <div class="menu">
                  <button onClick={() => (setMenu(null), setRenaming(s.id))}>Rename</button>
                  <button class="danger-text" onClick={() => (setMenu(null), setAsking({ id: s.id, name: s.name }))}>
                    Delete
                  </button>
                </div>
              )}
            </li>
          ))}
        </ul>
      ) : (
        <p class="sub">
          Edit a video the way you like, then tap <b>Save as my style</b> in the editor.
        </p>
      )}
      {asking && (
        <div class="confirm">
          <p>Delete the style “{asking.name}”?</p>
          <div class="row">
            <button class="btn sm ghost" onClick={() => setAsking(null)}>Cancel</button>
            <button class="btn sm danger" onClick={() => (void myStyles.remove(asking.id), setAsking(null))}>
              Delete
            </button>
          </div>
        </div>
      )}
      <h2>Styles</h2>
      <div class="style-grid">
        {STYLE_PRESETS.filter((p) => p.id !== 'custom').map((p) => (
          <button key={p.id} class="style-card" data-style={p.id} onClick={() => choose(p.id)}>
            <span class="scene-tile" style={sceneStyle(sceneOf(p.id))} />
            <strong>{p.label}</strong>
            <span class="fine">{p.blurb}</span>
          </button>
        ))}
      </div>
    </section>
  );
}

function Learned() {
  const [lessons, setLessons] = useState<Lesson[]>([]);
  useEffect(() => {
    void loadLessons().then(setLessons);
    return onLessons(setLessons);
  }, []);
  const newest = lessons.slice().sort((a, b) => b.at - a.at);
  return (
    <section class="learned">
      <h2>What Snipora learned</h2>
      {newest.length ? (
        <>
          <p class="sub">Used for every new video. Remove anything you no longer want.</p>
          <ul class="list">
            {newest.map((l) => (
              <li key={l.id} class="item">
                <span class="item-main">{l.text}</span>
                <button class="icon-btn sm" aria-label={`Forget: ${l.text}`} onClick={() => void removeLesson(l.id)}>
                  <Icon name="close" />
                </button>
              </li>
            ))}
          </ul>
        </>
      ) : (
        <p class="sub">When you correct a video in the chat (for example “fewer big words” or “always calm music”), Snipora keeps that taste here and uses it for every new video.</p>
      )}
    </section>
  );
}

export function TabsScreen() {
  return (
    <div class="screen tabs" data-screen="tabs">
      <UpdateBar />
      <main class="page">
        <ExportsPanel banner chip={false} />
        {tab.value === 'projects' && (
          <>
            <div class="topline">
              <Wordmark />
            </div>
            {message.value && <p class="note message">{message.value}</p>}
            <JobBar />
            <Home />
            <ProjectsList />
          </>
        )}
        {tab.value === 'styles' && <StylesTab />}
        {tab.value === 'profile' && (
          <>
            <h1>Profile</h1>
            <Profile s={settings.value} merge={mergeSettings} inline />
            <Learned />
          </>
        )}
      </main>
      <TabBar />
    </div>
  );
}

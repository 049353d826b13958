// The Music panel: volume, sound effects, the user's own music and the built-in library.
import { useEffect, useRef, useState } from 'preact/hooks';
import { baseName, insideApp, libraryAdd, libraryRemove, mediaUrl, pickFiles } from '../bridge';
import type { PanelApi } from '../editor/slots';
import { placeSoundEffects, prepareSoundEffects } from '../gfx';
import { loadMusicCatalog, ownMusic, type MusicTrack } from '../make/music';
import { settings } from '../screens/state';
import { latestPerFrame, type PerFrame } from './frames';
import { moodsOf, musicInUse, nameWithoutExtension, ownInOrder, withMusicVolume } from './music';
import { Block, message, Toggle } from './ui';

// One player for every listen button; a new row replaces what plays.
let player: HTMLAudioElement | null = null;

function stopListening() {
  player?.pause();
  player = null;
}

function Row({ t, using, playing, listen, choose, remove }: { t: MusicTrack; using: boolean; playing: boolean; listen: () => void; choose: () => void; remove?: () => void }) {
  return (
    <li class={'row music-row' + (using ? ' on' : '')} data-track={t.key}>
      <button type="button" class="icon-btn sm" aria-label={(playing ? 'Stop ' : 'Listen to ') + t.name} onClick={listen}>
        {playing ? '■' : '▶'}
      </button>
      <button type="button" class="link grow" onClick={choose}>
        <strong>{t.name}</strong>
        {(t.mood || t.credit) && <span class="fine">{[t.mood, t.credit].filter(Boolean).join(' · ')}</span>}
        {using && <span class="chip sm">In this video</span>}
      </button>
      {remove && (
        <button type="button" class="icon-btn sm" aria-label={`Remove ${t.name} from my music`} onClick={remove}>
          ×
        </button>
      )}
    </li>
  );
}

export function MusicPanel({ api }: { api: PanelApi }) {
  const project = api.store.project();
  const opts = project.opts ?? {};
  const [own, setOwn] = useState<MusicTrack[]>([]);
  const [library, setLibrary] = useState<MusicTrack[]>([]);
  const [mood, setMood] = useState('');
  const [playing, setPlaying] = useState<string | null>(null);
  const [vol, setVol] = useState<number | null>(null);
  const apiNow = useRef(api);
  apiNow.current = api;
  const volume = useRef<PerFrame<number> | null>(null);
  volume.current ??= latestPerFrame((v: number) => {
    apiNow.current.store.set((p) => ({ ...p, opts: { ...p.opts, musicVol: v }, tl: withMusicVolume(p.tl, v) }));
    setVol(null);
  });

  const reload = async () => {
    const [o, l] = await Promise.all([ownMusic(), loadMusicCatalog()]);
    setOwn(o);
    setLibrary(l);
  };
  useEffect(() => {
    void reload();
    return () => {
      stopListening();
      volume.current?.cancel();
    };
  }, []);

  const listen = (t: MusicTrack) => {
    const same = playing === t.key;
    stopListening();
    if (same) return setPlaying(null);
    player = new Audio(t.url);
    player.onended = () => setPlaying(null);
    void player.play().catch(() => setPlaying(null));
    setPlaying(t.key);
  };

  // The slider redraws at once; the timeline takes the newest value once a frame.
  const setVolume = (v: number) => {
    setVol(v);
    volume.current!.push(v);
  };

  const switchSfx = async (on: boolean) => {
    try {
      if (on) await prepareSoundEffects();
      const p = api.store.project();
      const o = { ...p.opts, sfx: on };
      const tl = structuredClone(p.tl);
      placeSoundEffects(tl, o, Math.round(p.info?.duration ?? 0));
      api.store.set((now) => ({ ...now, opts: o, tl }));
    } catch (e) {
      api.setError(message(e));
    }
  };

  const importMusic = async () => {
    try {
      const paths = await pickFiles('audio', true);
      const added: string[] = [];
      for (const path of paths) added.push((await libraryAdd('music', path)) || path);
      await reload();
      if (added[0]) await api.chooseMusic({ key: 'own:' + added[0], name: nameWithoutExtension(baseName(added[0])), url: mediaUrl(added[0]), path: added[0] });
    } catch (e) {
      api.setError(message(e));
    }
  };

  const using = musicInUse(project.tl);
  const mine = ownInOrder(own, settings.value.recentMusic ?? []);
  const moods = moodsOf(library);
  const shown = mood ? library.filter((t) => t.mood === mood) : library;
  const choose = (t: MusicTrack) => void api.chooseMusic({ key: t.key, name: t.name, url: t.url, path: t.path });

  return (
    <div class="sp-panel music-panel" data-panel="Music">
      <label class="sp-slider">
        <span>Music volume</span>
        <input type="range" aria-label="Music volume" min={0} max={1} step={0.01} value={vol ?? opts.musicVol ?? 0.35} onInput={(e) => setVolume(Number(e.currentTarget.value))} />
      </label>
      <Toggle label="Sound effects on cuts and graphics" on={opts.sfx !== false} onChange={(on) => void switchSfx(on)} />
      <div class="row">
        {insideApp() && (
          <button type="button" class="btn sm" onClick={() => void importMusic()}>
            Import my music
          </button>
        )}
        <button type="button" class={'btn sm ghost' + (using ? '' : ' on')} onClick={() => void api.chooseMusic(null)}>
          No music
        </button>
      </div>
      <Block title="My music" name="own">
        {mine.length === 0 ? (
          <p class="fine">Music you import is kept here for every video, most recent first.</p>
        ) : (
          <ul class="sp-list">
            {mine.map((t) => (
              <Row
                key={t.key}
                t={t}
                using={using === t.key}
                playing={playing === t.key}
                listen={() => listen(t)}
                choose={() => choose(t)}
                remove={() => void libraryRemove(t.path ?? '').catch(() => undefined).then(reload)}
              />
            ))}
          </ul>
        )}
      </Block>
      <Block title="Snipora library" name="library">
        {library.length === 0 ? (
          <p class="fine">The library is being added. Import your own music for now.</p>
        ) : (
          <>
            <div class="seg small moods" role="radiogroup" aria-label="Mood">
              {['', ...moods].map((m) => (
                <button type="button" key={m || 'all'} role="radio" aria-checked={mood === m} class={mood === m ? 'on' : ''} onClick={() => setMood(m)}>
                  {m ? m.charAt(0).toUpperCase() + m.slice(1) : 'All'}
                </button>
              ))}
            </div>
            <ul class="sp-list">
              {shown.map((t) => (
                <Row key={t.key} t={t} using={using === t.key} playing={playing === t.key} listen={() => listen(t)} choose={() => choose(t)} />
              ))}
            </ul>
          </>
        )}
      </Block>
    </div>
  );
}

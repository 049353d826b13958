// The create screen: the video, its voiceover and B-roll, the shape and the style, and the ask bar.
import { editProvider } from '../bridge';
import { FORMATS, PRESETS_SHOWN, STYLE_PRESETS } from '../edit/formats';
import { CreateMix } from '../editor-panels/CreateMix';
import { goBack, startFromCreate } from '../app/root';
import { ChatBar } from '../chat/ChatBar';
import { ScriptBox } from '../chat/ScriptBox';
import { ExportsPanel } from '../export/ExportsPanel';
import { Icon } from '../theme/icons';
import { sceneOf, sceneStyle } from './format';
import { addOwnBroll, addVoiceover, chooseVideo } from './pick';
import {
  format,
  hovering,
  message,
  notes,
  opening,
  ownStyles,
  picked,
  pool,
  reply,
  request,
  screen,
  script,
  settings,
  style,
  stylesExpanded,
  videoName,
  voiceover,
} from './state';

function Entry({ icon, title, line, onClick, on }: { icon: string; title: string; line: string; onClick: () => void; on?: boolean }) {
  return (
    <button class={'entry' + (on ? ' on' : '')} onClick={onClick}>
      <span class="entry-icon">
        <Icon name={icon} />
      </span>
      <span class="entry-text">
        <strong>{title}</strong>
        <span class="fine">{line}</span>
      </span>
    </button>
  );
}

export function CreateScreen() {
  const video = picked.value;
  const voice = voiceover.value;
  const ai = !!editProvider(settings.value);
  const presets = stylesExpanded.value ? STYLE_PRESETS.filter((p) => p.id !== 'custom') : STYLE_PRESETS.slice(0, PRESETS_SHOWN);
  const aiOff = (video || voice) && !ai ? (voice ? 'AI is off: the smart edit (cuts, steps, words that match the screen) needs you signed in, in Profile' : 'Without AI: silences cut and music added') : undefined;
  return (
    <div class="screen create" data-screen="create">
      <header class="topbar">
        <button class="icon-btn back" aria-label="Back" onClick={goBack}>
          <Icon name="back" />
        </button>
        <h1>New video</h1>
      </header>
      <main class="page">
        <ExportsPanel banner chip={false} />
        <input class="field name" placeholder="Name your video" value={videoName.value} onInput={(e) => (videoName.value = e.currentTarget.value)} />
        {message.value && <p class="note message">{message.value}</p>}
        {video ? (
          <div class="picked" data-picked={video.path}>
            <div class="picked-pic hero">
              {video.url ? <video src={video.url} muted preload="metadata" /> : <Icon name="play" size={28} />}
            </div>
            <span class="picked-name">{video.name}</span>
            <button class="btn sm ghost" disabled={opening.value} onClick={() => void chooseVideo()}>
              Change
            </button>
          </div>
        ) : (
          <button class={'add' + (hovering.value ? ' hover' : '')} disabled={opening.value} onClick={() => void chooseVideo()}>
            <span class="add-icon">
              <Icon name="plus" size={26} />
            </span>
            <strong>{opening.value ? 'Opening your Gallery…' : 'Add from Gallery'}</strong>
            <span class="fine">or just tell me below what you want</span>
          </button>
        )}
        <div class="entries">
          {voice ? (
            <Entry icon="music" on title="Voiceover added" line={video ? 'Your voice leads and the video follows it. Tap to change' : 'A video is made to your voice. Tap to change'} onClick={() => void addVoiceover()} />
          ) : (
            <Entry icon="music" title="Add a voiceover" line={video ? 'Your voice reading the script, any recording' : 'Just your voice: the video is made to it'} onClick={() => void addVoiceover()} />
          )}
          {voice && (
            <div class="voice-player">
              {voice.url && <audio controls src={voice.url} />}
              <button class="btn sm ghost" onClick={() => (voiceover.value = null)}>
                Remove the voiceover
              </button>
            </div>
          )}
          {pool.value.length ? (
            <Entry icon="broll" on title={`Your B-roll: ${pool.value.length} added`} line="Tap to add more. Always free" onClick={() => void addOwnBroll()} />
          ) : (
            <Entry icon="broll" title="Add your own B-roll" line="Photos or clips of your own. Always free" onClick={() => void addOwnBroll()} />
          )}
          {!video && (
            <>
              <Entry icon="search" title="Find in my Gallery" line="By date, place, people or what's in them" onClick={() => (screen.value = 'find')} />
              <Entry icon="takes" title="Several takes or places" line="I keep the best take of each line" onClick={() => (screen.value = 'takes')} />
            </>
          )}
        </div>
        <h2>Shape</h2>
        <div class="seg formats">
          {FORMATS.map((f) => (
            <button key={f.id} class={f.id === format.value ? 'format on' : 'format'} data-format={f.id} onClick={() => (format.value = f.id)}>
              <span class={'ratio r-' + f.id} />
              {f.short} <small>{f.sub}</small>
            </button>
          ))}
        </div>
        <h2>Style</h2>
        <div class="style-grid compact">
          {ownStyles.value.map((s) => (
            <button key={s.id} class={'style-card' + (style.value === s.id ? ' chosen' : '')} onClick={() => (style.value = s.id)}>
              <span class="swatch dot" style={{ background: s.color }} />
              <strong>{s.name}</strong>
            </button>
          ))}
          {presets.map((p) => (
            <button key={p.id} class={'style-card' + (style.value === p.id ? ' chosen' : '')} data-style={p.id} onClick={() => (style.value = p.id)}>
              <span class="scene-tile" style={sceneStyle(sceneOf(p.id))} />
              <strong>{p.label}</strong>
              <span class="fine">{p.blurb}</span>
            </button>
          ))}
        </div>
        {!stylesExpanded.value && (
          <button class="btn sm ghost more" onClick={() => (stylesExpanded.value = true)}>
            More
          </button>
        )}
        <CreateMix />
        <ScriptBox value={script.value} onChange={(t) => (script.value = t)} />
        {notes.value.length > 0 && (
          <div class="chips">
            {notes.value.map((n, i) => (
              <span key={i} class="chip">
                {n}
                <button class="icon-btn sm" aria-label="Remove" onClick={() => (notes.value = notes.value.filter((_, k) => k !== i))}>
                  <Icon name="close" size={16} />
                </button>
              </span>
            ))}
          </div>
        )}
        {reply.value && <p class="fine reply">{reply.value}</p>}
      </main>
      <footer class="askbar">
        <ChatBar
          settings={settings.value}
          placeholder={video ? 'Describe it (optional)' : 'Tell me what you want to make'}
          value={request.value}
          onValue={(t) => (request.value = t)}
          send={(t) => startFromCreate(t)}
          sendLabel="Make my video"
          sendEmpty={!!(video || voice)}
          note={aiOff}
        />
      </footer>
    </div>
  );
}

import { chooseVideo } from './pick';
import { FORMATS } from './source';
import { editProvider } from '../bridge';
import { format, hovering, message, opening, picked, request, screen, settings, videoName } from './state';

function send(): void {
  if (!picked.value) {
    message.value = request.value.trim() ? '' : 'Add a video from your Gallery to start.';
  }
}

export function CreateScreen() {
  const video = picked.value;
  const noAi = video && !editProvider(settings.value);
  return (
    <div class="screen create" data-screen="create">
      <header>
        <button class="back" aria-label="Back" onClick={() => { picked.value = null; screen.value = 'tabs'; }}>
          ‹
        </button>
        <h1>New video</h1>
      </header>
      <main>
        <input
          class="name"
          placeholder="Name your video"
          value={videoName.value}
          onInput={(e) => (videoName.value = (e.target as HTMLInputElement).value)}
        />
        {message.value && <p class="message">{message.value}</p>}
        {video ? (
          <div class="picked" data-picked={video.path}>
            <span class="picked-name">{video.name}</span>
            <button class="ghost" disabled={opening.value} onClick={() => void chooseVideo()}>
              Change
            </button>
          </div>
        ) : (
          <button class={hovering.value ? 'add hover' : 'add'} disabled={opening.value} onClick={() => void chooseVideo()}>
            <strong>{opening.value ? 'Opening your Gallery…' : 'Add from Gallery'}</strong>
            <span>or just tell me below what you want</span>
          </button>
        )}
        <h3>Shape</h3>
        <div class="formats">
          {FORMATS.map((f) => (
            <button key={f.id} class={f.id === format.value ? 'format on' : 'format'} data-format={f.id} onClick={() => (format.value = f.id)}>
              {f.label} <small>{f.ratio}</small>
            </button>
          ))}
        </div>
      </main>
      <footer class="askbar">
        {noAi && <p class="note">Without AI: silences cut and music added</p>}
        <input
          placeholder={video ? 'Describe it (optional)' : 'Tell me what you want to make'}
          value={request.value}
          onInput={(e) => (request.value = (e.target as HTMLInputElement).value)}
        />
        <button class="primary" onClick={send}>
          Make my video
        </button>
      </footer>
    </div>
  );
}

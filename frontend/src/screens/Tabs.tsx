import { chooseVideo } from './pick';
import { hovering, message, opening, picked, request, screen, tab, videoName, type Tab } from './state';

const TABS: { id: Tab | 'create'; label: string }[] = [
  { id: 'projects', label: 'Projects' },
  { id: 'create', label: 'New' },
  { id: 'styles', label: 'Styles' },
  { id: 'profile', label: 'Profile' },
];

function openCreate(): void {
  picked.value = null;
  videoName.value = '';
  request.value = '';
  message.value = '';
  screen.value = 'create';
}

export function TabBar() {
  const index = TABS.findIndex((t) => t.id === tab.value);
  return (
    <nav class="tabbar">
      {TABS.map((t) => (
        <button
          key={t.id}
          class={t.id === tab.value ? 'tab on' : 'tab'}
          data-tab={t.id}
          onClick={() => (t.id === 'create' ? openCreate() : (tab.value = t.id))}
        >
          {t.label}
        </button>
      ))}
      {index >= 0 && <span class="glow" data-at={String(index)} />}
    </nav>
  );
}

export function TabsScreen() {
  return (
    <div class="screen tabs" data-screen="tabs">
      <main>
        {tab.value === 'projects' && (
          <section class={hovering.value ? 'home hover' : 'home'}>
            <img class="wordmark" src="/icon.svg" alt="Snipora" />
            {message.value && <p class="message">{message.value}</p>}
            <h2>Start a new video</h2>
            <button
              class="primary"
              disabled={opening.value}
              onClick={() => {
                videoName.value = '';
                void chooseVideo();
              }}
            >
              {opening.value ? 'Opening gallery…' : 'Choose a video'}
            </button>
            <button class="ghost" onClick={openCreate}>
              More options
            </button>
          </section>
        )}
        {tab.value === 'styles' && (
          <section>
            <h2>My styles</h2>
            <h2>Styles</h2>
          </section>
        )}
        {tab.value === 'profile' && (
          <section>
            <h2>Profile</h2>
          </section>
        )}
      </main>
      <TabBar />
    </div>
  );
}

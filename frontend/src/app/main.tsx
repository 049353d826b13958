// Page start: the global error hooks, the crash log of the last run, then the application.
import { render } from 'preact';
import { invoke } from '../bridge';
import { pagePainted } from '../bridge/ipc';
import { flushOnLeave, flushSave, logProblem } from '../store';
import '../graphics/fontfaces';
import { registerGraphicsHooks } from '../graphics/hooks';
import { registerGfx } from '../gfx';
import { registerDrawingHooks } from '../worker';
import '../theme/fonts';
import '../theme/theme.css';
import { App } from './App';
import { ErrorBoundary } from './Boundary';
import { Consent } from './Consent';
import { Splash } from './Splash';
import { registerPromoBeats } from '../promo/draw';
import { voiceTranscripts } from '../promo/maker';
import { configureSaving } from '../export/saving';
import { registerChatPanels } from '../chat/editorpanels';
import { registerEditorPanels } from '../editor-panels/register';
import { registerGraphicsPanel } from '../editor-graphics';

function capture(where: string, error: unknown): void {
  void flushSave()
    .catch(() => {})
    .then(() => logProblem(where, error));
}

registerGraphicsHooks();
registerGfx();
registerDrawingHooks();
registerPromoBeats();
registerChatPanels();
registerEditorPanels();
// After the panels: the graphics panel takes the Edit tab only while a graphic is selected and
// hands it back to the panel registered there before.
registerGraphicsPanel();
// The promo's voice-over words reach captions of saved videos.
configureSaving({ voiceTranscripts });

window.addEventListener('error', (e) => capture('window', e.error ?? e.message));
window.addEventListener('unhandledrejection', (e) => capture('promise', e.reason));
flushOnLeave();

void invoke('last_crash')
  .then((text) => {
    if (typeof text === 'string' && text) return logProblem('native crash', text);
  })
  .catch(() => {});

render(
  <>
    <ErrorBoundary where="app">
      <App />
    </ErrorBoundary>
    <Splash />
    <ErrorBoundary where="consent">
      <Consent />
    </ErrorBoundary>
  </>,
  document.getElementById('root')!,
);

// Two frames on: the first one holding the page has been drawn.
requestAnimationFrame(() => requestAnimationFrame(pagePainted));

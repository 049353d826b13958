// The editor's ask bar: a request in plain words becomes a change of the project.
import { useRef, useState } from 'preact/hooks';
import { editProvider, type SettingsRecord } from '../bridge';
import type { ProjectRecord } from '../edit/model';
import { askForChange } from './ask';
import { ChatBar } from './ChatBar';

export interface AskBarProps {
  project: ProjectRecord;
  settings: SettingsRecord;
  // Where the playhead is when a request is sent (read then, so the bar does not draw again
  // on every time update of a playing preview).
  playhead: () => number;
  setProject: (project: ProjectRecord) => void;
  compact?: boolean;
}

const PROMO_CHIPS = ['Zoom in here while I type', 'Add an insane edit after this sentence', 'Calmer, with chill music', 'No 3D phone, faster cuts'];
const CHIPS = ['Add more B-roll around this point', 'Start with the part about the price', 'Make the captions bigger', 'Cut from 1:10 to 1:25', 'Music a bit louder'].slice(0, 3);

export function AskBar(p: AskBarProps) {
  const [busy, setBusy] = useState(false);
  const [reply, setReply] = useState('');
  const [text, setText] = useState('');
  // a second send in the same moment sees the first before the bar has re-rendered
  const running = useRef(false);
  const ai = !!editProvider(p.settings);

  const send = async (request: string) => {
    const t = request.trim();
    if (!t || running.current) return;
    running.current = true;
    setBusy(true);
    setReply('');
    try {
      const r = await askForChange(p.project, t, p.settings, p.playhead());
      if (r.project) p.setProject(r.project);
      // the box keeps a request that changed nothing, so it can be said another way
      else setText(t);
      setReply(r.reply);
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  const chips = p.project.promo ? PROMO_CHIPS : CHIPS;
  return (
    <div class="ask-bar">
      {reply && (
        <button type="button" class="ask-reply" onClick={() => setReply('')}>
          {reply}
        </button>
      )}
      {!p.compact && !reply && ai && (
        <div class="ask-chips">
          {chips.map((c) => (
            <button type="button" key={c} disabled={busy} onClick={() => void send(c)}>
              {c}
            </button>
          ))}
        </div>
      )}
      <ChatBar
        settings={p.settings}
        placeholder={ai ? 'Ask AI to change anything…' : 'Turn on AI in Profile'}
        off={!ai}
        busy={busy}
        send={send}
        value={text}
        onValue={setText}
        autoSendVoice
      />
    </div>
  );
}

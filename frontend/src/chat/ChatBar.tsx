// The text box with voice input and a send button that every free-text request goes through.
// Dictation records in the page and goes to the speech-to-text service; the web view's own
// speech recognition is never used.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { speechProvider, type SettingsRecord } from '../bridge';
import { recordSpokenRequest, type SpokenRequest } from '../player';
import './chat.css';

export interface ChatBarProps {
  settings: SettingsRecord;
  placeholder: string;
  send: (text: string) => Promise<void> | void;
  sendLabel?: string;
  sendEmpty?: boolean;
  busy?: boolean;
  off?: boolean;
  onAttach?: () => void;
  attached?: number;
  autoSendVoice?: boolean;
  note?: string;
  // the box's text, for callers that keep it (the create screen)
  value?: string;
  onValue?: (text: string) => void;
}

export const VOICE = {
  listening: 'Listening… say it now',
  writing: 'Writing it down…',
  unheard: 'Could not hear that. Try again.',
  signIn: 'Sign in to talk to the editor.',
  allow: 'Allow the microphone to talk to the editor.',
  noVoice: 'Sign in (Profile) to talk here, or tap the mic on your keyboard.',
};

const coarse = () => typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;

export function ChatBar(p: ChatBarProps) {
  const [own, setOwn] = useState('');
  const text = p.value ?? own;
  const setText = (t: string) => (p.onValue ? p.onValue(t) : setOwn(t));
  const [mode, setMode] = useState<'idle' | 'listening' | 'writing'>('idle');
  const [voiceNote, setVoiceNote] = useState('');
  const [ring, setRing] = useState(2);
  const rec = useRef<SpokenRequest | null>(null);
  const box = useRef<HTMLTextAreaElement>(null);
  const textRef = useRef(text);
  textRef.current = text;

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    el.style.height = 'auto';
    el.style.height = (text ? Math.min(120, Math.max(40, el.scrollHeight)) : 40) + 'px';
  }, [text]);

  // leaving the bar while recording lets the microphone go
  useEffect(() => () => rec.current?.cancel(), []);

  useEffect(() => {
    if (mode !== 'listening') return;
    const id = setInterval(() => setRing(2 + Math.min(10, 40 * (rec.current?.level.value ?? 0))), 80);
    return () => clearInterval(id);
  }, [mode]);

  const canSend = !p.busy && !p.off && (text.trim() !== '' || !!p.sendEmpty);
  const doSend = (t = text) => {
    if (p.busy || p.off || (!t.trim() && !p.sendEmpty)) return;
    setText('');
    void p.send(t.trim());
  };

  const mic = async () => {
    if (mode === 'writing') return;
    if (mode === 'listening') {
      const r = rec.current;
      rec.current = null;
      setMode('writing');
      try {
        const heard = (await r!.stop()).trim();
        const next = heard ? (textRef.current.trim() ? textRef.current.trimEnd() + ' ' + heard : heard) : textRef.current;
        if (p.autoSendVoice && heard) doSend(next);
        else setText(next);
      } catch {
        setVoiceNote(VOICE.unheard);
      } finally {
        setMode('idle');
        setRing(2);
      }
      return;
    }
    setVoiceNote('');
    if (!speechProvider(p.settings)) {
      setVoiceNote(VOICE.noVoice);
      return;
    }
    try {
      rec.current = await recordSpokenRequest(p.settings);
      setMode('listening');
    } catch (e) {
      setVoiceNote(e instanceof Error && e.message === 'NO_AI' ? VOICE.signIn : VOICE.allow);
    }
  };

  const note = voiceNote || p.note || '';
  const placeholder = mode === 'listening' ? VOICE.listening : mode === 'writing' ? VOICE.writing : p.placeholder;
  return (
    <div class="chat-bar">
      {note && <p class="chat-note" role="status">{note}</p>}
      <div class={'chat-row' + (p.sendLabel ? ' labelled' : '')}>
        {p.onAttach && (
          <button type="button" class="chat-round chat-attach" aria-label="Add your own clips or photos" title="Add your own clips or photos" onClick={p.onAttach}>
            +{p.attached ? <span class="chat-badge">{p.attached}</span> : null}
          </button>
        )}
        <textarea
          ref={box}
          class="chat-box"
          rows={1}
          placeholder={placeholder}
          disabled={p.off}
          value={text}
          onInput={(e) => setText(e.currentTarget.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !e.shiftKey && !p.sendLabel && !coarse()) {
              e.preventDefault();
              doSend();
            }
          }}
        />
        <button
          type="button"
          class={'chat-round chat-mic' + (mode === 'listening' ? ' on' : '')}
          style={mode === 'listening' ? { boxShadow: `0 0 0 ${ring}px rgba(239, 68, 68, 0.45)` } : undefined}
          aria-label={mode === 'listening' ? 'Stop and use what I said' : 'Talk'}
          title={mode === 'listening' ? 'Stop and use what I said' : 'Talk'}
          disabled={p.off || mode === 'writing'}
          onClick={() => void mic()}
        >
          🎤
        </button>
        <button type="button" class={p.sendLabel ? 'chat-send wide' : 'chat-round chat-send'} aria-label={p.sendLabel ?? 'Send'} disabled={!canSend} onClick={() => doSend()}>
          {p.sendLabel ?? '↑'}
        </button>
      </div>
    </div>
  );
}

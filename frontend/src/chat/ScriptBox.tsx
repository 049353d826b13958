// The person's script: pasted or read from a text file, handed back trimmed.
import { useRef, useState } from 'preact/hooks';
import { cleanScriptFile, countWords, SCRIPT_FILE_LIMIT } from './spelling';

export interface ScriptBoxProps {
  value: string;
  onChange: (script: string) => void;
  compact?: boolean;
}

export const UNREADABLE_SCRIPT = 'That file could not be read as text. Open it, copy the words and paste them here.';

// A file's cleaned text, or null when it is too big or gives no text. The size is checked
// before anything is read.
export async function readScriptFile(file: File): Promise<string | null> {
  if (file.size > SCRIPT_FILE_LIMIT) return null;
  try {
    const text = cleanScriptFile(await file.text(), file.name);
    return text ? text : null;
  } catch {
    return null;
  }
}

export function ScriptBox(p: ScriptBoxProps) {
  const [open, setOpen] = useState(false);
  const [draft, setDraft] = useState('');
  const [error, setError] = useState('');
  const picker = useRef<HTMLInputElement>(null);
  const has = p.value.trim() !== '';

  const show = () => {
    setDraft(p.value);
    setError('');
    setOpen(true);
  };
  const choose = async (file: File | undefined) => {
    if (!file) return;
    const text = await readScriptFile(file);
    if (text === null) setError(UNREADABLE_SCRIPT);
    else {
      setError('');
      setDraft((d) => (d.trim() ? d.replace(/\s+$/, '') + '\n' + text : text));
    }
  };

  return (
    <div class={'script-box' + (p.compact ? ' compact' : '')}>
      <button type="button" onClick={show}>
        {has ? 'Your script' : 'Add your script'}
      </button>
      {has && <span class="script-count">{countWords(p.value)} words</span>}
      {has && (
        <button type="button" aria-label="Remove the script" title="Remove the script" onClick={() => p.onChange('')}>
          ✕
        </button>
      )}
      {open && (
        <div class="script-sheet" onClick={(e) => e.target === e.currentTarget && setOpen(false)}>
          <div class="script-card" role="dialog" aria-label="Your script">
            <h3>Your script</h3>
            <p>Paste what you wrote, or choose a text file. Names and spellings are taken from it, in any language. Nothing is moved or re-timed.</p>
            <textarea placeholder="Paste your script here" value={draft} onInput={(e) => setDraft(e.currentTarget.value)} />
            {error && <p role="alert">{error}</p>}
            <input ref={picker} type="file" hidden accept=".txt,.md,.srt,.vtt,.csv,text/plain" onChange={(e) => void choose(e.currentTarget.files?.[0]).finally(() => picker.current && (picker.current.value = ''))} />
            <button type="button" onClick={() => picker.current?.click()}>
              Choose a text file
            </button>
            <span>{countWords(draft)} words</span>
            <button
              type="button"
              onClick={() => {
                p.onChange(draft.trim());
                setOpen(false);
              }}
            >
              {draft.trim() ? 'Use this script' : 'Done'}
            </button>
          </div>
        </div>
      )}
    </div>
  );
}

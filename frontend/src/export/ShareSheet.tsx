// "Share or post": open a site's upload page with the video shown in the file manager, or set a
// calendar reminder to post later.
import { useState } from 'preact/hooks';
import { openLink, reveal } from '../bridge/commands';
import { defaultPostTime, reminderUrl, SHARE_SITES } from './sharing';

export function ShareSheet({ path, name, onClose }: { path: string; name: string; onClose: () => void }) {
  const [when, setWhen] = useState(defaultPostTime());
  const [said, setSaid] = useState('');
  const openSite = async (url: string) => {
    await reveal(path).catch(() => undefined);
    await openLink(url).catch(() => undefined);
  };
  const remind = () => {
    const url = reminderUrl(name, when);
    if (!url) {
      setSaid('Pick a day and time first.');
      return;
    }
    void openLink(url).catch(() => undefined);
    setSaid('Opened your calendar with the reminder.');
  };
  return (
    <div class="sheet-back" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div class="sheet share" role="dialog" aria-label="Share or post">
        <header>
          <h2>Share or post</h2>
          <button class="ghost" onClick={onClose}>
            Close
          </button>
        </header>
        <p>Opens the site and shows your video file; drag it in.</p>
        <div class="sites">
          {SHARE_SITES.map((s) => (
            <button key={s.id} data-site={s.id} onClick={() => void openSite(s.url)}>
              <strong>{s.label}</strong>
              <span>Opens the upload page</span>
            </button>
          ))}
        </div>
        <h3>Post later</h3>
        <p>Choose a time. Your calendar reminds you to post.</p>
        <input type="datetime-local" aria-label="When to post" value={when} onInput={(e) => setWhen((e.target as HTMLInputElement).value)} />
        <button class="primary" onClick={remind}>
          Remind me
        </button>
        {said && <p class="said">{said}</p>}
      </div>
    </div>
  );
}

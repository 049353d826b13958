// Where a saved video can be posted, and the calendar reminder to post it later.
export interface ShareSite {
  id: 'youtube' | 'tiktok' | 'instagram' | 'facebook' | 'x';
  label: string;
  url: string;
}

export const SHARE_SITES: ShareSite[] = [
  { id: 'youtube', label: 'YouTube', url: 'https://www.youtube.com/upload' },
  { id: 'tiktok', label: 'TikTok', url: 'https://www.tiktok.com/upload' },
  { id: 'instagram', label: 'Instagram', url: 'https://www.instagram.com/' },
  { id: 'facebook', label: 'Facebook', url: 'https://www.facebook.com/reels/create' },
  { id: 'x', label: 'X', url: 'https://x.com/compose/post' },
];

const CALENDAR = 'https://calendar.google.com/calendar/render';
const two = (n: number) => String(n).padStart(2, '0');

// Tomorrow at 19:00 local time, as a date-and-time field holds it.
export function defaultPostTime(now = new Date()): string {
  const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 19, 0);
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}T${two(d.getHours())}:${two(d.getMinutes())}`;
}

const utc = (d: Date) => `${d.getUTCFullYear()}${two(d.getUTCMonth() + 1)}${two(d.getUTCDate())}T${two(d.getUTCHours())}${two(d.getUTCMinutes())}00Z`;

// The calendar event for a field value, or null when it holds no valid time.
export function reminderUrl(name: string, when: string): string | null {
  if (!/^\d{4}-\d\d-\d\dT\d\d:\d\d/.test(when ?? '')) return null;
  const start = new Date(when);
  if (Number.isNaN(start.getTime())) return null;
  const end = new Date(start.getTime() + 15 * 60_000);
  const q = new URLSearchParams({
    action: 'TEMPLATE',
    text: 'Post: ' + name,
    dates: utc(start) + '/' + utc(end),
    details: `Your video "${name}" is saved and ready to post.`,
  });
  return CALENDAR + '?' + q.toString();
}

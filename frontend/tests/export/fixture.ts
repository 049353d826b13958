// A small project record for the save-side tests.
import { emptyTimeline, type ProjectRecord, type TimelineClip } from '../../src/edit/model';
import { transcript, words } from '../edit/helpers';

export function project(main: TimelineClip[], extra: Partial<ProjectRecord> = {}): ProjectRecord {
  const tl = emptyTimeline();
  tl.tracks[0].clips = main;
  tl.duration = main.reduce((m, c) => Math.max(m, c.at + c.dur), 0);
  return {
    id: 'p1',
    name: 'My talk',
    created: 0,
    updated: 0,
    src: { name: 'talk.mp4', path: '/home/me/Videos/talk & co.mp4' },
    info: { width: 1920, height: 1080, duration: 30, hasAudio: true, fps: 30 },
    opts: { format: 'youtube' },
    sound: { raw: null, clean: null, env: null },
    transcript: transcript(words('Hello there. This is a test of captions. The end.', 0.5, 0.7, 0.5)),
    ai: null,
    tl,
    media: {},
    layers: {},
    notes: [],
    faces: null,
    ...extra,
  } as ProjectRecord;
}

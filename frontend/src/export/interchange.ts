// The cut as files another editor opens: xmeml, FCPXML, EDL, SRT captions and a note on how to
// open them. Only the main-track clips of the recording (and other takes) go across.
import { layoutCaptions, type CaptionLine } from '../edit/captions';
import { formatById } from '../edit/formats';
import type { ProjectRecord } from '../edit/model';
import type { EditDecisions } from '../edit/ranges';
import { mainLane } from '../edit/voice_segments';

export interface InterchangeClip {
  at: number;
  dur: number;
  src: number;
  name: string;
  path: string;
  srcDur: number;
}

export interface ProjectFile {
  name: string;
  text: string;
}

const str = (v: unknown) => (typeof v === 'string' ? v : '');
const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

export function interchangeClips(project: ProjectRecord): InterchangeClip[] {
  const out: InterchangeClip[] = [];
  for (const c of mainLane(project.tl)) {
    if (typeof c.in !== 'number' || !(c.dur > 0.01)) continue;
    const key = !c.src || c.src === 'main' ? '' : c.src;
    const item = (key ? project.media?.[key] : project.src) as Record<string, unknown> | undefined;
    const sourceDur = key ? num(item?.dur) : num(project.info?.duration);
    out.push({
      at: c.at,
      dur: c.dur,
      src: c.in,
      name: str(item?.name) || key || 'clip',
      path: str(item?.path),
      srcDur: Math.max(sourceDur, c.in + c.dur),
    });
  }
  return out;
}

export const escapeXml = (s: string) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

export function fileUrl(path: string, name: string): string {
  if (path.startsWith('/')) return 'file://' + encodeURI(path);
  if (/^[A-Za-z]:[\\/]/.test(path)) return 'file:///' + encodeURI(path.replace(/\\/g, '/'));
  return encodeURI(name);
}

// Two files of the same name in different folders are different sources.
const sourceId = (c: InterchangeClip) => c.path || '\u0000' + c.name;

interface Frame {
  f: number;
  w: number;
  h: number;
  base: string;
}

const frames = (s: number, f: number) => Math.round(s * f);
const rational = (s: number, f: number) => `${frames(s, f)}/${f}s`;
const sequenceEnd = (clips: InterchangeClip[]) => clips.reduce((m, c) => Math.max(m, c.at + c.dur), 0);

function sources(clips: InterchangeClip[]): Map<string, { n: number; clip: InterchangeClip }> {
  const out = new Map<string, { n: number; clip: InterchangeClip }>();
  for (const c of clips) if (!out.has(sourceId(c))) out.set(sourceId(c), { n: out.size, clip: c });
  return out;
}

export function fcpxml(clips: InterchangeClip[], fr: Frame): string {
  const { f, w, h, base } = fr;
  const assets = sources(clips);
  const lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<fcpxml version="1.9">', '  <resources>'];
  lines.push(`    <format id="r1" frameDuration="1/${f}s" width="${w}" height="${h}"/>`);
  for (const { n, clip } of assets.values()) {
    const srcDur = Math.max(...clips.filter((c) => sourceId(c) === sourceId(clip)).map((c) => c.srcDur));
    lines.push(
      `    <asset id="r${n + 2}" name="${escapeXml(clip.name)}" start="0s" duration="${rational(srcDur, f)}" hasVideo="1" hasAudio="1" format="r1"><media-rep kind="original-media" src="${escapeXml(fileUrl(clip.path, clip.name))}"/></asset>`,
    );
  }
  lines.push('  </resources>', '  <library>', `    <event name="${escapeXml(base)}">`, `      <project name="${escapeXml(base)}">`);
  lines.push(`        <sequence format="r1" duration="${rational(sequenceEnd(clips), f)}" tcStart="0s" tcFormat="NDF">`, '          <spine>');
  for (const c of clips) {
    const ref = `r${assets.get(sourceId(c))!.n + 2}`;
    lines.push(`            <asset-clip ref="${ref}" name="${escapeXml(c.name)}" offset="${rational(c.at, f)}" start="${rational(c.src, f)}" duration="${rational(c.dur, f)}"/>`);
  }
  lines.push('          </spine>', '        </sequence>', '      </project>', '    </event>', '  </library>', '</fcpxml>');
  return lines.map((l) => l + '\n').join('');
}

export function xmeml(clips: InterchangeClip[], fr: Frame): string {
  const { f, w, h, base } = fr;
  const R = `<rate><timebase>${f}</timebase><ntsc>FALSE</ntsc></rate>`;
  const files = sources(clips);
  const written = new Set<string>();
  const file = (c: InterchangeClip) => {
    const { n } = files.get(sourceId(c))!;
    const id = `file-${n + 1}`;
    if (written.has(id)) return `<file id="${id}"/>`;
    written.add(id);
    return (
      `<file id="${id}"><name>${escapeXml(c.name)}</name><pathurl>${escapeXml(fileUrl(c.path, c.name))}</pathurl>${R}<duration>${frames(c.srcDur, f)}</duration>` +
      `<media><video><samplecharacteristics>${R}<width>${w}</width><height>${h}</height></samplecharacteristics></video><audio><channelcount>2</channelcount></audio></media></file>`
    );
  };
  const item = (c: InterchangeClip, k: number, kind: 'v' | 'a') =>
    `<clipitem id="clipitem-${kind}${k}"><name>${escapeXml(c.name)}</name><enabled>TRUE</enabled><duration>${frames(c.srcDur, f)}</duration>${R}` +
    `<start>${frames(c.at, f)}</start><end>${frames(c.at + c.dur, f)}</end><in>${frames(c.src, f)}</in><out>${frames(c.src + c.dur, f)}</out>${file(c)}` +
    (kind === 'a' ? '<sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack>' : '') +
    `<link><linkclipref>clipitem-v${k}</linkclipref><mediatype>video</mediatype><trackindex>1</trackindex><clipindex>${k}</clipindex></link>` +
    `<link><linkclipref>clipitem-a${k}</linkclipref><mediatype>audio</mediatype><trackindex>1</trackindex><clipindex>${k}</clipindex></link></clipitem>`;
  const video = clips.map((c, i) => '              ' + item(c, i + 1, 'v'));
  const audio = clips.map((c, i) => '              ' + item(c, i + 1, 'a'));
  const lines = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<!DOCTYPE xmeml>',
    '<xmeml version="4">',
    '  <sequence id="sequence-1">',
    `    <name>${escapeXml(base)}</name>`,
    `    <duration>${frames(sequenceEnd(clips), f)}</duration>`,
    `    ${R}`,
    `    <timecode>${R}<string>00:00:00:00</string><frame>0</frame><displayformat>NDF</displayformat></timecode>`,
    '    <media>',
    '      <video>',
    `        <format><samplecharacteristics>${R}<width>${w}</width><height>${h}</height><pixelaspectratio>square</pixelaspectratio></samplecharacteristics></format>`,
    '        <track>',
    ...video.map((l) => l.slice(4)),
    '        </track>',
    '      </video>',
    '      <audio>',
    '        <track>',
    ...audio.map((l) => l.slice(4)),
    '        </track>',
    '      </audio>',
    '    </media>',
    '  </sequence>',
    '</xmeml>',
  ];
  return lines.map((l) => l + '\n').join('');
}

const two = (n: number) => String(n).padStart(2, '0');

export function timecode(t: number, f: number): string {
  const n = Math.round(t * f);
  return [Math.floor(n / (3600 * f)), Math.floor(n / (60 * f)) % 60, Math.floor(n / f) % 60, n % f].map(two).join(':');
}

export function reelName(name: string): string {
  const bare = name.replace(/\.[^./\\]*$/, '').replace(/[^A-Za-z0-9]/g, '').toUpperCase() || 'AX';
  return bare.slice(0, 8).padEnd(8, ' ');
}

export function edl(clips: InterchangeClip[], f: number, base: string): string {
  const lines = ['TITLE: ' + base.replace(/\r?\n|\r/g, ' ').slice(0, 60), 'FCM: NON-DROP FRAME', ''];
  clips.forEach((c, i) => {
    const tc = [c.src, c.src + c.dur, c.at, c.at + c.dur].map((t) => timecode(t, f)).join(' ');
    lines.push(`${String(i + 1).padStart(3, '0')}  ${reelName(c.name)} AA/V  C        ${tc}`);
    lines.push('* FROM CLIP NAME: ' + c.name);
  });
  return lines.join('\n') + '\n';
}

function srtTime(t: number): string {
  const ms = Math.round(Math.max(0, t) * 1000);
  const h = Math.floor(ms / 3_600_000);
  const m = Math.floor(ms / 60_000) % 60;
  const s = Math.floor(ms / 1000) % 60;
  return `${two(h)}:${two(m)}:${two(s)},${String(ms % 1000).padStart(3, '0')}`;
}

export function srt(phrases: CaptionLine[]): string {
  const cues = phrases
    .map((p) => ({ start: p.s, end: p.e, text: p.words.map((w) => w.w).join(' ').replace(/\s+/g, ' ').trim() }))
    .filter((c) => c.text !== '');
  cues.forEach((c, i) => {
    const next = cues[i + 1];
    let end = Math.max(c.end, c.start + 0.5);
    if (next) end = Math.min(end, next.start);
    c.end = end;
  });
  return cues.map((c, i) => `${i + 1}\n${srtTime(c.start)} --> ${srtTime(c.end)}\n${c.text}\n`).join('\n');
}

export function howToOpen(xmlName: string, fcpName: string, footage: string): string {
  return [
    'Your Snipora cut, ready to finish in another editor.',
    '',
    `Editors that read xmeml:   File > Import, choose "${xmlName}"`,
    `Editors that read FCPXML:  File > Import > XML, choose "${fcpName}"`,
    `Editors that import a timeline:  File > Import > Timeline, choose "${fcpName}" (or the .edl)`,
    '',
    'What comes across: the cut of your video and its voice, in order, linked to your original file.',
    'What does not: music, text, captions style, graphics and effects. Add the captions with the .srt file.',
    'If the editor asks where the footage is, point it to: ' + footage,
  ]
    .map((l) => l + '\n')
    .join('');
}

export function projectFiles(project: ProjectRecord): ProjectFile[] {
  const fps = num(project.info?.fps);
  const f = Math.max(1, Math.round(fps || 30));
  const size = formatById(project.opts?.format);
  const base = str(project.name) || 'Snipora video';
  const clips = interchangeClips(project);
  const fr = { f, w: size.w, h: size.h, base };
  const files: ProjectFile[] = [
    { name: base + '.xml', text: xmeml(clips, fr) },
    { name: base + '.fcpxml', text: fcpxml(clips, fr) },
    { name: base + '.edl', text: edl(clips, f, base) },
  ];
  const phrases = layoutCaptions(project.tl, project.transcript, (project.ai as EditDecisions | null) ?? null, 32);
  if (phrases.length) files.push({ name: base + '.srt', text: srt(phrases) });
  const src = project.src as { path?: unknown; name?: unknown };
  files.push({ name: 'How to open.txt', text: howToOpen(base + '.xml', base + '.fcpxml', str(src?.path) || str(src?.name)) });
  return files;
}

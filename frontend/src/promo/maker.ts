// The promo maker: a brief, a voice-over, a screen recording and footage become a project whose
// timeline is made of beats.
import { cleanVoice, editProvider, optimizeVideo, pictureProvider, speechProvider, type SettingsRecord } from '../bridge';
import type { SoundCacheRef } from '../bridge/commands';
import { formatById } from '../edit/formats';
import { newId, trackRole, type CompactWord, type ProjectRecord, type Transcript, type TimelineClip, type TimelineTrack } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import { presetOptions } from '../edit/options';
import { splitSentences, transcribeDecoded } from '../edit/transcript';
import { alignScript } from '../edit/words';
import { canDecodeSound, decodeSound } from '../media/decode';
import { faceDetector, type FaceDetect } from '../media/faces';
import { makeCanvas } from '../media/filters';
import { openMediaInput } from '../media/input';
import { chooseMusic, ownMusic } from '../make/music';
import { lessonsBlock, NO_AI } from '../make/prompts';
import { lessonsLook, loadLessons } from '../edit/lessons';
import { defaultGraphicsStyle } from '../make/prefs';
import type { MediaItem } from '../make/rights';
import { facePoint } from '../make/stock';
import { loadMusicLayer } from '../mix/music';
import { beatGrid } from '../mix/tempo';
import { findClicks, framesForLook, lookTimes } from '../gfx/clicks';
import type { MediaSource } from '../media/input';
import { themeFromMedia } from '../graphics/stage/theme';
import type { SourceVideo } from '../screens/source';
import { readBeats, type PromoBeat, type TimedBeat } from './beats';
import { beatsFromBrief, promoName, stripDirections, talkThroughBeats, voiceFromBrief } from './brief';
import { musicGrid } from './grid';
import { planPromo } from './prompts';
import { stockFaces, stockForShots } from './stock';
import { promoTimeline, styleTheme, type PromoLookRecord } from './timeline';
import type { GraphicsStyle } from '../graphics/looks';

export const VOICE_UNREADABLE =
  "This voice recording's sound can't be opened on this device. Share or save it as M4A or MP3 from your recorder app and add it again.";
export const NOTES = {
  noListen: 'The voiceover could not be listened to, so beats keep their own lengths.',
  noSpeech: "Turn on AI to time the beats to your voiceover's words; for now they keep their own lengths.",
  noClean: 'The voiceover could not be cleaned up, so it plays as you recorded it.',
  noPlan: 'The AI could not plan this, so the brief was read by rules.',
  directions: 'Your directions need AI: turn it on in Profile, then make it again. For now it is a talk-through.',
  musicFailed: 'The music could not be opened, so none was added.',
  noMusic: 'No music yet: add a track in Music and the beats move onto its beat.',
  noRecording: 'Add a screen recording to the device beats; a drawn screen stands in for now.',
  beforeAfter: 'Add a before and an after clip to the before-and-after beat.',
};

export interface PromoRecord {
  brief: string;
  beats: PromoBeat[];
  bpm: number;
  grid: number[];
  look: PromoLookRecord;
}

export interface PromoInput {
  voice?: SourceVideo | null;
  recording?: MediaItem | null;
  brief: string;
  opts: StyleOptions;
  s: SettingsRecord;
  pool: MediaItem[];
  onStep: (key: string, fraction?: number) => void;
}

const OWN = { source: 'own', terms: 'Your own recording', people: 'own' };

// Opens the voice-over's sound, converting it through the core once when the web view cannot.
async function decodeVoice(voice: SourceVideo): Promise<{ ref: SoundCacheRef; env: Float32Array; dur: number }> {
  const attempt = async (path: string | undefined) => {
    const input = openMediaInput({ path, name: voice.name, url: path ? undefined : voice.url });
    try {
      const track = await input.getPrimaryAudioTrack();
      if (!track || !(await canDecodeSound(track, path))) return null;
      const dur = await input.computeDuration();
      const sound = await decodeSound(track, dur, undefined, undefined, { path, name: voice.name });
      return { ...sound, dur };
    } finally {
      input.dispose();
    }
  };
  let got = await attempt(voice.path || undefined).catch(() => null);
  if (!got && voice.path) {
    const converted = await optimizeVideo(voice.path, 'PresetAppleM4A').catch(() => '');
    if (converted) got = await attempt(converted).catch(() => null);
  }
  if (!got) throw new Error(VOICE_UNREADABLE);
  return got;
}

// A recording's length in seconds, or null when it cannot be read.
async function mediaLength(item: MediaItem): Promise<number | null> {
  if (!item.path && !item.url) return null;
  let input: ReturnType<typeof openMediaInput> | null = null;
  try {
    input = openMediaInput({ path: item.path, name: item.name, url: item.path ? undefined : item.url });
    const d = await input.computeDuration();
    return Number.isFinite(d) && d > 0 ? d : null;
  } catch {
    return null;
  } finally {
    input?.dispose();
  }
}

export interface Moment {
  t: number;
  x: number;
  y: number;
}

// Where the screen recording was tapped (t to 2 decimals, x and y to 3); none when its picture
// cannot be read. An unknown length is searched over 600 s.
export async function recordingTaps(rec: MediaItem, dur: number | undefined): Promise<Moment[]> {
  const clip: TimelineClip = { id: 'rec', kind: 'main', src: rec.key, in: 0, at: 0, dur: dur && dur > 0 ? dur : 600 };
  const taps = await findClicks(clip, undefined, rec as MediaSource).catch(() => null);
  return (taps ?? []).map((p) => ({ t: Math.round(p.t * 100) / 100, x: Math.round(p.x * 1000) / 1000, y: Math.round(p.y * 1000) / 1000 }));
}

// Footage given by name to the beats that ask for it.
export function assignFootage(beats: PromoBeat[], footage: MediaItem[]): void {
  const used = new Set<string>();
  const take = (m: MediaItem | undefined) => {
    if (m) used.add(m.key);
    return m;
  };
  const free = () => footage.filter((m) => !used.has(m.key));
  for (const b of beats) {
    if (b.media?.length) continue;
    if (b.kind === 'device') {
      const m = footage.find((f) => /screen|record|demo|app/i.test(f.name)) ?? ((b.device ?? 'phone') === 'phone' ? footage.find((f) => f.type === 'video') : undefined);
      if (m) b.media = [take(m)!.key];
    } else if (b.kind === 'beforeafter') {
      const before = footage.find((f) => /before|raw/i.test(f.name));
      const after = footage.find((f) => /after|edited|final/i.test(f.name) && f !== before);
      if (before && after) b.media = [take(before)!.key, take(after)!.key];
    } else if (b.kind === 'montage') {
      const faces = footage.filter((f) => f.type === 'image' && (f.face || /face|portrait|selfie|person/i.test(f.name)));
      if (faces.length) b.media = faces.map((f) => take(f)!.key);
    } else if (b.kind === 'shot') {
      const m = free()[0];
      if (m) b.media = [take(m)!.key];
    }
  }
}

async function pictureOf(item: MediaItem): Promise<ImageBitmap | null> {
  try {
    const src = item.file ?? (item.url ? await (await fetch(item.url)).blob() : null);
    return src ? await createImageBitmap(src) : null;
  } catch {
    return null;
  }
}

// Montage pictures with exactly one face, each with its face point; every picture stays when
// there is no face finder.
export async function montageFaces(keys: string[], media: Record<string, MediaItem>, detect: FaceDetect | null): Promise<string[]> {
  if (!detect) return keys;
  const kept: string[] = [];
  for (const key of keys) {
    const item = media[key];
    if (!item || item.type !== 'image') continue;
    const bmp = await pictureOf(item);
    if (!bmp) continue;
    const s = Math.min(1, 640 / Math.max(bmp.width, bmp.height));
    const canvas = makeCanvas(Math.max(1, Math.round(bmp.width * s)), Math.max(1, Math.round(bmp.height * s)));
    (canvas.getContext('2d') as CanvasRenderingContext2D | null)?.drawImage(bmp, 0, 0, canvas.width, canvas.height);
    bmp.close();
    const faces = await detect(canvas).catch(() => []);
    if (faces.length !== 1) continue;
    media[key] = { ...item, face: facePoint(faces[0]) };
    kept.push(key);
  }
  return kept;
}

// "[1.2 s - 3.4 s] text" lines with the pauses between them, for the planner.
export function timedSentenceLines(t: Transcript | null): string {
  if (!t?.sentences.length) return '';
  const out: string[] = [];
  let prevEnd: number | null = null;
  for (const s of t.sentences) {
    if (prevEnd !== null && s.s - prevEnd >= 0.8) out.push(`(pause ${(s.s - prevEnd).toFixed(1)} s)`);
    out.push(`[${s.s.toFixed(1)} s - ${s.e.toFixed(1)} s] ${s.text}`);
    prevEnd = s.e;
  }
  return out.join('\n');
}

interface MusicLayer {
  key: string;
  name: string;
  ref: SoundCacheRef;
  dur: number;
}

export async function makePromo(input: PromoInput): Promise<ProjectRecord> {
  const { s, onStep } = input;
  const notes: string[] = [];
  const media: Record<string, unknown> = {};
  const layers: Record<string, unknown> = {};
  for (const m of input.pool) media[m.key] = m;
  const rec = input.recording ?? null;
  let moments: Moment[] = [];
  if (rec) {
    const dur = rec.dur ?? (await mediaLength(rec)) ?? undefined;
    media[rec.key] = { ...rec, dur, lic: rec.lic ?? OWN };
    moments = await recordingTaps(rec, dur);
  }

  // listen
  onStep('listen');
  let voiceLayer: { key: string; ref: SoundCacheRef; env: Float32Array; dur: number } | null = null;
  let transcript: Transcript | null = null;
  const script = (rec ? stripDirections(input.brief) : voiceFromBrief(input.brief)).trim();
  if (input.voice) {
    const decoded = await decodeVoice(input.voice);
    if (speechProvider(s)) {
      try {
        transcript = await transcribeDecoded({ ref: decoded.ref, env: decoded.env, duration: decoded.dur }, s);
        if (script && transcript.words.length) {
          const words = alignScript(transcript.words, script);
          transcript = { ...transcript, words, sentences: splitSentences(words) };
        }
      } catch {
        notes.push(NOTES.noListen);
      }
    } else notes.push(NOTES.noSpeech);
    let ref = decoded.ref;
    try {
      const id = await cleanVoice(decoded.ref.id, decoded.ref.channels, 0.85);
      ref = { id, channels: 1, frames: decoded.ref.frames };
    } catch {
      notes.push(NOTES.noClean);
    }
    const key = 'voice:' + input.voice.name;
    voiceLayer = { key, ref, env: decoded.env, dur: decoded.dur };
    layers[key] = { key, name: input.voice.name, ref, dur: decoded.dur };
    media[key] = { key, name: input.voice.name, url: input.voice.url, path: input.voice.path, type: 'audio', dur: decoded.dur, lic: OWN };
  }

  // decide
  onStep('decide');
  const voiceText = transcript?.words.length ? transcript.words.map((w) => w.w).join(' ') : script;
  let beats: PromoBeat[] = [];
  let mood = '';
  if (editProvider(s)) {
    const recDur = rec ? Number((media[rec.key] as MediaItem).dur) || 0 : 0;
    // The planner reads the recording's screen at its moments when it can take pictures (a
    // prompt naming pictures it was not sent would mislead it).
    const frames = rec && recDur > 0 && pictureProvider(s) ? await framesForLook(rec as MediaSource, lookTimes(moments.map((m) => ({ ...m, strength: 1 })), recDur)).catch(() => []) : [];
    try {
      const plan = await planPromo(input.brief, s, {
        voice: voiceText,
        voiceTimed: timedSentenceLines(transcript),
        footage: input.pool.map((m) => m.name),
        lessons: await lessonsBlock(),
        recording: rec ? { name: rec.name, dur: recDur, moments, frames } : null,
      });
      beats = readBeats(plan.beats);
      mood = plan.mood;
    } catch (e) {
      if (!(e instanceof Error && e.message === NO_AI)) notes.push(NOTES.noPlan);
    }
  }
  if (!beats.length) {
    if (rec) {
      const name = rec.name.replace(/\.[A-Za-z0-9]{2,4}$/, '').replace(/[_-]+/g, ' ').trim();
      beats = talkThroughBeats(voiceText, { name: name === 'Our app' ? '' : name, voiceDur: voiceLayer?.dur });
      if (!editProvider(s) && /\b(?:zoom|b-?roll|insane|after this|the sentence|go to the)\b/i.test(input.brief)) notes.push(NOTES.directions);
    } else beats = beatsFromBrief(input.brief, { voice: voiceText });
  }
  if (rec) {
    for (const b of beats) {
      if (b.kind !== 'device' || b.media?.length) continue;
      b.media = [rec.key];
      if (!b.taps?.length && moments.length) b.taps = moments.map((m) => ({ t: m.t, x: m.x, y: m.y }));
    }
  }

  // build: what the person taught earlier shapes the look, and a learned music mood wins
  onStep('build');
  const look = learnedLook(lessonsLook(await loadLessons().catch(() => [])));
  if (look.music) mood = look.music;
  let music: MusicLayer | null = null;
  try {
    const track = (await ownMusic())[0] ?? (await chooseMusic(mood || 'upbeat', s));
    if (track) {
      const loaded = await loadMusicLayer(track.key, track.url ?? '', track.path ?? '');
      music = { key: track.key, name: track.name, ref: loaded.ref, dur: loaded.duration };
      layers[track.key] = music;
      media[track.key] = { key: track.key, name: track.name, url: track.url, path: track.path, type: 'audio', credit: track.credit };
    } else notes.push(NOTES.noMusic);
  } catch {
    notes.push(NOTES.musicFailed);
  }
  const total = beats.reduce((sum, b) => sum + b.dur, 0);
  const { bpm, grid } = await musicGrid(music, Math.max(total + 10, (voiceLayer?.dur ?? 0) + 20));

  // broll
  onStep('broll');
  assignFootage(beats, input.pool);
  const format = formatById(input.opts.format);
  const montages = beats.filter((b) => b.kind === 'montage');
  const detect = montages.some((b) => b.media?.length) ? await faceDetector().catch(() => null) : null;
  for (const b of montages) {
    if (b.media?.length) b.media = await montageFaces(b.media, media as Record<string, MediaItem>, detect);
    if (b.media?.length) continue;
    const note = await stockFaces(b, media, s, format.id);
    if (note) notes.push(note);
  }
  await stockForShots(beats, media, s, format.id);
  // Device scenes take their colours from the recording shown in them.
  for (const key of new Set(beats.filter((b) => b.kind === 'device').flatMap((b) => b.media ?? []))) {
    const item = media[key] as MediaItem | undefined;
    if (!item?.url || item.theme) continue;
    const theme = await themeFromMedia(item.url, item.type === 'image' ? 'image' : 'video').catch(() => null);
    if (theme) media[key] = { ...item, theme };
  }
  if (beats.some((b) => b.kind === 'device' && !b.media?.length)) notes.push(NOTES.noRecording);
  if (beats.some((b) => b.kind === 'beforeafter' && (b.media?.length ?? 0) < 2)) notes.push(NOTES.beforeAfter);

  const style = await defaultGraphicsStyle().catch(() => null);
  const opts: StyleOptions = { ...presetOptions('promo', format.id), captions: 'none', zoom: false, ...(style ? { gfxStyle: style } : {}) } as StyleOptions;
  const voice = voiceLayer ? { key: voiceLayer.key, words: transcript?.words.length ? transcript.words : null, dur: voiceLayer.dur } : null;
  const { tl } = promoTimeline(beats, { media: media as Record<string, MediaItem>, voice, music: music ? { key: music.key } : null, grid, bpm, look, theme: styleTheme(style) });
  const now = Date.now();
  const promo: PromoRecord = { brief: input.brief, beats, bpm, grid, look };
  return {
    id: newId('p'),
    name: promoName(input.brief).slice(0, 60),
    created: now,
    updated: now,
    src: { name: 'Brief', url: '' },
    info: { width: format.w, height: format.h, duration: tl.duration, hasAudio: !!voiceLayer, fps: 30 } as ProjectRecord['info'],
    opts,
    sound: { raw: null, clean: null, env: null },
    transcript,
    ai: null,
    tl,
    media,
    layers,
    notes,
    extra: input.brief,
    faces: null,
    promo,
  };
}

// The promo fields of a learned look.
export function learnedLook(l: Record<string, unknown>): PromoLookRecord {
  const out: PromoLookRecord = {};
  for (const k of ['stage', 'pace', 'sounds', 'music'] as const) if (typeof l[k] === 'string' && l[k]) out[k] = l[k] as string;
  for (const k of ['type', 'avoid'] as const) {
    const v = Array.isArray(l[k]) ? (l[k] as unknown[]).filter((x): x is string => typeof x === 'string' && x !== '') : [];
    if (v.length) out[k] = v;
  }
  return out;
}

export function isPromo(project: ProjectRecord): project is ProjectRecord & { promo: PromoRecord } {
  const p = project.promo as PromoRecord | undefined;
  return !!p && Array.isArray(p.beats);
}

const PROMO_TRACKS = new Set(['main', 'beats', 'beats-top', 'cards', 'voice', 'sfx', 'music']);

export function promoVoiceKey(project: ProjectRecord): string | null {
  const track = project.tl.tracks.find((t) => t.id === 'voice');
  const src = track?.clips[0]?.src;
  if (typeof src === 'string' && src) return src;
  return Object.keys(project.layers ?? {}).find((k) => k.startsWith('voice:')) ?? null;
}

// The project's voice transcripts, with a promo's voice-over under its own key.
export function voiceTranscripts(project: ProjectRecord): Record<string, Transcript> {
  const out: Record<string, Transcript> = { ...((project.voices as Record<string, Transcript> | undefined) ?? {}) };
  if (isPromo(project) && project.transcript?.words.length) {
    const key = promoVoiceKey(project);
    if (key) out[key] = project.transcript;
  }
  return out;
}

function voiceOf(project: ProjectRecord) {
  const key = promoVoiceKey(project);
  if (!key) return null;
  const layer = project.layers?.[key] as { dur?: number } | undefined;
  return { key, words: project.transcript?.words.length ? project.transcript.words : null, dur: Number(layer?.dur) || 0 };
}

// The timeline again after the beats, the music or the look changed; the user's own tracks and
// sound effects stay.
// `musicKey` null takes the music off; left out, the music track's own stays.
export function rebuildPromo(project: ProjectRecord, beats: PromoBeat[], musicKey?: string | null): ProjectRecord {
  if (!isPromo(project)) return project;
  const promo = project.promo;
  const total = beats.reduce((sum, b) => sum + b.dur, 0);
  const grid = promo.grid?.length ? promo.grid : beatGrid(120, Math.max(120, total + 10));
  const key = musicKey === undefined ? project.tl.tracks.find((t) => t.id === 'music')?.clips[0]?.src : musicKey;
  const { tl } = promoTimeline(beats, {
    media: project.media as Record<string, MediaItem>,
    voice: voiceOf(project),
    music: key ? { key } : null,
    grid,
    bpm: promo.bpm,
    look: promo.look,
    theme: styleTheme(project.opts?.gfxStyle as GraphicsStyle | undefined),
  });
  const own = project.tl.tracks.filter((t) => !PROMO_TRACKS.has(t.id));
  const userFx = project.tl.tracks.find((t) => t.id === 'sfx')?.clips.filter((c) => !c.auto) ?? [];
  const tracks: TimelineTrack[] = tl.tracks.map((t) => (t.id === 'sfx' ? { ...t, clips: [...t.clips, ...userFx].sort((a, b) => a.at - b.at) } : t));
  if (userFx.length && !tracks.some((t) => t.id === 'sfx')) tracks.splice(tracks.findIndex((t) => t.id === 'music') >>> 0, 0, { id: 'sfx', kind: 'audio', name: 'Sound effects', role: 'sound', clips: userFx });
  return { ...project, tl: { tracks: [...tracks, ...own], duration: tl.duration }, info: { ...project.info, duration: tl.duration }, promo: { ...promo, beats, grid } };
}

export function timedBeats(project: ProjectRecord): TimedBeat[] {
  if (!isPromo(project)) return [];
  const promo = project.promo;
  return promoTimeline(promo.beats, { media: project.media as Record<string, MediaItem>, voice: voiceOf(project), music: null, grid: promo.grid ?? [], look: promo.look }).timed;
}


// The voice-over words where they play on the timeline, clamped to their clips.
export function voiceWordsOnTimeline(project: ProjectRecord): CompactWord[] {
  const transcripts = voiceTranscripts(project);
  const out: CompactWord[] = [];
  for (const track of project.tl.tracks) {
    if (trackRole(track) !== 'voice') continue;
    for (const clip of track.clips) {
      const t = clip.src ? transcripts[clip.src] : undefined;
      if (!t) continue;
      const from = clip.in ?? 0;
      const to = from + clip.dur;
      for (const w of t.words) {
        if (w.s < from - 0.03 || w.e > to + 0.03) continue;
        const clamp = (v: number) => Math.min(clip.at + clip.dur, Math.max(clip.at, clip.at + v - from));
        out.push({ ...w, s: clamp(w.s), e: clamp(w.e) });
      }
    }
  }
  return out.sort((a, b) => a.s - b.s);
}

export function voiceSentencesOnTimeline(project: ProjectRecord): { words: CompactWord[]; sentences: Transcript['sentences'] } | null {
  const words = voiceWordsOnTimeline(project);
  return words.length ? { words, sentences: splitSentences(words) } : null;
}

// The transcripts to show: the project's own first, then the other voices by their media's name.
export function transcriptList(project: ProjectRecord): { key: string | null; label: string; transcript: Transcript }[] {
  const out: { key: string | null; label: string; transcript: Transcript }[] = [];
  const promoKey = isPromo(project) ? promoVoiceKey(project) : null;
  if (project.transcript) out.push({ key: promoKey, label: isPromo(project) ? 'Voiceover' : 'Your recording', transcript: project.transcript });
  for (const [key, t] of Object.entries((project.voices as Record<string, Transcript> | undefined) ?? {})) {
    if (key === promoKey) continue;
    const name = (project.media?.[key] as { name?: string } | undefined)?.name;
    out.push({ key, label: name || 'Voiceover', transcript: t });
  }
  return out;
}

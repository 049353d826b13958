// The one-tap make: twelve steps from a source video to a finished project. Every optional
// step has a fallback; what was skipped is said in the project's notes.
import {
  aiLevel, cleanVoice, cutRecording, diskFree, editProvider, fileSize, newRunId, optimizeVideo, setRunMeta, speechProvider, type SettingsRecord,
  type SoundCacheRef,
} from '../bridge';
import { buildTimeline } from '../edit/build';
import { loadBrandKit } from '../graphics/brandkit';
import { presetById } from '../edit/formats';
import { coverageNote, pictureSeconds } from '../edit/mix';
import { newId, type ProjectRecord, type Transcript } from '../edit/model';
import type { StyleOptions } from '../edit/options';
import { isScriptOf, matchScript, type ScriptMatch } from '../edit/script_match';
import { cutDropsSentence, readCutResult, splitSentences, type Span } from '../edit/transcript';
import { canDecodeSound, decodeSound } from '../media/decode';
import { faceDetector, trackFaces, type FaceTrack } from '../media/faces';
import { NO_PICTURE, openMediaInput, probeMedia, type MediaSource, type VideoInfo } from '../media/input';
import { getDeviceTier } from '../media/tier';
import { decodeMusicFile } from '../mix/music';
import type { SourceVideo } from '../screens/source';
import { chooseAutoMix, fillBroll } from './broll';
import { applyDecisions, cleanHookTitle, decideEdit, type Decisions } from './decide';
import { finalReview } from '../chat/review';
import { mostlyScreen, planBlock, plannedGraphicsBlock, screenShaped, type EditPlan } from './director';
import { watchFootage } from './footage';
import { chooseMusic, loadMusicCatalog, rankByMood } from './music';
import { defaultCaptionMode, defaultGraphicsStyle } from './prefs';
import type { MediaItem } from './rights';
import { checkSpelling } from './spelling';
import { footageSummary, type SightReport } from './sight';
import { montageRanges, planStep, withHookTitle } from './steps';
import { storeMadeProject } from './store';
import { askScene3d, planGraphics, writeDrawingLater, type GraphicSpec as PlannedGraphic } from './graphics';
import {
  deviceOf, findClicks, mainClips, pickLookSignature, placeGraphics, placeSoundEffects, presentAsDemo, recentLookSignatures, rememberLookSignature, type DemoFrame, type Tap,
} from '../gfx';
import { secondGraphicsPass } from './secondpass';
import type { GraphicsStyle } from '../graphics/looks';

export type StepKey = 'prepare' | 'open' | 'listen' | 'look' | 'plan' | 'decide' | 'check' | 'graphics' | 'voice' | 'build' | 'broll' | 'review';

export const MAKE_STEPS: { key: StepKey; label: string }[] = [
  { key: 'prepare', label: 'Opening your video' },
  { key: 'open', label: 'Reading the sound' },
  { key: 'listen', label: 'Listening to every word' },
  { key: 'look', label: 'Watching your footage' },
  { key: 'plan', label: 'Planning your edit' },
  { key: 'decide', label: 'Finding the best parts' },
  { key: 'check', label: 'Checking every word' },
  { key: 'graphics', label: 'Drawing animations and graphics' },
  { key: 'voice', label: 'Cleaning up your voice' },
  { key: 'build', label: 'Adding captions, graphics and music' },
  { key: 'broll', label: 'Finding B-roll' },
  { key: 'review', label: 'Checking the finished edit' },
];

export interface MakeInput {
  src: SourceVideo;
  opts: StyleOptions;
  s: SettingsRecord;
  extra: string;
  script: string;
  pool: MediaItem[];
  onStep?: (key: StepKey, fraction?: number) => void;
  // shows the plan sheet; answers the person's choice, or none when they closed it
  onPlan?: (plan: EditPlan) => Promise<unknown>;
  // Where the finished project goes; the store's project documents unless replaced.
  save?: ((project: ProjectRecord) => Promise<void>) | null;
}

// Notes of the steps this build does not have yet, so a skipped step never reads as done.
export const SKIPPED = {
  faces: 'Faces were not tracked, so the picture is framed from the centre.',
};

export const NOTES = {
  retakes: (n: number) => `The cut kept the last good take of every line: ${n} retakes and false starts taken out.`,
  noSpeech: 'No speech was found, so the edit keeps the footage and adds music.',
  silencesOnly: 'Turn on AI in Profile for captions and smart cuts. For now, silences were cut.',
  checkLine: (at: number, note: string) => `Check line at ${Math.floor(at / 60)}:${String(Math.floor(at % 60)).padStart(2, '0')}: ${note}`,
  spellings: (n: number) => `${n} caption word${n === 1 ? '' : 's'} corrected after a second check.`,
  graphicsNeedAi: 'Graphics and drawn animations need AI. Add your OpenAI key in Profile, then tap Make graphics in Graphics.',
  noGraphics: 'No graphics were made this time. Open Graphics to make them or draw one.',
  graphicsFailed: 'The animations and graphics could not be planned this time; the edit is complete without them.',
  voiceFailed: 'Voice cleanup did not work on this file, so the original sound is used.',
  musicFailed: 'The music could not be opened, so none was added.',
  burned: 'Your video already has captions in the picture, so the app did not add its own. To add them anyway: Captions > When captions show > Always.',
  montage: (n: number) => `No talking was found, so the footage was cut to its ${n} best moments from what the camera shows.`,
  soundUnreadable: "This video's sound could not be read here, so the edit has no sound of its own.",
  framed: (frame: string, n: number) => `Shown in a ${frame} with ${n} tap${n === 1 ? '' : 's'} found. Change the words in Graphics, the taps in the clip's settings.`,
  secondPass: (n: number) => `Second pass: ${n} graphic${n === 1 ? ' the plan asked for was' : 's the plan asked for were'} added.`,
};

// The graphics the person's script asked for, for the graphics plan's request.
export function scriptGraphicsBlock(asks: { id: number; ask: string }[]): string {
  if (!asks.length) return '';
  return '\nGraphics the person asked for in their script (make these, at these lines): ' + asks.map((a) => `[${a.id}] ${a.ask}`).join('; ');
}

const NO_SPEECH = ['No speech was found in this clip.', 'No speech was detected in this clip.'];

const errText = (e: unknown) => (e instanceof Error ? e.message : String(e));

// ---- the project tag

export function fnv1a32(text: string): number {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h >>> 0;
}

export function projectTag(source: { path?: string; name?: string }, duration: number): string {
  const base = (source.path || source.name || '') + '|' + duration.toFixed(1);
  return 'v' + fnv1a32(base).toString(36) + Math.round(duration).toString(36);
}

export function makeSeed(duration: number, name: string): number {
  let seed = Math.round(duration * 10);
  for (let i = 0; i < name.length; i++) seed = (seed * 33 + name.charCodeAt(i)) % 99_991;
  return seed;
}

// ---- prepare

const mediaOf = (src: SourceVideo): MediaSource => ({ path: src.path || undefined, converted: src.videoPath, name: src.name });

export async function prepareSource(src: SourceVideo, onProgress?: (p: number) => void): Promise<SourceVideo> {
  const probe = await probeMedia(mediaOf(src));
  probe.input.dispose();
  if (probe.decodable) return src;
  if (!src.path) throw new Error(`This camera format (${probe.codec}) can't be opened here. Export it as MP4 (H.264 or HEVC) and add that.`);
  const size = await fileSize(src.path);
  const free = await diskFree('');
  const need = size * 0.3 + 2_000_000_000;
  if (free > 0 && free < need) throw new Error(`Not enough free space to prepare this video. Free about ${Math.ceil((need - free) / 1_000_000_000)} GB and try again.`);
  const videoPath = await optimizeVideo(src.path, 'PresetHEVCHighestQuality', (p) => p !== null && onProgress?.(p));
  return { ...src, videoPath };
}

// ---- the script

export const SCRIPT_NOTES = {
  matched: (spellings: number, broll: number) =>
    'Your script was matched' +
    (spellings ? `: ${spellings} spelling${spellings === 1 ? '' : 's'} taken from it` : '') +
    (broll ? `, ${broll} B-roll note${broll === 1 ? '' : 's'} placed` : '') +
    '.',
  captions: (ask: string) => `Your script asks for captions: “${ask}”. Set them in Captions.`,
};

export function mergeScriptDecisions(d: Decisions, match: Pick<ScriptMatch, 'broll' | 'text' | 'gfx'>): Decisions {
  const given = new Set([...match.broll, ...match.text, ...match.gfx].map((x) => x.id));
  const far = (id: number, list: { id: number }[]) => list.every((x) => Math.abs(x.id - id) > 1);
  const byId = <T extends { id: number }>(a: T, b: T) => a.id - b.id;
  return {
    ...d,
    drop: d.drop.filter((id) => !given.has(id)),
    broll: [...match.broll, ...d.broll.filter((b) => far(b.id, match.broll))].sort(byId),
    bigwords: [...match.text, ...d.bigwords.filter((b) => far(b.id, match.text))].sort(byId),
  };
}

export { secondGraphicsPass } from './secondpass';

// ---- decoding

// The source's own sound: null without a sound track; 'undecodable' for a track that neither
// the web view nor the core can decode.
export async function decodeOwnSound(
  src: SourceVideo,
  duration: number,
  onProgress: (p: number) => void,
): Promise<{ ref: SoundCacheRef; env: Float32Array } | null | 'undecodable'> {
  const input = openMediaInput({ path: src.path || undefined, name: src.name, url: src.path ? undefined : src.url });
  try {
    const track = await input.getPrimaryAudioTrack();
    if (!track) return null;
    if (!(await canDecodeSound(track, src.path || undefined))) return 'undecodable';
    return await decodeSound(track, duration, onProgress, undefined, { path: src.path || undefined, name: src.name });
  } finally {
    input.dispose();
  }
}

export interface SoundLayerRef {
  key: string;
  name: string;
  ref: SoundCacheRef;
  dur: number;
}

// ---- the make

export async function makeVideo(input: MakeInput): Promise<ProjectRecord> {
  const { s, extra } = input;
  const step = (key: StepKey, f?: number) => input.onStep?.(key, f);
  const notes: string[] = [];
  const skip = (note: string) => notes.push(note);

  // 1. options
  let opts: StyleOptions = { ...input.opts };
  const storedStyle = await defaultGraphicsStyle();
  const ownStyle = opts.gfxStyle !== undefined;
  if (!ownStyle && storedStyle) opts.gfxStyle = storedStyle;
  if (opts.capMode === undefined) opts.capMode = await defaultCaptionMode();
  await getDeviceTier().catch(() => null);
  let preset = presetById(opts.style);

  // 2. prepare
  step('prepare');
  const src = await prepareSource(input.src, (p) => step('prepare', p));
  const probe = await probeMedia(mediaOf(src));
  probe.input.dispose();
  const info: VideoInfo = { ...probe.info };
  if (!(info.width > 0 && info.height > 0)) throw new Error(NO_PICTURE);
  const duration = info.duration;
  const tag = projectTag(src, duration);

  // 3. open
  let raw: SoundCacheRef | null = null;
  let env: Float32Array | null = null;
  // the video has a sound that could not be read: nobody knows whether anyone talks in it
  let soundLost = false;
  step('open');
  try {
    const sound = await decodeOwnSound(src, duration, (p) => step('open', p));
    if (sound === 'undecodable') {
      soundLost = true;
      skip(NOTES.soundUnreadable);
    } else if (sound) {
      raw = sound.ref;
      env = sound.env;
    }
  } catch {
    // no sound of its own: the make goes on without it
    soundLost = true;
    skip(NOTES.soundUnreadable);
  }
  info.hasAudio = raw !== null;

  // 4. run meta
  const runMeta = { project: tag, run: newRunId('r'), purpose: 'make' as const, minutes: duration / 60, level: aiLevel(s) };
  setRunMeta(runMeta);
  const edit = editProvider(s);
  const speech = speechProvider(s);
  let transcript: Transcript | null = null;
  let decisions: Decisions | null = null;
  let planned: PlannedGraphic[] = [];
  // listening ran and heard no words (without a speech provider nothing was listened to)
  let heardNothing = false;
  let sight: SightReport | null = null;
  let plan: EditPlan | null = null;
  let styleChosen = false;
  let graphicsOn = false;
  try {
    // 5. listen
    if (raw && speech) {
      step('listen');
      const words = extra.trim().split(/\s+/).filter(Boolean).length;
      try {
        const answer = await cutRecording(
          {
            sound: raw.id,
            channels: raw.channels,
            duration,
            tag,
            stt: speech,
            llm: edit,
            lang: s.language || 'auto',
            format: opts.format === 'youtube' ? 'long' : 'short',
            script: words >= 25 ? extra : '',
          },
          (f) => f !== null && step('listen', f),
        );
        const t = readCutResult(answer);
        if (t.words.length) {
          transcript = t;
          if (t.cut?.keeps.length) notes.push(NOTES.retakes(t.cut.removed.filter((r) => r.kind !== 'pause').length));
        } else {
          heardNothing = true;
          notes.push(NOTES.noSpeech);
        }
      } catch (e) {
        if (!NO_SPEECH.some((t) => errText(e).trim().startsWith(t))) throw e;
        heardNothing = true;
        notes.push(NOTES.noSpeech);
      }
    } else if (raw) notes.push(NOTES.silencesOnly);

    // 6. the script: the script box, else the request when it reads as this video's script
    const scriptText = input.script.trim() ? input.script : extra;
    let scripted = false;
    let scriptGfx: ScriptMatch['gfx'] = [];
    if (transcript && (input.script.trim() || isScriptOf(extra, transcript))) {
      const match = matchScript(transcript, scriptText, splitSentences);
      scripted = true;
      transcript = match.t;
      scriptGfx = match.gfx;
      notes.push(SCRIPT_NOTES.matched(match.fixed.length, match.broll.length));
      if (match.caption.length) notes.push(SCRIPT_NOTES.captions(match.caption[0]));
    }

    // 7. look: the footage measured, and described when a pictures provider answers
    step('look');
    try {
      sight = await watchFootage({
        source: mediaOf(src),
        duration,
        settings: s,
        said: transcript ? transcript.sentences.map((x) => x.text).join(' ') : '',
        instructions: extra,
        progress: (f) => step('look', f),
      });
    } catch {
      sight = null;
    }

    // 8. plan
    if (input.onPlan) {
      step('plan');
      const made = await planStep(input.onPlan, { opts, transcript, sight, info, s, extra, pool: input.pool, edit: !!edit, unheard: (!!raw && !speech) || soundLost, storedStyle: !!storedStyle, ownStyle });
      opts = made.opts;
      styleChosen = made.styleChosen;
      notes.push(made.note);
      if (made.plan.beats?.length) plan = made.plan;
      preset = presetById(opts.style);
    }

    // 9. captions already burned into the picture
    if (sight?.burned && transcript && opts.capMode !== 'off') {
      opts = { ...opts, capMode: 'off' };
      notes.push(NOTES.burned);
    }

    // 10. the automatic picture mix, without faces yet
    opts = chooseAutoMix(opts, { duration, transcript, info, moments: sight?.moments, screenShape: screenShaped(info) });

    // 11. decide
    const cutRemoved = transcript ? cutDropsSentence(transcript) : null;
    if (transcript && edit) {
      step('decide');
      decisions = await decideEdit(transcript, opts, s, extra + planBlock(plan), cutRemoved, footageSummary(sight));
      transcript = applyDecisions(transcript, decisions);
    } else step('decide');

    // 12. check
    if (transcript && decisions && edit) {
      step('check');
      const d = decisions;
      const t = transcript;
      const dropped = new Set(d.drop);
      const keep = (id: number) => !dropped.has(id) && (!d.clip || (id >= d.clip.from && id <= d.clip.to)) && !(cutRemoved?.(id) ?? false);
      try {
        const answer = await checkSpelling(t, keep, s, input.script.trim() || extra);
        for (const u of answer.unclear.slice(0, 3)) notes.push(NOTES.checkLine(t.sentences[u.id]?.s ?? 0, u.note));
        if (answer.fixes.length) {
          transcript = applyDecisions(t, answer);
          notes.push(NOTES.spellings(answer.fixes.length));
        }
      } catch {
        // the captions keep the first spellings
      }
      // The script is matched again over the checked words, and its notes join the AI's.
      if (scripted && transcript) {
        const again = matchScript(transcript, scriptText, splitSentences);
        transcript = again.t;
        scriptGfx = again.gfx;
        decisions = mergeScriptDecisions(decisions, again);
      }
    }

    // 13 and 14. graphics
    graphicsOn = !!opts.graphics && opts.gfxMode !== 'off';
    const animSeconds = pictureSeconds(duration, opts)?.anim;
    const wantsAnimation = animSeconds === undefined || animSeconds > 0;
    if (graphicsOn && wantsAnimation && transcript && edit) {
      step('graphics');
      const d = decisions;
      const keep = (id: number) => !d?.drop.includes(id) && !(cutRemoved?.(id) ?? false);
      const asks = extra + scriptGraphicsBlock(scriptGfx) + plannedGraphicsBlock(plan);
      try {
        planned = await planGraphics(transcript, opts, s, keep, asks, footageSummary(sight), {
          scene: (shot, settings, more) => askScene3d(shot, settings, more),
          drawing: writeDrawingLater,
        });
        if (!planned.length) notes.push(NOTES.noGraphics);
      } catch {
        planned = [];
        notes.push(NOTES.graphicsFailed);
      }
      // Kept with the decisions: a new picture mix places them again.
      if (decisions && planned.length) decisions = { ...decisions, gfx: planned };
    } else if (!edit && graphicsOn) notes.push(NOTES.graphicsNeedAi);
    else if (transcript && decisions && graphicsOn && wantsAnimation) notes.push(NOTES.noGraphics);
  } finally {
    setRunMeta(null);
  }

  // 15. voice
  let clean: SoundCacheRef | null = null;
  if (raw) {
    step('voice');
    try {
      const id = await cleanVoice(raw.id, raw.channels, 0.85, (p) => p !== null && step('voice', p));
      clean = { id, channels: 1, frames: raw.frames };
    } catch {
      notes.push(NOTES.voiceFailed);
    }
  }

  // 16. build
  step('build');
  let faces: FaceTrack | null = null;
  const detector = await faceDetector().catch(() => null);
  if (detector) {
    try {
      faces = await trackFaces(mediaOf(src), info, (p) => step('build', p * 0.5), undefined, detector);
    } catch {
      faces = null;
    }
    if (!sight?.moments.length) opts = chooseAutoMix(opts, { duration, transcript, info, faces, screenShape: screenShaped(info) });
  } else skip(SKIPPED.faces);
  // b. a product video is shown in the device its shape suggests, else in a window when it is a screen
  const framing: DemoFrame | null = opts.style === 'product' ? (deviceOf(info) ?? (mostlyScreen(sight) ? 'window' : null)) : null;
  const mood = framing ? 'upbeat' : decisions?.mood || sight?.mood || preset.mood;
  const seed = makeSeed(duration, src.name ?? '');
  // e. a look unlike the last videos': colours, music, and the seeds of graphics and sound effects.
  // A style the user chose (on the plan sheet, with its own colours, custom, or as their default) keeps its colours.
  const style = (opts.gfxStyle ?? {}) as GraphicsStyle;
  const keepColours = styleChosen || !!(input.opts.gfxStyle as GraphicsStyle | undefined)?.colors || style.colors === 'custom' || !!storedStyle;
  const musicKeys = rankByMood(await loadMusicCatalog(), mood).map((t) => t.key);
  const look = pickLookSignature(style, seed, await recentLookSignatures(), musicKeys, keepColours);
  opts = { ...opts, gfxStyle: look.gfxStyle };
  const media: Record<string, unknown> = {};
  const layers: Record<string, unknown> = {};
  let musicKey: string | null = null;
  let music: SoundLayerRef | null = null;
  try {
    const track = await chooseMusic(mood, s, look.sig.music || null);
    if (track) {
      const { ref, duration: dur } = await decodeMusicFile(track.url ?? '', track.path ?? '');
      layers[track.key] = { key: track.key, name: track.name, ref, dur } satisfies SoundLayerRef;
      media[track.key] = { key: track.key, name: track.name, url: track.url, path: track.path, type: 'audio', credit: track.credit };
      musicKey = track.key;
      music = layers[track.key] as SoundLayerRef;
    }
  } catch {
    notes.push(NOTES.musicFailed);
  }
  // g. nobody speaks (no sound track, or listening heard no words): the footage's best moments
  let ranges: Span[] | undefined;
  if (!transcript && sight && !framing && ((!raw && !soundLost) || heardNothing)) {
    const spans = await montageRanges(sight, duration, opts.format === 'youtube' ? Math.min(240, duration * 0.6) : 32, preset.music === 'spaces', music);
    if (spans) {
      ranges = spans;
      notes.push(NOTES.montage(spans.length));
    }
  }
  let tl = buildTimeline({ transcript, decisions, options: opts, duration, envelope: env, music: musicKey, seed, ranges });
  // i. the opening headline from what the camera shows
  if (!transcript && opts.titleCard) tl = withHookTitle(tl, cleanHookTitle(sight?.hook));
  // j. the planned graphics on their sentences
  if (planned.length && transcript) {
    const placedNotes = placeGraphics(tl, transcript, structuredClone(planned), opts, seed + look.sig.punch);
    notes.push(...placedNotes);
    if (!tl.tracks.find((t) => t.id === 'gfx')?.clips.length) notes.push(NOTES.noGraphics);
  }
  // k. the product demo: the taps found in the recording, in its device with opening and closing titles
  if (framing) {
    const clips = mainClips(tl);
    const taps: Tap[] = [];
    for (const [i, clip] of clips.entries()) {
      try {
        taps.push(...((await findClicks(clip, (f) => step('build', 0.5 + (0.4 * (i + f)) / clips.length), mediaOf(src))) ?? []));
      } catch {
        // no taps from this clip
      }
    }
    tl = presentAsDemo(tl, framing, taps, src.name ?? '', extra);
    notes.push(NOTES.framed(framing, taps.length));
  }
  // l. sound effects on the cuts, graphics and cards
  try {
    placeSoundEffects(tl, opts, look.sig.whoosh);
  } catch {
    // the edit stands without them
  }
  step('build', 1);

  // 17. broll
  if (opts.broll) {
    step('broll');
    try {
      await fillBroll({ timeline: tl, transcript, decisions, options: opts, settings: s, pool: input.pool, media });
    } catch {
      // an optional step: the edit stands without B-roll
    }
  }

  // 18. review, then the second graphics pass over what the review kept
  if (edit && (transcript || sight?.moments.length)) {
    step('review');
    const reviewed = await finalReview({ tl, opts, transcript, sight, instructions: extra, plan: planBlock(plan), settings: s, pool: input.pool, media });
    tl = reviewed.tl;
    opts = reviewed.opts;
    notes.push(...reviewed.notes);
    if (plan && transcript && decisions && graphicsOn) {
      setRunMeta(runMeta);
      try {
        const added = await secondGraphicsPass(plan, tl, opts, transcript, decisions, s, extra, footageSummary(sight), seed + look.sig.punch);
        if (added) notes.push(NOTES.secondPass(added));
      } catch {
        // the first pass's graphics stand
      } finally {
        setRunMeta(null);
      }
    }
    step('review', 1);
  }

  // 19. coverage
  const coverage = coverageNote(tl, opts);
  if (coverage) notes.push(coverage);

  // 21. the saved brand kit goes on every new project that carries none
  if (!opts.brand) {
    const kit = loadBrandKit();
    if (kit) opts = { ...opts, brand: kit };
  }

  // 22 and 23. name and the project
  const baseName = (src.name ?? 'video').replace(/\.[A-Za-z0-9]{2,4}$/, '');
  const name = [...(decisions?.title || cleanHookTitle(sight?.subject) || baseName)].slice(0, 80).join('');
  const now = Date.now();
  const project: ProjectRecord = {
    id: newId('p'),
    name,
    created: now,
    updated: now,
    src: { ...src },
    info,
    opts,
    sound: { raw, clean, env },
    transcript,
    ai: decisions,
    tl,
    media,
    layers,
    notes,
    extra,
    faces,
    sight,
  };
  if (input.script.trim()) project.script = input.script.trim();
  const save = input.save === undefined ? storeMadeProject : input.save;
  if (save) await save(project);
  // 20. the look is remembered so the next video picks another
  await rememberLookSignature({ ...look.sig, music: musicKey ?? '', at: Date.now() }).catch(() => undefined);
  return project;
}

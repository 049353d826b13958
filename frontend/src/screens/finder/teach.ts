// Teaching the finder a person from a few picked photos: their faces are read, the unsure
// photos are asked about one by one, and the photos already read that look like them are
// offered to confirm.
import { signal } from '@preact/signals';
import { pickFiles } from '../../bridge';
import { confirmPerson, facesLike, findPerson, pickTaughtFaces, probeFile, readingRuns, rememberPerson, type GalleryFace, type GalleryItem } from '../../gallery';
import { FAMILY_ROLES } from '../../gallery/question';
import { displayRole, index, refreshIndex, say, taught } from './talk';

// Who is being taught: a role asked about, or a person of the index (by id).
export interface Target {
  role?: string;
  id?: string;
  name: string;
}

export interface FacePick {
  subject: string;
  me: boolean;
  item: GalleryItem;
  faces: GalleryFace[];
  left: number;
  choose: (face: GalleryFace | null) => void;
}

export interface Hit {
  item: GalleryItem;
  face: number;
}

export type IsThisAnswer = { kind: 'yes'; hits: Hit[] } | { kind: 'remember' } | { kind: 'cancel' };

export interface IsThis {
  question: string;
  me: boolean;
  hits: Hit[];
  done: (answer: IsThisAnswer) => void;
}

export const teachStatus = signal('');
// the finder's error bar
export const finderError = signal('');
export const whichFace = signal<FacePick | null>(null);
export const isThis = signal<IsThis | null>(null);

export const NO_FACE = 'No face was found. Pick photos where the face is clear and large.';
export const NO_PRINTS = 'This phone cannot tell people apart yet. Name the people in your photos instead.';

const isMe = (t: Target) => t.role === 'me' || /^(me|myself)$/i.test(t.name.trim());

// "you", "your wife", "Anna", or "this person" for someone without a name.
export function subjectOf(t: Target): string {
  if (isMe(t)) return 'you';
  const bare = (t.role ?? t.name).trim().toLowerCase().replace(/^(my|our) /, '');
  if (!bare) return 'this person';
  if (FAMILY_ROLES.has(bare)) return 'your ' + bare;
  return displayRole(bare);
}

export function isThisQuestion(t: Target): string {
  const s = subjectOf(t);
  return `Is this ${s === 'you' ? 'you' : s.startsWith('this ') ? 'them' : s}?`;
}

const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e));

export async function teach(t: Target): Promise<void> {
  if (teachStatus.value) return;
  let paths: string[];
  try {
    paths = await pickFiles('media', true);
  } catch (e) {
    finderError.value = messageOf(e);
    return;
  }
  if (!paths.length) return;
  finderError.value = '';
  const photos: { item: GalleryItem; faces: GalleryFace[] }[] = [];
  let failure = '';
  let faces = 0;
  try {
    for (const [i, path] of paths.entries()) {
      teachStatus.value = `Looking at ${i + 1} of ${paths.length}…`;
      try {
        const item = await probeFile(path);
        const all = item?.faces ?? [];
        faces += all.length;
        const printed = all.filter((f) => f.emb && f.ek);
        if (item && printed.length) photos.push({ item, faces: printed });
      } catch (e) {
        failure ||= messageOf(e).slice(0, 120);
      }
    }
  } finally {
    teachStatus.value = '';
  }
  if (!photos.length) {
    finderError.value = (faces ? NO_PRINTS : NO_FACE) + (failure ? ` (${failure})` : '');
    return;
  }
  const subject = subjectOf(t);
  const me = isMe(t);
  const kind = photos[0].faces[0].ek!;
  const picked = pickTaughtFaces(photos.map((p) => p.faces), kind);
  for (const [k, i] of picked.unsure.entries()) {
    picked.faces[i] = await new Promise<GalleryFace | null>((choose) => {
      whichFace.value = { subject, me, item: photos[i].item, faces: photos[i].faces, left: picked.unsure.length - k, choose };
    });
  }
  whichFace.value = null;
  const chosen = picked.faces.filter((f): f is GalleryFace => !!f);
  if (!chosen.length) return;

  const idx = index.value;
  if (!idx?.items.length || readingRuns()) {
    await rememberPerson(t.name, t.id, chosen);
    await refreshIndex();
    say({ kind: 'text', text: `Got it. I'll know ${subject} from now on.` });
    taught(t.role, 'remembered');
    return;
  }
  const person = findPerson(idx.people, t.name, t.id);
  const refs = [...(person?.refs ?? []).filter((r) => r.ek === kind), ...chosen];
  const byId = new Map(idx.items.map((i) => [i.id, i]));
  // one face per photo, the likest
  const seen = new Set<string>();
  const hits: Hit[] = [];
  for (const h of facesLike(idx.items, refs, kind)) {
    const item = byId.get(h.item);
    if (!item || seen.has(h.item)) continue;
    seen.add(h.item);
    hits.push({ item, face: h.face });
    if (hits.length === 60) break;
  }
  const answer = await new Promise<IsThisAnswer>((done) => {
    isThis.value = { question: isThisQuestion(t), me, hits, done };
  });
  isThis.value = null;
  if (answer.kind === 'yes') {
    await confirmPerson(t.name, t.id, chosen, answer.hits.map((h) => ({ item: h.item.id, face: h.face })));
    await refreshIndex();
    const n = new Set(answer.hits.map((h) => h.item.id)).size;
    say({ kind: 'text', text: `Thank you. I found ${subject} in ${n} ${n === 1 ? 'photo' : 'photos'} and will keep finding them in new ones.` });
    taught(t.role, 'confirmed');
  } else if (answer.kind === 'remember') {
    await rememberPerson(t.name, t.id, chosen);
    await refreshIndex();
    say({ kind: 'text', text: `Got it. I'll look for ${subject} in every new photo.` });
    taught(t.role, 'remembered');
  }
}

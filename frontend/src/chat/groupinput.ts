// The spelling groups' input as it travels to their worker.
import type { Transcript } from '../edit/model';
import type { GroupInput } from './spelling';

// What the groups read of a transcript, in a form that is quick to copy to a worker: an hour's
// words as objects take tens of milliseconds to post, as two arrays about one.
interface PackedTranscript {
  key: string;
  words: string[];
  starts: Float64Array;
  sentences: { id: number; a: number; b: number }[];
}

export interface PackedGroupInput extends Omit<GroupInput, 'transcripts'> {
  transcripts: PackedTranscript[];
}

export function packGroupInput(input: GroupInput): PackedGroupInput {
  return {
    ...input,
    transcripts: input.transcripts.map(({ key, t }) => ({
      key,
      words: t.words.map((w) => w.w),
      starts: Float64Array.from(t.words, (w) => w.s),
      sentences: t.sentences.map(({ id, a, b }) => ({ id, a, b })),
    })),
  };
}

export function unpackGroupInput(input: PackedGroupInput): GroupInput {
  return {
    ...input,
    transcripts: input.transcripts.map(({ key, words, starts, sentences }) => ({
      key,
      t: { words: words.map((w, i) => ({ w, s: starts[i], e: starts[i] })), sentences: sentences.map((x) => ({ ...x, s: 0, e: 0, text: '' })) } as Transcript,
    })),
  };
}

// How the cells, the virus and the people take a feeling: an emotion by name, or a mood that
// picks happy or angry. Their faces are look's `face`.
import { PyError, isNone } from '../py';
import { clamp } from './basics';
import { EMOTIONS } from './faces';

export const EMOTION_NAMES = ['calm', 'happy', 'joy', 'scared', 'angry', 'surprised', 'sad', 'sly', 'determined'] as const;
export type Emotion = (typeof EMOTION_NAMES)[number];

export function emotionOf(where: string, emotion: unknown): Emotion {
  const e = String(emotion);
  if (!EMOTIONS.has(e)) throw new PyError('ValueError', `${where}: no emotion '${e}' (${EMOTION_NAMES.join(', ')})`);
  return e as Emotion;
}

// The face of something that takes `emotion` (or, without one, a mood: above 0 happy, below
// 0 angry) and `amount`.
export function feelOf(where: string, emotion: unknown, mood: unknown, amount: unknown): { emotion: Emotion; amount: number } {
  const a = isNone(amount) ? 1 : clamp(Number(amount));
  if (!isNone(emotion)) return { emotion: emotionOf(where, emotion), amount: a };
  const m = isNone(mood) ? 0 : Number(mood) || 0;
  if (m > 0) return { emotion: 'happy', amount: clamp(m) * a };
  if (m < 0) return { emotion: 'angry', amount: clamp(-m) * a };
  return { emotion: 'calm', amount: a };
}

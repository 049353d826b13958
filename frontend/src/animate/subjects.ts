// The subject library's index: one record per subject whose drawing recipe exists, in index
// order. The drawing worker's `library` reaches the same records by name.
import type { SubjectRecord } from './words';

export const SUBJECT_INDEX: readonly SubjectRecord[] = [];

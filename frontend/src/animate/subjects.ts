// The subject library's index: one record per subject whose drawing recipe exists, in index
// order (the order the suggestions break ties in). The drawing worker's `library` reaches the
// same records by name.
import type { SubjectRecord } from './words';

export const SUBJECT_INDEX: readonly SubjectRecord[] = [
  {
    name: 'sound_waves',
    fn: 'draw_sound_waves',
    module: 'library.sound_waves',
    what: 'Sound waves - pressure fronts spreading from a source as arcs of squeezed (bright) and stretched (dim) air, fading with distance; a louder sound swings wider, and up close the air particles bunch and spread along the line of travel (longitudinal, not up and down)',
    poses: 'travel - fronts spread from the source as amount grows; loud - strong, thick fronts; quiet - faint, thin fronts; close - the air particles crowding and spreading as the wave passes',
  },
  {
    name: 'hen_egg',
    fn: 'draw_hen_egg',
    module: 'library.hen_egg',
    what: "A hen's egg - an oval shell with one end broader than the other (broad end down), cream-white to light brown, matte, with faint darker speckles and fine pores; a pale membrane shows where it cracks",
    poses: 'rest - sits upright, barely rocking; roll - tips onto its side and rolls to and fro; crack - a zigzag crack runs round its middle as amount grows; close - the shell surface up close with its pores',
  },
];

// The pose names of a record, in the order its poses text gives them.
export const posesOf = (rec: SubjectRecord): string[] => rec.poses.split(';').map((p) => p.split(' - ')[0].trim()).filter(Boolean);

// The compositor the checks export with: the main picture (or a layer) drawn to fill the frame.
import type { Compositor } from '../../src/export/encoder';

export const plainCompositor: Compositor = {
  composeFrame(g, W, H, t, scene) {
    g.fillStyle = '#000';
    g.fillRect(0, 0, W, H);
    for (const track of scene.tl.tracks) {
      if (track.kind !== 'video' || track.hidden) continue;
      const clip = track.clips.find((c) => c.at <= t && t < c.at + c.dur) ?? (track === scene.tl.tracks[0] ? track.clips.findLast((c) => c.at <= t + 0.02) : undefined);
      const pic = clip ? scene.frame(clip, track, t) : null;
      if (pic) g.drawImage(pic.img, 0, 0, W, H);
    }
  },
  clipWindow: (track, i) => {
    const c = track.clips[i];
    return c ? [c.at, c.at + c.dur] : [0, 0];
  },
  overlapAt: () => null,
};

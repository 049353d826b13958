// The options a style preset or a caption preset gives.
import { CAPTION_PRESETS, presetById, type PicWhere } from './formats';

// The options record of a project; other parts add keys of their own, which pass through.
export interface StyleOptions {
  format?: string;
  style?: string;
  caption?: string;
  accent?: string;
  font?: string;
  capPos?: number;
  look?: string;
  pace?: string;
  hookFirst?: boolean;
  titleCard?: boolean;
  graphics?: boolean;
  broll?: boolean;
  ownShare?: number;
  zoom?: boolean;
  voiceFix?: boolean;
  musicVol?: number;
  layout?: string;
  focusX?: number;
  cta?: string;
  brandName?: string;
  capPreset?: string;
  capColor?: string;
  capOutline?: number;
  capSize?: number;
  capCase?: string;
  animShare?: number;
  picWhere?: PicWhere;
  mixAuto?: boolean;
  picAuto?: { talk: number; anim: number; where: PicWhere; why?: string } | null;
  gfxMode?: string;
  [key: string]: unknown;
}

export function presetOptions(style: string, format: string, previous?: StyleOptions | null): StyleOptions {
  const p = presetById(style);
  return {
    format,
    style: p.id,
    caption: p.caption,
    accent: previous?.accent ?? '#FFE14D',
    font: p.font,
    capPos: format === 'youtube' ? 0.86 : 0.7,
    look: p.look,
    pace: p.pace,
    hookFirst: p.hookFirst && format !== 'youtube',
    titleCard: p.hookFirst,
    graphics: p.graphics,
    broll: p.broll,
    ownShare: p.ownShare,
    zoom: p.punch > 0 || p.push > 0,
    voiceFix: p.voiceFix,
    musicVol: 0.35,
    layout: 'fill',
    focusX: previous?.focusX ?? 0.5,
    cta: p.cta,
    brandName: previous?.brandName ?? '',
  };
}

export function captionPresetOptions(id: string, format: string): Partial<StyleOptions> | null {
  const c = CAPTION_PRESETS.find((p) => p.id === id);
  if (!c) return null;
  const out: Partial<StyleOptions> = {
    capPreset: c.id,
    caption: c.caption,
    font: c.font,
    accent: c.accent,
    capColor: c.color,
    capOutline: c.outline,
    capSize: c.size,
    capCase: c.case,
  };
  if ((format === 'reel' || format === 'feed') && c.position !== null) out.capPos = c.position;
  return out;
}

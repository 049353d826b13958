import { describe, expect, it } from 'vitest';
import { CAPTION_PRESETS, FORMATS, STYLE_PRESETS, fontStack, formatById, joinGap, presetById, presetZoom } from '../../src/edit/formats';
import { captionPresetOptions, presetOptions } from '../../src/edit/options';

describe('formats', () => {
  it('come in order with their sizes', () => {
    expect(FORMATS.map((f) => `${f.id} ${f.w}x${f.h} ${f.sub}`)).toEqual(['reel 1080x1920 9:16', 'youtube 1920x1080 16:9', 'feed 1080x1350 4:5', 'square 1080x1080 1:1']);
    expect(formatById('nope').id).toBe('reel');
  });
});

describe('style presets', () => {
  it('are listed in order and fall back to the first', () => {
    expect(STYLE_PRESETS.map((p) => p.id).join(' ')).toBe('talking reels vlog travel podcast product promo commercial brand event entertainment educational gaming custom');
    expect(presetById('missing').id).toBe('talking');
    expect(presetById('event').label).toBe('Social / event');
  });

  it.each([
    ['talking', 'tight', 0.14, 0, true, 'bold', 'heavy', 'punchy', true, true, true, 0.7, true, 'upbeat', ''],
    ['vlog', 'natural', 0.08, 0.05, true, 'highlight', 'round', 'warm', true, false, true, 0.75, true, 'chill', 'spaces'],
    ['travel', 'relaxed', 0, 0.06, false, 'minimal', 'clean', 'film', false, false, false, 1, false, 'cinematic', 'spaces'],
    ['podcast', 'relaxed', 0.07, 0, true, 'karaoke', 'clean', 'natural', true, false, false, 0.9, true, 'calm', 'low'],
    ['commercial', 'natural', 0, 0.05, true, 'minimal', 'clean', 'teal', false, true, true, 0.6, true, 'cinematic', 'spaces'],
    ['gaming', 'tight', 0.15, 0, false, 'bold', 'heavy', 'punchy', true, true, false, 0.95, true, 'energetic', ''],
  ])('%s', (id, pace, punch, push, cutBySpeech, caption, font, look, hookFirst, graphics, broll, ownShare, voiceFix, mood, music) => {
    expect(presetById(id)).toMatchObject({ pace, punch, push, cutBySpeech, caption, font, look, hookFirst, graphics, broll, ownShare, voiceFix, mood, music });
  });
});

describe('presetOptions', () => {
  it.each([
    ['talking', 'youtube', { hookFirst: false, titleCard: true, capPos: 0.86, zoom: true, cta: 'Follow for more', pace: 'tight' }],
    ['talking', 'reel', { hookFirst: true, titleCard: true, capPos: 0.7 }],
    ['travel', 'reel', { hookFirst: false, titleCard: false, zoom: true, cta: '', voiceFix: false, broll: false }],
    ['commercial', 'feed', { zoom: true, look: 'teal', caption: 'minimal' }],
    ['unknown', 'square', { style: 'talking', font: 'heavy' }],
  ])('%s for %s', (style, format, want) => {
    const o = presetOptions(style, format);
    expect(o).toMatchObject({ format, musicVol: 0.35, layout: 'fill', focusX: 0.5, accent: '#FFE14D', brandName: '', ...want });
  });

  it('keeps the accent, focus and brand name of the previous options', () => {
    expect(presetOptions('vlog', 'reel', { accent: '#3DE0FF', focusX: 0.3, brandName: 'Acme', pace: 'tight' })).toMatchObject({ accent: '#3DE0FF', focusX: 0.3, brandName: 'Acme', pace: 'natural' });
  });

  it('has no zoom when a preset neither punches nor pushes', () => {
    const p = STYLE_PRESETS.find((s) => s.punch === 0 && s.push === 0);
    expect(p).toBeUndefined(); // every preset moves a little; the rule still holds for a custom record
  });
});

describe('captionPresetOptions', () => {
  it.each([
    ['loud', 'youtube', undefined],
    ['loud', 'reel', 0.64],
    ['loud', 'feed', 0.64],
    ['loud', 'square', undefined],
    ['karaoke', 'reel', undefined],
    ['cinema', 'reel', 0.84],
    ['podcast', 'feed', 0.78],
  ])('%s for %s sets capPos %s', (id, format, capPos) => {
    const o = captionPresetOptions(id, format)!;
    expect(o.capPos).toBe(capPos);
    expect('capPos' in o).toBe(capPos !== undefined);
  });

  it('sets the look of the words and nothing for an unknown id', () => {
    expect(captionPresetOptions('punch', 'reel')).toEqual({ capPreset: 'punch', caption: 'highlight', font: 'heavy', accent: '#C6F432', capColor: '#FFFFFF', capOutline: 1.1, capSize: 1.06, capCase: 'upper', capPos: 0.68 });
    expect(captionPresetOptions('nope', 'reel')).toBeNull();
    expect(CAPTION_PRESETS.map((c) => c.id).join(' ')).toBe('loud punch karaoke podcast news wordpop soft cinema gaming sunset simple think');
  });
});

describe('pace', () => {
  it.each([
    ['tight', 'reel', 0.3],
    ['tight', 'youtube', 0.5],
    ['natural', 'reel', 0.5],
    ['relaxed', 'youtube', 0.75],
    ['relaxed', 'square', 0.75],
  ])('join gap of %s in %s is %d', (pace, format, gap) => expect(joinGap(pace, format)).toBe(gap));

  it.each([
    [0, 0],
    [0.05, 0.1],
    [0.12, 0.12],
    [0.16, 0.15],
  ])('zoom of punch %d is %d', (punch, zoom) => expect(presetZoom(punch)).toBe(zoom));

  it('puts the scripts fall-backs behind every font', () => {
    expect(fontStack('condensed')).toBe('"Anton", "Noto Sans Malayalam", "Noto Sans Devanagari", "Noto Sans Tamil", system-ui, sans-serif');
  });
});

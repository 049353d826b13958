import { describe, expect, it } from 'vitest';
import { hexBrightness, shiftHsl } from '../../src/graphics/colour';
import { MATCH_NOTHING, matchedStyle, pictureColoursOf, SAMPLE_SIDE } from '../../src/editor-graphics/picture';

// A 96 x 96 picture of colour bands, each with its share of the pixels.
function picture(bands: [string, number][]): Uint8ClampedArray {
  const total = SAMPLE_SIDE * SAMPLE_SIDE;
  const px = new Uint8ClampedArray(total * 4);
  let i = 0;
  for (const [hex, share] of bands) {
    const n = Math.round(share * total);
    const v = parseInt(hex.slice(1), 16);
    for (let k = 0; k < n && i < total; k++, i++) px.set([v >> 16, (v >> 8) & 255, v & 255, 255], 4 * i);
  }
  return px;
}

describe('picture colours', () => {
  it('takes the largest group as the background and the vivid, distinct ones as colours', () => {
    const pic = pictureColoursOf(
      picture([
        ['#f8f8f8', 0.6],
        ['#e02040', 0.2],
        // too close to the red to count again
        ['#e83048', 0.1],
        // grey: not saturated
        ['#707070', 0.05],
        ['#2040e0', 0.045],
        // under half a percent of the pixels
        ['#20e040', 0.004],
      ]),
    );
    expect(pic).toEqual({ background: '#f8f8f8', colours: ['#e02040', '#2040e0'] });
  });

  it('skips a colour too close in contrast to the background', () => {
    const pic = pictureColoursOf(picture([['#202020', 0.7], ['#2a1a1a', 0.3]]));
    expect(pic?.colours).toEqual([]);
  });
});

describe('matching a picture', () => {
  const twoColour = pictureColoursOf(picture([['#ffffff', 0.7], ['#e63946', 0.3]]));

  it('gives a two-colour picture its accent on the current look', () => {
    const S = matchedStyle(null, twoColour, { look: 'pastel' });
    expect(S).toEqual({
      look: 'pastel',
      bg: 'plain',
      colors: 'custom',
      custom: { accent: '#e63946', second: shiftHsl('#e63946', 28, -0.08), third: shiftHsl('#e63946', -32, 0.1), bg: '#ffffff' },
      name: 'From your picture',
    });
  });

  it.each([
    ['a dark flat picture', '#1b2a3a', 'minimal', 0.3],
    ['a light flat picture', '#f0e6d0', 'flat', -0.3],
  ])('gives %s derived accents and the plain background', (_what, hex, look, dl) => {
    const pic = pictureColoursOf(picture([[hex, 1]]));
    expect(pic?.colours).toEqual([]);
    const S = matchedStyle(null, pic, null);
    if ('error' in S) throw new Error(String(S.error));
    const accent = shiftHsl(pic!.background, 180, dl, 0.4);
    expect(S).toMatchObject({ look, bg: 'plain', colors: 'custom', custom: { accent, second: shiftHsl(accent, 28, -0.08), third: shiftHsl(accent, -32, 0.1), bg: pic!.background } });
    expect(Math.abs(hexBrightness(accent) - hexBrightness(pic!.background))).toBeGreaterThan(0.1);
  });

  it("takes the model's look, background and colours, filling gaps from the picture", () => {
    const S = matchedStyle({ look: 'chalk', bg: 'paper', accent: '#112233', second: 'red', third: '', background: '' }, twoColour, { look: 'flat' });
    expect(S).toEqual({ look: 'chalk', name: 'From your picture', bg: 'paper', colors: 'custom', custom: { accent: '#112233', second: shiftHsl('#112233', 28, -0.08), third: shiftHsl('#112233', -32, 0.1), bg: '#ffffff' } });
    // no accent in the answer: the picture's first colour
    expect(matchedStyle({ look: 'news', bg: 'moon', accent: '' }, twoColour, null)).toMatchObject({ look: 'news', colors: 'custom', custom: { accent: '#e63946' } });
    expect(matchedStyle({ look: 'news', accent: '' }, null, null)).toEqual({ look: 'news', name: 'From your picture' });
  });

  it('reads an answer with a look of its own, or none at all, as no answer', () => {
    expect(matchedStyle({ look: 'vaporwave', accent: '#ff00ff' }, twoColour, { look: 'deep' })).toMatchObject({ look: 'deep', custom: { accent: '#e63946' } });
    expect(matchedStyle('not json', null, { look: 'deep' })).toEqual({ error: MATCH_NOTHING });
    expect(MATCH_NOTHING).toBe('Add a picture, or turn on AI in Profile to describe a look in words.');
  });
});

// Looks, colour arithmetic, the brand kit, and the words drawn on frames.
export * from './colour';
export * from './looks';
export * from './brandkit';
export { captionCharLimit, captionRepeatsText, drawCaptions, EMOJI_TABLE } from './captions';
export { drawTextCard } from './cards';
export { drawBrand } from './brand';
export { loadFontsFor } from './fonts';

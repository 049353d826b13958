// Looks, colour arithmetic, the brand kit, the words drawn on frames, and the 2D graphics painters:
// the look painter, infographics and concept boards, motion graphics and spoken-word styles.
export * from './colour';
export * from './looks';
export * from './brandkit';
export { captionCharLimit, captionRepeatsText, drawCaptions, EMOJI_TABLE } from './captions';
export { drawTextCard } from './cards';
export { drawBrand } from './brand';
export { loadFontsFor, GRAPHICS_FONTS } from './fonts';

export * from './ease';
export * from './spec';
export { setCurrentLook, currentLook, frameShort, textColour, lineColour } from './current';
export * from './painter';
export * from './lettering';
export * from './backgrounds';
export * from './audit';
export { drawBlurred } from './blur';
export { clearSprites } from './sprites';
export * from './infographics';
export { lineAxis, compareWinner } from './charts';
export { mapView } from './globe';
export { lowerThirdHeight } from './textkinds';
export { DRAWINGS, drawingOf, balanceTilt } from './explain';
export { splitShare, dotCounts } from './explainshapes';
export * from './board';
export { readSvgPath } from './svgpath';

export * from './motionspec';
export * from './motionfonts';
export * from './markup';
export { BACKDROP_COLOURS, backdropName, motionColours, drawBackdrop, softLight, lcgRandom } from './backdrops';
export { setTextLayer, textLayer, drawFastType, typewriterTiming, smallestText, type Band, type TextLayer } from './fasttype';
export { calloutZoom, calloutPoints, calloutBox, drawCallout, drawCursor, drawLabelPill, pillPlacement } from './callouts';
export { drawChat, chatLayout } from './chat';
export { drawAppPiece, fileColour, progressTarget } from './apppiece';
export { appPieceCueTimes, chatSlot, chatTimes } from './motioncues';
export { drawMotionGraphic, type SubjectBox } from './motion';
export * from './spoken';
export { registerGraphicsHooks, clipCalloutZoom } from './hooks';
export {
  drawDeviceShot,
  setBlurSamples,
  drawObjectScene,
  cleanScene,
  paintScene,
  sceneLook,
  sceneParticles,
  filmGrain,
  drawSideWords,
  themeFromMedia,
  buildDeviceMesh,
  STAGES,
  type DeviceShotSpec,
  type ObjectScene,
  type SceneObject,
  type SceneLook,
  type StageTheme,
} from './stage';

import { describe, expect, test } from 'vitest';
import { formatForSize, nameWithoutExtension } from '../../src/screens/source';
import { baseName } from '../../src/bridge/files';

describe('picked video', () => {
  test('shape from the size: taller than 1.1 times the width is a reel', () => {
    expect(formatForSize(1080, 1188)).toBe('youtube');
    expect(formatForSize(1080, 1189)).toBe('reel');
    expect(formatForSize(1920, 1080)).toBe('youtube');
  });

  test('names', () => {
    expect(nameWithoutExtension('Trip.mp4')).toBe('Trip');
    expect(nameWithoutExtension('clip.m2ts')).toBe('clip');
    expect(nameWithoutExtension('notes.final')).toBe('notes.final');
    expect(nameWithoutExtension('noext')).toBe('noext');
    expect(baseName('/a/b/Café.mov')).toBe('Café.mov');
    expect(baseName('')).toBe('video');
  });
});

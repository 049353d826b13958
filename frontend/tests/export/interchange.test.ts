import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { edl, interchangeClips, projectFiles, reelName, srt, timecode } from '../../src/export/interchange';
import { mainClip } from '../edit/helpers';
import { project } from './fixture';

const dir = mkdtempSync(join(tmpdir(), 'snipora-interchange-'));
const save = (name: string, text: string) => {
  const p = join(dir, name);
  writeFileSync(p, text);
  return p;
};
const xpath = (file: string, expr: string) => execFileSync('xmllint', ['--xpath', expr, file], { encoding: 'utf8' }).trim();

// Two takes with the same file name in different folders, plus the recording.
const twoTakes = () =>
  project(
    [
      { ...mainClip('a', 0, 2.5), in: 1 },
      { ...mainClip('b', 2.5, 3), in: 4, src: 'take:/a/clip.mov' },
      { ...mainClip('c', 5.5, 2), in: 0.5, src: 'take:/b/clip.mov' },
      { ...mainClip('d', 7.5, 0.005), in: 9 },
      { ...mainClip('e', 7.5, 1.5), in: 12 },
    ],
    { media: { 'take:/a/clip.mov': { name: 'clip.mov', path: '/a/clip.mov', dur: 20 }, 'take:/b/clip.mov': { name: 'clip.mov', path: '/b/clip.mov', dur: 5 } } },
  );

describe('interchange files', () => {
  it('writes the files in order, leaving out clips of 0.01 s or less', () => {
    const p = twoTakes();
    expect(projectFiles(p).map((f) => f.name)).toEqual(['My talk.xml', 'My talk.fcpxml', 'My talk.edl', 'My talk.srt', 'How to open.txt']);
    expect(interchangeClips(p)).toHaveLength(4);
    expect(projectFiles(project([mainClip('a', 0, 2)], { transcript: null })).map((f) => f.name)).not.toContain('My talk.srt');
  });

  it('gives an FCPXML that is well formed, one asset per source file and resolving references', () => {
    const file = save('a.fcpxml', projectFiles(twoTakes())[1].text);
    expect(spawnSync('xmllint', ['--noout', file]).status).toBe(0);
    expect(xpath(file, 'count(//asset)')).toBe('3');
    const ids = xpath(file, '//asset/@id').split(/\s+/).map((a) => a.replace(/^id="|"$/g, ''));
    const refs = xpath(file, '//asset-clip/@ref').split(/\s+/).map((a) => a.replace(/^ref="|"$/g, ''));
    expect(refs).toEqual(['r2', 'r3', 'r4', 'r2']);
    for (const r of refs) expect(ids).toContain(r);
    expect(xpath(file, 'string(//asset[@id="r2"]/media-rep/@src)')).toBe('file:///home/me/Videos/talk%20&%20co.mp4');
    expect(xpath(file, 'string(//asset[@id="r4"]/media-rep/@src)')).toBe('file:///b/clip.mov');
    expect(xpath(file, 'string(//sequence/@duration)')).toBe('270/30s');
  });

  it('gives an xmeml whose later uses of a file point at its first full description', () => {
    const file = save('a.xml', projectFiles(twoTakes())[0].text);
    expect(spawnSync('xmllint', ['--noout', file]).status).toBe(0);
    expect(xpath(file, 'count(//file[pathurl])')).toBe('3');
    const refs = xpath(file, '//clipitem/file/@id').split(/\s+/);
    expect(refs.length).toBe(8);
    expect(xpath(file, 'string(//clipitem[@id="clipitem-a4"]/start)')).toBe('225');
    expect(xpath(file, 'count(//clipitem[@id="clipitem-a4"]/link)')).toBe('2');
  });

  it('gives an EDL whose events add up to the timeline', () => {
    const p = twoTakes();
    const text = projectFiles(p)[2].text;
    const events = text.split('\n').filter((l) => /^\d{3} {2}/.test(l));
    expect(events).toHaveLength(4);
    const toFrames = (tc: string) => tc.split(':').map(Number).reduce((acc, v, i) => (i < 3 ? acc * 60 + v : acc * 30 + v), 0);
    let total = 0;
    let prevEnd = 0;
    for (const e of events) {
      const tc = e.trim().split(/\s+/).slice(-4).map(toFrames);
      expect(tc[1] - tc[0]).toBe(tc[3] - tc[2]);
      expect(tc[2]).toBe(prevEnd);
      prevEnd = tc[3];
      total += tc[3] - tc[2];
    }
    expect(total).toBe(Math.round(p.tl.duration * 30));
    expect(events[0]).toBe('001  TALK     AA/V  C        00:00:01:00 00:00:03:15 00:00:00:00 00:00:02:15');
  });

  it.each([
    ['my clip (1).mov', 'MYCLIP1 '],
    ['...', 'AX      '],
    ['averyveryverylongname.mp4', 'AVERYVER'],
  ])('reel name of %j is %j', (name, want) => expect(reelName(name)).toBe(want));

  it('writes timecodes of an hour and more', () => {
    expect(timecode(3725.5, 30)).toBe('01:02:05:15');
    expect(edl([], 25, 'a\nb')).toBe('TITLE: a b\nFCM: NON-DROP FRAME\n\n');
  });

  it('gives SRT cues that ffmpeg reads, at least 0.5 s but never over the next', () => {
    const line = (w: string, s: number, e: number) => ({ words: [{ w, s, e, i: 0 }], s, e });
    const text = srt([line('short', 0.1, 0.3), line('next  one', 2.3, 3), line(' ', 3, 4), line('touch', 3.2, 3.4), line('last', 3.5, 3.9)]);
    expect(text.split('\n\n')[0]).toBe('1\n00:00:00,100 --> 00:00:00,600\nshort');
    expect(text).toContain('3\n00:00:03,200 --> 00:00:03,500\ntouch');
    const file = save('captions.srt', text);
    const probe = spawnSync('ffmpeg', ['-v', 'error', '-y', '-i', file, '-f', 'srt', join(dir, 'again.srt')], { encoding: 'utf8' });
    expect(probe.status, probe.stderr).toBe(0);
    const cues = spawnSync('ffprobe', ['-v', 'error', '-show_packets', '-of', 'csv', file], { encoding: 'utf8' }).stdout.trim().split('\n');
    expect(cues).toHaveLength(4);
    const real = save('real.srt', projectFiles(twoTakes())[3].text);
    expect(spawnSync('ffmpeg', ['-v', 'error', '-y', '-i', real, '-f', 'srt', join(dir, 'out.srt')]).status).toBe(0);
  });

  it('says how to open them and where the footage is', () => {
    const note = projectFiles(twoTakes())[4].text;
    expect(note.split('\n')[2]).toBe('Editors that read xmeml:   File > Import, choose "My talk.xml"');
    expect(note).toContain('Editors that import a timeline:  File > Import > Timeline, choose "My talk.fcpxml" (or the .edl)\n');
    expect(note.endsWith('point it to: /home/me/Videos/talk & co.mp4\n')).toBe(true);
  });
});

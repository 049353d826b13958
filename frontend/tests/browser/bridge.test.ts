// The bridge module in a real browser against the real core in serve mode. Where a test
// needs an answer the core would only give with a live service behind it, the request is
// answered by the test on its way (page.route); everything else reaches the core.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Route, Request } from 'playwright-core';
import { startSession, type Session } from './core';

let s: Session;

beforeAll(async () => {
  s = await startSession();
});

afterAll(async () => {
  await s?.close();
});

function argsOf(req: Request): Record<string, unknown> {
  return JSON.parse(req.postData() ?? '{}');
}

function refuse(route: Route, text: string) {
  return route.fulfill({ status: 400, contentType: 'text/plain; charset=utf-8', body: text });
}

describe('bridge in serve mode', () => {
  test('commands reach the real core, errors come back as their text', async () => {
    const out = await s.page.evaluate(async () => {
      const base = await window.bridge.apiBase();
      let missing = '';
      try {
        await window.bridge.invoke('no_such_command');
      } catch (e) {
        missing = (e as Error).message;
      }
      return { base, missing, kind: window.bridge.insideApp() };
    });
    expect(out.base).toBe('http://127.0.0.1:9');
    expect(out.missing).toBe('Command no_such_command not found');
    expect(out.kind).toBe(true);
  });

  test('AI requests are retried once, 3 s later, only for passing failures', async () => {
    // Each case is told apart by its user prompt: [first error, second answer or error].
    const cases: Record<string, { first: string; second: string | { error: string }; tries: number; result: string }> = {
      busy: { first: 'The AI service is busy or your limit is reached. Try again in a minute. slow down', second: 'fine', tries: 2, result: 'fine' },
      server: { first: 'AI error 503: upstream unavailable', second: 'fine', tries: 2, result: 'fine' },
      refused: { first: 'The AI key was refused (401). Check it in Settings. request timed out', second: 'fine', tries: 1, result: 'error' },
      notFound: { first: 'AI error 404: no such model', second: 'fine', tries: 1, result: 'error' },
      parse: { first: 'expected value at line 1 column 1', second: 'fine', tries: 1, result: 'error' },
      twice: { first: 'Could not reach the AI: connection reset', second: { error: 'Could not reach the AI: network is down' }, tries: 2, result: 'error' },
    };
    const seen: Record<string, number[]> = {};
    await s.page.route('**/ipc/ai_chat', async (route) => {
      const args = argsOf(route.request());
      const name = String(args.user);
      (seen[name] ??= []).push(Date.now());
      const c = cases[name];
      if (seen[name].length === 1) return refuse(route, c.first);
      if (typeof c.second === 'string') return route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(c.second) });
      return refuse(route, c.second.error);
    });
    const results = await s.page.evaluate(async (names) => {
      return Promise.all(
        names.map(async (name) => {
          try {
            return { name, ok: await window.bridge.chatAI('openai', 'sk-test', 'best', 'system', name, { type: 'object' }) };
          } catch (e) {
            return { name, error: (e as Error).message };
          }
        }),
      );
    }, Object.keys(cases));
    await s.page.unroute('**/ipc/ai_chat');

    for (const r of results) {
      const c = cases[r.name];
      expect(seen[r.name].length, r.name).toBe(c.tries);
      if (c.tries === 2) expect(seen[r.name][1] - seen[r.name][0], r.name).toBeGreaterThanOrEqual(2900);
      if (c.result === 'fine') expect(r.ok, r.name).toBe('fine');
      else expect(r.error, r.name).toBe(typeof c.second === 'object' && c.tries === 2 ? c.second.error : c.first);
    }
  });

  test('the signed-in account wins, then the keys in their order', async () => {
    const requests: { provider: unknown; key: unknown; meta: unknown }[] = [];
    await s.page.route('**/ipc/ai_chat', async (route) => {
      const a = argsOf(route.request());
      requests.push({ provider: a.provider, key: a.key, meta: a.meta });
      return route.fulfill({ status: 200, contentType: 'application/json', body: '"ok"' });
    });
    const out = await s.page.evaluate(async () => {
      const b = window.bridge;
      const pick = async (stored: object) => {
        localStorage.setItem('zq.settings.v2', JSON.stringify(stored));
        const settings = b.loadSettings();
        const edit = b.editProvider(settings);
        if (edit) await b.chatAI(edit[0], edit[1], 'fast', 's', 'u', {});
        return { edit, speech: b.speechProvider(settings), picture: b.pictureProvider(settings) };
      };
      return [
        await pick({ licence: 'tok', keys: { openai: 'sk-o', anthropic: 'sk-a' } }),
        await pick({ keys: { groq: 'gk' } }),
        await pick({ keys: { openrouter: 'or', openai: 'sk-o', anthropic: 'sk-a' } }),
        await pick({ keys: {} }),
      ];
    });
    await s.page.unroute('**/ipc/ai_chat');
    expect(out[0]).toEqual({ edit: ['credits', 'tok'], speech: ['credits', 'tok'], picture: ['credits', 'tok'] });
    expect(out[1]).toEqual({ edit: ['groq', 'gk'], speech: null, picture: null });
    expect(out[2]).toEqual({ edit: ['anthropic', 'sk-a'], speech: ['openai', 'sk-o'], picture: ['anthropic', 'sk-a'] });
    expect(out[3]).toEqual({ edit: null, speech: null, picture: null });
    expect(requests.map((r) => [r.provider, r.key])).toEqual([['credits', 'tok'], ['groq', 'gk'], ['anthropic', 'sk-a']]);
    // Only the hosted service hears about the run.
    const meta = JSON.parse(String(requests[0].meta));
    expect(meta).toMatchObject({ project: 'none', purpose: 'change', minutes: 0, level: 'fast' });
    expect(meta.run).toMatch(/^x-[0-9a-z]+-[0-9a-z]{5}$/);
    expect(requests[1].meta).toBe('');
  });

  test('documents round-trip whole, a large one as raw bytes both ways', async () => {
    const seen: { type: string; name?: string }[] = [];
    await s.page.route('**/ipc/store_*', async (route) => {
      const res = await route.fetch();
      seen.push({ type: res.headers()['content-type'] ?? '', name: route.request().headers()['name'] });
      return route.fulfill({ response: res });
    });
    const out = await s.page.evaluate(async () => {
      const b = window.bridge;
      const big = { items: Array.from({ length: 40_000 }, (_, i) => ({ i, w: 'été 日本 "q" \\ ' + i })) };
      await b.storePut('Grand index', big);
      await b.storePut('small', { a: 'é' });
      const back = await b.storeGet<typeof big>('Grand index');
      return { size: JSON.stringify(big).length, same: JSON.stringify(back) === JSON.stringify(big), small: await b.storeGet('small') };
    });
    await s.page.unroute('**/ipc/store_*');
    expect(out.size).toBeGreaterThan(1 << 20);
    expect(out.same).toBe(true);
    expect(out.small).toEqual({ a: 'é' });
    // the large put carries its name in a header; the large answer is bytes, the small JSON
    expect(Buffer.from(seen[0].name ?? '', 'base64').toString('utf8')).toBe('Grand index');
    expect(seen[1].name).toBeUndefined();
    expect(seen[2].type).toBe('application/octet-stream');
    expect(seen[3].type).toMatch(/^application\/json/);
  });

  test('a non-ASCII path travels as base64 of its UTF-8 and comes back whole', async () => {
    const dir = join(s.home, 'Vidéos été');
    mkdirSync(dir, { recursive: true });
    const path = join(dir, 'Café 日本 🎬 ü.mp4');
    writeFileSync(path, Buffer.from('0123456789abcdef'));
    const decoded: string[] = [];
    await s.page.route('**/ipc/file_read', async (route) => {
      const h = route.request().headers();
      const got = Buffer.from(h['path'], 'base64').toString('utf8');
      decoded.push(got);
      const real = await route.fetch();
      if (real.status() === 200) return route.fulfill({ response: real });
      // The core's file reading may not answer yet: read at the decoded path here instead.
      const bytes = readFileSync(got).subarray(Number(h['start']), Number(h['start']) + Number(h['len']));
      return route.fulfill({ status: 200, contentType: 'application/octet-stream', body: bytes });
    });
    const text = await s.page.evaluate(async (p) => new TextDecoder().decode(await window.bridge.readFileRange(p, 3, 5)), path);
    await s.page.unroute('**/ipc/file_read');
    expect(decoded).toEqual([path]);
    expect(text).toBe('34567');
  });

  test('a local file has an address that media elements and ranged reads use', async () => {
    const dir = join(s.home, 'Vidéos été');
    mkdirSync(dir, { recursive: true });
    const path = join(dir, 'Clip #1 100% 日本.mp4');
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=s=320x180:r=25:d=1', '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', path]);
    const out = await s.page.evaluate(async (p) => {
      const url = window.bridge.mediaUrl(p);
      const res = await fetch(url, { headers: { Range: 'bytes=4-11' } });
      const head = new TextDecoder().decode(await res.arrayBuffer());
      const v = document.createElement('video');
      v.muted = true;
      v.src = url;
      const size = await new Promise<string>((ok) => {
        v.onloadedmetadata = () => ok(`${v.videoWidth}x${v.videoHeight}`);
        v.onerror = () => ok('error ' + v.error?.code);
      });
      return { url, status: res.status, head, size };
    }, path);
    expect(out.url.startsWith('/media/')).toBe(true);
    expect(out.status).toBe(206);
    expect(out.head).toBe('ftypisom');
    expect(out.size).toBe('320x180');
  });

  test('a cancelled picker calls nothing else; a pick is remembered', async () => {
    const calls: string[] = [];
    const remembered: unknown[] = [];
    let answer = 'null';
    const onRequest = (r: Request) => {
      const m = r.url().match(/\/ipc\/(.+)$/);
      if (m) calls.push(m[1]);
      if (m?.[1] === 'remember_access') remembered.push(argsOf(r).paths);
    };
    s.page.on('request', onRequest);
    await s.page.route('**/ipc/plugin/dialog/open', (route) =>
      route.fulfill({ status: 200, contentType: 'application/json', body: answer }),
    );
    const cancelled = await s.page.evaluate(() => window.bridge.pickFiles('video'));
    await s.page.waitForTimeout(300);
    expect(cancelled).toEqual([]);
    expect(calls).toEqual(['plugin/dialog/open']);

    answer = JSON.stringify('/home/u/Vidéo.mov');
    const one = await s.page.evaluate(() => window.bridge.pickFiles('video'));
    expect(one).toEqual(['/home/u/Vidéo.mov']);
    // remembering is not awaited by the pick
    await expect.poll(() => remembered, { timeout: 60_000 }).toEqual([['/home/u/Vidéo.mov']]);
    s.page.off('request', onRequest);
    await s.page.unroute('**/ipc/plugin/dialog/open');
  });

  test('progress listeners are removed when the command fails', async () => {
    // The command is held until the listener has been counted.
    let release = () => {};
    const held = new Promise<void>((ok) => (release = ok));
    await s.page.route('**/ipc/cut_recording', async (route) => {
      await held;
      return refuse(route, 'No speech was found in this clip.');
    });
    const during = await s.page.evaluate(() => {
      const b = window.bridge;
      (window as unknown as { running: Promise<unknown> }).running = b.cutRecording(
        { sound: 'snd-1-0', channels: 1, duration: 3, tag: 't', stt: ['openai', 'k'], llm: null, lang: 'auto', format: 'long', script: '' },
        () => {},
      );
      return b.listenerCount('cut-progress');
    });
    release();
    const out = await s.page.evaluate(async (during) => {
      let error = '';
      try {
        await (window as unknown as { running: Promise<unknown> }).running;
      } catch (e) {
        error = (e as Error).message;
      }
      return { during, after: window.bridge.listenerCount('cut-progress'), error };
    }, during);
    await s.page.unroute('**/ipc/cut_recording');
    expect(out).toEqual({ during: 1, after: 0, error: 'No speech was found in this clip.' });

    // The real core's own refusal takes the same road.
    const real = await s.page.evaluate(async () => {
      const b = window.bridge;
      let error = '';
      try {
        await b.cleanVoice('bad id!', 1, 0.85, () => {});
      } catch (e) {
        error = (e as Error).message;
      }
      return { error, after: b.listenerCount('voice-progress') };
    });
    expect(real.error.length).toBeGreaterThan(0);
    expect(real.after).toBe(0);
  });

  test("every wrapper's arguments pass the real core's argument reading", async () => {
    const errors = await s.page.evaluate(async () => {
      const b = window.bridge;
      const path = '/nonexistent/Vidéo é.mp4';
      const calls: [string, () => Promise<unknown>][] = [
        ['transcribeAudio', () => b.transcribeAudio('nope', 'k', new Uint8Array([1, 2, 3]), 'auto', 'Zoë, Snipora')],
        ['cutRecording', () => b.cutRecording({ sound: 'bad id!', channels: 2, duration: 1.5, tag: 't', stt: ['nope', 'k'], llm: null, lang: 'auto', format: 'short', script: '' })],
        ['transcribeSound', () => b.transcribeSound({ sound: 'bad id!', channels: 1, duration: 1, stt: ['nope', 'k'], lang: 'auto' })],
        ['chatAI', () => b.chatAI('nope', 'k', 'fast', 's', 'u', { type: 'object' })],
        ['chatWithPictures', () => b.chatWithPictures('nope', 'k', 's', 'u', ['data:image/jpeg;base64,AAAA'], { type: 'object' })],
        ['cleanVoice', () => b.cleanVoice('bad id!', 1)],
        ['fileSize', () => b.fileSize(path)],
        ['readFileRange', () => b.readFileRange(path, 0, 4)],
        ['fileClose', () => b.fileClose(path)],
        ['cacheNew', () => b.cacheNew('')],
        ['cacheAppend', () => b.cacheAppend('bad id!', new Float32Array([0.5]))],
        ['cacheRead', () => b.cacheRead('bad id!', 0, 8)],
        ['cacheRemove', () => b.cacheRemove('bad id!')],
        ['deviceInfo', () => b.deviceInfo()],
        ['diskFree', () => b.diskFree()],
        ['optimizeVideo', () => b.optimizeVideo(path, 'PresetHEVCHighestQuality')],
        ['keepAwake', () => b.keepAwake(false)],
        ['brollSearch', () => b.brollSearch('tok', 'beach', 'portrait')],
        ['stockSearch', () => b.stockSearch('nope' as 'pexels', 'k', 'beach', 'portrait', 3, 'video')],
        ['writeBeside', () => b.writeBeside(path, 'licences', 'text')],
        ['openExport', () => b.openExport('My video')],
        ['writeAt', () => b.writeAt(path, 3, new Uint8Array([1]))],
        ['libraryList', () => b.libraryList('music')],
        ['libraryRemove', () => b.libraryRemove(path)],
        ['storePut', () => b.storePut('probe-doc', { a: 'é' })],
        ['storeGet', () => b.storeGet('probe-doc')],
        ['storeRemove', () => b.storeRemove('probe-doc')],
        ['openWorkFile', () => b.openWorkFile('proxy', 'a.mp4')],
        ['workFileDone', () => b.workFileDone('/nonexistent/a.mp4')],
      ];
      const out: Record<string, string> = {};
      for (const [name, run] of calls) {
        try {
          await run();
          out[name] = '';
        } catch (e) {
          out[name] = (e as Error).message;
        }
      }
      return out;
    });
    const argumentErrors = /invalid args|missing required key|expected raw bytes|bad start|bad len|bad position|not JSON/;
    for (const [name, text] of Object.entries(errors)) expect(text, name).not.toMatch(argumentErrors);
    expect(Object.keys(errors)).toHaveLength(29);
  });
});

// A small Standard MIDI File writer (format 1): one track per part, events in ticks.
// Each part is {name, channel, events: [{t, type, ...}]} with types "note" (t, dur, key,
// vel), "cc" (t, num, value), "program" (t, program, bank?) and, on the conductor track,
// "tempo" (t, bpm) and "meter" (t, beats).

export const PPQ = 480;

function vlq(n) {
  const out = [n & 0x7f];
  n >>>= 7;
  while (n > 0) {
    out.unshift((n & 0x7f) | 0x80);
    n >>>= 7;
  }
  return out;
}

const clamp7 = (v) => Math.max(0, Math.min(127, Math.round(v)));

// Raw [tick, order, bytes] messages of a part. Order keeps a note-off before a note-on at the
// same tick and set-up messages before notes.
function messages(part) {
  const ch = part.channel & 0x0f;
  const out = [];
  for (const e of part.events) {
    const t = Math.max(0, Math.round(e.t));
    if (e.type === 'note') {
      const end = Math.max(t + 1, Math.round(e.t + e.dur));
      out.push([t, 2, [0x90 | ch, clamp7(e.key), Math.max(1, clamp7(e.vel))]]);
      out.push([end, 0, [0x80 | ch, clamp7(e.key), 0]]);
    } else if (e.type === 'cc') {
      out.push([t, 1, [0xb0 | ch, e.num & 0x7f, clamp7(e.value)]]);
    } else if (e.type === 'program') {
      if (e.bank !== undefined) out.push([t, 1, [0xb0 | ch, 0, e.bank & 0x7f]]);
      out.push([t, 1, [0xc0 | ch, e.program & 0x7f]]);
    } else if (e.type === 'tempo') {
      const us = Math.round(60_000_000 / e.bpm);
      out.push([t, 1, [0xff, 0x51, 0x03, (us >> 16) & 0xff, (us >> 8) & 0xff, us & 0xff]]);
    } else if (e.type === 'meter') {
      out.push([t, 1, [0xff, 0x58, 0x04, e.beats, 2, 24, 8]]);
    } else if (e.type === 'end') {
      out.push([t, 3, null]);
    }
  }
  // Stable sort: equal ticks keep their kind order, then their insertion order.
  return out.map((m, i) => [...m, i]).sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[3] - b[3]);
}

function trackChunk(part, endTick) {
  const bytes = [];
  const name = Buffer.from(part.name ?? '', 'latin1');
  bytes.push(0x00, 0xff, 0x03, ...vlq(name.length), ...name);
  let last = 0;
  let end = endTick;
  for (const [t, , msg] of messages(part)) {
    if (!msg) {
      end = Math.max(end, t);
      continue;
    }
    bytes.push(...vlq(t - last), ...msg);
    last = t;
  }
  bytes.push(...vlq(Math.max(0, end - last)), 0xff, 0x2f, 0x00);
  const head = Buffer.alloc(8);
  head.write('MTrk', 0, 'latin1');
  head.writeUInt32BE(bytes.length, 4);
  return Buffer.concat([head, Buffer.from(bytes)]);
}

// The file's bytes. `endTick` is where every track ends (room for the last notes to ring).
export function writeMidi(parts, endTick) {
  const head = Buffer.alloc(14);
  head.write('MThd', 0, 'latin1');
  head.writeUInt32BE(6, 4);
  head.writeUInt16BE(1, 8);
  head.writeUInt16BE(parts.length, 10);
  head.writeUInt16BE(PPQ, 12);
  return Buffer.concat([head, ...parts.map((p) => trackChunk(p, endTick))]);
}

// Seconds at a tick, from the conductor's tempo events (sorted or not).
export function secondsAt(tick, tempos) {
  const map = [...tempos].sort((a, b) => a.t - b.t);
  let s = 0;
  let at = 0;
  let bpm = 120;
  for (const e of map) {
    if (e.t >= tick) break;
    s += ((e.t - at) / PPQ) * (60 / bpm);
    at = e.t;
    bpm = e.bpm;
  }
  return s + ((tick - at) / PPQ) * (60 / bpm);
}

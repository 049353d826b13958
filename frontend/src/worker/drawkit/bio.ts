// The "bio" module: cells, the virus figure and people, bound Python-style for programs, with
// their colour constants and the EMO_BODY and ROLES tables as programs read them.
import type { Context } from '../cairo';
import { pyfunc, setProp } from '../py';
import { importModule, type PyModule } from '../pymodules';
import { T_ARMS, T_BODY, T_CD4, T_NUC, antibody, bCell, bloodExtras, macrophage, neutrophil, platelet, redCell, tCell } from './biocells';
import { EMO_BODY, ROLES, drawPerson, personOpts } from './biopeople';
import { HIV_CAPSID, HIV_ENV, HIV_RNA, HIV_SPIKE, LENA, capsid, capsidPath, gp120, hiv, lena, syringe } from './biovirus';

// Name tables for programs: no prototype, so no inherited names answer.
function table<T extends object>(rows: Record<string, T>): Record<string, T> {
  const out: Record<string, T> = Object.create(null);
  for (const k of Object.keys(rows)) out[k] = Object.assign(Object.create(null), rows[k]);
  return out;
}

export function installBio(bio: PyModule): void {
  const explain = importModule('explain');
  const members: Record<string, unknown> = {
    T_BODY, T_NUC, T_ARMS, T_CD4, HIV_ENV, HIV_SPIKE, HIV_CAPSID, HIV_RNA, LENA,
    EMO_BODY: table(EMO_BODY),
    ROLES: table(ROLES),
    t_cell: pyfunc('c, x, y, r, t, seed, face, look, mood, arms, receptors, glow, body, nucleus, emotion, amount', (c: Context, ...a: unknown[]) =>
      (tCell as (...x: unknown[]) => void)(explain, c, ...a),
    ),
    gp120: pyfunc('c, x, y, a, s, t, k', gp120),
    capsid_path: pyfunc('c, x, y, L, ang', capsidPath),
    capsid: pyfunc('c, x, y, L, ang, t, locked, glow, crack', capsid),
    lena: pyfunc('c, x, y, s, t, glow', lena),
    hiv: pyfunc('c, x, y, r, t, seed, inside, spikes, glow, capsid_ang, locked, face, emotion, amount, look', hiv),
    antibody: pyfunc('c, x, y, s, ang, col, t', antibody),
    red_cell: pyfunc('c, x, y, r, ang, tilt, col', redCell),
    b_cell: pyfunc('c, x, y, r, t, seed', (c: Context, ...a: unknown[]) => (bCell as (...x: unknown[]) => void)(explain, c, ...a)),
    macrophage: pyfunc('c, x, y, r, t, seed', (c: Context, ...a: unknown[]) => (macrophage as (...x: unknown[]) => void)(explain, c, ...a)),
    neutrophil: pyfunc('c, x, y, r, t, seed', (c: Context, ...a: unknown[]) => (neutrophil as (...x: unknown[]) => void)(explain, c, ...a)),
    platelet: pyfunc('c, x, y, r, ang', platelet),
    syringe: pyfunc('c, x, y, s, ang, fill, liquid, t', syringe),
    person: pyfunc('c, x, y, s, t, skin, hair, top, seed, mood, wave, emotion, amount, pose, facing, legs, look, role, scarf, glasses', (c: Context, ...a: unknown[]) => {
      drawPerson(c, personOpts(a));
    }),
    BLOOD_EXTRAS: bloodExtras(explain).map((f) => pyfunc('c, w, h', f)),
  };
  for (const k of Object.keys(members)) setProp(bio, k, members[k]);
}

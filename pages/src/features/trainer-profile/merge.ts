// Merging the page's profile list with the copy the host keeps on disk. DOM-free.
import { hasPasswordHash, hasPlaintextPassword, hasUid, type TrainerProfile } from './profile-rules';

const PASSWORD_MEMBERS = ['passwordHash', 'passwordSalt', 'passwordUpdatedAt', 'password'] as const;
const KEY_MEMBERS = ['recoveryHash', 'recoverySalt', 'deviceKeyHash', 'deviceKeySalt'] as const;

function updatedAt(p: TrainerProfile): number {
  return typeof p.passwordUpdatedAt === 'number' && Number.isFinite(p.passwordUpdatedAt) ? p.passwordUpdatedAt : 0;
}

/** One disk record d with the page record p of the same profile. */
export function mergeProfilePair(d: TrainerProfile, p: TrainerProfile): TrainerProfile {
  const out: TrainerProfile = { ...p };
  for (const [k, v] of Object.entries(d)) {
    if (v !== '' && v !== null && v !== undefined) out[k] = v;
  }
  for (const m of PASSWORD_MEMBERS) delete out[m];

  let winner: TrainerProfile | null = null;
  if (hasPasswordHash(d) && hasPasswordHash(p)) winner = updatedAt(p) > updatedAt(d) ? p : d;
  else if (hasPasswordHash(d)) winner = d;
  else if (hasPasswordHash(p)) winner = p;

  if (winner) {
    out.passwordHash = winner.passwordHash;
    out.passwordSalt = winner.passwordSalt;
    if (winner.passwordUpdatedAt !== undefined) out.passwordUpdatedAt = winner.passwordUpdatedAt;
    if (updatedAt(winner) > Math.min(updatedAt(d), updatedAt(p))) {
      for (const m of KEY_MEMBERS) {
        delete out[m];
        if (winner[m] !== undefined) out[m] = winner[m];
      }
    }
  } else {
    const plain = [d, p].find(hasPlaintextPassword);
    if (plain) out.password = plain.password;
  }
  return out;
}

/**
 * Pairs disk and page records by uid, and by exact name only where a record has no
 * uid, so a profile renamed on one side stays one record. Disk order first, then
 * the page records that found no partner.
 */
export function mergeProfileLists(disk: readonly TrainerProfile[], page: readonly TrainerProfile[]): TrainerProfile[] {
  const paired = new Set<number>();
  const merged: TrainerProfile[] = [];
  for (const d of disk) {
    let index = -1;
    if (hasUid(d)) index = page.findIndex((p, i) => !paired.has(i) && p.uid === d.uid);
    if (index < 0) {
      index = page.findIndex((p, i) => !paired.has(i) && p.username === d.username && (!hasUid(d) || !hasUid(p)));
    }
    if (index >= 0) {
      paired.add(index);
      merged.push(mergeProfilePair(d, page[index]));
    } else {
      merged.push({ ...d });
    }
  }
  page.forEach((p, i) => {
    if (!paired.has(i)) merged.push({ ...p });
  });
  return merged;
}

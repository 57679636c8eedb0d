// What an import does to the profile list: the target profile takes the
// backup's display fields; its password, recovery and device-key members and
// every other profile stay as they are. DOM-free.
import { findProfile, type TrainerProfile } from '../../trainer-profile/profile-rules';

/** The fields a profile takes from a backup; identity (name, uids) and credentials never. */
export const IMPORTED_PROFILE_FIELDS = ['qqId', 'qqGroup', 'title', 'gender', 'avatar'] as const;
export type ImportedFields = Partial<Record<(typeof IMPORTED_PROFILE_FIELDS)[number], string>>;

function fieldsOf(source: Record<string, unknown>): ImportedFields {
  const out: ImportedFields = {};
  for (const field of IMPORTED_PROFILE_FIELDS) {
    const value = source[field];
    if (typeof value === 'string') out[field] = value;
  }
  return out;
}

/**
 * The display fields a side of a review holds for the profile: the entry of
 * its users list with that uid, or the list's only entry. Null when it has none.
 */
export function importedFieldsFor(usersText: string | undefined, uid: string): ImportedFields | null {
  if (usersText === undefined) return null;
  let list: unknown;
  try {
    list = JSON.parse(usersText);
  } catch {
    return null;
  }
  if (!Array.isArray(list)) return null;
  const records = list.filter((p): p is Record<string, unknown> => !!p && typeof p === 'object' && !Array.isArray(p));
  const match = records.find((p) => p.uid === uid) ?? (records.length === 1 ? records[0] : null);
  return match ? fieldsOf(match) : null;
}

/** The list with the target profile (by local uid) carrying the imported fields. */
export function withImportedFields(list: readonly TrainerProfile[], uid: string, fields: ImportedFields): TrainerProfile[] {
  return list.map((p) => (p.uid === uid ? { ...p, ...fields } : p));
}

/** The users entry of an import's side: the target profile's public fields with the source's display fields. */
export function importedUsersEntry(target: TrainerProfile, source: Record<string, unknown> | null): string {
  const merged: Record<string, string> = {};
  for (const field of ['username', 'uid', 'cloudUid', 'qqId', 'qqGroup', 'title', 'gender', 'avatar', 'createdAt'] as const) {
    const value = target[field];
    if (typeof value === 'string') merged[field] = value;
  }
  Object.assign(merged, source ? fieldsOf(source) : {});
  return JSON.stringify([merged]);
}

export type ProfileClash = 'clash' | 'same' | 'new';

/**
 * How a backup's profile meets the device's: the same profile (same name,
 * uid and cloud uid), a new one, or a clash (same name with another uid or
 * cloud uid, or the same uid with another name).
 */
export function profileClash(list: readonly TrainerProfile[], incoming: { username: string; uid: string | null; cloudUid?: string }): ProfileClash {
  const byName = findProfile(list, incoming.username);
  const sameName = byName && byName.username.toLowerCase() === incoming.username.toLowerCase() ? byName : null;
  if (sameName && (sameName.uid !== (incoming.uid ?? sameName.uid) || (sameName.cloudUid ?? '') !== (incoming.cloudUid ?? ''))) {
    return 'clash';
  }
  if (incoming.uid !== null && list.some((p) => p.uid === incoming.uid && p.username.toLowerCase() !== incoming.username.toLowerCase())) return 'clash';
  return sameName ? 'same' : 'new';
}

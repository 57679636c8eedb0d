// Loading one side of a review into the profile's data, with the profile
// list merged (never replaced). DOM-free.
import { LEGACY_PROFILE_UID, USERS_STORAGE_KEY } from '../../../shared/storage/keys';
import { applyBackup, type ApplyResult } from '../../../shared/backup/apply';
import { withReviewWrite, type ReviewRecord, type ReviewSide } from '../../../shared/review';
import { serialiseProfileList, type TrainerProfile } from '../../trainer-profile/profile-rules';
import { importedFieldsFor, withImportedFields } from './profiles';

/** What the backup flows need of the trainer profiles. */
export interface ProfilePort {
  /** The logged-in profile (its stored record), or null. */
  current(): TrainerProfile | null;
  /** The stored list (uids assigned). */
  list(): TrainerProfile[];
  /** Writes the page store's list; throws when it is refused. */
  save(list: TrainerProfile[]): void;
  /** Writes the host's account file now: true when it holds the list (or there is no host). */
  writeToDisk(): Promise<boolean>;
  withPassword(profile: TrainerProfile, password: string): Promise<TrainerProfile>;
  newUid(list: readonly TrainerProfile[]): string;
}

/** Loads a side's entries into the data of the local uid, inside the lifted write lock. */
export function loadReviewSide(record: ReviewRecord, side: ReviewSide, localUid: string, profiles: ProfilePort): ApplyResult {
  const entries = side === 'cloud' ? record.cloud : record.local;
  const list = profiles.list();
  const fields = importedFieldsFor(entries[USERS_STORAGE_KEY], localUid);
  const usersText = fields ? serialiseProfileList(withImportedFields(list, localUid, fields)) : null;
  const replaceUnscoped = list.length <= 1 || localUid === LEGACY_PROFILE_UID;
  return withReviewWrite(() => applyBackup(entries, { uid: localUid, replaceUnscoped, usersText }));
}

/** The account uid of a profile: its cloud uid, else its local uid. */
export function accountUidOf(profile: TrainerProfile): string {
  return profile.cloudUid || (profile.uid as string);
}

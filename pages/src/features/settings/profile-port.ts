// The trainer profiles as the backup and review flows see them.
import { hasHost } from '../../shared/host';
import { profileStore } from '../trainer-profile/index';
import { newUid, withNewPassword, type TrainerProfile } from '../trainer-profile/profile-rules';
import { loggedInProfile } from '../trainer-profile/session';
import type { ReviewAccount } from '../../shared/review';
import { USERS_STORAGE_KEY, readGlobal } from '../../shared/storage';
import type { ProfilePort } from './backup/review-side';

export const profilePort: ProfilePort = {
  current: () => loggedInProfile(profileStore),
  list: () => profileStore.readProfiles(),
  save: (list) => profileStore.saveProfiles(list),
  writeToDisk: async () => !hasHost() || (await profileStore.writeAccountsToDiskNow('caller')),
  withPassword: (profile, password) => withNewPassword(profile, password, { ...profileStore.ctx.hash, now: profileStore.ctx.now() }),
  newUid: (list: readonly TrainerProfile[]) => newUid(list, profileStore.ctx),
};

let cached: { users: string | null; user: string | null; flag: boolean; account: ReviewAccount | null } | null = null;

/**
 * The logged-in account for the review lock. Every guarded write asks, so
 * the answer is kept until the profile list or the login changes.
 */
export function currentReviewAccount(): ReviewAccount | null {
  const users = readGlobal(USERS_STORAGE_KEY);
  const user = profileStore.currentUserName();
  const flag = profileStore.isLoginFlagSet();
  if (cached && cached.users === users && cached.user === user && cached.flag === flag) return cached.account;
  const profile = loggedInProfile(profileStore);
  const account = profile?.uid
    ? { uid: profile.cloudUid || profile.uid, localUid: profile.uid, username: profile.username, ...(profile.cloudUid ? { cloudUid: profile.cloudUid } : {}) }
    : null;
  cached = { users, user, flag, account };
  return account;
}

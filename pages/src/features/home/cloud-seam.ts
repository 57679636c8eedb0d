// The one seam between the home page and the cloud account with its points
// economy. Until a cloud module provides it, everything behind it stays
// hidden: the points balance and the shop (the trainer card's balance button,
// the shop sub-view), the wallet of the achievement page, "最近达成" and the
// "NEW" marks (both read the points history), and the panel's points, packs
// and card collection. Offline mode keeps the shop disabled.

export interface PointsHistoryAchievement {
  key: string;
  at: number;
  points: number;
}

export interface HomeCloudSeam {
  /** The points balance, or null: no balance, no shop button, no wallet. */
  pointsBalance(): number | null;
  /** The points the wallet lists as earned by achievements, or null. */
  achievementPointsEarned(): number | null;
  /** Achievement entries of the points history, newest first, or null: no "最近达成", no "NEW". */
  recentAchievements(): readonly PointsHistoryAchievement[] | null;
  /** The shop sub-view's content; null: the shop entry stays hidden. */
  shop(): { render(container: HTMLElement): void } | null;
  /** Opened packs and the card collection for the trainer panel, or null. */
  packStats(): { opened: number; cards: number; shiny: number } | null;
  /** The worn title is a profile field: ask the sync for a "profile" upload. */
  requestProfileSync(): void;
}

const LOCAL_ONLY: HomeCloudSeam = {
  pointsBalance: () => null,
  achievementPointsEarned: () => null,
  recentAchievements: () => null,
  shop: () => null,
  packStats: () => null,
  requestProfileSync: () => {},
};

let seam: HomeCloudSeam = LOCAL_ONLY;

/** The cloud account module plugs the points economy in here. */
export function setHomeCloudSeam(next: HomeCloudSeam | null): void {
  seam = next ?? LOCAL_ONLY;
}

export function homeCloud(): HomeCloudSeam {
  return seam;
}

export const SHOP_OFFLINE_TEXT = '单机模式下不能使用积分商店，请先在「设置 › 同步」切换为联网模式';

// The avatars a new trainer can pick: a fixed, curated list of species keys, each
// drawn with its box sprite. Unknown stored keys still show the default.
import { boxSpritePath } from './scan';

export interface AvatarChoice {
  key: string;
  number: number;
  name: string;
}

export const AVATAR_CHOICES: readonly AvatarChoice[] = Object.freeze([
  { key: 'pikachu', number: 25, name: '皮卡丘' },
  { key: 'eevee', number: 133, name: '伊布' },
  { key: 'bulbasaur', number: 1, name: '妙蛙种子' },
  { key: 'charmander', number: 4, name: '小火龙' },
  { key: 'squirtle', number: 7, name: '杰尼龟' },
  { key: 'jigglypuff', number: 39, name: '胖丁' },
  { key: 'psyduck', number: 54, name: '可达鸭' },
  { key: 'gengar', number: 94, name: '耿鬼' },
  { key: 'snorlax', number: 143, name: '卡比兽' },
  { key: 'dragonite', number: 149, name: '快龙' },
  { key: 'mew', number: 151, name: '梦幻' },
  { key: 'chikorita', number: 152, name: '菊草叶' },
  { key: 'cyndaquil', number: 155, name: '火球鼠' },
  { key: 'totodile', number: 158, name: '小锯鳄' },
  { key: 'togepi', number: 175, name: '波克比' },
  { key: 'umbreon', number: 197, name: '月亮伊布' },
  { key: 'treecko', number: 252, name: '木守宫' },
  { key: 'torchic', number: 255, name: '火稚鸡' },
  { key: 'mudkip', number: 258, name: '水跃鱼' },
  { key: 'ralts', number: 280, name: '拉鲁拉丝' },
  { key: 'piplup', number: 393, name: '波加曼' },
  { key: 'lucario', number: 448, name: '路卡利欧' },
  { key: 'snivy', number: 495, name: '藤藤蛇' },
  { key: 'zorua', number: 570, name: '索罗亚' },
  { key: 'froakie', number: 656, name: '呱呱泡蛙' },
  { key: 'sylveon', number: 700, name: '仙子伊布' },
  { key: 'rowlet', number: 722, name: '木木枭' },
  { key: 'mimikyu', number: 778, name: '谜拟Q' },
  { key: 'grookey', number: 810, name: '敲音猴' },
  { key: 'wooloo', number: 831, name: '咩咩羊' },
  { key: 'sprigatito', number: 906, name: '新叶喵' },
  { key: 'fuecoco', number: 909, name: '呆火鳄' },
]);

export const AVATAR_COLUMNS = 8;

export function avatarChoice(key: string | null | undefined): AvatarChoice {
  return AVATAR_CHOICES.find((a) => a.key === key) ?? AVATAR_CHOICES[0];
}

export function avatarImage(key: string | null | undefined): string {
  return boxSpritePath(avatarChoice(key).number);
}

export type Direction = 'up' | 'down' | 'left' | 'right';

/** Moves through the grid, wrapping at the edges. */
export function moveAvatar(index: number, direction: Direction, count = AVATAR_CHOICES.length, columns = AVATAR_COLUMNS): number {
  const i = Math.min(Math.max(index, 0), count - 1);
  switch (direction) {
    case 'left': return (i - 1 + count) % count;
    case 'right': return (i + 1) % count;
    case 'up': return i - columns >= 0 ? i - columns : i + columns * Math.floor((count - 1 - i) / columns);
    case 'down': return i + columns < count ? i + columns : i % columns;
  }
}

/** A joystick offset turned into a direction when it is at least `threshold` px along its dominant axis. */
export function joystickDirection(dx: number, dy: number, threshold = 11): Direction | null {
  if (Math.max(Math.abs(dx), Math.abs(dy)) < threshold) return null;
  if (Math.abs(dx) >= Math.abs(dy)) return dx > 0 ? 'right' : 'left';
  return dy > 0 ? 'down' : 'up';
}

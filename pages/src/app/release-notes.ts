// The notes of each release of the pages, shown once per version after the
// data load and in the announcement panel of the top bar.
import { registerReleaseNotes } from './whats-new';
import { APP_VERSION } from './version';

export const RELEASE_NOTES: Readonly<Record<string, string>> = Object.freeze({
  [APP_VERSION]: [
    '## 本次更新',
    '- 计数页顶栏新增「回收站」：删掉的计数卡可以随时恢复，也能批量删除或清空。',
    '- 全屏时按 Esc 可以退出全屏；快捷导航的「狩猎统计」能直接打开统计页。',
    '- 狩猎统计的闪率按四舍五入显示，「最近的狩猎」按时间和目标达成一起排序。',
    '- 记录狩猎时会带上游戏的默认训练家 ID、所属图鉴和计数卡显示的形态。',
  ].join('\n'),
});

export function registerOwnReleaseNotes(): void {
  for (const [version, markdown] of Object.entries(RELEASE_NOTES)) registerReleaseNotes(version, markdown);
}

// The about panel.
import { APP_VERSION } from '../version';

export function renderAboutPanel(panel: HTMLElement): void {
  if (panel.dataset.rendered === APP_VERSION) return;
  panel.dataset.rendered = APP_VERSION;
  panel.innerHTML = `
    <div class="about-card">
      <div class="about-logo"><span class="splash-ball" aria-hidden="true"></span><div><strong>卡维尔</strong><span>您的宝可梦专属收藏柜 · v${APP_VERSION}</span></div></div>
      <p>卡维尔在本机运行，记录都保存在这台电脑上，可以在 设置 › 数据 里导出备份。</p>
      <p>本程序是非官方的爱好者作品，与游戏的版权方没有任何关系。</p>
      <p>资料来源：神奇宝贝百科（52poke）、PokeAPI、Serebii、朱／紫官方新闻。</p>
      <p>字体：GNU Unifont（像素字体，SIL Open Font License 1.1 / GPL 字体例外）、Press Start 2P 和 VT323（像素字体，SIL Open Font License 1.1）、Noto Sans CJK（SIL Open Font License 1.1）。</p>
    </div>`;
}

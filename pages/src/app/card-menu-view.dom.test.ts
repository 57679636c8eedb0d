// @vitest-environment jsdom
// Where the focus goes when the card menu closes: back to the card after a
// choice or Escape, so the keyboard user goes on from it; a press elsewhere keeps it there.
import { registerCardMenuEntries } from './card-menu';
import { openCardMenu } from './card-menu-view';

const chosen: string[] = [];
registerCardMenuEntries(() => [{ label: '喜欢 ♥', order: 60, run: () => chosen.push('喜欢') }]);

function openOn(): HTMLElement {
  const place = document.getElementById('place') ?? document.body.appendChild(Object.assign(document.createElement('div'), { id: 'place' }));
  place.innerHTML = '<article class="pokemon-card" tabindex="0"><h3 class="pokemon-name">皮卡丘</h3></article><button id="elsewhere">别处</button>';
  const card = document.querySelector<HTMLElement>('.pokemon-card')!;
  card.focus();
  openCardMenu(card, 10, 10);
  return card;
}
const menuButton = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('.card-menu [data-entry]')].find((b) => b.textContent!.startsWith(label))!;

beforeEach(() => {
  chosen.length = 0;
});

describe('closing the card menu', () => {
  it('runs the choice with the focus back on the card', () => {
    const card = openOn();
    expect(document.activeElement).toBe(menuButton('打开'));
    menuButton('喜欢').click();
    expect(chosen).toEqual(['喜欢']);
    expect(document.activeElement).toBe(card);
  });

  it('gives the focus back to the card on Escape', () => {
    const card = openOn();
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(document.querySelector<HTMLElement>('.card-menu')!.hidden).toBe(true);
    expect(document.activeElement).toBe(card);
  });

  it('leaves the focus where a press elsewhere put it', () => {
    openOn();
    const elsewhere = document.getElementById('elsewhere')!;
    elsewhere.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true }));
    elsewhere.focus();
    expect(document.querySelector<HTMLElement>('.card-menu')!.hidden).toBe(true);
    expect(document.activeElement).toBe(elsewhere);
  });
});

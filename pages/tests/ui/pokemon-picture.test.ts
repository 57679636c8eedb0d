// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { PICTURE_FRAMES, TYPE_COLOURS, pokemonPlaceholderHtml } from '../../src/shared/ui/pokemon-picture';

const parse = (html: string) => {
  const box = document.createElement('div');
  box.innerHTML = html;
  return box.firstElementChild as HTMLElement;
};

describe('the picture placeholder', () => {
  it.each([
    ['2x', undefined, 136, 112, ''],
    ['3x', '3x' as const, 204, 168, ''],
    ['1x', '1x' as const, 68, 56, 'is-small'],
    ['half', 'half' as const, 34, 28, 'is-tiny'],
  ])('sizes the %s frame as the sprite it stands for', (_, frame, width, height, size) => {
    const tile = parse(pokemonPlaceholderHtml({ id: 906, nameZh: '新叶喵', types: [{ name: 'grass' }] }, { frame }));
    expect(tile.style.getPropertyValue('--pkm-w')).toBe(`${width}px`);
    expect(tile.style.getPropertyValue('--pkm-h')).toBe(`${height}px`);
    expect(PICTURE_FRAMES[frame ?? '2x']).toEqual({ width, height });
    if (size) expect(tile.classList.contains(size)).toBe(true);
  });

  it('shows the number, the Chinese name and both type colours, and says there is no picture', () => {
    const tile = parse(pokemonPlaceholderHtml({ id: 1000, nameZh: '赛富豪', types: ['steel', 'ghost'] }, { className: 'dex-card-img' }));
    expect(tile.querySelector('.pkm-placeholder-no')?.textContent).toBe('#1000');
    expect(tile.querySelector('.pkm-placeholder-name')?.textContent).toBe('赛富豪');
    expect(tile.style.getPropertyValue('--pkm-a')).toBe(TYPE_COLOURS.steel);
    expect(tile.style.getPropertyValue('--pkm-b')).toBe(TYPE_COLOURS.ghost);
    expect(tile.getAttribute('role')).toBe('img');
    expect(tile.getAttribute('aria-label')).toBe('#1000 赛富豪（暂无图片）');
    expect(tile.classList.contains('dex-card-img')).toBe(true);
  });

  it('keeps hostile names as text and falls back to grey for unknown types', () => {
    const tile = parse(pokemonPlaceholderHtml({ id: 7, nameZh: '<img src=x onerror=alert(1)>', types: ['"><b>', 'nope'] }, { className: '"><i>' }));
    expect(tile.querySelector('img, b, i')).toBeNull();
    expect(tile.querySelector('.pkm-placeholder-name')?.textContent).toBe('<img src=x onerror=alert(1)>');
    expect(tile.style.getPropertyValue('--pkm-a')).toBe(tile.style.getPropertyValue('--pkm-b'));
    expect(Object.values(TYPE_COLOURS)).not.toContain(tile.style.getPropertyValue('--pkm-a'));
  });
});

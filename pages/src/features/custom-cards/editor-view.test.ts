// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { CUSTOM_DRAFT_STORAGE_KEY, GAME_ID_STORAGE_KEY, configureStorage, setStorageScope } from '../../shared/storage';
import { resetToastsForTests } from '../../shared/ui/toast';
import { setCardData } from './card-data';
import { DATA, ballKeyOf } from './fixtures/datasets';
import { DATE_NOT_READ, openCardEditor } from './editor-view';
import { isoDate } from '../../shared/dates';
import { deleteCardWithConfirm } from './actions';
import { allCards, configureCardStore, loadCards, readTrash, resetCardStore } from './store';
import { resetGameSaves } from './game-saves';
import { bindDetailDrawer } from '../../app/drawer';

const UID = '000042';
let storage: MemoryStorage;

function $(selector: string): HTMLElement {
  const el = document.querySelector<HTMLElement>(selector);
  if (!el) throw new Error(`missing ${selector}`);
  return el;
}

function choose(id: string, value: string): void {
  const select = $(`#${id}`) as HTMLSelectElement;
  select.value = value;
  select.dispatchEvent(new Event('change', { bubbles: true }));
}

function toasts(): string[] {
  return [...document.querySelectorAll('.toast-message')].map((t) => t.textContent ?? '');
}

const flush = (): Promise<void> => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
  document.body.innerHTML = `<div id="trainerIdModal" class="modal" hidden></div><div id="drawerBackdrop" hidden></div>
    <aside id="detailDrawer"><div id="detailContent"></div></aside>`;
  resetToastsForTests();
  storage = new MemoryStorage();
  configureStorage({ storage });
  setStorageScope(UID);
  setCardData({ ...DATA, encounterGames: { 25: ['朱', '紫'] } });
  storage.setItem(`${GAME_ID_STORAGE_KEY}:${UID}`, JSON.stringify({ 朱: { ids: [{ id: '000123', label: 'Ash', language: 'CHS', hours: 1, createdAt: 1 }], defaultId: '000123' } }));
  resetGameSaves();
  resetCardStore();
  loadCards();
  configureCardStore({ now: () => 1_700_000_000_000, random: () => 0.25 });
});

describe('the date field', () => {
  const today = isoDate(new Date(1_700_000_000_000));
  const date = (): HTMLInputElement => $('#customEditorDate') as HTMLInputElement;
  const typeDate = (value: string): void => {
    date().value = value;
    date().dispatchEvent(new Event('change', { bubbles: true }));
  };

  it('is a text field in YYYY-MM-DD, not the engine\'s locale date input', () => {
    openCardEditor({ versionKey: 'sv' });
    expect(date().type).toBe('text');
    expect(date().value).toBe(today);
    expect(date().placeholder).toBe('YYYY-MM-DD');
  });

  it.each([
    ['2026/1/5', '2026-01-05', ''],
    ['2026年12月31日', '2026-12-31', ''],
    ['12/31/2026', null, DATE_NOT_READ],
    ['2026-02-30', null, DATE_NOT_READ],
  ])('"%s" becomes %s (null: today\'s date stays)', (typed, shown, note) => {
    openCardEditor({ versionKey: 'sv' });
    typeDate(typed);
    expect(date().value).toBe(shown ?? today);
    expect(document.querySelector('.ce-date-note')?.textContent ?? '').toBe(note);
  });

  it('drops the note once a date is read', () => {
    openCardEditor({ versionKey: 'sv' });
    typeDate('soon');
    typeDate('2026-03-01');
    expect(document.querySelector('.ce-date-note')).toBeNull();
    expect(date().value).toBe('2026-03-01');
  });
});

describe('the editor drawer', () => {
  it('adds a shiny Pikachu in 朱 with a trainer ID and a ball', async () => {
    openCardEditor({ versionKey: 'sv' });
    expect($('#detailDrawer').classList.contains('custom-editor-drawer')).toBe(true);
    $('#customEditorSpeciesSearch').dispatchEvent(new FocusEvent('focusin', { bubbles: true }));
    $('[data-species="25"]').click();
    $('[data-game="朱"]').click();
    choose('customEditorGender', '雌');
    choose('customEditorShiny', 'shiny');
    $(`[data-ball="${ballKeyOf('高级球')}"]`).click();
    expect(($('#customEditorTrainerId') as HTMLSelectElement).value).toBe('000123');
    $('[data-action="add"]').click();
    await flush();
    const [card] = allCards();
    expect(card).toMatchObject({ pokemonId: 25, work: '朱', gameId: '000123', shiny: 'shiny', gender: '雌', ballKey: ballKeyOf('高级球'), iconKey: '0:home_female_shiny' });
    expect(toasts()).toContain('已添加：皮卡丘');
    expect($('#detailDrawer').classList.contains('open')).toBe(false);
  });

  it('refuses a blocked word in the note with a danger toast and saves nothing', async () => {
    openCardEditor({ draft: { pokemonId: 25, work: '朱', gameId: '000123', gender: '雄', shiny: 'normal' } });
    const note = $('#customEditorNote') as HTMLTextAreaElement;
    note.value = '你是傻逼😀';
    note.dispatchEvent(new Event('input', { bubbles: true }));
    expect(note.value).toBe('你是傻逼');
    expect(note.classList.contains('is-text-blocked')).toBe(true);
    $('[data-action="add"]').click();
    await flush();
    expect(allCards()).toEqual([]);
    expect(toasts()).toContain('保存失败：内容包含违规词，请修改后再试');
    expect(document.querySelector('.toast-danger')).not.toBeNull();
  });

  it.each([
    ['闪光😀皮卡丘', '闪光皮卡丘', '表情和其他文字已去掉，备注只能填中文、英文、数字和常见符号'],
    ['字'.repeat(205), '字'.repeat(200), '备注最多 200 字，多出的已去掉'],
    ['普通的备注', '普通的备注', ''],
  ])('says under the note what it removed from "%s"', (typed, kept, said) => {
    openCardEditor({ draft: { pokemonId: 25, work: '朱' } });
    const note = $('#customEditorNote') as HTMLTextAreaElement;
    note.value = typed;
    note.dispatchEvent(new Event('input', { bubbles: true }));
    expect(note.value).toBe(kept);
    const line = note.nextElementSibling as HTMLElement;
    expect(line.classList.contains('field-note') ? { hidden: line.hidden, text: line.textContent } : { hidden: true, text: '' }).toEqual({ hidden: !said, text: said });
  });

  it('offers only the balls the game allows', () => {
    openCardEditor({ draft: { pokemonId: 25, work: '传说 阿尔宙斯' } });
    const balls = [...document.querySelectorAll<HTMLElement>('[data-ball]')].map((b) => b.dataset.ball);
    expect(balls).toEqual([ballKeyOf('精灵球（洗翠）')]);
  });

  it('stores the draft on 保存 and starts from it next time', () => {
    openCardEditor({});
    $('#customEditorSpeciesSearch').dispatchEvent(new FocusEvent('focusin', { bubbles: true }));
    $('[data-species="25"]').click();
    $('[data-action="save"]').click();
    expect(JSON.parse(storage.getItem(`${CUSTOM_DRAFT_STORAGE_KEY}:${UID}`)!).pokemonId).toBe(25);
    openCardEditor({});
    expect(($('#customEditorSpeciesSearch') as HTMLInputElement).value).toContain('皮卡丘');
  });

  it('escapes stored text it shows', () => {
    storage.setItem(`${GAME_ID_STORAGE_KEY}:${UID}`, JSON.stringify({ 朱: { ids: [{ id: '1', label: '<img src=x onerror=alert(1)>', language: 'CHS' }], defaultId: '1' } }));
    resetGameSaves();
    openCardEditor({ draft: { pokemonId: 25, work: '朱', note: '"><script>x</script>' } });
    expect(document.querySelector('#detailContent img[src="x"]')).toBeNull();
    expect(document.querySelector('#detailContent script')).toBeNull();
  });
});

describe('saving an edited card', () => {
  it('keeps every stored field the editor does not show: the hunt link, the stack position, older fields', async () => {
    storage.setItem(`local-pokedex-custom-items:${UID}`, JSON.stringify([{
      id: 'c1', createdAt: '2024-01-01T00:00:00.000Z', updatedAt: '2024-01-01T00:00:00.000Z', pokemonId: 25, nameZh: '皮卡丘', nameEn: 'pikachu',
      iconKey: '0:home_default', iconImage: 'model_assets/images_52poke/0025_pikachu_1_model_default.png', iconLabel: '皮卡丘 · 默认', work: '朱',
      gameId: '000123', gender: '雄', shiny: 'normal', ballKey: ballKeyOf('精灵球'), regionalPokedex: 'paldea', obtainedDateMode: 'custom',
      obtainedDate: '2024-01-01', ribbons: [], note: '', fromCounter: 'sv::masuda::25', groupOrder: 2, importedFrom: 'old-app',
    }]));
    resetCardStore();
    loadCards();
    openCardEditor({ editingId: 'c1' });
    choose('customEditorShiny', 'shiny');
    $('[data-action="save"]').click();
    await flush();
    await flush();
    expect(toasts()).toContain('已保存修改');
    expect(allCards()[0]).toMatchObject({ id: 'c1', shiny: 'shiny', fromCounter: 'sv::masuda::25', groupOrder: 2, importedFrom: 'old-app', createdAt: '2024-01-01T00:00:00.000Z' });
    expect(JSON.parse(storage.getItem(`local-pokedex-custom-items:${UID}`)!)[0]).toMatchObject({ fromCounter: 'sv::masuda::25', groupOrder: 2 });
  });
});

describe('delete with undo', () => {
  it('moves the card to the bin after the confirm and the toast action restores it', async () => {
    openCardEditor({ draft: { pokemonId: 25, work: '朱', gameId: '000123', gender: '雄', shiny: 'normal' } });
    $('[data-action="add"]').click();
    await flush();
    const id = allCards()[0].id;
    const pending = deleteCardWithConfirm(id);
    await flush();
    expect(document.querySelector('.confirm-message')?.textContent).toContain('确定删除 皮卡丘 吗？');
    (document.querySelector('.confirm-ok') as HTMLElement).click();
    expect(await pending).toBe(true);
    expect(allCards()).toEqual([]);
    expect(readTrash()).toHaveLength(1);
    const undo = [...document.querySelectorAll<HTMLElement>('.toast-action')].find((b) => b.textContent === '撤销')!;
    undo.click();
    expect(allCards().map((c) => c.id)).toEqual([id]);
    expect(readTrash()).toEqual([]);
  });
});

describe('the bin', () => {
  it('warns in the delete dialog which card a full bin drops', async () => {
    const { TRASH_MAX } = await import('./store');
    const entries = Array.from({ length: TRASH_MAX }, (_, i) => ({ id: `t${i}`, deletedAt: i, index: 0, item: { id: `x${i}`, pokemonId: 25, nameZh: `卡${i}`, ribbons: [] } }));
    storage.setItem(`local-pokedex-custom-trash-v1:${UID}`, JSON.stringify(entries));
    resetCardStore();
    openCardEditor({ draft: { pokemonId: 25, work: '朱', gameId: '000123', gender: '雄', shiny: 'normal' } });
    $('[data-action="add"]').click();
    await flush();
    const pending = deleteCardWithConfirm(allCards()[0].id);
    await flush();
    expect(document.querySelector('.confirm-message')?.textContent).toContain('回收站已满（25 张），会自动永久删除最早的卡片「卡24」。');
    (document.querySelector('.confirm-ok') as HTMLElement).click();
    await pending;
    expect(readTrash()).toHaveLength(TRASH_MAX);
    expect(readTrash().some((e) => e.item.id === 'x24')).toBe(false);
  });

  it('selects and purges entries in the bin panel', async () => {
    const { openTrashPanel } = await import('./list-view');
    storage.setItem(`local-pokedex-custom-trash-v1:${UID}`, JSON.stringify([1, 2, 3].map((i) => ({ id: `t${i}`, deletedAt: i, index: 0, item: { id: `x${i}`, pokemonId: 25, nameZh: `卡${i}`, ribbons: [] } }))));
    resetCardStore();
    openTrashPanel();
    expect(document.querySelector('#detailContent h4')?.textContent).toBe('最近删除（3 / 25）');
    $('[data-bin-action="select"]').click();
    await flush();
    (document.querySelector('[data-entry-id="t2"] .bin-check') as HTMLElement).click();
    await flush();
    expect(document.querySelector('.bin-tools span')?.textContent).toBe('已选 1 张');
    $('[data-bin-action="purge-selected"]').click();
    await flush();
    expect(document.querySelector('.confirm-message')?.textContent).toContain('选中的 1 张编辑卡会被彻底删除');
    (document.querySelector('.confirm-ok') as HTMLElement).click();
    await flush();
    await flush();
    expect(readTrash().map((e) => e.id)).toEqual(['t1', 't3']);
  });
});

describe('Escape in the editor', () => {
  it('closes the open species list first and keeps the draft, then the editor', () => {
    bindDetailDrawer();
    openCardEditor({ versionKey: 'sv' });
    $('#detailDrawer').classList.add('open');
    const search = $('#customEditorSpeciesSearch');
    search.dispatchEvent(new FocusEvent('focusin', { bubbles: true }));
    expect($('#customEditorSpeciesList').hidden).toBe(false);
    const escape = (target: Element = document.activeElement!) => target.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    search.focus();
    escape();
    expect($('#customEditorSpeciesList').hidden).toBe(true);
    expect($('#detailDrawer').classList.contains('open')).toBe(true);
    escape($('#customEditorForm'));
    expect($('#detailDrawer').classList.contains('open')).toBe(false);
  });
});

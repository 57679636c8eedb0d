// @vitest-environment jsdom
// The editor and the trainer-ID modal load on first use; a chunk that cannot load is reported.
vi.mock('./editor-view', () => {
  throw new Error('chunk missing');
});
vi.mock('./trainer-id-modal', () => {
  throw new Error('chunk missing');
});

import { resetToastsForTests } from '../../shared/ui/toast';
import { isEditorOpen, openCardEditor, openTrainerIdModal } from './editor-lazy';

beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('the lazily loaded editor', () => {
  it.each([
    ['the edit-card editor', () => openCardEditor({}), '编辑器载入失败，请稍后再试'],
    ['the trainer-ID modal', () => openTrainerIdModal('朱'), '训练家 ID 窗口载入失败，请稍后再试'],
  ])('%s shows a danger toast when its code cannot load', async (_name, open, text) => {
    open();
    await vi.waitFor(() => expect(document.querySelector('#toastStack .toast-danger')?.textContent).toContain(text));
    expect(isEditorOpen()).toBe(false);
  });
});

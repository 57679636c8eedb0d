// @vitest-environment jsdom
// The tools view loads on first use: a chunk that cannot load is reported.
vi.mock('./view', () => {
  throw new Error('chunk missing');
});

import { configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { requestOpenTool } from '../../shared/events/open-tool';
import { resetToastsForTests } from '../../shared/ui/toast';
import { TOOLS_VIEW_LOAD_FAILED_TEXT } from './index';

beforeAll(() => {
  configureStorage({ storage: new MemoryStorage() });
  document.body.innerHTML = `<div id="toastStack"></div>
    <aside class="filters" id="toolsFilters" hidden></aside>
    <section class="content" id="homeContent" hidden><div data-list-head></div><div class="view-body" data-view-body></div></section>`;
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('the tools view loaded on first use', () => {
  it('a tool asked for while its chunk cannot load shows a danger toast', async () => {
    requestOpenTool('hunt');
    await vi.waitFor(() => expect(document.querySelector('#toastStack .toast-danger')?.textContent).toContain(TOOLS_VIEW_LOAD_FAILED_TEXT));
  });

});

// @vitest-environment jsdom
// The tools view loads when it is first shown or a tool is first asked for: a
// request made before that is answered once the view is in.
import { configureStorage } from '../../shared/storage';
import { MemoryStorage } from '../../shared/storage/memory-storage';
import { requestOpenTool } from '../../shared/events/open-tool';
import { resetToastsForTests } from '../../shared/ui/toast';
import { registerHuntStatistics } from './index';

beforeAll(() => {
  configureStorage({ storage: new MemoryStorage() });
  document.body.innerHTML = `<div id="toastStack"></div>
    <aside class="filters" id="toolsFilters" hidden></aside>
    <section class="content" id="homeContent" hidden><div data-list-head></div><div class="view-body" data-view-body></div></section>`;
  registerHuntStatistics((area) => {
    area.innerHTML = '<p class="hunt-probe">统计</p>';
  });
});
beforeEach(() => {
  resetToastsForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('the tools view loaded on first use', () => {
  it('a tool asked for before the view is loaded opens once it is', async () => {
    requestOpenTool('hunt');
    await vi.waitFor(() => expect(document.querySelector('#homeContent .hunt-probe')).not.toBeNull());
    expect(document.documentElement.dataset.view).toBe('tools');
    expect(document.querySelector('[data-tools-panel-title]')?.textContent).toBe('狩猎统计');
  });
});

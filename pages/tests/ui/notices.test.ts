// @vitest-environment jsdom
import { configureStorage } from '../../src/shared/storage';
import { MemoryStorage } from '../../src/shared/storage/memory-storage';
import { rememberNotice, takeNotices } from '../../src/shared/ui/notices';

let session: MemoryStorage;
beforeEach(() => {
  session = new MemoryStorage();
  configureStorage({ storage: new MemoryStorage(), session });
});

describe('action notices', () => {
  it('keeps the last three, an earlier equal message removed', () => {
    rememberNotice('一', 'success', 1000);
    rememberNotice('二', 'info', 2000);
    rememberNotice('一', 'danger', 3000);
    rememberNotice('三', 'success', 4000);
    rememberNotice('四', 'success', 5000);
    expect(JSON.parse(session.getItem('carvelle.action-notices')!).map((n: { message: string }) => n.message)).toEqual(['一', '三', '四']);
    expect(takeNotices(6000).map((n) => [n.message, n.tone])).toEqual([['一', 'danger'], ['三', 'success'], ['四', 'success']]);
    expect(session.getItem('carvelle.action-notices')).toBeNull();
  });

  it('drops notices older than two minutes', () => {
    rememberNotice('旧的', 'success', 0);
    rememberNotice('新的', 'success', 100000);
    expect(takeNotices(120001).map((n) => n.message)).toEqual(['新的']);
  });

  it('falls back to memory when the session store refuses writes', () => {
    session.failWrites = () => true;
    rememberNotice('已导入', 'success', 10);
    expect(takeNotices(20).map((n) => n.message)).toEqual(['已导入']);
    expect(takeNotices(30)).toEqual([]);
  });

  it('ignores a malformed stored list', () => {
    session.setItem('carvelle.action-notices', '{"x":1}');
    expect(takeNotices(0)).toEqual([]);
  });
});

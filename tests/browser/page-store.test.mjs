// The page store on the host's database, in the real application: the first
// start copies the engine's Web Storage over byte for byte; 10,000 complete
// edit cards are stored and come back after a restart; a change committed in
// a second window reaches the main window's store and its storage listener;
// closing the window right after a write loses nothing.
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { BINARY, FIXTURE_BINARY, launch, makeHome, waitFor } from './lib/app.mjs';
import {
  click, currentUid, inSecondWindow, js, launchLoggedIn, logIn, reloadPage, removeHome, storeEntries, storeGet,
  storeJson, storeSet, waitReady,
} from './lib/app-steps.mjs';

const CARDS_KEY = 'local-pokedex-custom-items';

// Values a careless copy would change: empty, control characters, CJK,
// emoji (surrogate pairs), JSON-looking text, quotes and backslashes, a big one.
const SEEDED = {
  'carvelle-test-empty-v1': '',
  'carvelle-test-controls-v1': '\u0000\u0001\t\n\r\u001f\u007f',
  'carvelle-test-cjk-v1': '皮卡丘・イーブイ・피카츄',
  'carvelle-test-emoji-v1': '😀🎉 ⚡️ 𠮷',
  'carvelle-test-json-v1': '{"a":[1,2,{"b":"\\"x\\""}],"c":null}',
  'carvelle-test-quotes-v1': `'"\\\\\`</script><!--`,
  'carvelle-test-big-v1': '卡'.repeat(300000),
  'local-pokedex-theme-v1': 'mint',
};

/** A complete edit card, as the editor stores it (the number as text, which loading turns into a number). */
function generatedCard(i) {
  const works = ['朱', '紫', '剑', '盾', '传说 阿尔宙斯', '宝可梦HOME', '红宝石'];
  const at = new Date(1_600_000_000_000 + i).toISOString();
  const id = (i % 1025) + 1;
  return {
    id: `${1_600_000_000_000 + i}-gen${i % 10}`, createdAt: at, updatedAt: at, pokemonId: String(id), nameZh: `宝可梦${i}`,
    nameEn: `mon-${i}`, iconKey: '0:home_default', iconImage: `./assets/model_images_52poke/${String(id).padStart(4, '0')}_mon_1_model_default.png`,
    iconLabel: `宝可梦${i} · 默认`, formStyle: '', work: works[i % works.length], gameId: '000123', gender: i % 2 ? '雄' : '雌',
    shiny: i % 3 ? 'normal' : 'shiny', ballKey: 'e7b2bee781b5e79083', regionalPokedex: '', obtainedDateMode: 'custom',
    obtainedDate: '2024-05-01', goMode: '', goTransferWork: '', sizeMark: '', innateMark: '', alphaLevel: '',
    ribbons: i % 5 ? [] : ['冠军奖章'], note: i % 4 ? '' : '这是一张生成的卡片', eventId: '', fromCounter: '',
  };
}

/** Closes the main window as the user would and waits for the process to end. */
async function closeAndWait(app) {
  await app.invoke('window_close').catch(() => {});
  assert.equal(await app.waitForExit(20000), 0);
  await app.stop();
}

describe('the page store on the host database', () => {
  const home = makeHome();
  const storeFile = join(home.env.XDG_DATA_HOME, 'Carvelle', 'store.db');
  let app;
  let uid;

  before(async () => {
    // An older installation's data: written into the engine's Web Storage by a
    // host that never touches the database (the fixture pages).
    const fixture = await launch(home, { binary: FIXTURE_BINARY });
    await waitReady(fixture);
    await js(fixture, `for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem(k, v); return true;`, [SEEDED]);
    await fixture.stop();
    app = await launchLoggedIn(home);
    uid = await currentUid(app);
  });
  after(async () => {
    await app?.stop();
    await removeHome(home);
  });

  it('copies the engine\'s Web Storage into the database byte for byte on the first start and leaves it in place', async () => {
    const entries = await storeEntries(app);
    for (const [key, value] of Object.entries(SEEDED)) {
      if (key === 'local-pokedex-theme-v1') continue; // the user may change it
      assert.ok(entries[key] === value, `${key} differs after the copy`);
    }
    assert.equal(entries['local-pokedex-theme-v1'], 'mint');
    const web = await js(app, `return Object.fromEntries(Object.keys(arguments[0]).map((k) => [k, localStorage.getItem(k)]))`, [SEEDED]);
    assert.deepEqual(web, SEEDED);
    assert.equal(statSync(storeFile).mode & 0o777, 0o600);
    assert.equal(statSync(join(home.env.XDG_DATA_HOME, 'Carvelle')).mode & 0o777, 0o700);
  });

  it('hands a change committed in another window to this window\'s store and its storage listener', async () => {
    await js(app, `window.__storageSeen = []; window.addEventListener('storage', (e) => window.__storageSeen.push([e.key, e.oldValue, e.newValue]));`);
    const written = await inSecondWindow(app, `const done = arguments[arguments.length - 1];
      window.carvelleHost.invoke('page_store_apply', { changes: [['carvelle-test-cjk-v1', '伊布'], ['carvelle-test-empty-v1', null]] })
        .then(() => done(true), (error) => done(error.message));`);
    assert.equal(written, true);
    const seen = await waitFor('the storage events in the main window', async () => {
      const list = await js(app, 'return window.__storageSeen');
      return list.length >= 2 ? list : null;
    });
    assert.deepEqual(seen, [['carvelle-test-cjk-v1', SEEDED['carvelle-test-cjk-v1'], '伊布'], ['carvelle-test-empty-v1', '', null]]);
  });

  it('stores 10,000 complete edit cards through the page and has all of them after a restart', async () => {
    const cards = Array.from({ length: 10000 }, (_, i) => generatedCard(i));
    await storeSet(app, { [`${CARDS_KEY}:${uid}`]: JSON.stringify(cards) });
    // Loading normalises the cards and writes the whole list back through the page's store.
    await reloadPage(app);
    await logIn(app);
    const rewritten = await waitFor('the normalised cards in the database', async () => {
      const list = await storeJson(app, `${CARDS_KEY}:${uid}`);
      return list && typeof list[0].pokemonId === 'number' ? list : null;
    }, { timeoutMs: 30000 });
    assert.equal(rewritten.length, 10000);
    assert.ok((await storeGet(app, `${CARDS_KEY}:${uid}`)).length > 4_000_000, 'more than the engine\'s own quota holds');
    await closeAndWait(app);

    app = await launchLoggedIn(home);
    const back = await storeJson(app, `${CARDS_KEY}:${uid}`);
    assert.equal(back.length, 10000);
    assert.deepEqual(back.map((card) => card.id), cards.map((card) => card.id));
    assert.ok(back.every((card) => typeof card.pokemonId === 'number'));
  });

  it('keeps a change made just before the window closes', async () => {
    await click(app, '#settingsButton');
    await click(app, '#settingsModal [data-settings-tab="appearance"]');
    await click(app, '#themeGrid [data-theme-value="gold"]');
    // Straight to the exit, without waiting for anything.
    await closeAndWait(app);
    app = await launch(home, { binary: BINARY });
    await waitReady(app);
    assert.equal(await js(app, `return document.documentElement.getAttribute('data-theme')`), 'gold', 'the first frame already has it');
    assert.equal(await storeGet(app, 'local-pokedex-theme-v1'), 'gold');
  });
});

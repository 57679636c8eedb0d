// The single entry of the main window: every feature module registers its views,
// tools and start-up tasks when imported; then the shell starts.
import './features/trainer-profile/index';
// Second: its start-up task loads a save under review before any store reads its data.
import './features/settings/index';
import './features/custom-cards/index';
import './features/games/index';
import './features/counter/index';
import './features/tools/index';
import './features/shiny-odds/index';
import './features/catch-calculator/index';
import './features/picnic/index';
import './features/counter-board/index';
import './features/hunt-stats/index';
import './features/pokedex/index';
import './features/collections/index';
import './features/floating-ball/index';
import './features/goals/index';
import './features/home/index';
import { startShell } from './app/shell';
import { preparePageStore } from './shared/storage/page-store';

// The page store is filled from the host before anything reads it; no module
// reads it while being imported.
void preparePageStore()
  .catch((error) => console.warn('[storage] 本机数据库准备失败', error))
  .then(() => startShell())
  .catch((error) => {
    console.warn('[shell] 启动失败', error);
  });

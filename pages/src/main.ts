// The single entry of the main window: every feature module registers its views,
// tools and start-up tasks when imported; then the shell starts. What the login
// form needs is here; the other features load beside it (see features.ts).
import './features/trainer-profile/index';
// Second: its start-up task loads a save under review before any store reads its data.
import './features/settings/index';
import './features/floating-ball/index';
import { startShell } from './app/shell';
import { preparePageStore } from './shared/storage/page-store';

const features = import('./features');

// The page store is filled from the host before anything reads it; no module
// reads it while being imported.
void preparePageStore()
  .catch((error) => console.warn('[storage] 本机数据库准备失败', error))
  .then(() => startShell({ features }))
  .catch((error) => {
    console.warn('[shell] 启动失败', error);
  });

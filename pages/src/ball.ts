// The ball window's entry. Everything the ball shows comes from the main
// window through the host's application events; this page never reads the
// page store, so it does not load it.
import { startBallPage } from './features/floating-ball/ball-page';

void startBallPage().catch((error) => console.warn('[ball] 球小窗启动失败', error));

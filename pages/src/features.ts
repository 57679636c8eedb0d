// The features the login form does not need, in the order they register their
// views, hooks and start-up tasks. The main entry loads them while the login
// form is shown; the shell waits for them before it goes past the login.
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
import './features/goals/index';
import './features/home/index';

// Entry of the catch calculator: a modal tool of the tools view, loaded on first use.

import { registerModalTool } from '../tools/host';

registerModalTool('catch-calculator', async () => (await import('./view')).catchCalculatorTool);

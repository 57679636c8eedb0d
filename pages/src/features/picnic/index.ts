// Entry of the picnic simulator: a modal tool of the tools view, loaded on first use.

import { registerModalTool } from '../tools/host';

registerModalTool('picnic-simulator', async () => (await import('./view')).picnicSimulatorTool);

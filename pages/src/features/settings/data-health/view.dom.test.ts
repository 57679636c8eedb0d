// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { renderHealthSection } from './view';

describe('the health section', () => {
  it('runs a button once however often the settings drew it', () => {
    const host = document.createElement('section');
    document.body.appendChild(host);
    let exports = 0;
    const deps = { exportBackup: async () => { exports += 1; } };
    for (let i = 0; i < 3; i += 1) renderHealthSection(host, deps);
    host.querySelector<HTMLElement>('[data-health-backup]')!.click();
    expect(exports).toBe(1);
    host.remove();
  });
});

import { passLoginGate, registerLoginGate, registerStartupTask, resetStartupForTests, runStartupTasks } from '../../src/app/startup';

beforeEach(() => {
  resetStartupForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

describe('start-up hooks', () => {
  it('runs the tasks of a phase in order; a failing task does not stop the others', async () => {
    const ran: string[] = [];
    registerStartupTask('a', () => { ran.push('a'); }, 'before-login');
    registerStartupTask('b', async () => { ran.push('b'); throw new Error('x'); }, 'before-login');
    registerStartupTask('late', () => { ran.push('late'); }, 'after-login');
    registerStartupTask('c', async () => { await Promise.resolve(); ran.push('c'); }, 'before-login');
    expect(await runStartupTasks('before-login')).toEqual(['b']);
    expect(ran).toEqual(['a', 'b', 'c']);
  });

  it('passes at once without a gate or with a logged-in profile', async () => {
    const decided = vi.fn();
    await passLoginGate(decided);
    registerLoginGate({ isLoggedIn: () => true, show: () => { throw new Error('must not show'); } });
    await passLoginGate(decided);
    expect(decided).toHaveBeenCalledTimes(2);
  });

  it('shows the login and waits for its callback, reporting the decision first', async () => {
    let finish: () => void = () => {};
    const order: string[] = [];
    registerLoginGate({ isLoggedIn: () => false, show: (done) => { order.push('show'); finish = done; } });
    const passed = passLoginGate(() => order.push('decided')).then(() => order.push('passed'));
    await Promise.resolve();
    expect(order).toEqual(['show', 'decided']);
    finish();
    finish();
    await passed;
    expect(order).toEqual(['show', 'decided', 'passed']);
  });
});

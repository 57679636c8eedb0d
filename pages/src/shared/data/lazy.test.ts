import { configureFetch } from './fetch';
import { loadEventsDex, resetLazyLoadersForTests } from './lazy';

const EMPTY_DEX = { source: 'none', count: 0, generations: [], events: [] };

function serve(answers: (() => Response)[]): string[] {
  const asked: string[] = [];
  configureFetch((input) => {
    asked.push(input);
    const next = answers.shift();
    return next ? Promise.resolve(next()) : Promise.reject(new Error('offline'));
  });
  return asked;
}
const json = (value: unknown) => () => new Response(JSON.stringify(value), { status: 200 });

beforeEach(() => {
  resetLazyLoadersForTests();
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  configureFetch(null);
  vi.restoreAllMocks();
});

describe('the distributions loaded on first use', () => {
  it('answers the valid empty dataset as an empty list, not as a failure', async () => {
    serve([json(EMPTY_DEX)]);
    await expect(loadEventsDex()).resolves.toEqual({ generations: [], events: [] });
  });

  it.each([
    ['a missing file', () => new Response('', { status: 404 })],
    ['a broken file', () => new Response('{"events":', { status: 200 })],
    ['a file of another shape', json({ events: 'none' })],
  ])('rejects %s and reads again at the next use', async (_case, answer) => {
    const asked = serve([answer, json({ generations: [], events: [{ id: 1, title: '配信' }] })]);
    await expect(loadEventsDex()).rejects.toThrow();
    await expect(loadEventsDex()).resolves.toMatchObject({ events: [{ id: 1 }] });
    expect(asked).toHaveLength(2);
  });
});

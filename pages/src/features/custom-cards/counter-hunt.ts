// Quiet batch creation of edit cards for a finished counter hunt.
//
//   createCardsFromCounterHunt(
//     drafts: Partial<CardDraft>[],   // one prepared draft per card (pokemonId required)
//     versionKey: string,             // the card version of the hunt ('sv', 'swsh', … or '')
//     counterKey: string,             // the counter card's key, stored as each card's fromCounter
//     options?: { now?: Date; random?: () => number },
//   ): { ok: true; ids: string[]; message: string } | { ok: false; error: string }
//
// No dialogs: each draft gets its sub-dex, the game's default trainer ID, the
// only possible gender and today's date when missing; incomplete cards are
// allowed. Ids are time-index-random; createdAt and updatedAt are staggered by
// one millisecond so that the first draft is the newest. A storage failure
// returns ok false with the store's message and changes nothing.

import { GENDER_NONE, chooseImage, localDateText } from '../../shared/rules';
import {
  chosenSpecies, genderChoice, imageChoices, newEditorState, recompute, buildRecord, defaultSubDexOf,
} from './editor-model';
import { defaultSaveId } from './game-saves';
import { addCards, nowMs, randomSource, type CardDraft } from './store';
import type { EditCard } from '../../shared/rules';

export type CounterHuntResult = { ok: true; ids: string[]; message: string } | { ok: false; error: string };

export function createCardsFromCounterHunt(
  drafts: Partial<CardDraft>[],
  versionKey: string,
  counterKey: string,
  options: { now?: Date; random?: () => number } = {},
): CounterHuntResult {
  const now = options.now ?? new Date(nowMs());
  const random = options.random ?? randomSource();
  const base = now.getTime();
  const records: EditCard[] = [];
  drafts.forEach((input, index) => {
    if (!input || !Number.isInteger(input.pokemonId) || (input.pokemonId as number) <= 0) return;
    const state = newEditorState({ versionKey, counterSource: counterKey, draft: { ...input, ribbons: [...(input.ribbons ?? [])] } });
    if (!chosenSpecies(state)) return;
    const d = state.draft;
    if (!d.regionalPokedex) d.regionalPokedex = defaultSubDexOf(state);
    if (d.work && !d.gameId) d.gameId = defaultSaveId(d.work);
    const gender = genderChoice(state);
    if (!d.gender && gender.options.length === 1) d.gender = gender.options[0];
    if (!d.obtainedDate && d.obtainedDateMode !== 'none') d.obtainedDate = localDateText(now);
    recompute(state);
    const image = chooseImage(imageChoices(state, d.gender || gender.options[0] || GENDER_NONE, d.shiny || 'normal'), d.iconKey, state.preferredFormIndex);
    const at = new Date(base - records.length);
    records.push(buildRecord(state, image, { now: new Date(base), random }, index, at));
  });
  if (!records.length) return { ok: false, error: '没有可以生成的编辑卡' };
  const result = addCards(records);
  if (!result.ok) return result;
  return { ok: true, ids: records.map((r) => r.id), message: result.message };
}

// Saved odds choices: one entry per odds rule with the chosen source and the
// choices of every source. The earlier per-game keys of Legends: Arceus and
// Z-A are converted once when a rule has no entry yet.

import {
  PLA_ODDS_STORAGE_KEY,
  SHINY_ODDS_STORAGE_KEY,
  ZA_ODDS_STORAGE_KEY,
  readGlobalJson,
  readJson,
  write,
} from '../../shared/storage';
import { ModifierChoices, clampOptionIndex, isRecord } from './engine';
import { OddsRule } from './rules';

export interface RuleState {
  source: string;
  choices: Record<string, ModifierChoices>;
}

export function cleanChoices(rule: OddsRule, raw: unknown): Record<string, ModifierChoices> {
  const out: Record<string, ModifierChoices> = {};
  if (!isRecord(raw)) return out;
  for (const source of rule.sources) {
    const stored = raw[source.key];
    if (!isRecord(stored)) continue;
    const choices: ModifierChoices = {};
    for (const modifier of source.modifiers) {
      if (modifier.key in stored) choices[modifier.key] = clampOptionIndex(stored[modifier.key], modifier.options.length);
    }
    out[source.key] = choices;
  }
  return out;
}

export function legacyPlaChoices(raw: unknown): ModifierChoices | null {
  if (!isRecord(raw)) return null;
  return {
    charm: raw.charm === true ? 1 : 0,
    research: raw.research10 === true ? (raw.perfect === true ? 2 : 1) : 0,
    outbreak: raw.outbreak === 'mo' ? 1 : raw.outbreak === 'mmo' ? 2 : 0,
  };
}

export function legacyZaChoices(raw: unknown): ModifierChoices | null {
  if (!isRecord(raw)) return null;
  const sparkling = raw.sparkling === 1 || raw.sparkling === 2 || raw.sparkling === 3 ? raw.sparkling : 0;
  return { charm: raw.charm === true ? 1 : 0, sparkling };
}

/** The state of one rule from the saved object, else from its earlier per-game key. */
export function ruleStateFrom(rule: OddsRule, saved: unknown, legacy: unknown): RuleState {
  const entry = isRecord(saved) ? saved[rule.key] : undefined;
  if (isRecord(entry)) {
    const source = rule.sources.some((s) => s.key === entry.source) ? (entry.source as string) : rule.sources[0].key;
    return { source, choices: cleanChoices(rule, entry.choices) };
  }
  const first = rule.sources[0].key;
  const converted = rule.key === 'pla' ? legacyPlaChoices(legacy) : rule.key === 'za' ? legacyZaChoices(legacy) : null;
  return { source: first, choices: converted ? { [first]: converted } : {} };
}

export function readSavedOdds(): Record<string, unknown> {
  const value = readJson<unknown>(SHINY_ODDS_STORAGE_KEY, {});
  return isRecord(value) ? value : {};
}

function legacyValue(ruleKey: string): unknown {
  if (ruleKey === 'pla') return readGlobalJson<unknown>(PLA_ODDS_STORAGE_KEY, null);
  if (ruleKey === 'za') return readGlobalJson<unknown>(ZA_ODDS_STORAGE_KEY, null);
  return null;
}

export function loadRuleState(rule: OddsRule): RuleState {
  return ruleStateFrom(rule, readSavedOdds(), legacyValue(rule.key));
}

/** Saves the whole state of one rule; a refused write is ignored. */
export function saveRuleState(rule: OddsRule, state: RuleState): void {
  const saved = readSavedOdds();
  saved[rule.key] = { source: state.source, choices: state.choices };
  try {
    write(SHINY_ODDS_STORAGE_KEY, JSON.stringify(saved));
  } catch {
    // The choices are a convenience; the panel keeps working from memory.
  }
}

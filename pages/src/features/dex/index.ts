// Dex completion for every feature that shows it (the Pokédex view, the home page, goals,
// the health check): read-only records, the manual light-up store, trophy and medals.
export {
  computeDexRecords, prepareCards, regionalDexesOfCard, effectiveSubDex, outbreakActivities, specialDexKeys, knownDexKeys,
  realMarks, isAlphaCard, isShinyCard, challengeLights,
  type DexRecord, type DexTab, type DexTabKind, type DexKind, type DexEntry, type ChallengeRow, type DexData, type DexInput,
  type DexOptions, type DexSource, type OutbreakEntry,
} from './records';
export { dexRecords, dexRecord, computeDexRecordsFor, dropDexRecordCache, dexDataFrom } from './cache';
export { readManualTable, saveManualBatch, lightAllPrompt, lightAllUnlit, toggleManual, unlitOf, MANUAL_WRITE_FAILED, type ManualSaveResult } from './manual';
export { normaliseManualTable, applyManualBatch, strayManualNumbers, manualList, type ManualTable, type ManualBatch, type BatchLimits, type BatchResult } from './manual-table';
export { dexTrophy, dexMedal, dexEntryState, challengeEntryState, type Trophy, type Medal, type Metal } from './awards';
export { MODEL_DEXES, NATIONAL_DEX, SHINY_LOCKED_BY_DEX, CHALLENGES, TAB_NOTES, shinyLockedOf, modelDexOf } from './tables';

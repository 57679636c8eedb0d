// The blocked-word check every saved free text passes. Text and entries are
// compared after NFKC, lower-casing and removing white space, punctuation,
// symbols and "_", so spacing or full-width tricks do not get around it.

import BLOCKED_WORDS from './blocked-words.json';

export const BLOCKED_TEXT_SUFFIX = '：内容包含违规词，请修改后再试';

export function foldForBlockedCheck(text: string): string {
  return text.normalize('NFKC').toLowerCase().replace(/[\s\p{P}\p{S}_]/gu, '');
}

const FOLDED: readonly string[] = (BLOCKED_WORDS as { words: string[] }).words
  .map(foldForBlockedCheck)
  .filter((w) => w.length > 0);

/** True when the text contains an entry of the list (or of `extra`, for tests). */
export function containsBlockedWord(text: unknown, extra: readonly string[] = []): boolean {
  if (typeof text !== 'string' || !text) return false;
  const folded = foldForBlockedCheck(text);
  if (!folded) return false;
  return FOLDED.some((w) => folded.includes(w)) || extra.some((w) => {
    const f = foldForBlockedCheck(w);
    return !!f && folded.includes(f);
  });
}

/** The refusal text for a caller's prefix ("保存失败：内容包含违规词，请修改后再试"). */
export function blockedTextMessage(prefix = '保存失败'): string {
  return `${prefix}${BLOCKED_TEXT_SUFFIX}`;
}

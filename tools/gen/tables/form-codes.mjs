// The form tables shared with the page loader (pages/src/shared/data/form-tables.json),
// so the generated datasets and the loader always agree.
import { readFileSync } from 'node:fs';

const TABLES = JSON.parse(readFileSync(new URL('../../../pages/src/shared/data/form-tables.json', import.meta.url), 'utf8'));

/** HOME variant code of the forms whose code does not follow from their slug's words. */
export const FORM_CODES = TABLES.formCodes;

const replacing = new Set(TABLES.replacingDefault);

/**
 * Cosmetic forms listed per species: [key, HOME variant code]. `null` means every
 * cosmetic form the sources list (alcremie). `replaceDefault` marks the species whose
 * listed forms stand for the default form too.
 */
export const COSMETIC_FORMS = Object.fromEntries(
  Object.entries(TABLES.cosmeticForms).map(([slug, forms]) => [
    slug,
    replacing.has(slug) ? { forms, replaceDefault: true } : { forms },
  ]),
);

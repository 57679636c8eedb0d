// The card face (`custom-item-card`) of the binder: a card, a stacked card
// and the grey placeholder of a missing Pokémon. Every stored or dataset text
// is escaped, every image address passes the safe image address. The compact
// mode (`data-card-detail="off"` on the root) hides gender, ball, marks,
// alpha level and note through the style sheet.

import {
  ALPHA_MARK, GAME_PLA, GENDER_FEMALE, GENDER_MALE, SIZE_MARKS, cardDisplayName, formHomeCode, formIndexOfIconKey, gameColor,
  gameShortLabel, homeImageOf, imageModeOfIconKey, indexImageOf, splitMarks, type EditCard, type SpeciesRecord,
} from '../../../shared/rules';
import { safeImageAddress } from '../../../shared/data/paths';
import { escapeAttr, escapeHtml, padSpeciesNumber } from '../../../shared/ui/escape';
import { pokemonPlaceholderHtml, type PictureFrame } from '../../../shared/ui/pokemon-picture';
import { ballOfKey, ballOfName, cardData, modelsOf, speciesOf } from '../card-data';
import type { CardFacts } from './facts';

export interface FaceOptions {
  /** Regional dex whose numbers replace the national one ('' for none). */
  regionalDex: string;
  favoriteIds: ReadonlySet<string>;
  customImage: 'default' | 'home_default';
}

const FORM_FACE_MAX = 7;

export function imgTag(src: unknown, alt: string, cls: string): string {
  const safe = safeImageAddress(src);
  return safe
    ? `<img class="${cls}" src="${escapeAttr(safe)}" alt="${escapeAttr(alt)}" loading="lazy" decoding="async">`
    : `<span class="${cls} img-placeholder" aria-hidden="true"></span>`;
}

/**
 * A Pokémon's picture on a face, a detail or a list row, or the shared
 * placeholder tile (number, Chinese name, type colours) where it has none.
 */
export function speciesImgTag(src: unknown, speciesId: number, alt: string, cls: string, frame: PictureFrame, formIndex = 0): string {
  const safe = safeImageAddress(src);
  if (safe) return imgTag(safe, alt, cls);
  const species = speciesOf(speciesId);
  // The rules' records do not declare types; the dataset carries them on the species and its forms.
  const withTypes = (record: unknown) => (record as { types?: { name?: string }[] } | undefined)?.types;
  const types = withTypes(species?.forms?.[formIndex])?.length ? withTypes(species?.forms?.[formIndex]) : withTypes(species);
  return pokemonPlaceholderHtml({ id: speciesId, nameZh: species?.name_zh ?? alt, types }, { frame, className: cls });
}

/** The form's name for a face: the dataset's Chinese form name, else the stored form style, else the form's slug word. */
export function cardFormLabel(card: Pick<EditCard, 'pokemonId' | 'iconKey' | 'formStyle'>, species: SpeciesRecord | null = speciesOf(card.pokemonId)): string {
  const index = formIndexOfIconKey(card.iconKey);
  const form = species?.forms?.[index];
  if (form?.form_zh) return form.form_zh;
  if (card.formStyle) return card.formStyle;
  if (!form || index === 0 || form.is_default || !species) return '';
  return form.name.startsWith(`${species.name_en}-`) ? form.name.slice(species.name_en.length + 1) : form.name;
}

function shortForm(text: string): string {
  const chars = [...text];
  return chars.length > FORM_FACE_MAX ? chars.slice(0, FORM_FACE_MAX).join('') : text;
}

/** "#025", or the card's number in the selected regional dex. */
export function numberLabel(speciesId: number, regionalDex: string): string {
  if (regionalDex) {
    const n = cardData().dexNumbers.get(regionalDex)?.get(speciesId);
    if (n) return `#${padSpeciesNumber(n)}`;
  }
  return `#${padSpeciesNumber(speciesId)}`;
}

export function genderSign(gender: string): string {
  return gender === GENDER_MALE ? '♂' : gender === GENDER_FEMALE ? '♀' : '';
}

/** The image a face shows: the card's own, or with the HOME preference the HOME model of its form and colour. */
export function faceImage(card: EditCard, customImage: FaceOptions['customImage']): string {
  if (customImage !== 'home_default') return card.iconImage;
  const species = speciesOf(card.pokemonId);
  const form = species?.forms?.[formIndexOfIconKey(card.iconKey)];
  if (!species || !form) return card.iconImage;
  const mode = imageModeOfIconKey(card.iconKey);
  const female = mode.includes('female');
  const shiny = card.shiny === 'shiny';
  const homeMode = female ? (shiny ? 'female_shiny' : 'female') : shiny ? 'shiny' : 'default';
  const home = homeImageOf(modelsOf(card.pokemonId), formHomeCode(form, species.name_en), homeMode);
  return home || card.iconImage;
}

/** The first picture of a mark or ribbon in the datasets, '' when none. */
export function markImage(name: string): string {
  const data = cardData();
  const record = data.marks.find((m) => m.name_zh === name) ?? data.ribbons.find((r) => r.name_zh === name);
  const images = (record as { images?: { local?: string; url?: string }[] } | undefined)?.images ?? [];
  return images.find((i) => i.local)?.local ?? images.find((i) => i.url)?.url ?? '';
}

export function shinyIcon(work: string): string {
  const icon = cardData().shinyIcons.find((i) => (i.works ?? []).includes(work));
  return icon ? imgTag(icon.local_image, '闪光', 'cc-shiny-icon') : '<span class="cc-shiny-star" aria-hidden="true">★</span>';
}

function ballIcons(card: EditCard): string {
  const ball = ballOfKey(card.ballKey);
  let html = ball ? imgTag(ball.local_image, ball.display_name || ball.name_zh || '', 'cc-ball-icon') : '';
  if (card.work === GAME_PLA && splitMarks(card.innateMark).includes(ALPHA_MARK)) {
    const strange = ballOfName('奇异球');
    if (strange) html += imgTag(strange.local_image, '奇异球', 'cc-ball-icon');
  }
  return html ? `<span class="cc-ball" title="${escapeAttr(ball ? ball.display_name || ball.name_zh || '' : '')}">${html}</span>` : '';
}

function markBadge(card: EditCard, facts: CardFacts): string {
  const marks = [...facts.realMarks, ...(SIZE_MARKS as readonly string[]).filter((m) => m === card.sizeMark)];
  if (!marks.length) return '';
  const picture = markImage(marks[0]);
  const more = marks.length > 1 ? `<small>+${marks.length - 1}</small>` : '';
  return `<span class="cc-mark-badge" title="${escapeAttr(marks.join(' + '))}">${picture ? imgTag(picture, marks[0], 'cc-mark-icon') : escapeHtml([...marks[0]][0] ?? '')}${more}</span>`;
}

function missingTip(facts: CardFacts, count = 1): string {
  const missing = facts.missing.join(' / ');
  return count > 1 ? `共 ${count} 张未补齐` : `信息没补齐（缺 ${missing}），不计入收集和统计 · 点开补全`;
}

function favoriteButton(id: string, on: boolean): string {
  return `<button type="button" class="cc-face-btn cc-fav${on ? ' is-favorite' : ''}" data-favorite-scope="custom" data-favorite-key="${escapeAttr(id)}" aria-pressed="${on}" aria-label="喜欢" title="喜欢">♥</button>`;
}

function faceBody(card: EditCard, facts: CardFacts, opts: FaceOptions, count: number): string {
  const name = cardDisplayName(card);
  const form = cardFormLabel(card);
  const color = gameColor(card.work);
  const tag = card.work ? gameShortLabel(card.work) : '未选作品';
  const shiny = card.shiny === 'shiny' ? `<span class="cc-shiny-badge">${shinyIcon(card.work)}闪光</span>` : '';
  const alpha = facts.alphaAbove70 ? '<span class="cc-alpha">&gt;70</span>' : '';
  const missing = facts.incomplete ? `<p class="cc-missing">缺 ${escapeHtml(facts.missing.join(' / '))}</p>` : '';
  const note = card.note ? `<p class="cc-note" title="${escapeAttr(card.note)}">${escapeHtml(card.note)}</p>` : '';
  return `<span class="cc-game-tag" style="--tag-color:${escapeAttr(color)}">${escapeHtml(tag)}</span>
    ${count > 1 ? `<span class="cc-stack-count">×${count}</span>` : ''}
    <div class="cc-picture">${speciesImgTag(faceImage(card, opts.customImage), card.pokemonId, name, 'cc-image', '2x', formIndexOfIconKey(card.iconKey))}${markBadge(card, facts)}</div>
    <div class="cc-info">
      <div class="cc-line"><span class="cc-no">${escapeHtml(numberLabel(card.pokemonId, opts.regionalDex))}</span>${form ? `<span class="cc-form" title="${escapeAttr(form)}">${escapeHtml(shortForm(form))}</span>` : ''}${ballIcons(card)}</div>
      <div class="cc-line"><span class="custom-item-name" data-card-name>${escapeHtml(name)}</span><span class="cc-gender">${genderSign(card.gender)}</span>${shiny}${alpha}</div>
      ${missing}${note}
    </div>
    <div class="cc-face-actions">${favoriteButton(card.id, opts.favoriteIds.has(card.id))}<button type="button" class="cc-face-btn" data-cc-action="detail" aria-label="详情" title="详情">i</button></div>`;
}

// A face's markup depends only on its record and the options; redraws after a
// filter change mostly show the same cards again.
const faceCache = new WeakMap<EditCard, { key: string; html: string }>();

function optionsKey(card: EditCard, opts: FaceOptions, count: number, facts: CardFacts): string {
  return `${opts.regionalDex}|${opts.customImage}|${opts.favoriteIds.has(card.id) ? 1 : 0}|${count}|${facts.missing.join('/')}`;
}

function cached(card: EditCard, key: string, build: () => string): string {
  const hit = faceCache.get(card);
  if (hit && hit.key === key) return hit.html;
  const html = build();
  faceCache.set(card, { key, html });
  return html;
}

export function cardFaceHtml(card: EditCard, facts: CardFacts, opts: FaceOptions): string {
  return cached(card, optionsKey(card, opts, 1, facts), () => buildCardFace(card, facts, opts));
}

function buildCardFace(card: EditCard, facts: CardFacts, opts: FaceOptions): string {
  const title = facts.incomplete ? ` title="${escapeAttr(missingTip(facts))}"` : '';
  return `<article class="custom-item-card${facts.incomplete ? ' is-incomplete' : ''}" tabindex="0" data-card-id="${escapeAttr(card.id)}" data-identity="${escapeAttr(facts.identity)}" style="--game-color:${escapeAttr(gameColor(card.work))}"${title}>${faceBody(card, facts, opts, 1)}</article>`;
}

export function stackFaceHtml(cards: readonly EditCard[], facts: CardFacts, opts: FaceOptions): string {
  return cached(cards[0], `stack|${optionsKey(cards[0], opts, cards.length, facts)}`, () => buildStackFace(cards, facts, opts));
}

function buildStackFace(cards: readonly EditCard[], facts: CardFacts, opts: FaceOptions): string {
  const cover = cards[0];
  const n = cards.length;
  const title = facts.incomplete ? missingTip(facts, n) : `折叠卡组：共 ${n} 条记录，点击展开`;
  return `<article class="custom-item-card ${n >= 3 ? 'custom-item-stack-3' : 'custom-item-stack-2'}${facts.incomplete ? ' is-incomplete' : ''}" tabindex="0" data-card-id="${escapeAttr(cover.id)}" data-stack="${escapeAttr(facts.identity)}" data-identity="${escapeAttr(facts.identity)}" style="--game-color:${escapeAttr(gameColor(cover.work))}" title="${escapeAttr(title)}" aria-label="${escapeAttr(`${cardDisplayName(cover)} ${title}`)}">${faceBody(cover, facts, opts, n)}</article>`;
}

/** The grey "未添加" card of a missing Pokémon; shiny images with the shiny attribute on. */
export function placeholderHtml(speciesId: number, formIndex: number, shiny: boolean, opts: Pick<FaceOptions, 'regionalDex'>): string {
  const species = speciesOf(speciesId);
  const name = species?.name_zh ?? `#${padSpeciesNumber(speciesId)}`;
  const form = species?.forms?.[formIndex];
  const image = species ? indexImageOf(species, form, shiny ? 'shiny' : 'default') : '';
  return `<article class="custom-item-card is-placeholder" tabindex="0" data-placeholder-species="${speciesId}" data-form-index="${formIndex}" title="${escapeAttr(`还没有${name}的卡，点击添加`)}">
    <span class="cc-game-tag cc-missing-tag">未添加</span>
    <div class="cc-picture">${speciesImgTag(image, speciesId, name, 'cc-image', '2x', formIndex)}</div>
    <div class="cc-info"><div class="cc-line"><span class="cc-no">${escapeHtml(numberLabel(speciesId, opts.regionalDex))}</span></div>
    <div class="cc-line"><span class="custom-item-name" data-card-name>${escapeHtml(name)}</span></div></div></article>`;
}

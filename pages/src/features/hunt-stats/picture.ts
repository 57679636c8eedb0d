// The "战绩图": a 1080 × 1350 PNG of one counter hunt, to copy or save.

import { isoDate } from '../../shared/dates';
import { formatOneIn, huntLuck } from '../shiny-odds/engine';
import { formatHuntDuration, formatMultiple, formatThousands } from '../counter-board/format';
import { huntPictureFileName, type Hunt } from './stats';

export const PICTURE_WIDTH = 1080;
export const PICTURE_HEIGHT = 1350;
export const PICTURE_FAILED = '生成图片失败，请重试';

const LUCK_COLOURS = { lucky: '#3fbf6f', normal: '#e0a526', unlucky: '#e0524a' } as const;

function dateText(at: number | null): string {
  return at === null ? '' : isoDate(new Date(at));
}

function loadImage(src: string): Promise<HTMLImageElement | null> {
  if (!src) return Promise.resolve(null);
  return new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => resolve(null);
    img.src = src;
  });
}

/** Draws the picture; text is drawn with fillText, never parsed as markup. */
export async function drawHuntPicture(hunt: Hunt, artSrc: string): Promise<HTMLCanvasElement> {
  const canvas = document.createElement('canvas');
  canvas.width = PICTURE_WIDTH;
  canvas.height = PICTURE_HEIGHT;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('no 2d context');
  ctx.fillStyle = '#1b1d24';
  ctx.fillRect(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);
  ctx.fillStyle = '#23262f';
  ctx.fillRect(60, 60, PICTURE_WIDTH - 120, 660);
  const art = await loadImage(artSrc);
  if (art) {
    const size = 560;
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(art, (PICTURE_WIDTH - size) / 2, 110, size, size);
  }
  ctx.textAlign = 'center';
  ctx.fillStyle = '#ffffff';
  ctx.font = 'bold 72px sans-serif';
  ctx.fillText(hunt.name || '狩猎', PICTURE_WIDTH / 2, 820);
  ctx.fillStyle = '#b8bcc8';
  ctx.font = '36px sans-serif';
  ctx.fillText([hunt.source, dateText(hunt.at)].filter(Boolean).join('  ·  '), PICTURE_WIDTH / 2, 880);
  ctx.fillStyle = '#ffd75e';
  ctx.font = 'bold 110px sans-serif';
  ctx.fillText(`第 ${formatThousands(hunt.count)} 次出货`, PICTURE_WIDTH / 2, 1030);
  const luck = hunt.odds !== null ? huntLuck(hunt.count, hunt.odds) : null;
  if (luck) {
    const x = 120;
    const w = PICTURE_WIDTH - 240;
    ctx.fillStyle = '#3a3e4a';
    ctx.fillRect(x, 1100, w, 36);
    ctx.fillStyle = LUCK_COLOURS[luck.luckClass];
    ctx.fillRect(x, 1100, Math.max(6, w * luck.percentile), 36);
    ctx.fillStyle = '#ffffff';
    ctx.font = '40px sans-serif';
    ctx.fillText(luck.text, PICTURE_WIDTH / 2, 1195);
    ctx.fillStyle = '#b8bcc8';
    ctx.font = '32px sans-serif';
    const parts = [`闪率 ${formatOneIn(hunt.odds ?? 0, { grouped: true })}`, `期望的 ${formatMultiple(luck.multiple)} 倍`];
    if (hunt.durationMin > 0) parts.push(`用时 ${formatHuntDuration(hunt.durationMin)}`);
    ctx.fillText(parts.join('  ·  '), PICTURE_WIDTH / 2, 1255);
  }
  return canvas;
}

export function canvasBlob(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('toBlob failed'))), 'image/png');
  });
}

/** Saves through a Blob download; the host turns the request into a save dialog. */
export function downloadBlob(blob: Blob, fileName: string, doc: Document = document): void {
  const url = URL.createObjectURL(blob);
  const a = doc.createElement('a');
  a.href = url;
  a.download = fileName;
  a.rel = 'noopener';
  a.hidden = true;
  doc.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 30_000);
}

export async function copyPicture(blob: Blob): Promise<boolean> {
  try {
    const Item = (globalThis as { ClipboardItem?: typeof ClipboardItem }).ClipboardItem;
    if (!Item || !navigator.clipboard?.write) return false;
    await navigator.clipboard.write([new Item({ 'image/png': blob })]);
    return true;
  } catch {
    return false;
  }
}

export function pictureFileName(hunt: Hunt): string {
  return huntPictureFileName(hunt.name, hunt.count);
}

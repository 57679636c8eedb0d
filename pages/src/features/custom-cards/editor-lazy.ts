// The edit-card editor and the trainer-ID modal load on first use: the first
// screen shows neither. A chunk that cannot load is reported with a toast.
import type { OpenEditorOptions } from './editor-view';
import { showToast } from '../../shared/ui/toast';

type EditorModule = typeof import('./editor-view');
type TrainerIdModule = typeof import('./trainer-id-modal');

let editorLoad: Promise<EditorModule> | null = null;
let editor: EditorModule | null = null;
let trainerIdLoad: Promise<TrainerIdModule> | null = null;
let trainerIds: TrainerIdModule | null = null;

function loadEditor(): Promise<EditorModule> {
  editorLoad ??= import('./editor-view').then((module) => (editor = module), (error: unknown) => {
    editorLoad = null;
    throw error;
  });
  return editorLoad;
}

function loadTrainerIds(): Promise<TrainerIdModule> {
  trainerIdLoad ??= import('./trainer-id-modal').then((module) => (trainerIds = module), (error: unknown) => {
    trainerIdLoad = null;
    throw error;
  });
  return trainerIdLoad;
}

function failed(what: string, toast: string) {
  return (error: unknown): void => {
    console.warn(`[custom-cards] ${what}加载失败`, error);
    showToast(toast, 'danger');
  };
}

export type { OpenEditorOptions };

/** Opens the editor in the detail drawer once its code is in. */
export function openCardEditor(options: OpenEditorOptions = {}): void {
  loadEditor().then((module) => module.openCardEditor(options), failed('编辑器', '编辑器载入失败，请稍后再试'));
}

export function isEditorOpen(): boolean {
  return editor?.isEditorOpen() ?? false;
}

export function openTrainerIdModal(game: string, onChange?: () => void): void {
  loadTrainerIds().then((module) => module.openTrainerIdModal(game, onChange), failed('训练家 ID 窗口', '训练家 ID 窗口载入失败，请稍后再试'));
}

export function closeTrainerIdModal(): void {
  trainerIds?.closeTrainerIdModal();
}

// The binder's view code (the grid, the filter bar, the card detail, the
// advanced filter) loads when the 编辑 view is first shown, or when the card
// menu, the quick navigation or the global search first needs it. A chunk that
// cannot load is reported with a toast; the next use tries again.

import { showToast } from '../../../shared/ui/toast';

type BinderView = typeof import('./view');
type BinderDetail = typeof import('./detail');

export const BINDER_LOAD_FAILED_TEXT = '编辑页没能载入，请重试';

let view: BinderView | null = null;
let viewLoad: Promise<BinderView> | null = null;
let detailLoad: Promise<BinderDetail> | null = null;

/** The view's code once it is in, else null. */
export function loadedBinderView(): BinderView | null {
  return view;
}

export function loadBinderView(): Promise<BinderView> {
  viewLoad ??= import('./view').then((module) => (view = module), (error: unknown) => {
    viewLoad = null;
    throw error;
  });
  return viewLoad;
}

export function loadBinderDetail(): Promise<BinderDetail> {
  detailLoad ??= Promise.all([import('./detail'), loadBinderView()]).then(([module]) => module, (error: unknown) => {
    detailLoad = null;
    throw error;
  });
  return detailLoad;
}

function failed(error: unknown): void {
  console.warn('[custom-cards] 编辑页代码载入失败', error);
  showToast(BINDER_LOAD_FAILED_TEXT, 'danger');
}

/** Runs `use` with the view's code; a failure to load is reported. */
export function withBinderView(use: (module: BinderView) => void): void {
  loadBinderView().then(use, failed);
}

/** Runs `use` with the card detail's code; a failure to load is reported. */
export function withBinderDetail(use: (module: BinderDetail) => void): void {
  loadBinderDetail().then(use, failed);
}

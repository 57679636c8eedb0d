// The dialog "选择备份中的账号": one option per account of the backup. The
// labels come from the file and go in as text only.

let open: { resolve: (index: number | null) => void; root: HTMLElement } | null = null;

function close(answer: number | null): void {
  const current = open;
  if (!current) return;
  open = null;
  current.root.remove();
  document.removeEventListener('keydown', onKeydown, true);
  current.resolve(answer);
}

function onKeydown(event: KeyboardEvent): void {
  if (event.key !== 'Escape' || !open) return;
  event.preventDefault();
  event.stopPropagation();
  close(null);
}

/** Asks which account to import; the chosen index, or null for 取消. */
export function chooseBackupAccount(labels: readonly string[]): Promise<number | null> {
  close(null);
  const root = document.createElement('div');
  root.className = 'modal backup-account-modal';
  root.setAttribute('role', 'dialog');
  root.setAttribute('aria-modal', 'true');
  root.setAttribute('aria-labelledby', 'backupAccountTitle');
  root.innerHTML = `
    <form class="modal-card backup-account-card" novalidate>
      <header class="modal-head"><h2 class="modal-title" id="backupAccountTitle">选择备份中的账号</h2></header>
      <p class="backup-account-prompt">请选择要导入的来源账号</p>
      <div class="backup-account-list" role="radiogroup" data-backup-accounts></div>
      <footer class="confirm-actions">
        <button type="button" class="btn" data-account-cancel>取消</button>
        <button type="submit" class="btn btn-primary" data-account-next>下一步</button>
      </footer>
    </form>`;
  const list = root.querySelector<HTMLElement>('[data-backup-accounts]')!;
  labels.forEach((label, index) => {
    const row = document.createElement('label');
    row.className = 'backup-account-option';
    const radio = document.createElement('input');
    radio.type = 'radio';
    radio.name = 'backupAccount';
    radio.value = String(index);
    radio.checked = index === 0;
    const text = document.createElement('span');
    text.textContent = label;
    row.append(radio, text);
    list.appendChild(row);
  });
  const form = root.querySelector('form')!;
  return new Promise((resolve) => {
    open = { resolve, root };
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      const picked = form.querySelector<HTMLInputElement>('input[name="backupAccount"]:checked');
      close(picked ? Number(picked.value) : null);
    });
    root.querySelector('[data-account-cancel]')!.addEventListener('click', () => close(null));
    document.addEventListener('keydown', onKeydown, true);
    document.body.appendChild(root);
    form.querySelector<HTMLInputElement>('input[name="backupAccount"]:checked')?.focus();
  });
}

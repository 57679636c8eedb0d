// The account tab of the settings: who is logged in, the local password change,
// a new recovery code, and log-out.
import { confirmDialog } from '../../shared/ui/confirm';
import { showToast } from '../../shared/ui/toast';
import { passwordChangeFormError, type LocalAuth } from './local-auth';
import { findProfile } from './profile-rules';
import type { ProfileStore } from './profile-store';

function field(name: string, label: string): HTMLLabelElement {
  const wrap = document.createElement('label');
  wrap.className = 'settings-field';
  const span = document.createElement('span');
  span.textContent = label;
  const input = document.createElement('input');
  input.type = 'password';
  input.name = name;
  input.maxLength = 64;
  input.autocomplete = name === 'oldPassword' ? 'current-password' : 'new-password';
  wrap.append(span, input);
  return wrap;
}

function timeOfDay(date: Date): string {
  const two = (n: number): string => String(n).padStart(2, '0');
  return `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`;
}

export function renderAccountPanel(panel: HTMLElement, store: ProfileStore, auth: LocalAuth, logout: () => void): void {
  panel.replaceChildren();
  const name = store.currentUserName();
  const profile = name ? findProfile(store.readProfiles(), name) : null;
  const title = document.createElement('h3');
  title.className = 'settings-section-title';
  title.textContent = '训练家档案';
  const who = document.createElement('p');
  who.className = 'settings-hint';
  who.textContent = profile
    ? `${profile.username}（${profile.cloudUid ? '云账号' : '单机档案'} · UID ${profile.uid ?? '—'}）`
    : '当前没有登录的档案';
  panel.append(title, who);

  const form = document.createElement('form');
  form.className = 'settings-form account-password-form';
  form.noValidate = true;
  const heading = document.createElement('h4');
  heading.textContent = '修改密码';
  const hint = document.createElement('p');
  hint.className = 'settings-hint';
  hint.dataset.passwordHint = '';
  const submit = document.createElement('button');
  submit.type = 'submit';
  submit.className = 'btn btn-primary';
  submit.textContent = '保存新密码';
  form.append(heading, field('oldPassword', '旧密码'), field('newPassword', '新密码（8–20 位，字母和数字）'), field('confirmPassword', '再输一次新密码'), hint, submit);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const value = (n: string): string => (form.elements.namedItem(n) as HTMLInputElement).value;
    const values = { oldPassword: value('oldPassword'), newPassword: value('newPassword'), confirmPassword: value('confirmPassword') };
    const error = passwordChangeFormError(values, profile?.cloudUid ? 'cloud' : 'local');
    if (error) {
      hint.textContent = error;
      showToast(error, 'danger');
      return;
    }
    submit.disabled = true;
    hint.textContent = '正在保存新密码…';
    void auth.packagedAppLocalChangePassword(values).then((result) => {
      submit.disabled = false;
      if (!result.ok) {
        hint.textContent = result.error;
        showToast(result.error, 'danger');
        return;
      }
      form.reset();
      hint.textContent = `已更新密码 · ${timeOfDay(new Date())}`;
      if (result.warning) showToast(result.warning, 'danger', { durationMs: 8000 });
      else showToast('密码已更新，下次登录请使用新密码', 'success');
    }).catch((error: unknown) => {
      console.warn('[profile] 修改密码失败', error);
      submit.disabled = false;
      hint.textContent = '修改密码失败，请稍后重试';
      showToast('修改密码失败，请稍后重试', 'danger');
    });
  });

  const renew = document.createElement('button');
  renew.type = 'button';
  renew.className = 'btn';
  renew.textContent = '生成新恢复码';
  renew.addEventListener('click', () => {
    const current = (form.elements.namedItem('oldPassword') as HTMLInputElement).value;
    if (!current) {
      hint.textContent = '请先在「旧密码」里输入当前密码';
      showToast('请先在「旧密码」里输入当前密码', 'danger');
      return;
    }
    renew.disabled = true;
    void auth.packagedAppLocalRenewRecovery(current).then(async (result) => {
      renew.disabled = false;
      if (!result.ok) {
        showToast(result.error, 'danger');
        return;
      }
      if (result.warning) showToast(result.warning, 'danger', { durationMs: 8000 });
      await confirmDialog({
        title: '保存单机档案恢复码',
        message: `新恢复码：\n${result.recoveryCode}\n旧恢复码已失效。换电脑或重装系统时用它找回，请妥善保存。`,
        confirmText: '我已保存',
        cancelText: '稍后保存',
      });
    }).catch((error: unknown) => {
      console.warn('[profile] 生成新恢复码失败', error);
      renew.disabled = false;
      showToast('生成新恢复码失败，请稍后重试', 'danger');
    });
  });

  const out = document.createElement('button');
  out.type = 'button';
  out.id = 'logoutButton';
  out.className = 'btn btn-danger';
  out.textContent = '退出登录';
  out.addEventListener('click', logout);

  const actions = document.createElement('div');
  actions.className = 'settings-actions';
  actions.append(renew, out);
  if (profile && !profile.cloudUid) panel.append(form);
  panel.append(actions);
}

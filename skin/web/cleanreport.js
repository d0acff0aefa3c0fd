// The preview before a clean and the summary after it, on every cleaning page.
//
// "Preview" sends IDC_FS_PREVIEW with the page's clean command and its argument; the
// program answers with _root.CleanPreview (JSON: the groups of what would be removed, with
// sizes and totals) and nothing of the machine changes. "Clean now" then sends exactly that
// command and argument. After every clean the program sets _root.CleanSummary (the same
// form: what was removed, and what could not be, with the reason), shown in the same panel.

import { h, fill } from './dom.js';
import { t, addTexts } from './texts.js';
import * as S from './skin.js';

addTexts('en', {
  preview: 'Preview',
  previewTitle: 'What this clean would remove',
  summaryTitle: 'What the clean removed',
  cleanNow: 'Clean now',
  closeReport: 'Close',
  reportNothing: 'Nothing to remove.',
  reportTotals: '{items} items, {size}',
  reportFailed: '{count} could not be removed',
  reportSettings: 'Settings it changes',
  reportCouldNot: 'could not be removed: {reason}',
  reportItems: '{count} items',
});
addTexts('de', {
  preview: 'Vorschau',
  previewTitle: 'Was diese Säuberung entfernen würde',
  summaryTitle: 'Was die Säuberung entfernt hat',
  cleanNow: 'Jetzt säubern',
  closeReport: 'Schließen',
  reportNothing: 'Nichts zu entfernen.',
  reportTotals: '{items} Einträge, {size}',
  reportFailed: '{count} konnten nicht entfernt werden',
  reportSettings: 'Geänderte Einstellungen',
  reportCouldNot: 'konnte nicht entfernt werden: {reason}',
  reportItems: '{count} Einträge',
});

const W = 'mainfrm';
const PREVIEW = '_root.CleanPreview';
const SUMMARY = '_root.CleanSummary';

// What the panel shows: the newest of the two, the clean a preview belongs to, and
// whether the user closed it.
const state = { shown: null, pending: null, asked: null, closed: true };

export function sizeText(bytes) {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

// The "Preview" button of a clean: args() gives the argument the clean button would send.
export function previewButton(command, args) {
  return h('button', {
    type: 'button', class: 'preview', 'data-command': 'IDC_FS_PREVIEW',
    onclick: () => {
      const a = args();
      state.asked = { command, args: a };
      S.command(W, 'IDC_FS_PREVIEW', `${command}|${a}`);
    },
  }, t('preview'));
}

// Told of every variable the program sets on the main window.
export function noteReport(name) {
  if (name === PREVIEW) {
    state.shown = PREVIEW;
    state.pending = state.asked;
    state.closed = false;
  } else if (name === SUMMARY) {
    state.shown = SUMMARY;
    state.pending = null;
    state.closed = false;
  }
}

function parse(text) {
  try { return JSON.parse(text); } catch { return null; }
}

function entryLine(entry) {
  const size = entry.bytes ? ` (${sizeText(entry.bytes)})` : '';
  const items = entry.items > 1 ? ` — ${t('reportItems', { count: entry.items })}` : '';
  const failed = entry.removed ? '' : ` — ${t('reportCouldNot', { reason: entry.reason })}`;
  return h('li', { class: entry.removed ? 'removed' : 'failed', 'data-kind': entry.kind },
    h('span', { class: 'kind' }, entry.kind), ' ', h('span', { class: 'path' }, entry.path), size, items, failed);
}

function groupBlock(group) {
  // The check box's own label where the pages have one; a plug-in by its name.
  const label = t(group.option.replace(/^_root\./, ''));
  const heading = `${group.target} — ${label}: ${t('reportTotals', { items: group.items, size: sizeText(group.bytes) })}` +
    (group.failed ? `, ${t('reportFailed', { count: group.failed })}` : '');
  return h('details', { class: 'reportgroup', open: true, 'data-option': group.option },
    h('summary', {}, heading), h('ul', {}, group.entries.map(entryLine)));
}

// The panel; bind is the page's update hook.
export function reportPanel(bind) {
  const panel = h('section', { class: 'report', 'aria-live': 'polite', hidden: true });
  let signature = null;
  bind(() => {
    const text = state.shown ? S.get(W, state.shown) : '';
    const report = state.closed ? null : parse(text);
    panel.hidden = !report;
    const now = JSON.stringify([state.shown, text, state.closed, state.pending]);
    if (!report || now === signature) return;
    signature = now;
    const preview = report.preview;
    const totals = t('reportTotals', { items: report.totals.items, size: sizeText(report.totals.bytes) }) +
      (report.totals.failed ? `, ${t('reportFailed', { count: report.totals.failed })}` : '');
    const close = h('button', { type: 'button', onclick: () => { state.closed = true; S.markDirty(W); } }, t('closeReport'));
    const cleanNow = preview && state.pending ? h('button', {
      type: 'button', class: 'primary', 'data-command': state.pending.command,
      onclick: () => {
        const { command, args } = state.pending;
        state.pending = null;
        state.closed = true;
        S.command(W, command, args);
      },
    }, t('cleanNow')) : null;
    fill(panel,
      h('h2', {}, t(preview ? 'previewTitle' : 'summaryTitle')),
      h('p', { class: 'totals' }, report.groups.length ? totals : t('reportNothing')),
      report.groups.map(groupBlock),
      report.settings?.length ? h('details', { class: 'reportsettings' }, h('summary', {}, t('reportSettings')),
        h('ul', {}, report.settings.map((s) => h('li', {}, s.path)))) : null,
      h('div', { class: 'actions' }, cleanNow, close));
  });
  return panel;
}

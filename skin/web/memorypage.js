// The memory page: the memory load, which the program shows twice a second, and freeing
// a share of physical memory, with its progress and the available memory before and
// after.

import { h, uid } from './dom.js';
import { t } from './texts.js';
import { ui } from './mainwindow.js';

export function memoryPage() {
  const { v, cmd, bind, button, group, actions } = ui;
  const meter = h('meter', { min: '0', max: '100', low: '60', high: '85', optimum: '20', id: uid('m') });
  const value = h('span', { class: 'big' });
  bind(() => {
    const load = Number(v('RamValue')) || 0;
    meter.value = load;
    value.textContent = v('RamValue') ? `${load} %` : '–';
  });

  const sliderId = uid('slider');
  const shown = h('output', { for: sliderId });
  const slider = h('input', { type: 'range', id: sliderId, min: '0', max: '90', step: '5',
    oninput: () => { shown.textContent = `${slider.value} %`; } });
  slider.value = '50';
  shown.textContent = '50 %';

  const progress = h('progress', { max: '100', hidden: true, 'aria-label': t('freeMemory') });
  const status = h('p', { class: 'status', role: 'status' });
  const freeNow = button('freeNow', () => cmd('IDC_FS_SCROLL', slider.value),
    { class: 'primary', 'data-command': 'IDC_FS_SCROLL' });
  bind(() => {
    const freeing = v('RamFreeing') === '1';
    progress.hidden = !freeing;
    progress.value = Number(v('RamFreeProgress')) || 0;
    freeNow.disabled = freeing;
    const figures = { freed: v('RamFreed'), before: v('RamFreeBefore'), after: v('RamFreeAfter') };
    if (freeing) status.textContent = t('freeing', figures);
    else status.textContent = v('RamFreeing') === '0' ? t('freedResult', figures) : '';
  });

  return [
    group('memoryLoad', h('label', { for: meter.id, class: 'sr-only' }, t('memoryLoad')),
      h('div', { class: 'row' }, meter, value)),
    group('freeMemory', h('label', { for: sliderId }, t('freeShare')), h('div', { class: 'row' }, slider, shown),
      progress, status, actions(freeNow)),
  ];
}

// End-to-end tests of the web skin: the real program on a fresh demo machine, its pages
// in headless Chromium driven by Playwright.
//
//   node tests/web/run.mjs BUILD_DIR
//
// Exits 77 (skipped) when Debian's Chromium is not installed. Screenshots of every page
// are kept in BUILD_DIR/web-screenshots.

import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { test, after } from 'node:test';

const here = dirname(fileURLToPath(import.meta.url));
const build = process.argv[2] || join(here, '..', '..', 'build');
const program = join(build, 'purgavia');
const shots = join(build, 'web-screenshots');
const CHROMIUM = '/usr/bin/chromium';

if (!existsSync(CHROMIUM)) {
  console.log(`SKIP: ${CHROMIUM} is not installed`);
  process.exit(77);
}
if (!existsSync(join(here, 'node_modules', 'playwright-core'))) {
  const npm = spawnSync('npm', ['ci', '--no-audit', '--no-fund', '--loglevel=error'], { cwd: here, stdio: 'inherit' });
  if (npm.status !== 0) throw new Error('cannot install playwright-core (npm ci in tests/web)');
}
const { chromium } = await import('./node_modules/playwright-core/index.mjs');

mkdirSync(shots, { recursive: true });
const scratch = mkdtempSync(join(tmpdir(), 'purgavia-web-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

// ---- the program ------------------------------------------------------------------

let machines = 0;

function newMachine() {
  machines += 1;
  const folder = join(scratch, `machine-${machines}`);
  const made = spawnSync(program, ['init-machine', folder, '--demo'], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  return folder;
}

// Starts the program with the web skin; resolves once it has printed its address.
function startProgram(machine, extra = []) {
  const child = spawn(program, ['--machine', machine, '--no-browser', ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  child.stderr.on('data', (d) => { stderr += d; });
  const address = new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      stdout += d;
      const found = stdout.match(/http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\//);
      if (found) resolve(found[0]);
    });
    exited.then((code) => reject(new Error(`the program ended (${code}) before printing its address: ${stderr}`)));
  });
  return { child, exited, address, errors: () => stderr };
}

async function ended(run, ms = 10000) {
  const timeout = new Promise((resolve) => setTimeout(() => resolve('still running'), ms));
  return Promise.race([run.exited, timeout]);
}

async function stop(run) {
  if (run.child.exitCode === null) {
    run.child.kill();
    await run.exited;
  }
}

// A file of the machine's C: drive.
const onDriveC = (machine, path) => join(machine, 'drive_c', ...path.split('\\'));

// ---- the browser ------------------------------------------------------------------

let browsers = 0;

async function openBrowser() {
  browsers += 1;
  const profile = join(scratch, `chromium-${browsers}`);
  return chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    viewport: { width: 1100, height: 760 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

async function openPage(context, address) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.problems = problems;
  await page.goto(address);
  return page;
}

async function shot(page, name) {
  await page.waitForTimeout(120);  // the frame after the last change
  await page.screenshot({ path: join(shots, `${name}.png`) });
}

const mainWindow = (page) => page.locator('#main');
const messageBox = (page) => page.locator('dialog.msgbox[open]');
const checkbox = (page, label) => page.locator('#page').getByLabel(label, { exact: true });

async function goTo(page, area) {
  await page.locator('nav').getByRole('link', { name: area, exact: true }).click();
  await page.locator('#page h2', { hasText: area }).waitFor();
}

// Presses a button of the message box on top, once it shows this title.
async function answerBox(page, title, button) {
  const box = messageBox(page).last();
  await box.locator('h2', { hasText: title }).waitFor();
  await box.getByRole('button', { name: button, exact: true }).click();
}

async function usingProgram(machine, body, extra = []) {
  const run = startProgram(machine, extra);
  const context = await openBrowser();
  try {
    await body(run, context, await run.address);
  } finally {
    await context.close();
    await stop(run);
  }
}

// ---- tests ------------------------------------------------------------------------

test('the profile chooser comes first, and the options ticked before exiting with "yes" come back', async () => {
  const machine = newMachine();

  // First start: no profile yet, so the main window comes up at once. Exiting asks for
  // a profile name, under which the ticks are stored.
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await mainWindow(page).locator('h1').waitFor();
    await checkbox(page, 'Temporary files').check();
    await goTo(page, 'Internet Explorer');
    await checkbox(page, 'Cookies').check();
    await page.getByRole('button', { name: 'Close', exact: true }).click();
    await messageBox(page).waitFor();
    await shot(page, '20-message-box');
    await answerBox(page, 'Exit Purgavia', 'Yes');
    const ask = page.locator('dialog.ask[open]');
    await ask.getByText('Please enter a name for the profile:').waitFor();
    await shot(page, '21-input-box');
    await ask.getByRole('textbox').fill('Work');
    await page.keyboard.press('Enter');
    assert.equal(await ended(run), 0);
    await page.getByText('Purgavia has ended').waitFor();
    assert.deepEqual(page.problems, []);
  });

  // Second start: the chooser comes first; choosing the profile shows the main window
  // with its ticks. A change saved with "yes" goes into the same profile.
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    const chooser = page.locator('#profiles');
    await chooser.getByRole('heading', { name: 'Choose a profile' }).waitFor();
    assert.equal(await mainWindow(page).isVisible(), false);
    await shot(page, '00-profile-chooser');
    await chooser.getByLabel('Work').check();
    await chooser.getByRole('button', { name: 'Open' }).click();
    await mainWindow(page).locator('h1').waitFor();
    assert.equal(await chooser.isVisible(), false);
    assert.equal(await checkbox(page, 'Temporary files').isChecked(), true);
    assert.equal(await checkbox(page, 'Recycle bin').isChecked(), false);
    await goTo(page, 'Internet Explorer');
    assert.equal(await checkbox(page, 'Cookies').isChecked(), true);
    assert.equal(await checkbox(page, 'History').isChecked(), false);
    await checkbox(page, 'Cookies').uncheck();
    await checkbox(page, 'History').check();
    await page.getByRole('button', { name: 'Close', exact: true }).click();
    await answerBox(page, 'Exit Purgavia', 'Yes');
    assert.equal(await ended(run), 0);
  });

  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    // Keyboard alone: the first profile is chosen already, Enter opens it.
    await page.locator('#profiles').getByLabel('Work').focus();
    await page.keyboard.press('Enter');
    await mainWindow(page).locator('h1').waitFor();
    await goTo(page, 'Internet Explorer');
    assert.equal(await checkbox(page, 'Cookies').isChecked(), false);
    assert.equal(await checkbox(page, 'History').isChecked(), true);
    assert.deepEqual(page.problems, []);
  });
});

test('every page renders; a screenshot of each is kept', async () => {
  const machine = newMachine();
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await page.setViewportSize({ width: 1100, height: 1500 });  // the longest page whole
    await mainWindow(page).locator('nav a').first().waitFor();
    const areas = await page.locator('nav a').allTextContents();
    assert.equal(areas.length, 18);
    // A built page shows no note that it is not built, and its buttons work.
    const notBuilt = page.locator('#page .notbuilt');
    await goTo(page, 'Shredder');
    assert.equal(await notBuilt.isVisible(), false);
    assert.equal(await page.getByRole('button', { name: 'Add file…' }).isDisabled(), false);
    let n = 1;
    for (const area of areas) {
      await goTo(page, area);
      await shot(page, `${String(n).padStart(2, '0')}-${area.toLowerCase().replace(/[^a-z]+/g, '-')}`);
      n += 1;
    }
    assert.deepEqual(page.problems, []);
  });
});

test('shredding asks first: "no" keeps the file, "yes" shreds it; the log view then offers the day\'s log', async () => {
  const machine = newMachine();
  const secret = onDriveC(machine, 'private.txt');
  writeFileSync(secret, 'account numbers\r\n');
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await goTo(page, 'Shredder');
    await page.getByRole('button', { name: 'Add file…' }).click();
    const ask = page.locator('dialog.ask[open]');
    await ask.getByRole('textbox').fill('C:\\private.txt');
    await ask.getByRole('button', { name: 'OK' }).click();
    const pending = page.locator('#page').getByText('C:\\private.txt', { exact: true });
    await pending.waitFor();

    await page.getByRole('button', { name: 'Shred files' }).click();
    await answerBox(page, 'Shred files', 'No');
    await messageBox(page).waitFor({ state: 'detached' });
    assert.equal(readFileSync(secret, 'utf8'), 'account numbers\r\n');
    await pending.waitFor();  // still pending

    await page.getByRole('button', { name: 'Shred files' }).click();
    await answerBox(page, 'Shred files', 'Yes');
    const log = page.locator('#log');
    await log.getByRole('button', { name: 'View log' }).and(page.locator(':enabled')).waitFor();
    assert.equal(existsSync(secret), false);
    await pending.waitFor({ state: 'detached' });
    await shot(page, '22-log-view');

    const [tab] = await Promise.all([context.waitForEvent('page'), log.getByRole('button', { name: 'View log' }).click()]);
    await tab.waitForLoadState();
    const day = new Date();
    assert.match(tab.url(), new RegExp(`/doc/[0-9a-f]{32}/${day.getDate()}-${day.getMonth() + 1}-${day.getFullYear()}_Log\\.txt$`));
    // The engine's log line is in the language chosen in the program (English here).
    assert.match(await tab.locator('body').innerText(), /Shredded file: C:\\private\.txt/);
    await log.waitFor({ state: 'hidden' });  // viewing the log hides the view
    assert.deepEqual(page.problems, []);
  });
});

// Adds a path through the file or folder picker, typed into its text field.
async function addTyped(page, buttonName, path) {
  await page.getByRole('button', { name: buttonName }).click();
  const ask = page.locator('dialog.ask[open]');
  await ask.getByRole('textbox').fill(path);
  await ask.getByRole('button', { name: 'OK', exact: true }).click();
  await ask.waitFor({ state: 'detached' });
}

test('only what the pending list shows is shredded, and a path that is not there is named', async () => {
  const machine = newMachine();
  for (const name of ['keep.txt', 'go.txt']) writeFileSync(onDriveC(machine, name), `${name}\r\n`);
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await goTo(page, 'Shredder');
    const files = page.locator('#page fieldset', { hasText: 'Shred files' }).first();
    await addTyped(page, 'Add file…', 'C:\\go.txt');
    await files.getByText('1 entry', { exact: true }).waitFor();
    await addTyped(page, 'Add file…', 'C:\\keep.txt');
    await addTyped(page, 'Add file…', 'C:\\gone.txt');
    await files.getByText('3 entries', { exact: true }).waitFor();
    // The user takes keep.txt off the list: it is not shredded.
    await files.getByRole('button', { name: 'Remove C:\\keep.txt' }).click();
    await files.getByText('2 entries', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Shred files' }).click();
    await answerBox(page, 'Shred files', 'Yes');
    const box = messageBox(page).last();
    await box.locator('h2', { hasText: 'Not found' }).waitFor();
    assert.match(await box.innerText(), /C:\\gone\.txt/);
    assert.doesNotMatch(await box.innerText(), /go\.txt\n|keep/);
    await shot(page, '25-not-found');
    await answerBox(page, 'Not found', 'OK');
    assert.equal(existsSync(onDriveC(machine, 'go.txt')), false);
    assert.equal(readFileSync(onDriveC(machine, 'keep.txt'), 'utf8'), 'keep.txt\r\n');

    // The log view shows its message below the page: it covers no field, and the next
    // operation clears it.
    const log = page.locator('#log');
    await log.locator('.logtext', { hasText: 'Operation completed' }).waitFor();
    // Every field in view is on top where it is shown: nothing covers it.
    const covered = await page.evaluate(() => {
      const view = document.getElementById('page').getBoundingClientRect();
      return [...document.querySelectorAll('#main input, #main select, #main textarea')].filter((field) => {
        const r = field.getBoundingClientRect();
        const x = r.left + r.width / 2;
        const y = r.top + r.height / 2;
        if (r.width === 0 || y < view.top || y > view.bottom) return false;
        const top = document.elementFromPoint(x, y);
        return top !== field && !field.contains(top) && !(top && top.control === field);
      }).map((field) => field.id);
    });
    assert.deepEqual(covered, []);
    assert.ok((await log.boundingBox()).y >= (await page.locator('#page').boundingBox()).y);
    await page.getByRole('button', { name: 'Add file…' }).click();
    await page.waitForFunction(() => document.querySelector('#log .logtext').textContent === '');
    await page.locator('dialog.ask[open]').getByRole('button', { name: 'Cancel' }).click();
    assert.deepEqual(page.problems, []);
  });
});

test('the Internet Explorer page cleans what is ticked and the log view shows what went', async () => {
  const machine = newMachine();
  const profile = readdirSync(onDriveC(machine, 'Documents and Settings'))
    .find((name) => name !== 'All Users' && name !== 'Default User');
  const cookies = onDriveC(machine, `Documents and Settings\\${profile}\\Cookies`);
  const cookieFiles = () => readdirSync(cookies).filter((name) => name.endsWith('.txt'));
  assert.ok(cookieFiles().length > 0);
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await goTo(page, 'Internet Explorer');
    await page.locator('#page').getByRole('button', { name: 'Select none' }).first().click();
    await checkbox(page, 'Typed addresses').check();
    await checkbox(page, 'Cookies').check();
    await page.locator('#page').getByRole('button', { name: 'Clean' }).first().click();
    const log = page.locator('#log');
    // The run removed items into the day's log, so the log view offers it.
    await log.getByRole('button', { name: 'View log' }).and(page.locator(':enabled')).waitFor();
    await page.waitForFunction(() => document.body.dataset.idle === 'ready');
    await shot(page, '30-ie-cleaned');
    assert.deepEqual(cookieFiles(), []);
    assert.ok(existsSync(join(cookies, 'desktop.ini')));
    assert.deepEqual(page.problems, []);
  });
});

test('delete by type asks first, naming folder, type and sizes; "no" keeps everything', async () => {
  const machine = newMachine();
  mkdirSync(onDriveC(machine, 'junk'));
  for (const name of ['a.tmp', 'b.tmp', 'c.doc']) writeFileSync(onDriveC(machine, `junk\\${name}`), 'x');
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await goTo(page, 'Shredder');
    await page.getByLabel('Folder', { exact: true }).fill('C:\\junk');
    await page.getByLabel('File extension', { exact: true }).fill('tmp');
    await page.getByRole('button', { name: 'Delete', exact: true }).click();
    const box = messageBox(page).last();
    await box.locator('h2', { hasText: 'Delete by file type' }).waitFor();
    const question = await box.innerText();
    assert.match(question, /"tmp"/);
    assert.match(question, /C:\\junk/);
    assert.match(question, /of any size/);
    await shot(page, '26-delete-by-type');
    await answerBox(page, 'Delete by file type', 'No');
    for (const name of ['a.tmp', 'b.tmp', 'c.doc']) assert.equal(existsSync(onDriveC(machine, `junk\\${name}`)), true);

    await page.getByRole('button', { name: 'Delete', exact: true }).click();
    await answerBox(page, 'Delete by file type', 'Yes');
    await page.waitForFunction(() => document.body.dataset.idle === 'ready');
    assert.equal(existsSync(onDriveC(machine, 'junk\\a.tmp')), false);
    assert.equal(existsSync(onDriveC(machine, 'junk\\c.doc')), true);

    // A folder that is not there is named instead of being reported done.
    await page.getByLabel('Folder', { exact: true }).fill('C:\\nowhere');
    await page.getByRole('button', { name: 'Delete', exact: true }).click();
    await messageBox(page).last().locator('h2', { hasText: 'Not found' }).waitFor();
    assert.match(await messageBox(page).last().innerText(), /C:\\nowhere/);
    await answerBox(page, 'Not found', 'OK');
    assert.deepEqual(page.problems, []);
  });
});

test('the registry page scans, cleans the ticked finding after a yes, and restores it from its backup', async () => {
  const machine = newMachine();
  const item = 'HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\oldpaint.exe';
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await goTo(page, 'Registry cleaner');
    const section = (legend) => page.locator('fieldset', { has: page.locator('legend', { hasText: legend }) });
    const findings = section('Findings');
    const backups = section('Registry backups');
    await findings.getByRole('button', { name: 'Scan' }).click();
    await findings.getByLabel(item, { exact: true }).check();
    // The valid entry next to it is no finding.
    assert.equal(await findings.getByText('App Paths\\notes.exe').count(), 0);
    await findings.getByRole('button', { name: 'Clean selected' }).click();
    await answerBox(page, 'Clean the registry', 'Yes');
    await findings.getByLabel(item, { exact: true }).waitFor({ state: 'detached' });
    await shot(page, '24-registry-cleaned');

    await findings.getByRole('button', { name: 'Backups…' }).click();
    await backups.getByLabel(item, { exact: true }).check();
    await backups.getByRole('button', { name: 'Restore' }).click();
    await backups.getByLabel(item, { exact: true }).waitFor({ state: 'detached' });
    await backups.getByRole('button', { name: 'Back' }).click();
    await findings.getByLabel(item, { exact: true }).waitFor();  // the rescan finds it again
    assert.deepEqual(page.problems, []);
  });
});

test('the picker browses the machine\'s drives (never the host\'s root) and refuses bad typed paths', async () => {
  const machine = newMachine();
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await goTo(page, 'Shredder');
    await page.getByRole('button', { name: 'Add folder…' }).click();
    const ask = page.locator('dialog.ask[open]');
    const list = ask.locator('.pickerlist');
    await list.getByRole('button', { name: 'C:\\', exact: true }).waitFor();
    const drives = await list.getByRole('button').allTextContents();
    assert.deepEqual(drives, ['C:\\']);  // the machine maps Z: to the host's root: never shown
    await list.getByRole('button', { name: 'C:\\', exact: true }).click();
    await list.getByRole('button', { name: 'Documents and Settings', exact: true }).click();
    await list.getByRole('button', { name: 'All Users', exact: true }).waitFor();
    assert.equal(await ask.getByRole('textbox').inputValue(), 'C:\\Documents and Settings');
    await shot(page, '27-picker');

    for (const bad of ['C:\\a|b', 'C:\\what?', 'C:\\' + 'x'.repeat(20000)]) {
      await ask.getByRole('textbox').fill(bad);
      await ask.getByRole('button', { name: 'OK', exact: true }).click();
      await ask.getByRole('alert').getByText('This path cannot be used', { exact: false }).waitFor();
      assert.equal(await ask.isVisible(), true);
    }
    await ask.getByRole('button', { name: 'Cancel' }).click();
    await ask.waitFor({ state: 'detached' });
    assert.equal(await page.locator('#page fieldset', { hasText: 'Folders' }).first().getByText('Nothing to show.').isVisible(), true);
    assert.deepEqual(page.problems, []);
  });
});

test('plug-ins: the lists, the editor with its questions, and cleaning the ticked ones', async () => {
  const machine = newMachine();
  const note = onDriveC(machine, 'notes.tmp');
  writeFileSync(note, 'scratch');
  mkdirSync(onDriveC(machine, 'NoteCache'), { recursive: true });
  writeFileSync(onDriveC(machine, 'NoteCache/a.dat'), 'cached');
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await goTo(page, 'Plug-ins');
    const list = page.locator('#page .ticklist');
    await list.getByText('PHOTOBOX', { exact: true }).waitFor();
    assert.equal(await list.getByText('OLDCHAT', { exact: true }).count(), 0);  // not installed
    await page.locator('#page').getByLabel('All plug-ins').check();
    await list.getByText('OLDCHAT', { exact: true }).waitFor();

    // A new plug-in: its file and folder come from the program's questions.
    await page.getByRole('button', { name: 'New plug-in…' }).click();
    await page.locator('#page').getByLabel('Name', { exact: true }).fill('Notes');
    const ask = page.locator('dialog.ask[open]');
    await page.getByRole('button', { name: 'Add file…' }).click();
    await ask.getByRole('textbox').fill('C:\\notes.tmp');
    await ask.getByRole('button', { name: 'OK' }).click();
    await page.getByRole('button', { name: 'Add folder…' }).click();
    await ask.getByRole('textbox').fill('C:\\NoteCache');
    await ask.getByRole('button', { name: 'OK' }).click();
    await page.waitForFunction(() => [...document.querySelectorAll('#page textarea')]
      .some((area) => area.value.includes('C:\\NoteCache')));
    await shot(page, '23-plugin-editor');
    await page.getByRole('button', { name: 'Save' }).click();

    await list.getByText('NOTES', { exact: true }).waitFor();
    await page.locator('#page').getByLabel('NOTES', { exact: true }).check();
    await page.getByRole('button', { name: 'Clean selected' }).click();
    await page.locator('#log').getByRole('button', { name: 'View log' }).and(page.locator(':enabled')).waitFor();
    assert.equal(existsSync(note), false);
    assert.equal(existsSync(onDriveC(machine, 'NoteCache')), false);
    assert.equal(existsSync(onDriveC(machine, 'Program Files/PhotoBox/history.log')), true);
    assert.deepEqual(page.problems, []);
  });
});

test('the engine\'s log lines follow the language chosen in the program', async () => {
  const machine = newMachine();
  writeFileSync(onDriveC(machine, 'zweite.txt'), 'x');
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await goTo(page, 'Options');
    await page.getByLabel('Language', { exact: true }).selectOption('Deutsch');
    await goTo(page, 'Schredder');
    await addTyped(page, 'Datei hinzufügen…', 'C:\\zweite.txt');
    await page.getByRole('button', { name: 'Dateien schreddern' }).click();
    await answerBox(page, 'Dateien schreddern', 'Ja');
    const log = page.locator('#log');
    await log.getByRole('button', { name: 'Protokoll anzeigen' }).and(page.locator(':enabled')).waitFor();
    const [tab] = await Promise.all([context.waitForEvent('page'), log.getByRole('button', { name: 'Protokoll anzeigen' }).click()]);
    await tab.waitForLoadState();
    assert.match(await tab.locator('body').innerText(), /Datei geschreddert: C:\\zweite\.txt/);
    assert.deepEqual(page.problems, []);
  });
});

test('closing one of two pages hands the program to the other', async () => {
  const machine = newMachine();
  await usingProgram(machine, async (run, context, address) => {
    const first = await openPage(context, address);
    await mainWindow(first).locator('h1').waitFor();
    const second = await openPage(context, address);
    await mainWindow(second).locator('h1').waitFor();
    await first.getByText('Purgavia is now shown in another tab or window.').waitFor();

    await second.close();
    await first.locator('#status').waitFor({ state: 'hidden' });
    await mainWindow(first).locator('h1').waitFor();
    assert.equal(await ended(run, 6000), 'still running');
    // The page that took over drives the program.
    await goTo(first, 'Options');
    await first.getByRole('button', { name: 'Check for updates' }).click();
    await first.locator('dialog.notice[open]').getByText('No updater is installed', { exact: false }).waitFor();
    await first.locator('dialog.notice[open]').getByRole('button', { name: 'OK' }).click();
    assert.deepEqual(first.problems, []);
    await first.close();
    assert.equal(await ended(run, 15000), 0);
  });
});

test('the language switch changes the page texts', async () => {
  const machine = newMachine();
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await goTo(page, 'Options');
    await page.getByLabel('Language', { exact: true }).selectOption('Deutsch');
    await page.locator('nav').getByRole('link', { name: 'Optionen' }).waitFor();
    assert.equal(await page.locator('html').getAttribute('lang'), 'de');
    assert.equal(await page.locator('#page h2').innerText(), 'Optionen');
    await page.getByRole('button', { name: 'Schließen', exact: true }).waitFor();
    await shot(page, '23-german');
    await page.getByLabel('Sprache', { exact: true }).selectOption('English');
    await page.locator('nav').getByRole('link', { name: 'Options' }).waitFor();
    assert.equal(await page.locator('html').getAttribute('lang'), 'en');
    assert.deepEqual(page.problems, []);
  });
});

test('the tray keeps the program running without a page; closing the last page otherwise ends it', async () => {
  const machine = newMachine();
  await usingProgram(machine, async (run, context, address) => {
    let page = await openPage(context, address);
    await page.getByRole('button', { name: 'Minimize to tray' }).click();
    await page.locator('#tray').getByRole('heading', { name: 'Purgavia is in the notification area' }).waitFor();
    await page.locator('#tray').getByRole('button', { name: 'Tray menu' }).click();
    await page.getByRole('menuitem', { name: 'Restore Purgavia' }).waitFor();
    await shot(page, '24-tray');
    await page.close();

    // Well past the grace period for reloads: still running, and a new page restores.
    assert.equal(await ended(run, 6000), 'still running');
    page = await openPage(context, address);
    await mainWindow(page).locator('h1').waitFor();
    assert.equal(await page.locator('#tray').isVisible(), false);

    // A reload is not a close.
    await page.reload();
    await mainWindow(page).locator('h1').waitFor();
    await page.close();
    assert.equal(await ended(run, 15000), 0);
  });
});

// ---- security: nothing but the program's own pages may talk to it ----------------

function httpStatus(address, path, headers = {}) {
  const url = new URL(address);
  return new Promise((resolve, reject) => {
    const req = request({ host: url.hostname, port: url.port, path, headers });
    req.on('response', (res) => { res.resume(); resolve(res.statusCode); });
    req.on('upgrade', (res, socket) => { socket.destroy(); resolve(res.statusCode); });
    req.on('error', reject);
    req.end();
  });
}

const upgrade = (origin) => ({
  Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
  'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==', ...(origin ? { Origin: origin } : {}),
});

test('requests without the secret, with a wrong one, or from a foreign page are refused', async () => {
  const machine = newMachine();
  await usingProgram(machine, async (run, context, address) => {
    const url = new URL(address);
    const secret = url.pathname.split('/')[1];
    const own = `http://${url.host}`;
    const wrong = secret.replace(/./g, (c) => (c === '0' ? '1' : '0'));
    const cases = [
      ['/', {}, 403],
      ['/index.html', {}, 403],
      [`/${wrong}/`, {}, 403],
      [`/${wrong}/app.js`, {}, 403],
      [`/${secret}/`, {}, 200],
      [`/${secret}/ws`, upgrade(null), 403],
      [`/${secret}/ws`, upgrade('http://attacker.example'), 403],
      [`/${secret}/ws`, upgrade('null'), 403],
      [`/${wrong}/ws`, upgrade(own), 403],
      [`/${secret}/ws`, upgrade(own), 101],
    ];
    for (const [path, headers, status] of cases) {
      assert.equal(await httpStatus(address, path, headers), status, `${path} ${JSON.stringify(headers)}`);
    }

    // A page of another origin in the same browser cannot open the program's socket.
    const foreign = await context.newPage();
    await foreign.goto('about:blank');
    const outcome = await foreign.evaluate((target) => new Promise((resolve) => {
      const ws = new WebSocket(target);
      ws.onopen = () => resolve('open');
      ws.onerror = () => resolve('refused');
    }), `ws://${url.host}/${secret}/ws`);
    assert.equal(outcome, 'refused');
  });
});

test('the browser and messenger pages clean what the demo machine holds, group by group', async () => {
  const machine = newMachine();
  const users = join(machine, 'drive_c', 'Documents and Settings');
  const user = readdirSync(users).find((name) => name !== 'All Users');
  const profile = (path) => join(users, user, ...path.split('\\'));
  const groups = [
    ['Netscape', 'Netscape', profile('Application Data\\netscape\\nsb\\Profiles\\k3j9x2ab.default\\cookies.txt')],
    ['Firefox', 'Firefox', profile('Application Data\\Mozilla\\Firefox\\Profiles\\h2k4m6n8.default\\cookies.txt')],
    ['Opera and AOL', 'Opera', profile('Application Data\\Opera\\Opera\\profile\\global.dat')],
    ['Opera and AOL', 'AOL', onDriveC(machine, 'America Online 6.0\\AOLTEMP\\a1b2c3.tmp')],
    ['Messengers', 'MSN Messenger', profile('My Documents\\My Received Files\\holiday.jpg')],
    ['Messengers', 'ICQ', onDriveC(machine, 'Program Files\\ICQ\\Chats\\123456789.txt')],
    ['Messengers', 'Yahoo Messenger', onDriveC(machine, 'Program Files\\Yahoo!\\Messenger\\YPager.log')],
  ];
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    for (const [area, legend, trace] of groups) {
      assert.equal(existsSync(trace), true, trace);
      await goTo(page, area);
      const group = page.locator('#page fieldset', { has: page.locator('legend', { hasText: legend }) });
      assert.equal(await group.isDisabled(), false, `${legend} is installed on the demo machine`);
      await group.getByRole('button', { name: 'Select all' }).click();
      await group.getByRole('button', { name: 'Clean' }).click();
      await page.locator('#log').waitFor();
      for (let waited = 0; existsSync(trace) && waited < 10000; waited += 100) await page.waitForTimeout(100);
      assert.equal(existsSync(trace), false, `${legend}: ${trace}`);
    }
    assert.deepEqual(page.problems, []);
  });
});

test('the system tools: start-up entries, an uninstaller, the connection figures and freeing memory', async () => {
  const machine = newMachine();
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    const inPage = page.locator('#page');

    // The demo's start-up entries; removing the current user's one takes it off the list.
    await goTo(page, 'Start-up manager');
    const tray = inPage.getByLabel('DEMOTRAY — C:\\PROGRAM FILES\\DEMOTRAY\\TRAY.EXE /MIN', { exact: true });
    await tray.waitFor();
    await inPage.getByText('FINISHSETUP — C:\\WINDOWS\\SETUP_DONE.EXE').waitFor();
    await shot(page, '30-startup');
    await tray.check();
    await page.getByRole('button', { name: 'Remove selected' }).click();
    await tray.waitFor({ state: 'detached' });
    await inPage.getByText('FINISHSETUP — C:\\WINDOWS\\SETUP_DONE.EXE').waitFor();

    // An installed program: its uninstaller is asked for (the page says what would run).
    await goTo(page, 'Uninstall manager');
    await inPage.getByLabel('DEMO MEDIA PLAYER', { exact: true }).check();
    await page.getByRole('button', { name: 'Uninstall', exact: true }).click();
    await page.locator('#toasts').getByText('C:\\Program Files\\Demo Player\\unins000.exe').waitFor();

    // The connection type shows its figures and is kept for the next start.
    await goTo(page, 'Connection booster');
    // The figures arrive one variable at a time: wait for each.
    const figure = (name, value) => page.waitForFunction(([n, expected]) => [...document.querySelectorAll('dl.figures dt')]
      .some((dt) => dt.textContent === n && dt.nextSibling.textContent === expected), [name, value]);
    await figure('MTU', '576');
    await figure('RWIN', '6432');
    await inPage.getByLabel('Cable', { exact: true }).check();
    await figure('MTU', '1500');
    await figure('MSS', '1460');

    // The memory load arrives with the timer; freeing shows the figures before and after.
    await goTo(page, 'Memory');
    await inPage.locator('.big', { hasText: '%' }).waitFor();
    await inPage.getByRole('slider').fill('5');
    await page.getByRole('button', { name: 'Free now', exact: true }).click();
    await inPage.getByText(/MB were held for a moment and given back/).waitFor({ timeout: 60000 });
    await shot(page, '31-memory');
    assert.deepEqual(page.problems, []);
  });
});

test('the scheduler page stores a schedule, shows it again, and the schedule runs the profile\'s choices', async () => {
  const machine = newMachine();
  const logFile = onDriveC(machine, 'WINDOWS\\setupapi.log');
  assert.equal(existsSync(logFile), true);
  // A profile whose one choice is the Windows log files, made through the stdio skin.
  const made = spawnSync(program, ['--skin', 'stdio', '--machine', machine, '--timers', 'manual'], {
    encoding: 'utf8',
    input: [
      { win: 'mainfrm', var: '_root.WIN_CWLF', value: '1' },
      { win: 'mainfrm', cmd: 'IDC_FS_CLOSE', args: '' },
      { win: 'msgboxWindow', cmd: 'Exit Purgavia', args: 'Yes' },
      { answer: 'Scheduled' },
    ].map((m) => `${JSON.stringify(m)}\n`).join(''),
  });
  assert.equal(made.status, 0, made.stderr);

  const openScheduler = async (context, address) => {
    const page = await openPage(context, address);
    const chooser = page.locator('#profiles');
    await chooser.getByLabel('Scheduled').check();
    await chooser.getByRole('button', { name: 'Open' }).click();
    await mainWindow(page).locator('h1').waitFor();
    await goTo(page, 'Scheduler');
    return page;
  };
  const form = (page) => page.locator('#page');
  // The half of the day is drawn at the next frame after the hour changes: wait for it.
  const showsHalf = (page, text) =>
    form(page).locator('output.half').filter({ hasText: new RegExp(`^${text}$`) }).waitFor({ timeout: 5000 });

  // The clock stands at 08:30 and the timers tick by themselves: a daily schedule for
  // 08:30 runs at the next tick after it is saved.
  await usingProgram(machine, async (run, context, address) => {
    const page = await openScheduler(context, address);
    assert.equal(await form(page).locator('.notbuilt').isVisible(), false);
    await form(page).getByLabel('Every day').check();
    await form(page).getByLabel('Hour', { exact: true }).fill('8');
    await form(page).getByLabel('Minute', { exact: true }).fill('30');
    await showsHalf(page, 'AM');
    await form(page).getByRole('button', { name: 'Save' }).click();
    await answerBox(page, 'Operation completed', 'OK');
    await page.locator('#log').getByRole('button', { name: 'View log' }).and(page.locator(':enabled')).waitFor();
    assert.equal(existsSync(logFile), false);
    await shot(page, '40-scheduler-ran');

    // A weekly schedule in the afternoon replaces it.
    await form(page).getByLabel('Every week').check();
    await form(page).getByLabel('Day of the week').selectOption('Friday');
    await form(page).getByLabel('Hour', { exact: true }).fill('17');
    await form(page).getByLabel('Minute', { exact: true }).fill('5');
    await showsHalf(page, 'PM');
    await form(page).getByRole('button', { name: 'Save' }).click();
    await answerBox(page, 'Operation completed', 'OK');
    assert.deepEqual(page.problems, []);
  }, ['--clock', '2026-12-10T08:30:00']);

  // The next start shows the stored schedule; with it armed, closing the page says the
  // program stays.
  await usingProgram(machine, async (run, context, address) => {
    const page = await openScheduler(context, address);
    assert.equal(await form(page).getByLabel('Every week').isChecked(), true);
    assert.equal(await form(page).getByLabel('Day of the week').inputValue(), 'Friday');
    assert.equal(await form(page).getByLabel('Hour', { exact: true }).inputValue(), '17');
    assert.equal(await form(page).getByLabel('Minute', { exact: true }).inputValue(), '05');
    await showsHalf(page, 'PM');
    assert.equal(await form(page).getByLabel('Day of the month').isVisible(), false);
    await shot(page, '41-scheduler-stored');
    assert.deepEqual(page.problems, []);
    await page.close();
    assert.equal(await ended(run, 6000), 'still running');
  });
});

test('the Windows page previews what a clean would remove, "Clean now" removes it, and the summary follows', async () => {
  const machine = newMachine();
  const users = join(machine, 'drive_c', 'Documents and Settings');
  const user = readdirSync(users).find((name) => name !== 'All Users' && name !== 'Default User');
  const temp = readdirSync(join(users, user, 'Local Settings')).find((name) => name.toLowerCase() === 'temp');
  const trace = join(users, user, 'Local Settings', temp, '~DF3A2B.tmp');
  assert.ok(existsSync(trace), trace);
  // The demo's recycle bin: its files are listed one by one, and the bin keeps its desktop.ini.
  const bin = join(machine, 'drive_c', 'RECYCLER', 'S-1-5-21-0-0-0-1000');
  const binned = ['Dc1.doc', 'INFO2', join('Dc2', 'photo.jpg')];
  for (const name of binned) assert.ok(existsSync(join(bin, name)), name);
  await usingProgram(machine, async (run, context, address) => {
    const page = await openPage(context, address);
    await goTo(page, 'Windows');
    await page.locator('#page').getByRole('button', { name: 'Select none' }).first().click();
    await checkbox(page, 'Temporary files').check();
    await checkbox(page, 'Recycle bin').check();
    await page.locator('#page').getByRole('button', { name: 'Preview', exact: true }).click();
    const report = page.locator('section.report');
    await report.locator('h2', { hasText: 'What this clean would remove' }).waitFor();
    const listed = report.locator('li', { hasText: '~DF3A2B.tmp' });
    await listed.waitFor();
    assert.match(await listed.innerText(), /\(2\.0 KB\)/);
    assert.match(await report.locator('.totals').innerText(), /items, /);
    const binEntries = report.locator('li[data-kind="recycle bins"]');
    assert.equal(await binEntries.count(), binned.length);
    await binEntries.filter({ hasText: 'Dc1.doc' }).waitFor();
    await shot(page, '40-windows-preview');
    assert.ok(existsSync(trace), 'the preview removed nothing');
    for (const name of binned) assert.ok(existsSync(join(bin, name)), `the preview left ${name}`);

    await report.getByRole('button', { name: 'Clean now' }).click();
    await report.locator('h2', { hasText: 'What the clean removed' }).waitFor();
    await report.locator('li', { hasText: '~DF3A2B.tmp' }).waitFor();
    await page.waitForFunction(() => document.body.dataset.idle === 'ready');
    await shot(page, '41-windows-summary');
    assert.equal(existsSync(trace), false);
    assert.equal(await report.locator('li[data-kind="recycle bins"]').count(), binned.length);
    for (const name of binned) assert.equal(existsSync(join(bin, name)), false, name);
    assert.ok(existsSync(join(bin, 'desktop.ini')), 'the bin stays a bin');
    assert.deepEqual(page.problems, []);
  });
});

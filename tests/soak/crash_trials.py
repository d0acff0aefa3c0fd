#!/usr/bin/env python3
"""Kills the program (SIGKILL) at a random moment of a command that changes stored
state, then checks that every hive, the plug-ins file and the DLL backups' restore.ini
parse and hold the state of before the command or the state after it: never a mix,
never a torn file, never nothing.

  crash_trials.py BUILD_DIR [--trials N] [--seed S] [--work DIR]

The commands: a registry clean of every finding (keys deleted, backup records written),
a Windows cleaning run (keys and files deleted), a new plug-in (the plug-ins file
rewritten) and a DLL removal with its backup (restore.ini and the backup copy). Each is
first run once to the end to learn its duration and the state it leaves; each trial then
starts from a copy of the same machine and kills the program after a random delay
between 0 and that duration (plus a little)."""

import argparse
import hashlib
import os
import random
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stdio_host  # noqa: E402

# The plug-ins file is read with the tests' own second implementation of its container.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "plugins"))
import container_reference  # noqa: E402

PLUGINS_KEY = b"QUILTMAP"
_cipher = None


def plugins_plain(data):
    """The plug-ins file's text; raises Torn for anything that is not a whole container
    (its encryption starts with random numbers, so only the text can be compared)."""
    global _cipher
    if data is None:
        return None
    if _cipher is None:
        _cipher = container_reference.Cipher(PLUGINS_KEY)
    plain = container_reference.decrypt(_cipher, data)
    if plain is None:
        raise Torn("the plug-ins file is no whole container (%d bytes)" % len(data))
    return plain

HIVES = ("system.reg", "user.reg", "userdef.reg")
PROGRAM = "drive_c/Program Files/Purgavia"
PLUGINS = PROGRAM + "/plugins/plugins.dll"
RESTORE = PROGRAM + "/BackUp_dll/restore.ini"
STRAY_DLL = "C:\\Old Setup\\democtl.dll"


class Torn(Exception):
    pass


def parse_hive(path):
    """The keys of a Wine registry file with their values (times left out); raises Torn
    for anything that is not a whole file."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.endswith(b"\n"):
        raise Torn("%s does not end with a line end" % path)
    lines = data.decode("utf-8", "strict").split("\n")
    if lines[0] != "WINE REGISTRY Version 2":
        raise Torn("%s: bad header %r" % (path, lines[0][:40]))
    keys = {}
    current = None
    pending = ""
    for number, line in enumerate(lines[1:], start=2):
        if pending:
            line = pending + line.lstrip()
            pending = ""
        if line.endswith("\\") and not line.endswith("\\\\"):
            pending = line[:-1]
            continue
        if not line or line.startswith(";") or line.startswith("#"):
            continue
        if line.startswith("["):
            end = line.rfind("]")
            if end < 0:
                raise Torn("%s:%d: unclosed key" % (path, number))
            current = line[1:end]
            keys[current] = []
        elif line.startswith('"') or line.startswith("@"):
            if current is None or "=" not in line:
                raise Torn("%s:%d: value outside a key" % (path, number))
            keys[current].append(line)
        else:
            raise Torn("%s:%d: unexpected line %r" % (path, number, line[:40]))
    if pending:
        raise Torn("%s: ends inside a continued line" % path)
    return {key: tuple(sorted(values)) for key, values in keys.items()}


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def parse_ini(data):
    """Sections and keys of an INI text; raises Torn for a line that is neither."""
    sections = {}
    current = None
    text = data.decode("latin-1")
    if text and not text.endswith("\n"):
        raise Torn("restore.ini does not end with a line end")
    for line in text.replace("\r\n", "\n").split("\n"):
        if not line.strip():
            continue
        if line.startswith("[") and line.rstrip().endswith("]"):
            current = line.strip()[1:-1]
            sections[current] = {}
        elif "=" in line and current is not None:
            name, value = line.split("=", 1)
            sections[current][name] = value
        else:
            raise Torn("restore.ini: unexpected line %r" % line[:40])
    return sections


def state_of(machine):
    """What a crash must not tear: the parsed hives, the plug-ins file, restore.ini."""
    state = {}
    for hive in HIVES:
        path = os.path.join(machine, hive)
        state[hive] = parse_hive(path) if os.path.exists(path) else None
    state["plugins"] = plugins_plain(read_bytes(os.path.join(machine, PLUGINS)))
    restore = read_bytes(os.path.join(machine, RESTORE))
    state["restore.ini"] = None if restore is None else parse_ini(restore)
    # Every backup that restore.ini names must be a whole copy.
    copies = {}
    for name in (state["restore.ini"] or {}).get("Restore", {}):
        data = read_bytes(os.path.join(os.path.dirname(os.path.join(machine, RESTORE)), name))
        copies[name] = None if data is None else hashlib.sha256(data).hexdigest()
    state["backup copies"] = copies
    return state


# ---- the commands ----
# Each: prepare(host) brings the program to the point where one more line starts the
# change (everything up to there changes nothing that is checked), act(host) sends that
# line, settle(host) answers whatever the command asks until it is done.

def settle(host, timeout=120.0):
    while True:
        events = host.until_idle(timeout)
        kind = stdio_host.waiting(events)
        if kind == "msgboxWindow":
            title = stdio_host.last_set(events, "_root.title1", "msgboxWindow")
            buttons = [stdio_host.last_set(events, "_root.b%d" % i, "msgboxWindow") for i in (1, 2, 3)]
            button = next((b for b in buttons if b in ("Yes", "OK", "Ok")), buttons[0] or "OK")
            host.command(title, button, window="msgboxWindow")
        elif kind == "ask":
            host.send({"answer": None})
        else:
            return


def until_box(host):
    events = host.until_idle()
    if stdio_host.waiting(events) != "msgboxWindow":
        raise RuntimeError("expected a confirmation, got %s" % events[-1])
    return stdio_host.last_set(events, "_root.title1", "msgboxWindow")


class RegistryClean:
    name = "registry clean"
    # The backup records (the user's hive) are on the disk before the deletions they back
    # up (the machine's hive): a new system.reg with an old user.reg is a lost backup.
    written_before = (("user.reg", "system.reg"),)

    def prepare(self, host):
        host.command("IDC_FS_SCAN_REG")
        names = stdio_host.last_set(host.until_idle(), "_root.NamesOfRegItems") or ""
        host.command("IDC_FS_CLEAN_REG", names)
        self.title = until_box(host)

    def act(self, host):
        host.command(self.title, "Yes", window="msgboxWindow")


class WindowsClean:
    name = "windows clean"
    written_before = ()

    def prepare(self, host):
        pass

    def act(self, host):
        host.command("IDC_FS_WIN", ",".join(["1"] * 40))


class PluginEdit:
    name = "plug-in edit"
    written_before = ()

    def prepare(self, host):
        host.set("_root.PluginNameVlaue_Reg_New", "|Crash Test|")
        host.set("_root.PluginCategoryVlaue_Reg_New", "Tools")
        host.set("_root.ListOneValues2", "crash.exe")
        host.set("_root.ListOneValues", "HKEY_CURRENT_USER\\ Software\\ CrashTest")
        host.set("_root.ListOneValues3", "|HKEY_CURRENT_USER\\ Software\\ CrashTest\\ Recent|")
        host.set("_root.ListOneValues4", "C:\\Crash\\a.txt|C:\\Crash\\b.txt")
        host.set("_root.ListOneValues5", "C:\\Crash\\ Cache")

    def act(self, host):
        host.command("IDC_FS_PLUGIN_NEW")


class DllBackup:
    name = "DLL backup"
    written_before = ()

    def prepare(self, host):
        host.command("IDC_FS_DLL_BBD", "true")
        host.until_idle()
        host.command("IDC_FS_DLL", STRAY_DLL)
        self.title = until_box(host)

    def act(self, host):
        host.command(self.title, "Yes", window="msgboxWindow")


COMMANDS = (RegistryClean, WindowsClean, PluginEdit, DllBackup)


def start(binary, machine):
    host = stdio_host.Host(binary, machine)
    settle(host)
    return host


def calibrate(binary, base, work, command):
    """Runs command to its end on a copy of base: its duration and the states before
    and after."""
    machine = os.path.join(work, "calibrate")
    stdio_host.copy_machine(base, machine)
    host = start(binary, machine)
    command.prepare(host)
    before = state_of(machine)
    began = time.monotonic()
    command.act(host)
    settle(host)
    duration = time.monotonic() - began
    after = state_of(machine)
    host.close()
    return duration, before, after


def diff(state, before, after):
    """The parts of state that match neither before nor after."""
    return [part for part in state if state[part] != before[part] and state[part] != after[part]]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--trials", type=int, default=20)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--work", default=None)
    options = parser.parse_args()
    binary = os.path.join(options.build, "purgavia")
    seed = options.seed if options.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    print("seed %d" % seed)

    with tempfile.TemporaryDirectory(dir=options.work) as work:
        base = os.path.join(work, "base")
        stdio_host.demo_machine(binary, base)
        # The first start of the program on a machine sets it up; the trials start after it.
        host = start(binary, base)
        host.close()

        plans = []
        for make in COMMANDS:
            command = make()
            duration, before, after = calibrate(binary, base, work, command)
            changed = [part for part in before if before[part] != after[part]]
            print("%-15s %6.1f ms  changes: %s" % (command.name, duration * 1000, ", ".join(changed) or "nothing"))
            if not changed:
                print("FAIL: %s changes nothing that is checked" % command.name)
                return 1
            plans.append((make, duration, before, after))

        failures = 0
        outcomes = {"old": 0, "new": 0, "between": 0}
        for trial in range(options.trials):
            make, duration, before, after = plans[trial % len(plans)]
            command = make()
            machine = os.path.join(work, "trial")
            stdio_host.copy_machine(base, machine)
            host = start(binary, machine)
            command.prepare(host)
            delay = rng.uniform(0, duration * 1.2)
            command.act(host)
            time.sleep(delay)
            host.kill()
            try:
                state = state_of(machine)
            except (Torn, UnicodeDecodeError, FileNotFoundError) as error:
                print("FAIL trial %d (%s, killed after %.1f ms): %s" % (trial, command.name, delay * 1000, error))
                failures += 1
                continue
            mixed = diff(state, before, after)
            if mixed:
                print("FAIL trial %d (%s, killed after %.1f ms): neither old nor new: %s"
                      % (trial, command.name, delay * 1000, ", ".join(mixed)))
                failures += 1
                continue
            out_of_order = [(first, then) for first, then in command.written_before
                            if state[then] == after[then] != before[then] and state[first] != after[first]]
            if out_of_order:
                print("FAIL trial %d (%s, killed after %.1f ms): %s new before %s"
                      % (trial, command.name, delay * 1000, out_of_order[0][1], out_of_order[0][0]))
                failures += 1
                continue
            if state == before:
                outcomes["old"] += 1
            elif state == after:
                outcomes["new"] += 1
            else:
                outcomes["between"] += 1  # some files old, others new: each one whole
                print("trial %d (%s): new %s, old %s" % (trial, command.name,
                      ", ".join(p for p in state if state[p] == after[p] != before[p]),
                      ", ".join(p for p in state if state[p] == before[p] != after[p])))
        print("%d trials: %d old state, %d new state, %d with some files old and some new; %d failed"
              % (options.trials, outcomes["old"], outcomes["new"], outcomes["between"], failures))
        print("%d passed, %d failed" % (options.trials - failures, failures))
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""A long run of mixed commands through the stdio skin: cleaning runs on a demo machine
whose traces are laid again between rounds, schedule and profile saves, file shreds,
registry scans and previews. Resident memory (VmRSS) and open descriptors of the program
are sampled along the way; after a warm-up (the first tenth) the descriptors must not
change at all and the resident memory must stay within 10% of what it was at the end of
the warm-up. The medians of each kind of command in the first and the last tenth of the
run are printed side by side (a figure for the benchmark, not a pass or fail here).

  endurance.py BUILD_DIR [--commands N] [--no-rss] [--work DIR]"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stdio_host  # noqa: E402
from crash_trials import settle, until_box  # noqa: E402

SHRED_FOLDER = "drive_c/Shred Me"


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def descriptors(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


class Run:
    def __init__(self, binary, base, machine):
        self.base = base
        self.machine = machine
        self.host = stdio_host.Host(binary, machine)
        settle(self.host)
        self.shreds = 0

    def reseed(self):
        """Lays the demo machine's files again (the cleaning runs removed them)."""
        source = os.path.join(self.base, "drive_c")
        target = os.path.join(self.machine, "drive_c")
        for folder, _, names in os.walk(source):
            relative = os.path.relpath(folder, source)
            if relative.startswith("Program Files/Purgavia"):
                continue  # the program's own folder: its logs and settings stay
            os.makedirs(os.path.join(target, relative), exist_ok=True)
            for name in names:
                path = os.path.join(folder, name)
                copy = os.path.join(target, relative, name)
                # Only what a run removed or changed is laid again.
                if not os.path.islink(path) and (not os.path.lexists(copy) or
                                                 os.path.getsize(copy) != os.path.getsize(path)):
                    shutil.copy2(path, copy)

    def clean(self):
        self.host.command("IDC_FS_WIN", ",".join(["1"] * 40))
        settle(self.host)
        self.host.command("IDC_FS_IE", "1,1,1,1,0,0")
        settle(self.host)

    def preview(self):
        self.host.command("IDC_FS_PREVIEW", "IDC_FS_WIN|" + ",".join(["1"] * 40))
        settle(self.host)

    def scan(self):
        self.host.command("IDC_FS_SCAN_REG")
        settle(self.host)

    def save(self):
        self.host.command("IDC_FS_SAVESCHEDULEOPTIONS", "Daily,Monday,1,08,30,true,false,1")
        settle(self.host)

    def shred(self):
        folder = os.path.join(self.machine, SHRED_FOLDER)
        os.makedirs(folder, exist_ok=True)
        self.shreds += 1
        name = "file%d.txt" % self.shreds
        with open(os.path.join(folder, name), "wb") as f:
            f.write(os.urandom(4096))
        self.host.command("IDC_FS_SHREDFILES", "|C:\\Shred Me\\%s|" % name)
        title = until_box(self.host)
        self.host.command(title, "Yes", window="msgboxWindow")
        settle(self.host)
        if os.path.exists(os.path.join(folder, name)):
            raise RuntimeError("the shred left %s" % name)


# One round: a cleaning run on freshly laid traces, then the other kinds.
ROUND = ("reseed", "clean", "preview", "scan", "save", "shred", "scan", "shred", "preview", "save")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--commands", type=int, default=1000)
    parser.add_argument("--no-rss", action="store_true", help="do not judge the resident memory")
    parser.add_argument("--work", default=None)
    options = parser.parse_args()
    binary = os.path.join(options.build, "purgavia")

    with tempfile.TemporaryDirectory(dir=options.work) as work:
        base = os.path.join(work, "base")
        stdio_host.demo_machine(binary, base)
        machine = os.path.join(work, "machine")
        stdio_host.copy_machine(base, machine)
        run = Run(binary, base, machine)
        pid = run.host.pid
        warmup = options.commands // 10
        sample_every = max(1, options.commands // 100)
        samples = []  # (command index, rss KiB, descriptors)
        timings = {}  # kind -> [(index, seconds)]
        began = time.monotonic()
        for index in range(options.commands):
            kind = ROUND[index % len(ROUND)]
            start = time.monotonic()
            getattr(run, kind)()
            timings.setdefault(kind, []).append((index, time.monotonic() - start))
            if index % sample_every == sample_every - 1:
                samples.append((index, rss_kib(pid), descriptors(pid)))
        elapsed = time.monotonic() - began
        run.host.close()

    after = [s for s in samples if s[0] >= warmup]
    reference_rss = max(s[1] for s in samples if s[0] < warmup) if warmup else samples[0][1]
    reference_fds = [s[2] for s in samples if s[0] < warmup][-1] if warmup else samples[0][2]
    peak_rss = max(s[1] for s in after)
    fds = sorted({s[2] for s in after})
    print("%d commands in %.1f s; pid %d" % (options.commands, elapsed, pid))
    print("resident memory: %d KiB at the end of the warm-up, %d KiB peak after it (%+.1f%%), %d KiB at the end"
          % (reference_rss, peak_rss, (peak_rss - reference_rss) * 100.0 / reference_rss, after[-1][1]))
    print("open descriptors: %d at the end of the warm-up, %s after it" % (reference_fds, fds))
    tenth = max(1, options.commands // 10)
    print("median per tenth of the run, ms:")
    for kind, times in sorted(timings.items()):
        tenths = [[t for i, t in times if i * 10 // options.commands == k] for k in range(10)]
        print("  %-8s %s" % (kind, " ".join("%7.2f" % (statistics.median(t) * 1000) if t else "      -" for t in tenths)))
    print("%-8s %12s %12s %7s" % ("command", "first tenth", "last tenth", "ratio"))
    for kind, times in sorted(timings.items()):
        first = [t for i, t in times if i < tenth]
        last = [t for i, t in times if i >= options.commands - tenth]
        if first and last:
            a, b = statistics.median(first) * 1000, statistics.median(last) * 1000
            print("%-8s %9.2f ms %9.2f ms %7.2f" % (kind, a, b, b / a if a else float("nan")))

    failures = []
    if fds != [reference_fds]:
        failures.append("open descriptors changed after the warm-up: %d then %s" % (reference_fds, fds))
    if not options.no_rss and peak_rss > reference_rss * 1.10:
        failures.append("resident memory grew by more than 10%% after the warm-up: %d KiB to %d KiB"
                        % (reference_rss, peak_rss))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

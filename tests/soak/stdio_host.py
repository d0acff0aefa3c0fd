"""The program driven through its stdio skin, for the crash and endurance runs."""

import json
import os
import select
import shutil
import subprocess
import time


class Host:
    """purgavia --skin stdio on a machine folder; JSON lines in, events out."""

    def __init__(self, binary, machine, extra=()):
        self.proc = subprocess.Popen(
            [binary, "--skin", "stdio", "--machine", machine, "--timers", "manual", *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.buffer = b""

    @property
    def pid(self):
        return self.proc.pid

    def send(self, message):
        self.proc.stdin.write((json.dumps(message) + "\n").encode())
        self.proc.stdin.flush()

    def command(self, command, args="", window="mainfrm"):
        self.send({"win": window, "cmd": command, "args": args})

    def set(self, name, value, window="mainfrm"):
        self.send({"win": window, "var": name, "value": value})

    def until_idle(self, timeout=60.0):
        """The events up to and including the next idle."""
        events = []
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                if not line.strip():
                    continue
                event = json.loads(line)
                events.append(event)
                if event.get("ev") == "idle":
                    return events
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no idle within %.0f s; last events: %s" % (timeout, events[-3:]))
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    raise EOFError("the program ended; last events: %s" % events[-3:])
                self.buffer += chunk

    def kill(self):
        self.proc.kill()
        self.proc.wait()
        for stream in (self.proc.stdin, self.proc.stdout):
            try:
                stream.close()
            except OSError:
                pass

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.kill()
        self.proc.stdout.close()


def last_set(events, name, window="mainfrm"):
    value = None
    for event in events:
        if event.get("ev") == "set" and event.get("win", window) == window and event.get("name") == name:
            value = event.get("value")
    return value


def waiting(events):
    return events[-1].get("waiting") if events else None


def answer_box(host, events, button):
    """Presses button on the message box the events ended with."""
    title = last_set(events, "_root.title1", "msgboxWindow")
    host.command(title, button, window="msgboxWindow")


def demo_machine(binary, folder):
    """A fresh demo machine folder at folder."""
    if os.path.exists(folder):
        shutil.rmtree(folder)
    subprocess.run([binary, "init-machine", folder, "--demo"], check=True, stdout=subprocess.DEVNULL)


def copy_machine(source, target):
    if os.path.exists(target):
        shutil.rmtree(target)
    shutil.copytree(source, target, symlinks=True)

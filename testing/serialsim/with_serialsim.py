#!/usr/bin/env python3
"""Runs a command while a simulated serial device sits on COM<n> of a Wine prefix.

    with_serialsim.py --prefix PFX --com N [--log FILE] -- command...

The prefix's dosdevices/com<n> points at the simulator's pseudo-terminal for as long as
the command runs and is removed afterwards; no other port of the prefix is touched. The
command finds the simulator's control port in TV_SERIALSIM_CONTROL and the port number
in TV_SERIALSIM_COM. The exit code is the command's.
"""
import argparse
import os
import subprocess
import sys
import threading

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serialsim  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--com", type=int, required=True)
    ap.add_argument("--log")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.command[1:] if a.command[:1] == ["--"] else a.command
    if not cmd:
        ap.error("no command")

    sim = serialsim.Simulator(serialsim.make_banner("VELARION", "5.49"))
    if a.log:
        sim.log_file = open(a.log, "a")
    worker = threading.Thread(target=sim.run, daemon=True)
    worker.start()

    link = os.path.join(a.prefix, "dosdevices", "com%d" % a.com)
    os.makedirs(os.path.dirname(link), exist_ok=True)
    if os.path.islink(link) or os.path.exists(link):
        os.remove(link)
    os.symlink(sim.pty_name, link)
    env = dict(os.environ, TV_SERIALSIM_CONTROL=str(sim.control_port), TV_SERIALSIM_COM=str(a.com))
    try:
        return subprocess.call(cmd, env=env)
    finally:
        if os.path.islink(link) and os.readlink(link) == sim.pty_name:
            os.remove(link)
        sim.stopping = True
        worker.join(2)
        sim.close()


if __name__ == "__main__":
    sys.exit(main())

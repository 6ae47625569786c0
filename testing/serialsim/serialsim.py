#!/usr/bin/env python3
"""A simulated serial motion controller on a Linux pseudo-terminal.

The device speaks the controller's 9600-baud ASCII protocol on the pty: every message
is one command letter, data characters and CR. It answers the firmware request with a
configurable version banner, acknowledges the commands it knows with the report of the
same letter, answers unknown commands with an error report, and logs every command it
receives. A test steers it over a line-based control connection on 127.0.0.1:

    model NAME VERSION     banner "v  NAME ... Version VERSION", 52 characters
    banner HEX             banner bytes as given (hex); "banner" alone: no answer
    echo on|off            acknowledge commands (default on)
    motion TX TY TZ RX RY RZ   one motion report, compressed once the layer asked for it
    keys D1 D2 D3          one key report (three 4-bit values)
    send HEX               raw bytes to the port (garbage, split reports)
    reset                  power-on state: echo on, uncompressed, mode 3, empty log
    log                    "ok" and the commands received so far, hex, space-separated
    clear                  forget the logged commands
    state                  "ok compressed=0|1 mode=N"
    quit

Every request gets one answer line that begins with "ok" or "err".
"""
import argparse
import json
import os
import select
import socket
import sys
import termios
import threading
import time
import tty

NIBBLES = "0AB3D56GH9:K<MN?"


def nibble(v):
    return NIBBLES[v & 15]


def make_banner(name, version):
    text = "v  " + name
    text = text.ljust(12) + " Version " + version
    return text.ljust(52)[:52].encode("latin-1")


class Device:
    """The device's protocol state; every method runs under the simulator's lock."""

    def __init__(self, banner):
        self.banner = banner
        self.reset()

    def reset(self):
        self.echo = True
        self.compressed = False
        self.mode = 3
        self.commands = []
        self.pending = b""

    def receive(self, data):
        """Bytes from the host; returns the answer and the commands they completed."""
        out = b""
        done = []
        self.pending += data
        while b"\r" in self.pending:
            cmd, self.pending = self.pending.split(b"\r", 1)
            done.append(cmd)
            out += self.answer(cmd)
        self.commands += done
        return out, done

    def answer(self, cmd):
        if not cmd:
            return b""
        letter = chr(cmd[0])
        if letter == "v":
            return self.banner + b"\r" if self.banner else b""
        if letter == "z":
            return b""
        if letter == "b":
            return b"b\r" if self.echo else b""
        if letter == "m" and len(cmd) == 2:
            self.mode = cmd[1] & 15
        elif letter == "c" and len(cmd) == 3:
            self.mode = cmd[1] & 15
            self.compressed = bool(cmd[2] & 1)
        elif letter not in "lqpn":
            code = cmd[0]
            return ("eA" + nibble(code >> 4) + nibble(code) + "\r").encode("latin-1")
        return cmd + b"\r" if self.echo else b""

    def motion(self, axes):
        if self.compressed:
            body = b""
            total = 0
            for a in axes:
                v = max(-2048, min(2047, a)) + 2048
                hi, lo = v >> 6, v & 63
                total += hi + lo
                body += bytes([0x40 | hi, 0x40 | lo])
            total &= 0xFFF
            return b"d" + body + bytes([0x40 | (total >> 6), 0x40 | (total & 63)]) + b"\r"
        body = ""
        for a in axes:
            v = max(-32768, min(32767, a)) + 32768
            body += "".join(nibble(v >> s) for s in (12, 8, 4, 0))
        return ("d" + body + "\r").encode("latin-1")


class Simulator:
    def __init__(self, banner):
        self.device = Device(banner)
        self.lock = threading.Lock()
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        attrs = termios.tcgetattr(self.slave)
        attrs[0] &= ~(termios.ICRNL | termios.INLCR | termios.IGNCR | termios.IXON | termios.IXOFF)
        attrs[1] &= ~termios.OPOST
        termios.tcsetattr(self.slave, termios.TCSANOW, attrs)
        self.pty_name = os.ttyname(self.slave)
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.control_port = self.listener.getsockname()[1]
        self.stopping = False
        self.log_file = None

    def write_port(self, data):
        if data:
            os.write(self.master, data)

    def control(self, line):
        words = line.split()
        if not words:
            return "err empty"
        op, args = words[0], words[1:]
        d = self.device
        try:
            if op == "model":
                d.banner = make_banner(args[0], args[1])
            elif op == "banner":
                d.banner = bytes.fromhex(args[0]) if args else b""
            elif op == "echo":
                d.echo = args[0] == "on"
            elif op == "motion":
                self.write_port(d.motion([int(a) for a in args[:6]]))
            elif op == "keys":
                self.write_port(("k" + "".join(nibble(int(a)) for a in args[:3]) + "\r").encode("latin-1"))
            elif op == "send":
                self.write_port(bytes.fromhex(args[0]) if args else b"")
            elif op == "log":
                return "ok " + " ".join(c.hex() for c in d.commands)
            elif op == "clear":
                d.commands = []
            elif op == "reset":
                d.reset()
            elif op == "state":
                return "ok compressed=%d mode=%d" % (int(d.compressed), d.mode)
            elif op == "quit":
                self.stopping = True
            else:
                return "err unknown request " + op
        except (IndexError, ValueError) as e:
            return "err " + str(e)
        return "ok"

    def run(self):
        clients = {}
        while not self.stopping:
            fds = [self.master, self.listener] + list(clients)
            ready, _, _ = select.select(fds, [], [], 0.2)
            for f in ready:
                if f is self.master:
                    try:
                        data = os.read(self.master, 4096)
                    except OSError:
                        time.sleep(0.01)
                        continue
                    with self.lock:
                        reply, done = self.device.receive(data)
                        self.write_port(reply)
                    if self.log_file and done:
                        for c in done:
                            self.log_file.write(repr(c) + "\n")
                        self.log_file.flush()
                elif f is self.listener:
                    conn, _ = self.listener.accept()
                    clients[conn] = b""
                else:
                    chunk = f.recv(4096)
                    if not chunk:
                        del clients[f]
                        f.close()
                        continue
                    clients[f] += chunk
                    while b"\n" in clients[f]:
                        line, clients[f] = clients[f].split(b"\n", 1)
                        with self.lock:
                            answer = self.control(line.decode("latin-1").strip())
                        f.sendall((answer + "\n").encode("latin-1"))
        for c in clients:
            c.close()
        self.listener.close()

    def close(self):
        self.stopping = True
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--model", nargs=2, metavar=("NAME", "VERSION"), default=("VELARION", "5.49"))
    ap.add_argument("--info", help="write {pty, control} as JSON to this file")
    ap.add_argument("--log", help="append every received command to this file")
    a = ap.parse_args()
    sim = Simulator(make_banner(*a.model))
    if a.log:
        sim.log_file = open(a.log, "a")
    info = {"pty": sim.pty_name, "control": sim.control_port}
    if a.info:
        with open(a.info, "w") as f:
            json.dump(info, f)
    print(json.dumps(info), flush=True)
    try:
        sim.run()
    finally:
        sim.close()


if __name__ == "__main__":
    sys.exit(main())

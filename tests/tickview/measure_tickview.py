#!/usr/bin/env python3
"""Runs tickview on an 80 x 25 pseudo-terminal and reports the time to its first screen and
the bytes per second it writes during the display loop (5 seconds), then ends it with Esc.

    tests/tickview/measure_tickview.py build/default/apps/tickview/tickview
"""
import os, pty, time, select, sys, fcntl, termios, struct
prog = sys.argv[1]
t0 = time.monotonic()
pid, fd = pty.fork()
if pid == 0:
    os.execv(prog, [prog])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
buf = b''
while b'QRX Timer #2' not in buf:
    r, _, _ = select.select([fd], [], [], 10)
    buf += os.read(fd, 65536)
t1 = time.monotonic()
print(f"first screen after {1000*(t1-t0):.1f} ms ({len(buf)} bytes)")
count = 0; end = t1 + 5
while time.monotonic() < end:
    r, _, _ = select.select([fd], [], [], 0.1)
    if r: count += len(os.read(fd, 65536))
print(f"display loop: {count} bytes in {time.monotonic()-t1:.2f} s = {count/5:.0f} bytes per second")
os.write(fd, b'\x1b')
try:
    while True:
        r, _, _ = select.select([fd], [], [], 3)
        if not r or not os.read(fd, 65536): break
except OSError:
    pass
print("exit status", os.waitpid(pid, 0)[1] >> 8)

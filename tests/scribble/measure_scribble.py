#!/usr/bin/env python3
"""Measures scribble on an Xvfb screen of its own (640 x 480, no window manager):
the time from start to the first frame, the CPU an idle scribble takes over 5 s, the time
from an xdotool move to the changed screen, and, through scribble_loop_rate, paint-loop
passes per second while drawing and the time of a fill of the whole drawing area.

    tests/scribble/measure_scribble.py build/default/apps/scribble/scribble \
        build/default/tests/scribble/scribble_loop_rate
"""
import os, subprocess, sys, time, statistics

scribble, loop_rate = sys.argv[1], sys.argv[2]
read_end, write_end = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24",
                         "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
os.close(write_end)
display = ":" + os.read(read_end, 64).decode().strip()
env = dict(os.environ, DISPLAY=display)

def sh(*args):
    return subprocess.run(args, env=env, capture_output=True, text=True).stdout

def pixel(x, y):
    return sh("import", "-window", "root", "-depth", "8", "-crop", f"1x1+{x}+{y}", "txt:-")

def wait_until(test, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if test():
            return True
    return False

black = pixel(5, 470)
t0 = time.monotonic()
program = subprocess.Popen([scribble], env=env)
wait_until(lambda: "#000000" not in pixel(5, 470))
print(f"first frame {1000 * (time.monotonic() - t0):.0f} ms after start")

def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

time.sleep(1)
c0, w0 = cpu_seconds(program.pid), time.monotonic()
time.sleep(5)
c1, w1 = cpu_seconds(program.pid), time.monotonic()
print(f"idle: {100 * (c1 - c0) / (w1 - w0):.1f} % of a core over {w1 - w0:.1f} s")

latencies = []
for i in range(10):
    x, y = 100 + 30 * i, 100 + 10 * i
    t = time.monotonic()
    sh("xdotool", "mousemove", str(x), str(y))
    wait_until(lambda: "#FCFCFC" in pixel(x + 3, y + 1))
    latencies.append(1000 * (time.monotonic() - t))
print("move to screen: median %.0f ms, min %.0f, max %.0f (xdotool and import included)"
      % (statistics.median(latencies), min(latencies), max(latencies)))
sh("xdotool", "key", "Escape")
program.wait(20)
print("exit status", program.returncode)

rate = subprocess.Popen([loop_rate], env=env, stderr=subprocess.PIPE, text=True)
wait_until(lambda: "#000000" not in pixel(5, 470))
sh("xdotool", "mousemove", "100", "100", "mousedown", "1")
end = time.monotonic() + 3
i = 0
while time.monotonic() < end:
    i += 1
    sh("xdotool", "mousemove", str(100 + i % 400), str(100 + (i * 7) % 300))
sh("xdotool", "mouseup", "1", "key", "Escape")
print(rate.communicate(timeout=20)[1], end="")
print("moves sent while drawing:", i)
xvfb.terminate()

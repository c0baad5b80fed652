#!/usr/bin/env python3
"""Every report is the same bytes on any number of threads: the sample ward, a generated stake seasoned with
awkward fields, the crowded stake and a few crafted files are run with 1, 2, 3 and 16 threads and slices small
enough that every file meets many slice boundaries, and each run's console and report must be those of a run
left to itself. The change report too, over two months kept in ROLLPREV.

Usage: threads_test.py ROLLCARD GENERATOR EXAMPLES_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from vcard_client_test import season  # noqa: E402

REPORTS = [[], ["/!"], ["/f"], ["/p"], ["/v"], ["/v", "/!"], ["/d"], ["/b"], ["/o"], ["/t"], ["/xc", "/xt"]]
THREADS = [1, 2, 3, 16]
# Slices of a few hundred bytes cut most member lines' neighbours apart; a few kilobytes cut fewer, at other
# places.
SLICES = [97, 700, 4096]


def run(rollcard, folder, options, threads=None, slice_bytes=None):
    """Console, status and every report file after a run in a copy of `folder`."""
    env = dict(os.environ)
    env.pop("ROLLCARD_THREADS", None)
    env.pop("ROLLCARD_SLICE_BYTES", None)
    if threads is not None:
        env["ROLLCARD_THREADS"] = str(threads)
        env["ROLLCARD_SLICE_BYTES"] = str(slice_bytes)
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "run")
        shutil.copytree(folder, copy)
        before = set(os.listdir(copy))
        result = subprocess.run([rollcard, *options], cwd=copy, env=env, capture_output=True)
        reports = {}
        for name in sorted(set(os.listdir(copy)) - before):
            with open(os.path.join(copy, name), "rb") as f:
                reports[name] = f.read()
        return result.stdout, result.returncode, reports


def crafted(work):
    """Files whose boundaries fall where one-pass reading has its rules: CR LF split, a Ctrl-Z early, a NUL, an
    over-long line, no final line end, one line, empty files."""
    def member(household, position, name, unit="1000"):
        line = bytearray(b" " * 420)
        line[13:18] = household.rjust(5, b"0")
        line[18:20] = position.rjust(2, b"0")
        line[20:60] = name.ljust(40, b" ")
        line[145:150] = b"1 Elm"
        line[384:396] = unit.ljust(12).encode()
        return bytes(line)

    members = [member(str(h).encode(), str(p).encode(), b"Invent%d, Person%d" % (h, p)) for h in range(1, 40)
               for p in range(1, 4)]
    folders = {
        "crlf": b"\r\n".join(members) + b"\r\n",
        "cr-split": b"\r\r\n".join(members) + b"\r",
        "ctrl-z-early": b"\r\n".join(members[:2]) + b"\r\n\x1a" + b"\r\n".join(members[2:]),
        "nul": b"\r\n".join(m[:30] + b"\0" + m[31:] for m in members),
        "long-lines": b"\n".join(m + b"X\r" * (i * 37 % 900) for i, m in enumerate(members)),
        "very-long-line": members[0] + b"Y" * 20000 + b"\n" + b"\n".join(members[1:]),
        "carriage-returns": members[0] + b"\r" * 30000 + b"\n" + b"\n".join(members[1:]),
        "one-line": members[0],
        "empty": b"",
    }
    orgout = b"".join(b"EQ   Invented calling %d" % i + b" " * 6 + b"%05d" % i + b"2601\r\n" for i in range(300))
    paths = []
    for name, memout in folders.items():
        folder = os.path.join(work, name)
        os.mkdir(folder)
        with open(os.path.join(folder, "MEMOUT.DAT"), "wb") as f:
            f.write(memout)
        # The optional files cut their over-long lines into pieces: one of them is here too.
        with open(os.path.join(folder, "ORGOUT.DAT"), "wb") as f:
            f.write(b"" if name == "empty" else orgout[:700] + b"Z" * 2000 + orgout[700:])
        with open(os.path.join(folder, "HTVTOUT.DAT"), "wb") as f:
            f.write(memout[: len(memout) // 3])
        paths.append(folder)
    return paths


def compare(rollcard, folder, options, label):
    expected = run(rollcard, folder, options)
    checked = 0
    for threads in THREADS:
        for slice_bytes in SLICES:
            got = run(rollcard, folder, options, threads, slice_bytes)
            where = f"{label} {' '.join(options) or '(contact list)'} on {threads} threads, slices of {slice_bytes}"
            if got[1] != expected[1] or got[0] != expected[0]:
                sys.exit(f"{where}: console or status differ:\n{got[0][-400:]!r}\nagainst\n{expected[0][-400:]!r}")
            if got[2] != expected[2]:
                names = [n for n in set(got[2]) | set(expected[2]) if got[2].get(n) != expected[2].get(n)]
                sys.exit(f"{where}: {', '.join(names)} differ")
            checked += 1
    return checked


def months(generator, work):
    """A stake whose last month is kept in ROLLPREV, with this month's export beside it."""
    folder = os.path.join(work, "months")
    os.mkdir(folder)
    subprocess.run([generator, "3000", folder, "3"], check=True)
    os.utime(os.path.join(folder, "MEMOUT.DAT"), (1796040000, 1796040000))
    subprocess.run([sys.argv[1], "/m"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    subprocess.run([generator, "3000", folder, "3", "--changed"], check=True)
    os.utime(os.path.join(folder, "MEMOUT.DAT"), (1798632000, 1798632000))
    for name in os.listdir(folder):
        if name.startswith("ROLLCRD") or name.startswith("ROLLCARD"):
            os.remove(os.path.join(folder, name))
    return folder


def main():
    rollcard, generator, examples = sys.argv[1:4]
    checked = 0
    with tempfile.TemporaryDirectory() as work:
        stake = os.path.join(work, "awkward")
        os.mkdir(stake)
        subprocess.run([generator, "2000", stake, "5"], check=True)
        season(stake)
        crowded = os.path.join(work, "crowded")
        os.mkdir(crowded)
        subprocess.run([generator, "2000", crowded, "1", "--crowded"], check=True)
        for label, folder in (("sample ward", examples), ("awkward stake", stake), ("crowded stake", crowded)):
            for options in REPORTS:
                checked += compare(rollcard, folder, options, label)
        for folder in crafted(work):
            for options in ([], ["/f"], ["/o"], ["/t"]):
                checked += compare(rollcard, folder, options, os.path.basename(folder))
        checked += compare(rollcard, months(generator, work), ["/m"], "two months")
    print(f"{checked} runs on several threads wrote what one thread writes")


if __name__ == "__main__":
    main()

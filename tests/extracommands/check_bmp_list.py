#!/usr/bin/python3
"""Runs read_bmp.py on every file of a list that the Windows tier's picture tests left in a folder
(checks.txt: file, width, height and pixels, separated by tabs) and passes when the reader answers
OK for each. Usage: check_bmp_list.py <folder>"""
import os
import subprocess
import sys


def main(folder):
    reader = os.path.join(os.path.dirname(os.path.abspath(__file__)), "read_bmp.py")
    try:
        with open(os.path.join(folder, "checks.txt"), encoding="utf-8") as f:
            lines = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    except OSError as error:
        print(f"check_bmp_list: no list of files: {error}", file=sys.stderr)
        return 1
    failures = 0
    for name, width, height, pixels in lines:
        answer = subprocess.run(["/usr/bin/python3", reader, os.path.join(folder, name), width,
                                 height, pixels], capture_output=True, text=True)
        if answer.stdout != "OK\n":
            failures += 1
            print(f"{name} ({width} x {height}): {answer.stdout.strip()} {answer.stderr.strip()}")
    print(f"{len(lines)} files read by PIL, {failures} not as expected")
    return 1 if failures or not lines else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

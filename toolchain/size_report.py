#!/usr/bin/python3
"""Prints what the translation costs: code bytes per function as the MSP430 has
them and as the 80286 gets them, the largest first, and the totals.

    size_report.py CORE.o.msp430.s CORE.o [LINES]
"""

import subprocess
import sys
import tempfile


def function_sizes(obj):
    out = subprocess.run(["nm", "-S", obj], check=True, capture_output=True, text=True).stdout
    sizes = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tT":
            sizes[parts[3]] = int(parts[1], 16)
    return sizes


def text_bytes(obj):
    out = subprocess.run(["size", "-A", obj], check=True, capture_output=True, text=True).stdout
    return sum(int(line.split()[1]) for line in out.splitlines()
               if line.startswith(".text"))


def main(argv):
    msp430_s, x86_o = argv[1], argv[2]
    lines = int(argv[3]) if len(argv) > 3 else 25
    with tempfile.NamedTemporaryFile(suffix=".o") as msp430_o:
        subprocess.run(["llvm-mc-14", "-arch=msp430", "-filetype=obj", "-o", msp430_o.name,
                        msp430_s], check=True)
        before, before_total = function_sizes(msp430_o.name), text_bytes(msp430_o.name)
    after, after_total = function_sizes(x86_o), text_bytes(x86_o)
    print("%-60s %7s %7s %6s" % ("function", "MSP430", "80286", "ratio"))
    for name in sorted(after, key=lambda n: -after[n])[:lines]:
        b = before.get(name, 0)
        print("%-60s %7d %7d %6s" % (name[:60], b, after[name],
                                      "%.2f" % (after[name] / b) if b else "-"))
    print("%-60s %7d %7d %6.2f" % ("code, all %d functions" % len(after), before_total,
                                    after_total, after_total / before_total))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""cc286 as a person calls it: --help, a program built and run, and the ways it
stops a build: a KEEP name no source defines, a symbol an object calls that KEEP
does not list, and a refusal that names the C line."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
CC286 = [sys.executable, os.path.join(os.path.dirname(HERE), "cc286")]

from machine import Machine  # noqa: E402

PROGRAM = """
unsigned int counted;
extern "C" unsigned int countDown(signed char from) {
  unsigned int steps = 0;
  for (signed char i = from; i >= 0; i--) steps++;
  counted = steps;
  return steps;
}
"""
# A carry read after an operation whose carry the translation cannot give (the
# MSP430's inline assembly is the compiler's to pass on as it stands).
REFUSED = """
unsigned int f(unsigned int a) {
  unsigned int r;
  __asm__("rrc %0\\n\\tjeq 1f\\n\\tjc 1f\\n1:" : "=r"(r) : "0"(a));
  return r;
}
"""


def cc286(*args):
    return subprocess.run(CC286 + list(args), capture_output=True, text=True)


def main():
    failures = []

    def check(what, ok):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        r = cc286("--help")
        check("--help answers and names the flags", r.returncode == 0 and "--keep" in r.stdout)
        source = os.path.join(tmp, "count.cpp")
        with open(source, "w") as f:
            f.write(PROGRAM)
        elf = os.path.join(tmp, "count.elf")
        r = cc286(source, "-o", elf, "--keep", "countDown,counted")
        check("a program builds: %s" % r.stderr, r.returncode == 0)
        if r.returncode == 0:
            m = Machine(elf, os.path.join(tmp, "count.bin"))
            for start, steps in ((2, 3), (0, 1), (-1, 0), (127, 128)):
                got = m.call("countDown", start & 0xFF)
                check("countDown(%d) = %d, not %d" % (start, got, steps), got == steps)
        r = cc286(source, "-o", elf)
        check("without --keep and without a main it says what to do: %s" % r.stderr,
              r.returncode == 1 and "no main to keep" in r.stderr)
        r = cc286(source, "-S", "-o", os.path.join(tmp, "count.S"), "--keep", "countDown")
        check("-S writes the 80286 assembly",
              r.returncode == 0 and ".arch i286" in open(os.path.join(tmp, "count.S")).read())
        r = cc286(source, "-o", elf, "--keep", "countDown,noSuchThing")
        check("a KEEP name no source defines is named: %s" % r.stderr,
              r.returncode == 1 and "KEEP names noSuchThing, which no source defines" in r.stderr)
        caller = os.path.join(tmp, "caller.S")
        with open(caller, "w") as f:
            f.write("\t.code16\n\t.text\n\tcall countDown\n\tmov counted, %ax\n")
        caller_o = os.path.join(tmp, "caller.o")
        subprocess.run(["as", "--32", "-o", caller_o, caller], check=True)
        r = cc286(source, "--object", "-o", os.path.join(tmp, "count.o"), "--keep", "countDown",
                  "--called-from", caller_o)
        check("a symbol the assembly calls but KEEP leaves out is named: %s" % r.stderr,
              r.returncode == 1 and "counted called by caller.o but not in KEEP" in r.stderr)
        refused = os.path.join(tmp, "refused.cpp")
        with open(refused, "w") as f:
            f.write(REFUSED)
        r = cc286(refused, "-o", elf, "--keep", "_Z1fj")
        check("a refusal names the C++ line and the MSP430 line: %s" % r.stderr,
              r.returncode == 1 and "refused.cpp:4: MSP430 line" in r.stderr
              and "rrc" in r.stderr)
    for f in failures:
        print("FAIL " + f)
    print("%d checks of cc286 failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

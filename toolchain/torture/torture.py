#!/usr/bin/python3
"""Torture runs of the 80286 back end on programs it has never seen, as compilers are
tested: each program goes through cc286, and the MSP430 assembly that was
translated is also assembled by clang, linked by ld.lld and run in mspdebug's
MSP430 simulator, the reference. The translated program runs in an emulated x86
(unicorn). Both must end the same way: the same checksum, exit code or return.

    torture.py csmith [SEEDS] [-j N]      seeded csmith programs (SEEDS: 1-100,205;
                                          without, $TORTURE_SEEDS or 1-1000)
    torture.py gcc [--shard K/N] [-j N]   GCC's C torture execute tests
    torture.py file FILE.c|.cpp ...       programs of one's own (the reproducers)

Every program is listed as one of: match, fail (a torture test whose own check fails
on both machines alike: it was written for a 32-bit int), refused (the translator
stopped, with its reason), not built (the compiler, or a routine no runtime has),
no reference (the simulator did not finish), or MISCOMPILE (the machines differ,
or the x86 did not finish where the MSP430 did). Exit code 1 on any miscompile.
"""

import argparse
import collections
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
os.environ.setdefault("CC286_STEP_SECONDS", "20")
TOOLCHAIN = os.path.dirname(HERE)
sys.path.insert(0, TOOLCHAIN)
sys.path.insert(0, os.path.join(TOOLCHAIN, "tests"))

from to286 import pipeline  # noqa: E402

KEEP = ["tortureResult", "tortureReturned", "tortureExit", "csmithChecksum",
        "csmithDone"]
CSMITH_OPTIONS = ["--no-longlong", "--no-packed-struct", "--lang-cpp"]
GCC_SOURCE = "/usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz"
GCC_EXECUTE = "gcc/testsuite/gcc.c-torture/execute/"
X86_LIMIT = int(os.environ.get("TORTURE_X86_LIMIT", "200000000"))  # instructions
REFERENCE_SECONDS = float(os.environ.get("TORTURE_REFERENCE_SECONDS", "5"))
WARNINGS_OFF = ["-w", "-Wno-c++11-narrowing", "-Wno-error"]


def tool(*names):
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit("torture: none of %s found" % ", ".join(names))


class Outcome:
    def __init__(self, kind, detail=""):
        self.kind = kind
        self.detail = detail


def run(command, timeout=None):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout)


def symbols(elf, nm):
    table = {}
    for line in run([nm, elf]).stdout.splitlines():
        fields = line.split()
        if len(fields) == 3:
            table[fields[2]] = int(fields[0], 16)
    return table


def reference_run(msp430_s, main, work, reference_objects):
    """The MSP430 assembly run in the simulator: (result, returned, exit, checksum,
    done) or None where it did not finish."""
    obj = os.path.join(work, "program.msp430.o")
    elf = os.path.join(work, "program.msp430.elf")
    r = run([tool("clang-14", "clang"), "--target=msp430", "-c", msp430_s, "-o", obj])
    if r.returncode:
        return Outcome("not built", "the MSP430 assembly did not assemble: " + r.stderr[:200])
    r = run([tool("ld.lld-14", "ld.lld"), "-T", os.path.join(HERE, "reference.ld"),
             "--defsym=tortureMain=" + main, "-o", elf, obj] + reference_objects)
    if r.returncode:
        return Outcome("not built", "reference link: " + first_undefined(r.stderr))
    table = symbols(elf, tool("llvm-nm-14", "llvm-nm"))
    reads = []
    for name, size in (("tortureResult", 2), ("tortureReturned", 2), ("tortureExit", 2),
                       ("csmithChecksum", 4), ("csmithDone", 2)):
        reads.append("md 0x%x %d" % (table[name], size))
    try:
        r = run(["mspdebug", "-n", "-q", "sim", "prog %s" % elf,
                 "setbreak 0x%x" % table["tortureStop"], "run"] + reads,
                timeout=REFERENCE_SECONDS)
    except subprocess.TimeoutExpired:
        return None
    values = []
    for line in r.stdout.splitlines():
        m = re.match(r"\s+([0-9a-f]{5}):((?: [0-9a-f]{2})+)\s+\|", line)
        if m:
            values.append(int.from_bytes(bytes(int(b, 16) for b in m.group(2).split()),
                                         "little"))
    if len(values) != 5:
        return Outcome("not built", "the simulator said: " + r.stdout[-300:])
    return tuple(values)


def first_undefined(stderr):
    m = re.search(r"undefined symbol: (\S+)|undefined reference to [`'](\S+)'", stderr)
    if m:
        return "needs %s" % (m.group(1) or m.group(2))
    return stderr.strip().splitlines()[0][:200] if stderr.strip() else "failed"


def x86_run(elf, main):
    from machine import X, unicorn  # Debian's python3-unicorn
    table = symbols(elf, "nm")
    image = os.path.join(os.path.dirname(elf), "image.bin")
    subprocess.run(["objcopy", "-O", "binary", elf, image], check=True)
    with open(image, "rb") as f:
        data = f.read()
    if 0x100 + len(data) > 0xF000:
        return Outcome("not built", "too big for one segment beside its stack")
    uc = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
    base = 0x10000
    uc.mem_map(base, 0x10000)
    uc.mem_write(base + 0x100, data)
    for reg in (X.UC_X86_REG_CS, X.UC_X86_REG_DS, X.UC_X86_REG_SS, X.UC_X86_REG_ES):
        uc.reg_write(reg, base >> 4)
    sp = 0xFEFE  # where the MSP430's call of main leaves its stack pointer
    uc.mem_write(base + sp, table["tortureReturn86"].to_bytes(2, "little"))
    uc.reg_write(X.UC_X86_REG_SP, sp)
    uc.reg_write(X.UC_X86_REG_AX, 1)
    uc.reg_write(X.UC_X86_REG_DX, 0)
    uc.reg_write(X.UC_X86_REG_EFLAGS, 0x0002)
    stop = table["tortureStop"]
    try:
        uc.emu_start(base + table[main], base + stop, count=X86_LIMIT)
    except unicorn.UcError as fault:
        return Outcome("x86 fault", "%s at %04x" % (fault, uc.reg_read(X.UC_X86_REG_IP)))
    if uc.reg_read(X.UC_X86_REG_IP) != stop:
        return None

    def word(name, size=2):
        return int.from_bytes(uc.mem_read(base + table[name], size), "little")

    return (word("tortureResult"), word("tortureReturned"), word("tortureExit"),
            word("csmithChecksum", 4), word("csmithDone"))


def judge(sources, main, work, setup, extra_flags=()):
    """One program through both machines."""
    msp430 = os.path.join(work, "program.s")
    elf = os.path.join(work, "program.elf")
    flags = ["-I" + os.path.join(HERE, "include"), "-I" + HERE] + WARNINGS_OFF + list(extra_flags)
    try:
        pipeline.build(sources + [os.path.join(HERE, "torture_runtime.c")], os.path.join(
            work, "program.o"), KEEP + [main], flags,
            stop="object", keep_msp430=msp430)
    except pipeline.Failed as why:
        text = str(why)
        if "refused:" in text:
            return Outcome("refused", text.split("refused:", 1)[1].strip())
        if "KEEP names" in text:
            return Outcome("not built", "no main")
        return Outcome("not built", "compile: " + text.splitlines()[-1][:200])
    try:
        pipeline.link_flat([os.path.join(work, "program.o"), setup.runtime, setup.start86], elf)
    except pipeline.Failed as why:
        return Outcome("not built", first_undefined(str(why)))
    reference = reference_run(msp430, main, work, setup.reference)
    if isinstance(reference, Outcome):
        return reference
    if reference is None:
        return Outcome("no reference", "the simulator did not finish in %g s" % REFERENCE_SECONDS)
    got = x86_run(elf, main)
    if isinstance(got, Outcome):
        return Outcome("MISCOMPILE", got.detail) if got.kind == "x86 fault" else got
    if got is None:
        return Outcome("MISCOMPILE", "the x86 did not finish in %d instructions; the MSP430 "
                       "ended with %s" % (X86_LIMIT, describe(reference)))
    if got != reference and falls_off(msp430):
        return Outcome("no reference", "the compiler found undefined behaviour: %s ends in no "
                       "instruction" % falls_off(msp430))
    if got != reference:
        return Outcome("MISCOMPILE", "MSP430 %s, x86 %s" % (describe(reference, got),
                                                           describe(got, reference)))
    result, returned, exit_code, checksum, done = reference
    if done:
        return Outcome("match", "checksum %08x" % checksum)
    if exit_code == 0x100 or returned and result == 0:
        return Outcome("match", "passes")
    return Outcome("fail", "%s on both" % describe(reference))


def falls_off(msp430):
    """A function whose code ends without a return or jump, where the compiler proved
    the end unreachable: the program's behaviour is undefined from there. A call at
    the end is such an end only when the function called can return."""
    from to286 import abi, flow, msp430 as records
    with open(msp430) as f:
        parsed = records.parse(f.read())
    functions = [p for p in flow.functions(parsed, abi.load()) if isinstance(p, flow.Function)]
    returns = {f.name for f in functions
               if any(isinstance(r, records.Insn) and r.op == "ret" for r in f.records())}
    for function in functions:
        items = [r for r in function.records() if isinstance(r, (records.Insn, records.Jump))]
        last = items[-1] if items else None
        if last is None or isinstance(last, records.Jump) and last.cond is not None:
            return function.name
        if isinstance(last, records.Insn):
            if last.op == "call" and isinstance(last.ops[0], records.Imm) and \
                    last.ops[0].text in returns:
                return function.name
            if last.op not in ("ret", "br", "call"):
                return function.name
    return None


def describe(outcome, other=None):
    """How a program ended; beside another end, everything in which they differ."""
    if other is not None and describe(outcome) == describe(other):
        return "result %04x returned %d exit %04x checksum %08x done %d" % outcome
    result, returned, exit_code, checksum, done = outcome
    if done:
        return "checksum %08X" % checksum
    if exit_code == 0xAB00:
        return "abort"
    if exit_code:
        return "exit(%d)" % (exit_code & 0xFF)
    if returned:
        return "return %d" % result
    return "no end"


class Setup:
    """What every program of a run links with: the reference runtime for the MSP430,
    the x86 runtime and start code."""

    def __init__(self, work):
        self.work = work
        clang = tool("clang-14", "clang")
        self.reference = []
        for name in ("reference_runtime.c", "reference_start.s"):
            obj = os.path.join(work, name + ".o")
            flags = ["-Oz", "-ffreestanding"] if name.endswith(".c") else []
            r = run([clang, "--target=msp430"] + flags + ["-c", os.path.join(HERE, name), "-o", obj])
            if r.returncode:
                raise SystemExit("torture: %s: %s" % (name, r.stderr))
            self.reference.append(obj)
        self.runtime = os.path.join(work, "abi_runtime.o")
        pipeline.assemble_runtime(self.runtime, work)
        self.start86 = os.path.join(work, "start86.o")
        pipeline.assemble(os.path.join(HERE, "start86.S"), self.start86)


def csmith_job(args):
    seed, work, setup = args
    d = os.path.join(work, "s%d" % seed)
    os.makedirs(d, exist_ok=True)
    source = os.path.join(d, "s%d.cpp" % seed)
    r = subprocess.run(["csmith", "--seed", str(seed), "-o", source] + CSMITH_OPTIONS, cwd=d,
                       capture_output=True, text=True)  # it writes platform.info where it runs
    if r.returncode:
        return seed, Outcome("not built", "csmith: " + r.stderr[:100])
    outcome = judge([source], "_Z4mainiPPc", d, setup)
    if outcome.kind != "MISCOMPILE":
        shutil.rmtree(d, ignore_errors=True)
    return "csmith %d" % seed, outcome


def file_job(args):
    path, work, setup, flags = args
    d = os.path.join(work, os.path.basename(path) + ".d")
    os.makedirs(d, exist_ok=True)
    main = "_Z4mainiPPc" if path.endswith(".cpp") else "main"
    outcome = judge([path], main, d, setup, flags)
    if outcome.kind != "MISCOMPILE":
        shutil.rmtree(d, ignore_errors=True)
    return os.path.basename(path), outcome


def gcc_tests(cache):
    """The execute tests of GCC's C torture suite, unpacked once into cache."""
    folder = os.path.join(cache, "execute")
    if not os.path.isdir(folder):
        if not os.path.exists(GCC_SOURCE):
            raise SystemExit("torture: %s is missing (Debian package gcc-12-source)" % GCC_SOURCE)
        tmp = folder + ".tmp"
        shutil.rmtree(tmp, ignore_errors=True)
        os.makedirs(tmp)
        prefix = None
        with tarfile.open(GCC_SOURCE) as tar:
            for member in tar:
                name = member.name
                if prefix is None and GCC_EXECUTE in name:
                    prefix = name[:name.index(GCC_EXECUTE) + len(GCC_EXECUTE)]
                if prefix and name.startswith(prefix) and member.isfile() and \
                        "/" not in name[len(prefix):] and name.endswith(".c"):
                    member.name = os.path.basename(name)
                    tar.extract(member, tmp)
        os.rename(tmp, folder)
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".c"))


def parse_seeds(text):
    seeds = []
    for span in text.split(","):
        span = span.strip()
        if "-" in span:
            a, b = span.split("-")
            seeds.extend(range(int(a), int(b) + 1))
        elif span:
            seeds.append(int(span))
    return seeds


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("suite", choices=["csmith", "gcc", "file"])
    parser.add_argument("what", nargs="*", help="seeds (csmith) or files (file)")
    parser.add_argument("-j", "--jobs", type=int, default=1, help="0: one per processor")
    parser.add_argument("--shard", default="1/1", help="K/N: every N-th program from the K-th")
    parser.add_argument("--seed-file", help="csmith: the seeds listed in this file")
    parser.add_argument("--unpack-only", action="store_true",
                        help="gcc: unpack the tests into the cache and stop")
    parser.add_argument("--cache", default=os.path.join(tempfile.gettempdir(), "torture-cache"))
    parser.add_argument("--keep", help="a folder to keep each miscompiled program in")
    parser.add_argument("--quiet", action="store_true", help="list only what is not a match")
    parser.add_argument("--list", help="a file to list every program in, with its end")
    args = parser.parse_args(argv[1:])
    if args.unpack_only:
        print("%d tests in %s" % (len(gcc_tests(args.cache)), args.cache))
        return 0
    k, n = (int(x) for x in args.shard.split("/"))
    work = tempfile.mkdtemp(prefix="torture-")
    setup = Setup(work)
    if args.suite == "csmith":
        if args.seed_file:
            with open(args.seed_file) as f:
                text = ",".join(line.split("#")[0].strip() for line in f)
        else:
            text = ",".join(args.what) or os.environ.get("TORTURE_SEEDS", "1-1000")
        seeds = [seed for i, seed in enumerate(parse_seeds(text)) if i % n == k - 1]
        jobs = [(seed, work, setup) for seed in seeds]
        runner = csmith_job
    elif args.suite == "file":
        jobs = [(os.path.abspath(p), work, setup, ()) for p in args.what]
        runner = file_job
    else:
        tests = gcc_tests(args.cache)
        # The torture tests are hosted programs: main returns 0 when it runs off its end.
        jobs = [(p, work, setup, ("-fhosted",)) for i, p in enumerate(tests) if i % n == k - 1]
        runner = file_job
    counts = collections.Counter()
    refusals = collections.Counter()
    miscompiles = []
    listing = open(args.list, "w") if args.list else None
    with multiprocessing.Pool(args.jobs or os.cpu_count()) as pool:
        for name, outcome in pool.imap(runner, jobs):
            if listing:
                listing.write("%-28s %-12s %s\n" % (name, outcome.kind, outcome.detail))
            counts[outcome.kind] += 1
            if outcome.kind == "refused":
                refusals[refusal_class(outcome.detail)] += 1
            if outcome.kind == "MISCOMPILE":
                miscompiles.append(name)
                if args.keep:
                    os.makedirs(args.keep, exist_ok=True)
            if not args.quiet or outcome.kind not in ("match",):
                print("%-28s %-12s %s" % (name, outcome.kind, outcome.detail), flush=True)
    if args.keep and miscompiles:
        for entry in os.listdir(work):
            if os.path.isdir(os.path.join(work, entry)):
                shutil.copytree(os.path.join(work, entry), os.path.join(args.keep, entry),
                                dirs_exist_ok=True)
    shutil.rmtree(work, ignore_errors=True)
    if listing:
        listing.close()
    total = sum(counts.values())
    print("%d programs: %s" % (total, ", ".join("%d %s" % (counts[k], k) for k in (
        "match", "fail", "refused", "not built", "no reference", "MISCOMPILE") if counts[k])))
    for reason, count in refusals.most_common():
        print("  refused %4d  %s" % (count, reason))
    return 1 if miscompiles else 0


def refusal_class(detail):
    """The reason of a refusal without its place: what is counted by class."""
    return re.sub(r"^.*?MSP430 line \d+: [^:]*: ", "", detail).strip()


if __name__ == "__main__":
    sys.exit(main(sys.argv))

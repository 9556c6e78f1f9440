#!/usr/bin/python3
"""Where RERADIZ.EXE's bytes go: for each function of its C++, the MSP430 bytes the
compiler made, the 80286 bytes the translation made of them, and what g++ -m16
(80386 code, the project's freestanding flags, -Os, link-time optimisation) makes
of the same sources linked against the same assembly; then the totals, and the
size of RERADIZ.EXE and of the memory it keeps while a command runs.

    size_report.py --dos-build DIR --sources A.cpp,B.cpp... --gxx-flags "FLAGS"
                   [--lines N]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile


def run(command, **kw):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kw).stdout


def function_sizes(obj, nm="nm"):
    sizes = {}
    for line in run([nm, "-S", "--size-sort", obj]).splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[2] in "tT":
            name = re.sub(r"\.(isra|constprop|part|cold)\.\d+", "", fields[3])
            sizes[name] = sizes.get(name, 0) + int(fields[1], 16)
    return sizes


def section_bytes(obj):
    """(code, data) bytes of an object: .text, and .rodata with .data."""
    code = data = 0
    for line in run(["size", "-A", obj]).splitlines():
        fields = line.split()
        if len(fields) >= 2 and fields[1].isdigit():
            if fields[0].startswith(".text"):
                code += int(fields[1])
            elif fields[0].startswith((".rodata", ".data")):
                data += int(fields[1])
    return code, data


def gxx_build(sources, flags, dos_build, source_dir, work):
    """The same sources through g++ -m16 with link-time optimisation, linked as
    RERADIZ.EXE is against its assembly objects; the map gives each function."""
    # The assembly objects RERADIZ.EXE was linked from, as its link map names them.
    with open(os.path.join(dos_build, "platform/dos/RERADIZ.map")) as f:
        names = sorted(set(re.findall(r"(\S+\.S\.obj)", f.read())))
    objects = [os.path.join(dos_build, n) for n in names]
    numbers = os.path.join(dos_build, "platform/dos/reradiz_dos_numbers.lib")
    elf = os.path.join(work, "gxx.elf")
    lto = ["-flto", "-flto-partition=one", "-ffunction-sections", "-fdata-sections"]
    run(["g++"] + flags + lto + ["-std=c++17", "-I", source_dir, "-nostartfiles", "-no-pie",
                                 "-Wl,-m,elf_i386,--orphan-handling=error",
                                 "-Wl,-T," + os.path.join(source_dir, "platform/dos/tiny-mz.ld"),
                                 "-Wl,--gc-sections", "-Wl,-z,noexecstack",
                                 "-Wl,--no-warn-rwx-segments", "-Wl,--build-id=none",
                                 "-Wl,-Map=" + os.path.join(work, "gxx.map"), "-o", elf]
        + sources + objects + [numbers])
    sizes, code, data = function_sizes(elf), 0, 0
    # Code and data of the compiled C++ alone: the sections the link-time unit gave.
    with open(os.path.join(work, "gxx.map")) as f:
        pending = None
        for line in f:
            m = re.match(r"^ (\.\S+)\s*$", line)
            if m:
                pending = m.group(1)
                continue
            m = re.match(r"^ (\.\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S+)$", line)
            if m:
                section = m.group(1) or pending
                pending = None
                if "ltrans" in m.group(3) and section:
                    kind = section.split(".")[1]
                    if kind == "text":
                        code += int(m.group(2), 16)
                    elif kind in ("rodata", "data"):
                        data += int(m.group(2), 16)
    return sizes, code, data


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--dos-build", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--gxx-flags", default="")
    parser.add_argument("--lines", type=int, default=30)
    args = parser.parse_args(argv[1:])
    dos = os.path.join(args.dos_build, "platform/dos")
    core = os.path.join(dos, "reradiz_core286.o")
    with tempfile.TemporaryDirectory() as work:
        msp430_o = os.path.join(work, "core.msp430.o")
        run(["llvm-mc-14", "-arch=msp430", "-filetype=obj", "-o", msp430_o,
             core + ".msp430.s"])
        msp430 = function_sizes(msp430_o)
        msp430_code, msp430_data = section_bytes(msp430_o)
        x86 = function_sizes(core)
        x86_code, x86_data = section_bytes(core)
        gxx, gxx_code, gxx_data = gxx_build(args.sources.split(","), args.gxx_flags.split(),
                                            args.dos_build, args.source_dir, work)
    names = sorted(set(msp430) | set(x86), key=lambda n: (-x86.get(n, 0), n))
    print("%-58s %7s %7s %7s" % ("function (the largest 80286 first)", "MSP430", "80286",
                                 "g++-m16"))
    for name in names[:args.lines]:
        print("%-58s %7s %7s %7s" % (name[:58], msp430.get(name, "-"), x86.get(name, "-"),
                                     gxx.get(name, "-")))
    print("%-58s %7d %7d %7d" % ("code, all %d functions" % len(x86), msp430_code, x86_code,
                                 gxx_code))
    print("%-58s %7d %7d %7d" % ("data", msp430_data, x86_data, gxx_data))
    print("%-58s %7d %7d %7d" % ("the C++ of RERADIZ.EXE, code and data", msp430_code + msp430_data,
                                 x86_code + x86_data, gxx_code + gxx_data))
    exe = os.path.join(dos, "RERADIZ.EXE")
    print("RERADIZ.EXE: %d bytes" % os.path.getsize(exe))
    symbols = {}
    for line in run(["nm", os.path.join(dos, "RERADIZ.elf")]).splitlines():
        fields = line.split()
        if len(fields) == 3:
            symbols[fields[2]] = int(fields[0], 16)
    if "imageEnd" in symbols:
        image = (symbols["imageEnd"] + 15) // 16 * 16
        print("RERADIZ.EXE in memory: %d bytes, its PSP, code, data and stacks (the link's "
              "figure; build/tests/dosbox/reradiz-dos-figures measures the blocks DOS keeps "
              "while a command runs)" % image)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

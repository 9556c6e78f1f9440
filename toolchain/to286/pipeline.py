"""The one way C and C++ become 80286 code here, step by step: the build's CMake
function, cc286 and the torture runs all call these.

  compile    a source file -> LLVM bitcode for the 16-bit MSP430 (16-bit int and
             pointers), with a line table so that a refusal can name the line
  lower      bitcode files -> one module, everything but KEEP made internal and
             dropped where nothing reaches it, optimised, MSP430 assembly
  translate  MSP430 assembly -> 80286 assembly (to286)
  assemble   -> an object, under .arch i286, which refuses any 80386 instruction
  link_flat  the object and the runtime -> one flat image at 100h (for the tests)
"""

import os
import shutil
import subprocess
import tempfile

from . import abi as abi_file
from . import translate_text
from .msp430 import Refused

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUNTIME_SOURCE = os.path.join(HERE, "runtime", "abi_runtime.S")
FLAT_SCRIPT = os.path.join(HERE, "runtime", "flat.ld")

# The compile for the 16-bit machine, warnings apart (the caller adds its own).
COMPILE_FLAGS = ["--target=msp430", "-Oz", "-ffreestanding", "-fno-exceptions",
                 "-fno-threadsafe-statics", "-gline-tables-only"]
CXX_FLAGS = ["-std=c++17", "-fno-rtti"]
C_FLAGS = ["-std=gnu11"]
# The optimiser and code generator, chosen by the x86 bytes of the translated core
# (measured with the translator of each time): -Oz with the greedy register
# allocator 8,411; inlining only what costs almost nothing (threshold 10) 8,348; the
# basic allocator, whose longer-lived assignments need fewer moves through the
# register words and the stack, 8,057; both 7,991; blocks left in the order the
# compiler made them rather than placed for branch distances, 7,829 to 7,807. -Os,
# thresholds 5 and 15, pbqp and the other llc levels were larger.
OPT_FLAGS = ["-Oz", "-inline-threshold=10"]
LLC_FLAGS = ["-march=msp430", "-O2", "-regalloc=basic", "-disable-block-placement"]

MAINS = ["main", "_Z4mainiPPc", "_Z4mainv"]

TOOLS = {
    "clang++": ["clang++-14", "clang++"],
    "clang": ["clang-14", "clang"],
    "llvm-link": ["llvm-link-14", "llvm-link"],
    "opt": ["opt-14", "opt"],
    "llc": ["llc-14", "llc"],
    "llvm-nm": ["llvm-nm-14", "llvm-nm"],
    "as": ["as"],
    "ld": ["ld"],
    "gcc": ["gcc"],
    "nm": ["nm"],
}


class Failed(Exception):
    """A step failed; the message says which and why."""


def tool(name):
    for candidate in TOOLS[name]:
        path = shutil.which(candidate)
        if path:
            return path
    raise Failed("cc286: %s not found (Debian packages clang, llvm-14 and binutils)" % name)


# A step that takes longer than this stops the build: llc has been seen to run on
# for good on vector code.
STEP_SECONDS = float(os.environ.get("CC286_STEP_SECONDS", "600"))


def run(command, what):
    try:
        result = subprocess.run(command, capture_output=True, text=True, timeout=STEP_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failed("cc286: %s did not finish in %d s" % (what, STEP_SECONDS))
    if result.returncode != 0:
        raise Failed("cc286: %s failed:\n%s%s" % (what, result.stdout, result.stderr))
    return result.stdout


def compile(source, output, flags=(), depfile=None):
    is_c = source.endswith(".c")
    command = [tool("clang" if is_c else "clang++")] + COMPILE_FLAGS + \
        (C_FLAGS if is_c else CXX_FLAGS) + list(flags) + ["-emit-llvm", "-c", source, "-o", output]
    if depfile:
        command[1:1] = ["-MD", "-MF", depfile]
    run(command, "compiling %s" % source)


def defined_symbols(bitcode):
    out = run([tool("llvm-nm"), "--defined-only", "--extern-only", "--format=just-symbols",
               bitcode], "listing the symbols of %s" % bitcode)
    return set(out.split())


def undefined_symbols(objects):
    names = {}
    for obj in objects:
        out = run([tool("nm"), "-u", "--format=just-symbols", obj], "listing %s" % obj)
        for name in out.split():
            names.setdefault(name, obj)
    return names


def lower(bitcode, output, keep, work, called_from=()):
    """Links the bitcode files into one module and compiles it to MSP430 assembly.
    Every name in keep must be defined by the sources, and every name the objects in
    called_from call that the sources define must be in keep."""
    linked = os.path.join(work, "linked.bc")
    run([tool("llvm-link")] + list(bitcode) + ["-o", linked], "linking the bitcode")
    defined = defined_symbols(linked)
    if not keep:
        # A program's main, as C names it and as C++ does without a hosted library.
        keep = [name for name in MAINS if name in defined]
        if not keep:
            raise Failed("cc286: no main to keep: name the symbols to keep with --keep")
    missing = [name for name in keep if name not in defined]
    if missing:
        raise Failed("cc286: KEEP names %s, which no source defines" % ", ".join(missing))
    needed = undefined_symbols(called_from)
    unkept = sorted(name for name in needed if name in defined and name not in keep)
    if unkept:
        raise Failed("cc286: %s called by %s but not in KEEP, so it would be made internal" % (
            ", ".join(unkept), ", ".join(sorted({os.path.basename(needed[n]) for n in unkept}))))
    optimised = os.path.join(work, "optimised.bc")
    run([tool("opt"), "-internalize", "-internalize-public-api-list=" + ",".join(keep),
         "-globaldce"] + OPT_FLAGS + [linked, "-o", optimised], "optimising")
    run([tool("llc")] + LLC_FLAGS + [optimised, "-o", output], "generating MSP430 code")


def translate(msp430, output):
    with open(msp430) as f:
        text = f.read()
    try:
        result = translate_text(text, msp430)
    except Refused as why:
        raise Failed("cc286: refused: %s" % why)
    with open(output, "w") as f:
        f.write(result)


def assemble(source, output):
    run([tool("as"), "--32", "-o", output, source], "assembling %s" % source)


def abi_include(directory):
    path = os.path.join(directory, "abi.inc")
    with open(path, "w") as f:
        f.write(abi_file.include_text(abi_file.load()))
    return path


def assemble_runtime(output, work):
    """The runtime routines, assembled as the DOS build assembles them."""
    abi_include(work)
    run([tool("gcc"), "-m16", "-march=i386", "-I", work, "-c", RUNTIME_SOURCE, "-o", output],
        "assembling the runtime")


def link_flat(objects, output, script=FLAT_SCRIPT):
    run([tool("ld"), "-m", "elf_i386", "--no-warn-rwx-segments", "-T", script, "-o", output]
        + list(objects), "linking %s" % output)


def build(sources, output, keep, flags=(), **options):
    """Sources to output, as build_from_bitcode makes it."""
    with tempfile.TemporaryDirectory() as work:
        bitcode = []
        for i, source in enumerate(sources):
            bc = os.path.join(work, "%d.bc" % i)
            compile(source, bc, flags)
            bitcode.append(bc)
        build_from_bitcode(bitcode, output, keep, **options)


def build_from_bitcode(bitcode, output, keep, stop=None, keep_msp430=None, keep_x86=None,
                       runtime=None, called_from=()):
    """Bitcode to output: a flat ELF image with the runtime, or with stop "object"
    the translated object, with stop "asm" the 80286 assembly. keep_msp430 and
    keep_x86 also write the MSP430 assembly and its translation there."""
    with tempfile.TemporaryDirectory() as work:
        msp430 = keep_msp430 or os.path.join(work, "program.s")
        lower(bitcode, msp430, keep, work, called_from)
        x86 = output if stop == "asm" else keep_x86 or os.path.join(work, "program.S")
        translate(msp430, x86)
        if stop == "asm":
            return
        obj = output if stop == "object" else os.path.join(work, "program.o")
        assemble(x86, obj)
        if stop == "object":
            return
        if runtime is None:
            runtime = os.path.join(work, "abi_runtime.o")
            assemble_runtime(runtime, work)
        link_flat([obj, runtime], output)

"""The command line of to286."""

import sys

from . import abi as abi_file
from . import translate_text
from .msp430 import Refused

USAGE = """usage: to286 IN.s OUT.S
       to286 --abi-include OUT.inc

Translates MSP430 assembly, as llc -march=msp430 prints it, into 80286 assembly for
GNU as, under the calling convention of toolchain/abi.toml; or writes that
convention as an include file for assembly files. A form the translator does not
know stops it with the C or C++ line, the MSP430 line and why, and exit code 1.
"""


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def main(args):
    if args in (["--help"], ["-h"]):
        sys.stdout.write(USAGE)
        return 0
    if len(args) == 2 and args[0] == "--abi-include":
        write(args[1], abi_file.include_text(abi_file.load()))
        return 0
    if len(args) != 2 or args[0].startswith("-"):
        sys.stderr.write(USAGE)
        return 2
    with open(args[0]) as f:
        text = f.read()
    try:
        result = translate_text(text, args[0])
    except Refused as why:
        sys.stderr.write("to286: refused: %s\n" % why)
        return 1
    write(args[1], result)
    return 0

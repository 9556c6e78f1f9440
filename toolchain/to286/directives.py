"""The directives of an MSP430 assembly file, for x86 GNU as."""

from .msp430 import Refused
from .x86 import XText

# Directives passed through as they stand; those of the MSP430 that x86 GNU as
# reads otherwise are rewritten; the rest, which carry nothing the program needs
# (the compiler's name, the debug line table, alignment of code), are dropped.
PASS = {".type", ".size", ".globl", ".global", ".local", ".comm", ".lcomm", ".weak",
        ".hidden", ".byte", ".short", ".ascii", ".asciz", ".string", ".zero", ".space",
        ".set", ".equ", ".long", ".quad", ".8byte", ".p2align", ".balign", ".align", ".text", ".data", ".bss",
        ".section", ".previous", ".pushsection", ".popsection"}
DROP = {".file", ".ident", ".addrsig", ".addrsig_sym", ".cfi_sections", ".cfi_startproc",
        ".cfi_endproc", ".cfi_def_cfa_offset", ".cfi_offset", ".cfi_def_cfa_register",
        ".cfi_def_cfa", ".cfi_adjust_cfa_offset"}
WORDS = {".int", ".word", ".2byte"}  # 16 bits on the MSP430, 32 for x86 GNU as


class Sections:
    """Which section the directives are in: code alignment and debug sections are
    dropped."""

    def __init__(self):
        self.name = ".text"
        self.stack = []

    def enter(self, directive):
        name = directive.name
        if name == ".text":
            self.name = ".text"
        elif name in (".data", ".bss"):
            self.name = name
        elif name in (".section", ".pushsection"):
            if name == ".pushsection":
                self.stack.append(self.name)
            self.name = directive.args.split(",")[0].strip().strip('"')
        elif name == ".popsection" and self.stack:
            self.name = self.stack.pop()

    @property
    def debug(self):
        return self.name.startswith(".debug")

    @property
    def code(self):
        return self.name.startswith(".text")


def directive(d, sections):
    name = d.name
    if name in (".text", ".data", ".bss", ".section", ".pushsection", ".popsection"):
        sections.enter(d)
        if sections.debug:
            return None
        return XText(d.text)
    if sections.debug or name in DROP:
        return None
    if name in (".p2align", ".balign", ".align") and sections.code:
        return None  # x86 fetches code at any address
    if name in WORDS:
        return XText(".short " + d.args)
    if name in (".long", ".4byte"):
        return XText(".long " + d.args)
    if name in PASS:
        return XText(d.text)
    raise Refused("MSP430 line %d: %s: directive not known to the translator" % (d.line, d.text))


def in_code(d):
    """A directive among a function's instructions."""
    sections = Sections()
    return directive(d, sections)



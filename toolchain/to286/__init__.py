"""to286: MSP430 assembly, as llc -march=msp430 prints it, translated into 80286
assembly for GNU as (.code16, .arch i286).

    records = msp430.parse(text)           every line read once into records
    peephole.shift_runs(records)           named rewrites over MSP430 records
    flow.functions(records, abi)           functions, blocks, liveness
    select.translate_function(...)         forms.py's rules applied per instruction
    peephole.shared_epilogue(...)          named rewrites over x86 records
    x86.print_program(items)               text, once

Anything the translator does not know stops it with the C or C++ line (from the
debug line table, where the compile made one), the MSP430 line and instruction,
and why: the build fails rather than run wrong code.
"""

from . import abi as abi_file
from . import flow, peephole, select
from .msp430 import Directive, Label, Refused, parse
from .x86 import M, R, XLabel, XText, print_program

__all__ = ["Refused", "translate_text", "translate_records"]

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


def translate_records(records, abi=None):
    """The x86 records of a file of MSP430 records."""
    abi = abi or abi_file.load()
    records = peephole.shift_runs(records)
    chain = [M(None, abi.word(n)) if abi.homes[n] == "word" else R(abi.homes[n])
             for n in abi.kept]
    items = []
    sections = Sections()
    for part in flow.functions(records, abi):
        if isinstance(part, flow.Function):
            items.extend(peephole.shared_epilogue(select.translate_function(abi, part), abi,
                                                  chain))
        elif isinstance(part, Label):
            if not sections.debug:
                items.append(XLabel(part.name))
        elif isinstance(part, Directive):
            x = directive(part, sections)
            if x is not None:
                items.append(x)
    return items


def translate_text(text, filename="<input>", abi=None):
    try:
        return print_program(translate_records(parse(text), abi))
    except Refused as why:
        raise Refused("%s: %s" % (filename, why))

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
from .directives import Sections, directive
from .msp430 import Directive, Label, Refused, parse
from .x86 import M, R, X, XLabel, print_program

__all__ = ["Refused", "translate_text", "translate_records"]

def translate_records(records, abi=None, refused=None):
    """The x86 records of a file of MSP430 records. refused, where given, is told of
    each function the translator refuses (its name and why), which is then left
    empty, instead of the translation stopping."""
    abi = abi or abi_file.load()
    records = peephole.calls_and_status(peephole.shift_runs(peephole.unseen_labels(records)))
    chain = [M(None, abi.word(n)) if abi.homes[n] == "word" else R(abi.homes[n])
             for n in abi.kept]
    kept = {abi.homes[n] for n in abi.kept if abi.homes[n] != "word"}
    items = []
    sections = Sections()
    for unit in flow.functions(records, abi):
        if isinstance(unit, flow.Function):
            peephole.stack_addresses(unit)
            peephole.status_carry_only(unit)
            try:
                code = select.translate_function(abi, unit)
            except Refused as why:
                if refused is None:
                    raise
                refused(unit.name, str(why))
                code = [X("ret")] + [XLabel(l) for b in unit.blocks for l in b.labels]
            code = peephole.tail_calls(peephole.known_values(code, kept))
            items.extend(peephole.shared_epilogue(code, abi, chain))
        elif isinstance(unit, Label):
            if not sections.debug:
                items.append(XLabel(unit.name))
        elif isinstance(unit, Directive):
            x = directive(unit, sections)
            if x is not None:
                items.append(x)
    return items


def translate_text(text, filename="<input>", abi=None, refused=None):
    try:
        return print_program(translate_records(parse(text), abi, refused))
    except Refused as why:
        raise Refused("%s: %s" % (filename, why))

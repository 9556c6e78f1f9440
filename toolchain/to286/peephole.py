"""Rewrites over records, each a named rule.

Before selection, over MSP430 records: runs of one-bit shifts of the same operand
become one shift by the run's length (x86 shifts by a count in one instruction).
After selection, over x86 records: the saved registers popped in the order the
compiler pushed them, then ret, become one jump into the runtime's shared chain of
pops.
"""

import re

from .msp430 import SR, Directive, Imm, Insn, Jump, Label, Reg
from .x86 import M, R, X


def unseen_labels(records):
    """The debug line table's sections dropped, and the labels only they named (the
    compiler marks each line's start with one): a label no instruction or data
    reaches does not begin a block, so what is known runs on past it."""
    kept, debug = [], False
    for r in records:
        if isinstance(r, Directive) and r.name in (".section", ".text", ".data", ".bss",
                                                   ".pushsection", ".popsection"):
            name = r.args.split(",")[0].strip().strip('"') if r.name == ".section" else r.name
            debug = name.startswith(".debug")
            if debug:
                continue
        if not debug:
            kept.append(r)
    named = set()
    for r in kept:
        if isinstance(r, Jump):
            named.add(r.target)
        elif isinstance(r, Insn):
            for o in r.ops:
                text = getattr(o, "text", None) or getattr(o, "disp", None)
                if text:
                    named.update(re.findall(r"[\w.$]+", text))
        elif isinstance(r, Directive):
            named.update(re.findall(r"[\w.$]+", r.args))
    return [r for r in kept if not (isinstance(r, Label) and r.name.startswith(".L")
                                    and r.name not in named)]


def same_shift(a, b):
    return isinstance(b, Insn) and b.width == a.width and b.dst == a.dst


def shift_runs(records):
    """rra X, rra X ... -> rra X by k; clrc, rrc X [, rra X ...] -> srl X by k;
    add X, X, add X, X ... -> sll X by k (k at least 2)."""
    out = []
    i = 0
    while i < len(records):
        r = records[i]
        if isinstance(r, Insn) and r.op == "bic" and r.dst == Reg(SR) and r.src == Imm("1", 1) \
                and i + 1 < len(records) and isinstance(records[i + 1], Insn) \
                and records[i + 1].op == "rrc":
            rrc = records[i + 1]
            run = Insn("srl", rrc.width, rrc.ops, rrc.line, rrc.text, rrc.source, 1)
            i += 2
            while i < len(records) and isinstance(records[i], Insn) and records[i].op == "rra" \
                    and same_shift(run, records[i]):
                run.count += 1
                i += 1
            out.append(run)
            continue
        if isinstance(r, Insn) and r.op == "rra":
            run = Insn("rra", r.width, r.ops, r.line, r.text, r.source, 1)
            i += 1
            while i < len(records) and isinstance(records[i], Insn) and records[i].op == "rra" \
                    and same_shift(run, records[i]):
                run.count += 1
                i += 1
            out.append(run)
            continue
        if isinstance(r, Insn) and r.op == "add" and r.src == r.dst and isinstance(r.dst, Reg):
            count = 1
            j = i + 1
            while j < len(records) and isinstance(records[j], Insn) and records[j].op == "add" \
                    and records[j].src == records[j].dst and same_shift(r, records[j]):
                count += 1
                j += 1
            if count > 1:
                out.append(Insn("sll", r.width, (r.dst,), r.line, r.text, r.source, count))
                i = j
                continue
        out.append(r)
        i += 1
    return out


def shared_epilogue(items, abi, chain):
    """popw __rN ... pop %di, pop %si, ret -> jmp __msp_epilogue_rN, where the pops
    are a tail of the runtime's chain. `chain` is the chain's order of pops, as x86
    operands."""
    out = []
    i = 0
    while i < len(items):
        x = items[i]
        if isinstance(x, X) and x.op == "pop":
            j = i
            while j < len(items) and isinstance(items[j], X) and items[j].op == "pop":
                j += 1
            pops = [items[k].ops[0] for k in range(i, j)]
            if j < len(items) and isinstance(items[j], X) and items[j].op == "ret" and pops \
                    and pops[0] in chain and pops == chain[chain.index(pops[0]):] \
                    and isinstance(pops[0], M):
                out.append(X("jmp", ("__msp_epilogue_%s" % pops[0].disp[2:],)))
                i = j + 1
                continue
        out.append(x)
        i += 1
    return out

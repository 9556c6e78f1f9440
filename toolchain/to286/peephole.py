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


def calls_and_status(records):
    """mov #K, r13 and call #__mspabi_mpyi -> mulk #K, r12 (the call's product in one
    instruction; r13 and the other registers a call changes are left as they were,
    which no one may read after a call); mov #1, X and bic r2, X -> notc X (X is 1
    where the carry is clear: it reads the carry alone, not the whole status word)."""
    out = []
    i = 0
    while i < len(records):
        r = records[i]
        nxt = records[i + 1] if i + 1 < len(records) else None
        if isinstance(r, Insn) and isinstance(nxt, Insn) and r.op == "mov" and not r.byte:
            if r.dst == Reg(13) and isinstance(r.src, Imm) and r.src.value is not None and \
                    nxt.op == "call" and nxt.ops[0] == Imm("__mspabi_mpyi"):
                out.append(Insn("mulk", "w", (r.src, Reg(12)), nxt.line, nxt.text, nxt.source))
                i += 2
                continue
            if isinstance(r.dst, Reg) and r.dst.n >= 4 and r.src == Imm("1", 1) and \
                    nxt.op == "bic" and not nxt.byte and nxt.src == Reg(SR) and nxt.dst == r.dst:
                out.append(Insn("notc", "w", (r.dst,), nxt.line, nxt.text, nxt.source))
                i += 2
                continue
        out.append(r)
        i += 1
    return out


def stack_addresses(function):
    """After liveness, in each block: mov r1, X and add #n, X, the address of a stack
    slot, where no one reads the add's status bits -> addr #n, X, one lea."""
    from .flow import STATUS_BITS
    for block in function.blocks:
        items, out, i = block.items, [], 0
        while i < len(items):
            r = items[i]
            nxt = items[i + 1] if i + 1 < len(items) else None
            if isinstance(r, Insn) and isinstance(nxt, Insn) and r.op == "mov" and not r.byte \
                    and r.src == Reg(1) and isinstance(r.dst, Reg) and r.dst.n >= 4 \
                    and nxt.op == "add" and not nxt.byte and nxt.dst == r.dst \
                    and isinstance(nxt.src, Imm) and nxt.src.value is not None \
                    and not function.live_after[id(nxt)] & STATUS_BITS:
                joined = Insn("addr", "w", (nxt.src, r.dst), nxt.line, nxt.text, nxt.source)
                function.live_after[id(joined)] = function.live_after[id(nxt)]
                out.append(joined)
                i += 2
                continue
            out.append(r)
            i += 1
        block.items = out


def demanded_bits(function, block, start, n):
    """Which bits of register n, as written by record `start` of the block, anyone
    reads after it: followed backward from the block's end (all bits where n is live
    there) through the records that use n, until one that rewrites it."""
    from .flow import word
    items = block.items
    uses = []
    for k in range(start + 1, len(items)):
        r = items[k]
        if isinstance(r, Jump):
            live = function.live_after[id(r)]
            demand = 0xFFFF if live & word(n) else 0
            break
        if not isinstance(r, Insn):
            continue
        if r.op in ("call", "ret", "reti", "br", "push") or not r.ops:
            return 0xFFFF
        writes = isinstance(r.dst, Reg) and r.dst.n == n and r.op not in ("cmp", "bit")
        if writes and r.op == "mov" and r.src != Reg(n):
            demand = 0
            break
        uses.append((k, r))
    else:
        live = function.live_after[id(items[-1])] if items else 0
        demand = 0xFFFF if live & word(n) else 0
    for k, r in reversed(uses):
        if r.byte:
            return 0xFFFF
        if r.op == "and" and r.dst == Reg(n) and isinstance(r.src, Imm) and r.src.value is not None:
            demand &= r.src.value
        elif r.op == "xor" and r.dst == Reg(n) and r.src == Imm("-1", -1):
            pass  # inv: the same bits
        elif r.op == "bit" and r.dst == Reg(n) and isinstance(r.src, Imm) and r.src.value is not None:
            demand |= r.src.value
        elif r.op == "bic" and r.src == Reg(n) and isinstance(r.dst, Reg) and r.dst.n != n and \
                k >= 1 and isinstance(items[k - 1], Insn) and \
                items[k - 1].op == "mov" and items[k - 1].dst == r.dst and \
                items[k - 1].src == Imm("1", 1):
            demand |= 1  # 1 & ~n: bit 0 alone
        elif isinstance(r.dst, Reg) and r.dst.n == n or any(
                isinstance(o, Reg) and o.n == n for o in r.ops):
            return 0xFFFF
    return demand


def status_carry_only(function):
    """After liveness: mov r2, X where X's bit 0 alone is read after it (through inv,
    and #1, bit #1, or 1 & ~X) -> carry X, which sets X from the carry alone (in every
    bit) and reads no other status bit."""
    for block in function.blocks:
        out = []
        for k, r in enumerate(block.items):
            if isinstance(r, Insn) and r.op == "mov" and not r.byte and r.src == Reg(SR) and \
                    isinstance(r.dst, Reg) and r.dst.n >= 4 and \
                    (demanded_bits(function, block, k, r.dst.n) & ~1) == 0:
                joined = Insn("carry", "w", (r.dst,), r.line, r.text, r.source)
                function.live_after[id(joined)] = function.live_after[id(r)]
                out.append(joined)
                continue
            out.append(r)
        block.items = out


def same_shift(a, b):
    return isinstance(b, Insn) and b.width == a.width and b.dst == a.dst


def shift_runs(records):
    """rra X, rra X ... -> rra X by k; clrc, rrc X [, rra X ...] -> srl X by k;
    add X, X, add X, X ... -> sll X by k (k at least 2)."""
    out = []
    i = 0

    def take(run, i, op):
        """The records from i on that go on the run (the same shift of its operand)."""
        while i < len(records) and isinstance(records[i], Insn) and records[i].op == op and \
                same_shift(run, records[i]) and (op != "add" or records[i].src == records[i].dst):
            run.count += 1
            i += 1
        return i

    while i < len(records):
        r = records[i]
        nxt = records[i + 1] if i + 1 < len(records) else None
        if isinstance(r, Insn) and r.op == "bic" and r.dst == Reg(SR) and \
                r.src == Imm("1", 1) and isinstance(nxt, Insn) and nxt.op == "rrc":
            run = Insn("srl", nxt.width, nxt.ops, nxt.line, nxt.text, nxt.source, 1)
            i = take(run, i + 2, "rra")
        elif isinstance(r, Insn) and r.op == "rra":
            run = Insn("rra", r.width, r.ops, r.line, r.text, r.source, 1)
            i = take(run, i + 1, "rra")
        elif isinstance(r, Insn) and r.op == "add" and r.src == r.dst and isinstance(r.dst, Reg):
            run = Insn("sll", r.width, (r.dst,), r.line, r.text, r.source, 1)
            i = take(run, i + 1, "add")
            if run.count == 1:
                run = r  # one add of X to itself stays an add
        else:
            run = r
            i += 1
        out.append(run)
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


WORD = ("ax", "bx", "cx", "dx", "si", "di", "bp")
FULL = {"al": "ax", "ah": "ax", "bl": "bx", "bh": "bx", "cl": "cx", "ch": "cx", "dl": "dx",
        "dh": "dx"}


def known_values(items, kept):
    """What the registers are known to hold, followed through each block: a move
    that writes what a register already holds is dropped; a constant moved to
    memory or to a register comes from a register that holds it, which is shorter.
    `kept` are the registers a call leaves as they were."""
    from .x86 import I, R, XLabel
    from .select import written
    out = []
    value = {}  # register -> ("const", v) or ("reg", r) meaning "holds what r holds"

    def forget(reg):
        value.pop(reg, None)
        for r, v in list(value.items()):
            if v == ("reg", reg):
                value.pop(r)

    def same(a, b):
        return a == b or value.get(a) == ("reg", b) or value.get(b) == ("reg", a) or \
            a in value and value.get(a) == value.get(b) and value[a][0] == "const"

    for x in items:
        if isinstance(x, XLabel) or not isinstance(x, X):
            value.clear()
            out.append(x)
            continue
        op, ops = x.op, x.ops
        if op == "mov" and len(ops) == 2 and isinstance(ops[1], R) and ops[1].name in WORD:
            s, d = ops
            if isinstance(s, R) and s.name in WORD and same(s.name, d.name):
                continue  # d already holds it
            if isinstance(s, I) and value.get(d.name) == ("const", s.value):
                continue
            if isinstance(s, I):
                holder = [r for r, v in value.items() if v == ("const", s.value) and r in WORD]
                forget(d.name)
                if holder:
                    out.append(X("mov", (R(holder[0]), d)))
                    value[d.name] = ("reg", holder[0])
                else:
                    out.append(x)
                    value[d.name] = ("const", s.value)
                continue
            if isinstance(s, R) and s.name in WORD:
                forget(d.name)
                out.append(x)
                value[d.name] = value.get(s.name, ("reg", s.name))
                if value[d.name][0] == "reg" and value[d.name][1] == d.name:
                    value.pop(d.name)
                continue
        if op == "mov" and len(ops) == 2 and isinstance(ops[0], I) and isinstance(ops[1], M) \
                and x.width == "w":
            holder = [r for r, v in value.items() if v == ("const", ops[0].value) and r in WORD]
            if holder:
                out.append(X("mov", (R(holder[0]), ops[1])))
                continue
        if op == "xor" and len(ops) == 2 and ops[0] == ops[1] and isinstance(ops[0], R) \
                and ops[0].name in WORD:
            forget(ops[0].name)
            out.append(x)
            value[ops[0].name] = ("const", 0)
            continue
        if op == "call":
            for r in list(value):
                if r not in kept:
                    forget(r)
            for r, v in list(value.items()):
                if v[0] == "reg" and v[1] not in kept:
                    value.pop(r)
            out.append(x)
            continue
        if op in ("jmp", "ret") or op.startswith("j"):
            out.append(x)
            if op in ("jmp", "ret"):
                value.clear()
            continue
        for reg in written(x):
            forget(FULL.get(reg, reg))
        if op in ("push", "pop", "pushf", "popf") or any(isinstance(o, R) and o.name == "sp"
                                                          for o in ops):
            pass
        out.append(x)
    return out


def tail_calls(items):
    """call f, ret -> jmp f: f returns straight to the caller, on the same stack."""
    out = []
    for x in items:
        if isinstance(x, X) and x.op == "ret" and out and isinstance(out[-1], X) and \
                out[-1].op == "call":
            out[-1] = X("jmp", out[-1].ops)
            continue
        out.append(x)
    return out

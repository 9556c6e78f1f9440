"""Functions, their blocks and control flow graph, and one backward liveness pass per
function over it: which status bits and which register halves an instruction's
result may still be read through.

What is live is a bit set: the status bits C, Z, N, V; CARRY, the carry needed as
an input (by addc, subc, rrc), which only some forms of a setter can give; and the
low and high byte of each register. A byte operation into a register clears the
high byte; that clear is needed only where the high byte is live after it.
"""

from dataclasses import dataclass, field
from typing import List

from .msp430 import (CARRY_READERS, SETTERS, SP, SR, TWO, Abs, Directive, Idx, Imm, Inc,
                     Insn, Jump, Label, Reg, Refused, at)

C, Z, N, V, CARRY = 1, 2, 4, 8, 16
FLAGS = C | Z | N | V | CARRY
STATUS_BITS = C | Z | N | V
# The status word's bits, as bic/bis into r2 name them.
SR_BITS = {1: C | CARRY, 2: Z, 4: N, 0x100: V}
JUMP_READS = {"eq": Z, "ne": Z, "c": C, "nc": C, "n": N, "ge": N | V, "l": N | V, None: 0}


def lo(n):
    return 1 << (8 + 2 * n)


def hi(n):
    return 1 << (9 + 2 * n)


def word(n):
    return lo(n) | hi(n)


def regs(numbers):
    mask = 0
    for n in numbers:
        mask |= word(n)
    return mask


def halves(n, width):
    return lo(n) if width == "b" else word(n)


def address_use(op):
    """What reading the address of a memory operand reads."""
    if isinstance(op, (Idx, Inc)) and op.n not in (SP, SR, 3, 0):
        return word(op.n)
    return 0


def read_use(op, width):
    """What reading operand op reads: a register's halves, an address's register, or
    for r2 the status bits."""
    if isinstance(op, Reg):
        if op.n == SR:
            return STATUS_BITS
        if op.n in (SP, 3, 0):
            return 0
        return halves(op.n, width)
    return address_use(op)


class Convention:
    """What a call and a return read, refined across the functions of one file: a
    call of a function of the file that only it calls reads of the arguments what
    that function's entry reads, and a return of such a function what its callers
    read of the results after the call. Every other call reads all the arguments,
    every other return all the results."""

    def __init__(self, abi):
        self.abi = abi
        self.entry = {}  # function -> what its entry reads of the argument registers
        self.results = {}  # function -> what its callers read of the result registers

    def call_use(self, target):
        if isinstance(target, Imm):
            routine = self.abi.routines.get(target.text)
            if routine:
                return regs(routine.takes)
            if target.text in self.entry:
                return self.entry[target.text]
        return regs(self.abi.arguments)

    def ret_use(self, function):
        results = self.results.get(function, regs(self.abi.results))
        return results | regs(self.abi.kept)


def effects(insn, abi, convention=None, function=None):
    """(use, def) of one record."""
    if isinstance(insn, Directive):
        return 0, 0
    if isinstance(insn, Jump):
        return JUMP_READS[insn.cond], 0
    op, width = insn.op, insn.width
    use = df = 0
    convention = convention or Convention(abi)
    if op in ("ret", "reti"):
        return convention.ret_use(function), 0
    if op == "br":
        return read_use(insn.ops[0], "w"), 0
    if op == "call":
        target = insn.ops[0]
        return read_use(target, "w") | convention.call_use(target), regs(abi.changed) | FLAGS
    if op in TWO:
        src, dst = insn.ops
        use |= read_use(src, width)
        if isinstance(src, Inc) and src.n != SP:
            df |= word(src.n)
        if isinstance(dst, Reg) and dst.n == SR:
            if not isinstance(src, Imm) or op not in ("bic", "bis"):
                return use | STATUS_BITS, FLAGS
            bits = 0
            for bit, mask in SR_BITS.items():
                if src.value is not None and src.value & bit:
                    bits |= mask
            return use, bits
        if op not in ("mov", "addr"):
            use |= read_use(dst, width)
        else:
            use |= address_use(dst)
        if TWO[op] and isinstance(dst, Reg) and dst.n not in (SP, SR, 3, 0):
            df |= word(dst.n)
    else:  # one operand
        dst = insn.ops[0]
        if op == "sxt":
            use |= read_use(dst, "b") if isinstance(dst, Reg) else address_use(dst)
        elif op == "push":
            use |= read_use(dst, width)
        else:
            use |= read_use(dst, width)
        if op in ("rra", "rrc", "swpb", "sxt", "srl", "sll") and isinstance(dst, Reg) and \
                dst.n not in (SP, SR):
            df |= word(dst.n)
        if isinstance(dst, Inc) and dst.n != SP:
            df |= word(dst.n)
    if op in ("notc", "carry"):
        use |= C
        df |= word(dst.n)
    if op in CARRY_READERS:
        use |= C | CARRY
    if op in SETTERS:
        df |= FLAGS
    return use, df


@dataclass
class Block:
    labels: List[str] = field(default_factory=list)
    items: List = field(default_factory=list)  # Insn and Jump records
    succ: List[int] = field(default_factory=list)
    exit_use: int = 0  # what leaving the function from here reads
    live_in: int = 0
    live_out: int = 0


@dataclass
class Function:
    name: str
    blocks: List[Block]
    # Per record (by id), what is live after it.
    live_after: dict = field(default_factory=dict)

    def records(self):
        for b in self.blocks:
            yield from b.items


def split_blocks(name, body, local_labels, table_labels, abi):
    """The blocks of one function's records, and their successors."""
    blocks = [Block()]
    for r in body:
        if isinstance(r, Label):
            if blocks[-1].items:
                blocks.append(Block())
            blocks[-1].labels.append(r.name)
            continue
        blocks[-1].items.append(r)
        if ends_block(r):
            blocks.append(Block())
    blocks = [b for b in blocks if b.items or b.labels]
    where = {}
    for i, b in enumerate(blocks):
        for label in b.labels:
            where[label] = i
    exit_call = regs(abi.arguments) | regs(abi.kept)
    for i, b in enumerate(blocks):
        last = b.items[-1] if b.items else None
        falls = True
        if isinstance(last, Jump):
            if last.target in where:
                b.succ.append(where[last.target])
            else:
                b.exit_use |= exit_call  # a jump to another function: a tail call
            falls = last.cond is not None
        elif isinstance(last, Insn) and last.op == "ret":
            falls = False
        elif isinstance(last, Insn) and last.op == "br":
            falls = False
            target = last.ops[0]
            if isinstance(target, Imm) and target.text in where:
                b.succ.append(where[target.text])
            elif isinstance(target, Imm):
                b.exit_use |= exit_call
            else:
                # A jump through a table: any label whose address the data holds.
                targets = [where[t] for t in table_labels if t in where]
                if not targets:
                    b.exit_use |= exit_call | STATUS_BITS | regs(range(4, 16))
                b.succ.extend(targets)
        if falls:
            if i + 1 < len(blocks):
                b.succ.append(i + 1)
            # Falling off the end of a function: only after a call that never returns.
        b.succ = sorted(set(b.succ))
    return Function(name, blocks)


def ends_block(r):
    if isinstance(r, Jump):
        return True
    return isinstance(r, Insn) and r.op in ("ret", "reti", "br")


def liveness(function, abi, convention=None):
    """Fills live_in/live_out of every block and live_after of every record."""
    blocks = function.blocks
    summaries = []
    for b in blocks:
        b.live_in = b.live_out = 0
    for b in blocks:
        use = df = 0
        for r in reversed(b.items):
            u, d = effects_of(r, abi, convention, function.name)
            use = (use & ~d) | u
            df |= d
        summaries.append((use, df))
    changed = True
    while changed:
        changed = False
        for i in reversed(range(len(blocks))):
            b = blocks[i]
            out = b.exit_use
            for s in b.succ:
                out |= blocks[s].live_in
            use, df = summaries[i]
            live_in = use | (out & ~df)
            if out != b.live_out or live_in != b.live_in:
                b.live_out, b.live_in = out, live_in
                changed = True
    for b in blocks:
        live = b.live_out
        for r in reversed(b.items):
            function.live_after[id(r)] = live
            u, d = effects_of(r, abi, convention, function.name)
            live = (live & ~d) | u


def effects_of(r, abi, convention=None, function=None):
    try:
        return effects(r, abi, convention, function)
    except Refused as why:
        raise Refused(at(r.line, r.text, r.source, str(why)))


def functions(records, abi):
    """Splits the records into functions (with their blocks) and everything else, in
    order: a list of Function or record."""
    function_names = set()
    for r in records:
        if isinstance(r, Directive) and r.name == ".type" and "@function" in r.args:
            function_names.add(r.args.split(",")[0].strip())
    # Labels whose address the data or an immediate holds: the targets of jump tables.
    table_labels = set()
    for r in records:
        if isinstance(r, Directive) and r.name in (".short", ".word", ".int", ".long", ".2byte"):
            for value in r.args.split(","):
                table_labels.add(value.strip())
        elif isinstance(r, Insn):
            for o in r.ops:
                if isinstance(o, Imm) and o.value is None:
                    table_labels.add(o.text)
    out, body, name = [], None, None

    def close():
        nonlocal body, name
        if body is not None:
            labels = {r.name for r in body if isinstance(r, Label)}
            out.append(split_blocks(name, body, labels, table_labels & labels, abi))
        body, name = None, None

    for r in records:
        if isinstance(r, Label) and r.name in function_names:
            close()
            name, body = r.name, []
            out.append(r)
            continue
        if isinstance(r, Directive) and (r.name in (".section", ".text", ".data", ".bss",
                                                    ".size", ".pushsection", ".popsection",
                                                    ".previous")):
            close()
        if body is not None:
            body.append(r)
            continue
        if isinstance(r, (Insn, Jump)):
            raise Refused(at(r.line, r.text, r.source, "an instruction outside any function"))
        out.append(r)
    close()
    whole_file_liveness([f for f in out if isinstance(f, Function)], records, abi)
    return out


def whole_file_liveness(functions_, records, abi):
    """Liveness of every function, the calls and returns between functions of the file
    refined (Convention) until nothing changes. It starts from every argument and
    result read and only takes away, so it ends at a sound answer for recursion too."""
    convention = Convention(abi)
    exported = set()
    for r in records:
        if isinstance(r, Directive) and r.name in (".globl", ".global", ".weak"):
            exported.update(n.strip() for n in r.args.split(","))
    called, other = {}, set()
    for f in functions_:
        for r in f.records():
            if isinstance(r, Jump):
                other.add(r.target)  # a jump to another function returns for the jumper
                continue
            if not isinstance(r, Insn):
                continue
            for k, o in enumerate(r.ops):
                if isinstance(o, Imm) and o.value is None:
                    if r.op == "call" and k == 0:
                        called.setdefault(o.text, []).append((f, r))
                    else:
                        other.add(o.text)
    for r in records:
        if isinstance(r, Directive) and r.name not in (".globl", ".global", ".weak", ".type",
                                                       ".size", ".local"):
            other.update(a.strip() for a in r.args.split(","))
    refinable = {f.name for f in functions_ if f.name not in exported and f.name not in other}
    for _ in range(6):
        for f in functions_:
            liveness(f, abi, convention)
        entry, results = {}, {}
        for f in functions_:
            if f.name in refinable and f.blocks:
                entry[f.name] = f.blocks[0].live_in & regs(abi.arguments)
                mask = 0
                for caller, call in called.get(f.name, []):
                    mask |= caller.live_after[id(call)] & regs(abi.results)
                results[f.name] = mask
        if entry == convention.entry and results == convention.results:
            return
        convention.entry, convention.results = entry, results

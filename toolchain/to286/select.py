"""Instruction selection: each MSP430 record becomes the x86 records of the first
form (forms.py) that applies to it, over operands made ready for the 80286.

Within a function, two facts travel forward from instruction to instruction and
across blocks, to a fixed point over the control flow graph:
  - how each status bit stands in the x86 flags (the `gives` of the last setter), so
    that a reader after a label is translated wherever every path agrees;
  - where BP stands against the MSP430's stack pointer, so that BP addresses the
    stack without being set again while nothing has moved it unseen.
"""

from .flow import C, CARRY, N, STATUS_BITS, V, Z, hi, word
from .forms import BY_OPERATION, JUMPS, STATUS_WORD
from .msp430 import (CARRY_READERS, GENERAL, PC, SETTERS, SP, SR, Abs, Directive, Idx, Imm,
                     Inc, Insn, Jump, Refused, Reg, at)
from .directives import in_code
from .x86 import BASES, HIGH, LOW, I, M, R, X, XLabel

FLAG_OF = {"C": C, "Z": Z, "N": N, "V": V}
# x86 instructions that leave the flags as they are.
FLAG_SAFE = {"mov", "push", "pop", "lea", "xchg", "not", "cbw", "pushf", "popf", "clear-high"}
NO_REPS = {"C": None, "Z": None, "N": None, "V": None}
CONSTANT = 3


class State:
    """What is known at a point: `frame` is (register, k), a base register that holds
    the MSP430's stack pointer plus k (None where none is known), `reps` how each
    status bit stands in the x86 flags."""

    __slots__ = ("frame", "reps")

    def __init__(self, frame=None, reps=None):
        self.frame = frame
        self.reps = dict(reps or NO_REPS)

    def copy(self):
        return State(self.frame, self.reps)

    def key(self):
        return (self.frame, tuple(sorted(self.reps.items())))

    @staticmethod
    def meet(states):
        states = list(states)
        out = states[0].copy()
        for s in states[1:]:
            if s.frame != out.frame:
                out.frame = None
            for f in out.reps:
                if out.reps[f] != s.reps[f]:
                    out.reps[f] = None
        return out


READS_ONLY = {"push", "cmp", "test", "call", "jmp"}


IMPLICIT = {"cbw": {"ax"}, "cwd": {"dx"}, "lahf": {"ax"}, "mul": {"ax", "dx"},
            "div": {"ax", "dx"}, "idiv": {"ax", "dx"}}


def written(x):
    """The registers an x86 instruction writes."""
    if x.op in IMPLICIT or x.op == "imul" and len(x.ops) == 1:
        return IMPLICIT.get(x.op, {"ax", "dx"})
    if x.op == "xchg":
        return {o.name for o in x.ops if isinstance(o, R)}
    if x.op == "pop" and isinstance(x.ops[0], R):
        return {x.ops[0].name}
    if x.op in READS_ONLY or not x.ops or not isinstance(x.ops[-1], R):
        return set()
    name = x.ops[-1].name
    for full, half in list(LOW.items()) + list(HIGH.items()):
        if name == half:
            return {full}
    return {name}


class Emitter:
    """The x86 records of one block, and what they do to SP and the frame register.
    `cum` is the x86 stack pointer minus the MSP430's inside one instruction's
    translation. `kept` are the x86 registers a call leaves as they were."""

    def __init__(self, state, kept=()):
        self.out = []
        self.state = state
        self.cum = 0
        self.sp_reset = False
        self.kept = set(kept)

    def emit(self, op, *ops, width=None):
        x = X(op, tuple(ops), width)
        self.out.append(x)
        sp = R("sp")
        if op in ("push", "pushf"):
            self.cum -= 2
        elif op in ("pop", "popf"):
            self.cum += 2
        elif op in ("sub", "add") and ops[-1] == sp:
            if isinstance(ops[0], I) and isinstance(ops[0].value, int):
                self.cum += -ops[0].value if op == "sub" else ops[0].value
            else:
                self.sp_unknown()
        elif op == "mov" and ops[-1] == sp:
            self.sp_unknown()
        frame = self.state.frame
        if op == "mov" and len(ops) == 2 and ops[0] == sp and isinstance(ops[1], R) \
                and ops[1].name in BASES:
            self.state.frame = (ops[1].name, self.cum)
        elif frame is not None and ops and ops[-1] == R(frame[0]) and self.steps(x) is not None:
            self.state.frame = (frame[0], frame[1] + self.steps(x))
        elif frame is not None and (op == "call" and frame[0] not in self.kept
                                    or frame[0] in written(x)):
            self.state.frame = None
        return x

    @staticmethod
    def steps(x):
        """How far an instruction moves the register it writes, where that is a
        known step (add, sub, inc, dec, lea through itself), else None."""
        op, ops = x.op, x.ops
        if op in ("inc", "dec") and len(ops) == 1:
            return 1 if op == "inc" else -1
        if op in ("add", "sub") and len(ops) == 2 and isinstance(ops[0], I) and \
                isinstance(ops[0].value, int):
            v = ops[0].value if ops[0].value < 0x8000 else ops[0].value - 0x10000
            return v if op == "add" else -v
        if op == "lea" and isinstance(ops[0], M) and ops[0].base == ops[1].name and \
                isinstance(ops[0].disp, int):
            return ops[0].disp
        return None

    def sp_unknown(self):
        self.cum = 0
        self.sp_reset = True
        self.state.frame = None

    def stack(self, disp):
        """disp(r1) through the frame register, which must be known."""
        reg, k = self.state.frame
        if isinstance(disp, int):
            return M(reg, disp - k)
        return M(reg, "%s-%d" % (disp, k) if k else disp)


def matches(cls, op, insn, abi):
    """Whether MSP430 operand op is of the operand class cls (see forms.py)."""
    mask = 0xFF if insn.byte else 0xFFFF
    if cls == "any":
        return True
    if cls in ("imm", "zero", "one", "two", "minus1", "minus2"):
        if not isinstance(op, Imm):
            return False
        if cls == "imm":
            return True
        if op.value is None:
            return False
        want = {"zero": 0, "one": 1, "two": 2, "minus1": mask, "minus2": mask - 1}[cls]
        return op.value & mask == want
    if cls == "same":
        return insn.src == insn.dst and not isinstance(insn.src, (Inc, Imm))
    if cls == "pop":
        return op == Inc(SP)
    if cls == "sr":
        return op == Reg(SR)
    if not isinstance(op, Reg) or op.n in (SR, CONSTANT, PC):
        return cls == "mem" and isinstance(op, (Abs, Idx))
    home = "sp" if op.n == SP else abi.homes.get(op.n)
    if cls == "halves":
        return home in LOW
    if cls == "ax":
        return home == "ax"
    if cls == "reg":
        return home not in (None, "word", "sp")
    if cls in ("word", "mem"):
        return home == "word"
    return False


def flag_safe(form):
    return all(step[0] in FLAG_SAFE for step in form.code if step[0] != "carry")


class Context:
    """One instruction's translation: the registers it holds, those free for
    scratch, and the registers borrowed (pushed) where none was free."""

    def __init__(self, abi, r, live):
        self.abi = abi
        self.record = r
        self.live = live
        self.used = set()
        self.frame = False  # whether it addresses the stack
        for o in r.ops:
            if isinstance(o, Reg) and o.n in GENERAL:
                self.used.add(abi.homes[o.n])
            if isinstance(o, (Idx, Inc)):
                if o.n == SP and o != Inc(SP):
                    self.frame = True
                elif o.n in GENERAL:
                    self.used.add(abi.homes[o.n])
        # The convention's scratch registers, and those whose MSP430 register this
        # instruction neither reads nor leaves live, may hold anything meanwhile.
        self.free = [x for x in abi.scratch if x not in self.used]
        for n in GENERAL:
            home = abi.homes[n]
            if home not in ("word", None) and not live & word(n) and home not in self.used \
                    and home not in self.free:
                self.free.append(home)
        self.borrowed = []
        self.restore = []  # exchanges undone at the end
        self.frame_reg = None
        self.status = None  # the register the status word is read into
        # push, pop and calls move the stack themselves, and a call changes registers:
        # nothing may be pushed around them or exchanged back after them.
        self.stack_moves = r.op in ("push", "call", "br") or len(r.ops) == 2 and r.src == Inc(SP)


class Selector:
    """Translates one function. `trace`, where set, is told each record and the
    form it became (the forms tests check that every form is exercised)."""

    trace = None

    def __init__(self, abi, function):
        self.abi = abi
        self.function = function

    def translate(self):
        blocks = self.function.blocks
        preds = {i: [] for i in range(len(blocks))}
        for i, b in enumerate(blocks):
            for s in b.succ:
                preds[s].append(i)
        entries, exits = {}, {}
        for _ in range(10):
            changed = False
            for i in range(len(blocks)):
                known = [exits[p] for p in preds[i] if p in exits]
                if i == 0:
                    known.append(State())
                entry = State.meet(known) if known else State()
                if i not in entries or entries[i].key() != entry.key():
                    entries[i] = entry
                    changed = True
                try:
                    _, exits[i] = self.block(blocks[i], entries[i].copy())
                except Refused:
                    exits[i] = State()
            if not changed:
                break
        out = []
        for i, b in enumerate(blocks):
            code, _ = self.block(b, entries[i].copy())
            out.extend(code)
        return out

    def block(self, block, state):
        e = Emitter(state, [self.abi.homes[n] for n in self.abi.kept
                            if self.abi.homes[n] != "word"])
        for label in block.labels:
            e.out.append(XLabel(label))
        for r in block.items:
            if isinstance(r, Directive):
                x = in_code(r)
                if x is not None:
                    e.out.append(x)
                continue
            try:
                self.one(e, r)
            except Refused as why:
                raise Refused(at(r.line, r.text, r.source, str(why)))
        return e.out, e.state

    # --- one record ---
    def one(self, e, r):
        live = self.function.live_after[id(r)]
        if isinstance(r, Jump):
            return self.jump(e, r)
        e.cum, e.sp_reset = 0, False
        op = r.op
        if op == "ret":
            e.emit("ret")
            e.state = State()
            return
        if op in ("br", "call"):
            self.control(e, "jmp" if op == "br" else "call", r.ops[0], r, live)
            e.state = State()
            return
        if op in ("dadd", "reti"):
            raise Refused("%s has no translation" % op)
        if r.dst == Reg(SR) and op not in ("cmp", "bit"):
            return self.status_write(e, r, live)
        if isinstance(r.dst, Reg) and r.dst.n in (CONSTANT, PC) or \
                isinstance(r.dst, Imm) and op != "push" or isinstance(r.dst, Inc):
            raise Refused("%s as a destination" % r.dst)
        if r.byte and (r.dst == Reg(SP) or len(r.ops) == 2 and r.src == Reg(SP)):
            raise Refused("a byte operation on the stack pointer")
        if op == "push" and r.dst == Reg(SP):
            raise Refused("a push of the stack pointer, whose pushed value the 8086 and the "
                          "80286 differ on")
        if r.src == Inc(SP) and (op != "mov" or isinstance(r.dst, Idx) and r.dst.n == SP):
            raise Refused("@r1+ other than as a pop")
        self.select(e, r, live)
        if e.sp_reset:
            e.cum = 0
        elif e.state.frame is not None:
            reg, k = e.state.frame
            e.state.frame = (reg, k - e.cum)
        e.cum = 0

    def jump(self, e, r):
        if r.cond is None:
            e.emit("jmp", r.target)
            return
        reps = e.state.reps
        if r.cond in ("ge", "l"):
            rep = "SF+OF" if reps["N"] == "SF" and reps["V"] == "OF" else None
        else:
            rep = reps[{"eq": "Z", "ne": "Z", "c": "C", "nc": "C", "n": "N"}[r.cond]]
        x86 = JUMPS.get((r.cond, rep))
        if x86 is None:
            raise Refused("the jump reads status bits that no instruction sets the same way "
                          "on every path to it")
        e.emit(x86, r.target)

    def control(self, e, op, target, r, live):
        if isinstance(target, Imm):
            e.emit(op, target.text)
            return
        if isinstance(target, Inc) or target in (Reg(SR), Reg(SP), Reg(CONSTANT)):
            raise Refused("a %s through %s" % (op, target))
        ctx = Context(self.abi, r, live)
        operand = self.word_operand(e, ctx, target)
        if ctx.restore:
            if op == "call":
                raise Refused("a call through memory where no register is free")
            # The target pushed, the borrowed register given back, then ret: a jump
            # that needs no register.
            e.emit("push", operand)
            self.give_back(e, ctx)
            e.emit("ret")
            return
        e.emit(op, operand)

    def status_write(self, e, r, live):
        """bic/bis of a constant into r2: the carry by clc or stc; bits no one reads
        need nothing."""
        src = r.src
        if r.op not in ("bic", "bis") or not isinstance(src, Imm) or src.value is None:
            raise Refused("a write of the status word other than of its bits")
        bits = src.value & 0xFFFF
        if bits & 8:
            raise Refused("the interrupt enable bit")
        if bits & ~(1 | 2 | 4 | 8 | 0x100):
            raise Refused("status bits the translation does not know")
        for bit, flag in ((2, Z), (4, N), (0x100, V)):
            if bits & bit and live & flag:
                raise Refused("a write of a status bit other than the carry, read after")
        if bits & 1 and live & (C | CARRY):
            carry = Insn(r.op, "w", (Imm("1", 1), Reg(SR)), r.line, r.text, r.source)
            self.select(e, carry, live)

    # --- operands ---
    def word_operand(self, e, ctx, op):
        """An x86 operand for the word MSP430 operand op names."""
        if isinstance(op, Reg):
            if op.n == SP:
                return R("sp")
            home = self.abi.homes[op.n]
            return M(None, self.abi.word(op.n)) if home == "word" else R(home)
        if isinstance(op, Imm):
            return I(op.value if op.value is not None else op.text)
        if isinstance(op, Abs):
            return M(None, op.text)
        if isinstance(op, Idx):
            disp = op.value if op.value is not None else op.disp
            if op.n == SP:
                self.frame_base(e, ctx)
                return e.stack(disp)
            if op.n == SR:
                return M(None, disp)
            home = self.abi.homes[op.n]
            if home in BASES:
                return M(home, disp)
            return M(self.base_of(e, ctx, op.n), disp)
        raise Refused("operand %s here" % op)

    def base_of(self, e, ctx, n):
        """A base register holding register n for one instruction: a free one loaded
        with it; else n's home exchanged with a base register and exchanged back after
        the instruction, which moves no stack (push and pop must not see a borrow)."""
        frame = ctx.frame_reg or (e.state.frame[0] if e.state.frame and ctx.frame else None)
        free = [r for r in ctx.free if r in BASES and r not in ctx.used and r != frame]
        source = self.home_operand(n)
        if free:
            base = sorted(free, key=lambda r: r != "bx")[0]
            ctx.used.add(base)
            e.emit("mov", source, R(base))
            return base
        elsewhere = sum(1 for o in ctx.record.ops if isinstance(o, Reg) and o.n == n or
                        isinstance(o, (Idx, Inc)) and o.n == n) > 1
        if (isinstance(source, M) or elsewhere) and not ctx.stack_moves:
            base = self.scratch(e, ctx, "base")
            e.emit("mov", source, R(base))
            return base
        if elsewhere:
            raise Refused("no base register left for r%d, which the instruction also uses" % n)
        others = [r for r in BASES if r not in ctx.used and r != frame]
        if not others:
            raise Refused("no base register left")
        base = others[0]
        ctx.used.add(base)
        e.emit("xchg", source, R(base))
        ctx.restore.append(("xchg", source, R(base)))
        return base

    def home_operand(self, n):
        home = self.abi.homes[n]
        return M(None, self.abi.word(n)) if home == "word" else R(home)

    def frame_base(self, e, ctx):
        """A base register holding the stack pointer for this instruction: the one
        known, else a free one is set from SP (BP first, then one a call keeps),
        else one is borrowed."""
        frame = e.state.frame
        if frame is not None and (frame[0] == ctx.frame_reg or frame[0] not in ctx.used):
            ctx.used.add(frame[0])
            ctx.frame_reg = frame[0]
            return frame[0]
        order = sorted(r for r in ctx.free if r in BASES and r in e.kept) + ["bp"] \
            + [r for r in ctx.free if r in BASES and r != "bp" and r not in e.kept]
        for name in order:
            if name in ctx.free and name not in ctx.used:
                ctx.used.add(name)
                ctx.frame_reg = name
                e.emit("mov", R("sp"), R(name))
                return name
        name = self.borrow(e, ctx, [r for r in BASES if r not in ctx.used])
        ctx.frame_reg = name
        e.emit("mov", R("sp"), R(name))
        return name

    def scratch(self, e, ctx, kind="any"):
        """A register this instruction may change, of the kind asked for: a free one
        (see Context), else one pushed now and popped at the end."""
        wanted = {"base": BASES, "halves": tuple(LOW)}.get(kind)
        frame = ctx.frame_reg or (e.state.frame[0] if e.state.frame and ctx.frame else None)
        order = sorted(ctx.free, key=lambda r: (r != "bx", r == "bp"))
        for name in order:
            if name in ctx.used or name == frame or wanted and name not in wanted:
                continue
            ctx.used.add(name)
            return name
        return self.borrow(e, ctx, [r for r in (wanted or ("bx", "ax", "cx", "dx", "si", "di"))
                                    if r not in ctx.used and r != frame])

    def borrow(self, e, ctx, candidates):
        if not candidates or ctx.stack_moves:
            raise Refused("no scratch register left")
        name = candidates[0]
        e.emit("push", R(name))
        ctx.used.add(name)
        ctx.borrowed.append(name)
        return name

    def give_back(self, e, ctx):
        for args in reversed(ctx.restore):
            e.emit(*args)
        ctx.restore = []
        for name in reversed(ctx.borrowed):
            e.emit("pop", R(name))
        ctx.borrowed = []

    # --- selection ---
    def select(self, e, r, live):
        setter = r.op in SETTERS
        status_live = live & STATUS_BITS
        forms = BY_OPERATION.get(self.kind(r))
        if not forms:
            raise Refused("instruction not known to the translator")
        reasons, fallback = [], None
        for form in forms:
            if r.width not in form.widths:
                continue
            if len(r.ops) == 2 and not matches(form.src, r.src, r, self.abi):
                continue
            if not matches(form.dst, r.dst, r, self.abi):
                continue
            if form.carry and e.state.reps["C"] != form.carry:
                continue
            writes_status = r.dst == Reg(SR) and r.op not in ("cmp", "bit")
            if writes_status != (form.dst == "sr") or r.count < form.least:
                continue
            if setter or form.keeps:
                missing = "".join(f for f, bit in FLAG_OF.items()
                                  if status_live & bit and f not in form.gives
                                  and f not in form.keeps)
                if missing:
                    reasons.append("%s gives no %s" % (form.name, missing))
                    continue
                if live & CARRY and form.gives.get("C") not in ("CF", "nCF"):
                    reasons.append("%s gives no carry to add with" % form.name)
                    continue
            elif status_live and not flag_safe(form):
                fallback = fallback or form
                continue
            before = e.state.reps
            if Selector.trace:
                Selector.trace(r, form)
            self.apply(e, form, r, live)
            if setter or form.keeps:
                reps = {f: form.gives.get(f) for f in FLAG_OF}
                for f in form.keeps:
                    reps[f] = before[f]
                e.state.reps = reps
            elif not flag_safe(form):
                e.state.reps = dict(NO_REPS)
            return
        if fallback is not None:
            # Every form changes a flag that is read after this instruction, which
            # does not: the flags are kept on the stack meanwhile.
            if Selector.trace:
                Selector.trace(r, fallback)
            e.emit("pushf")
            self.apply(e, fallback, r, live)
            e.emit("popf")
            return
        raise Refused("no form gives what is read after it: %s" % "; ".join(reasons)
                      if reasons else "no form for these operands")

    @staticmethod
    def kind(r):
        if r.op == "rra" and r.count > 1:
            return "sra"
        return r.op

    def apply(self, e, form, r, live):
        """Emits the code of form for record r."""
        ctx = Context(self.abi, r, live)
        ctx.scratch_kind = "halves" if r.byte or any(
            name in ("tl", "th") for step in form.code for name in step[1:]) else "any"
        width = r.width
        posts, ops = [], {}
        two = len(r.ops) == 2
        # The status word first: its routine changes BP, which a stack operand needs.
        if two and r.src == Reg(SR) or r.dst == Reg(SR) and form.dst != "sr":
            self.status_word(e, ctx)
        if two and any(name in ("s", "~s") for step in form.code for name in step[1:]):
            ops["s"] = self.source(e, ctx, r)
        ops["d"], back = self.destination(e, ctx, form, r)
        for step in form.code:
            if step[0] == "carry":
                self.carry_in(e, step[1])
                continue
            if step[0] == "status":
                self.status_word(e, ctx)
                ops["t"] = ctx.status
                continue
            if step[0] in ("clear-high", "and-high"):
                if live & hi(r.dst.n):
                    home = self.abi.homes[r.dst.n]
                    if step[0] == "clear-high":
                        e.emit("mov", I(0), R(HIGH[home]))
                    else:
                        e.emit("and", I(0xFF), R(home))
                continue
            step_width = "w" if "dw" in step else width
            operands = [self.placeholder(e, ctx, name, ops, r) for name in step[1:]]
            operands = self.fit(e, ctx, operands, step_width)
            e.emit(step[0], *operands, width=step_width)
        for args, step_width in back:
            e.emit(*args, width=step_width)
        for post in ctx_posts(ctx):
            post()
        self.give_back(e, ctx)

    def placeholder(self, e, ctx, name, ops, r):
        if name in ("s", "d"):
            return ops[name]
        if name == "~s":
            if r.src.value is None:
                return I("~(%s)" % r.src.text)
            return I(~r.src.value & (0xFF if r.byte else 0xFFFF))
        if name == "@s":  # the stack slot at the source's offset
            self.frame_base(e, ctx)
            return e.stack(r.src.value)
        if name == "$k":
            return I(r.count)
        if name == "$k-1":
            return I(r.count - 1)
        if name == "dw":
            return self.home_operand(r.dst.n)
        if name == "sw":
            return self.home_operand(r.src.n)
        if name in ("dl", "dh"):
            return R((LOW if name == "dl" else HIGH)[self.abi.homes[r.dst.n]])
        if name in ("t", "tl", "th"):
            if "t" not in ops:
                ops["t"] = self.scratch(e, ctx, ctx.scratch_kind)
            t = ops["t"]
            if name == "t":
                return R(LOW[t]) if r.byte else R(t)
            return R((LOW if name == "tl" else HIGH)[t])
        if name.startswith("%"):
            return R(name[1:])
        if name.startswith("$"):
            return I(int(name[1:]))
        raise ValueError("placeholder %s" % name)

    def fit(self, e, ctx, operands, width):
        """An x86 instruction takes one memory operand: a memory source goes through a
        scratch register first."""
        if len(operands) == 2 and all(isinstance(o, M) for o in operands):
            t = self.scratch(e, ctx, "halves" if width == "b" else "any")
            reg = R(LOW[t]) if width == "b" else R(t)
            e.emit("mov", operands[0], reg, width=width)
            return [reg, operands[1]]
        return operands

    def status_word(self, e, ctx):
        """The status word into a register (ctx.status): its routine gives it in BX,
        which is kept on the stack meanwhile where it holds a value."""
        reps = e.state.reps
        if reps["Z"] != "ZF" or reps["N"] != "SF" or reps["V"] != "OF" or \
                reps["C"] not in STATUS_WORD:
            raise Refused("r2 read where the status bits do not all stand in the flags")
        if "bx" in ctx.free and "bx" not in ctx.used:
            e.emit("call", STATUS_WORD[reps["C"]])
            ctx.used.add("bx")
            ctx.status = "bx"
            return
        t = self.scratch(e, ctx, "halves")
        e.emit("push", R("bx"))
        e.emit("call", STATUS_WORD[reps["C"]])
        e.emit("mov", R("bx"), R(t))
        e.emit("pop", R("bx"))
        ctx.status = t

    def carry_in(self, e, x86):
        rep = e.state.reps["C"]
        if rep not in ("CF", "nCF"):
            raise Refused("a carry read where the status bits do not hold it as a carry")
        if (rep == "nCF") != (x86 == "sbb"):
            e.emit("cmc")

    def source(self, e, ctx, r):
        src, byte = r.src, r.byte
        if src == Reg(SR):
            return R(LOW[ctx.status]) if byte else R(ctx.status)
        if src == Reg(CONSTANT):
            return I(0)
        if src == Reg(PC):
            raise Refused("the program counter as a source")
        if isinstance(src, Imm):
            if src.value is None:
                return I(src.text)
            return I(src.value & (0xFF if byte else 0xFFFF))
        if isinstance(src, Inc):
            if src.n == SP:
                return None  # a pop, which the form does itself
            return self.autoincrement(e, ctx, r)
        x = self.word_operand(e, ctx, src)
        if byte and isinstance(x, R):
            if x.name in LOW:
                return R(LOW[x.name])
            t = self.scratch(e, ctx, "halves")
            e.emit("mov", x, R(t))
            return R(LOW[t])
        return x

    def destination(self, e, ctx, form, r):
        """The destination operand, and what must follow the form in a byte
        operation: a register without byte halves is worked on in a scratch register
        and copied back, and a register's high byte is cleared where it is live."""
        d, byte, back = r.dst, r.byte, []
        if d == Reg(SR):
            return (R(ctx.status) if ctx.status else None), back
        x = self.word_operand(e, ctx, d)
        if not byte or any("dw" in step for step in form.code):
            return x, back
        writes = r.op not in ("cmp", "bit", "push")
        high_live = isinstance(d, Reg) and ctx.live & hi(d.n)
        if isinstance(x, R):
            if x.name in LOW:
                if writes and high_live:
                    back.append((("mov", I(0), R(HIGH[x.name])), "b"))
                return R(LOW[x.name]), back
            t = self.scratch(e, ctx, "halves")
            if r.op != "mov":
                e.emit("mov", x, R(t))
            if writes:
                if high_live:
                    back.append((("mov", I(0), R(HIGH[t])), "b"))
                back.append((("mov", R(t), x), "w"))
            return R(LOW[t]), back
        if writes and high_live:
            back.append((("mov", I(0), x.offset(1)), "b"))
        return x, back

    def autoincrement(self, e, ctx, r):
        """@rN+: the operand at rN, with rN stepped on by 1 or 2 without changing a
        flag that is read. inc keeps CF, so it serves before the operation (the
        address already taken) unless the instruction lets other flags through, and
        after it where only the carry is read; lea changes no flag at all."""
        n, step = r.src.n, 1 if r.byte else 2
        home = self.abi.homes[n]
        dst = r.dst
        overwritten = isinstance(dst, Reg) and dst.n == n
        if overwritten and r.op != "mov":
            raise Refused("@r%d+ with r%d as the destination" % (n, n))
        if isinstance(dst, Idx) and dst.n == n:
            raise Refused("@r%d+ with a destination addressed through r%d" % (n, n))
        setter = r.op in SETTERS
        before_ok = setter or not ctx.live & (Z | N | V)
        after_ok = not ctx.live & (Z | N | V)
        posts = ctx_posts(ctx)
        if home in BASES:
            if overwritten:
                return M(home, 0)
            if after_ok:
                posts.append(lambda: [e.emit("inc", R(home)) for _ in range(step)])
            else:
                posts.append(lambda: e.emit("lea", M(home, step), R(home)))
            return M(home, 0)
        base = self.scratch(e, ctx, "base")
        source = self.home_operand(n)
        e.emit("mov", source, R(base))
        if overwritten:
            return M(base, 0)
        if home == "word":
            if before_ok:
                for _ in range(step):
                    e.emit("inc", source, width="w")
            else:
                posts.append(lambda: (e.emit("lea", M(base, step), R(base)),
                                      e.emit("mov", R(base), source)))
            return M(base, 0)
        if before_ok:
            for _ in range(step):
                e.emit("inc", R(home))
        else:
            posts.append(lambda: e.emit("lea", M(base, step), R(home)))
        return M(base, 0)


def ctx_posts(ctx):
    if not hasattr(ctx, "posts"):
        ctx.posts = []
    return ctx.posts


def translate_function(abi, function):
    return Selector(abi, function).translate()

#!/usr/bin/python3
"""Translates MSP430 assembly, as llc-14 -march=msp430 prints it, into 80286
assembly for GNU as (.code16, .arch i286).

    to286.py input.s output.S

Registers: r1 is SP; r12, r13, r14, r10 and r9 are AX, DX, CX, SI and DI; r4-r8,
r11 and r15 live in the memory words __r4 ... __r15 (platform/dos/abi_runtime.S).
BX and BP are free inside every translated instruction; BP addresses the stack,
as SP cannot be a base, and is kept equal to SP while nothing moves SP.

The MSP430 status bits are not kept: each flag-setting instruction leaves the
x86 flags in a known relation to them (its "mode": the carry of an add is CF, of
a subtraction not CF, of a logic operation not ZF), and each reader (a
conditional jump, a carry-in, a read of r2) is translated for that relation. A
read of r2 rebuilds the whole status word through a runtime routine.

Forms: every two-operand instruction (mov add addc sub subc cmp and bit bic bis
xor) and the one-operand ones (rra rrc swpb sxt push call), with the emulated ones
llc prints (clr tst inc incd dec decd inv rla adc sbc pop ret br clrc setc nop),
word and byte (.b), over registers, register words, immediates, absolute, indexed,
indirect and autoincrement operands; data directives and sections pass through.

Anything not understood stops the translation with the file, the line and the
instruction, so that the build fails rather than run wrong code: an unknown
instruction or directive, r2 or r3 as a destination, a status read where no
setter precedes it in the same block, a V-based jump after an instruction whose V
x86 does not give, byte operations on SP, a push of SP, @rN+ into rN itself.
The MSP430 assembly and the translation stay beside the object the build makes
(<object>.msp430.s, <object>.S) for reading when that happens.
"""

import re
import sys

WORD_REGS = {1: "sp", 12: "ax", 13: "dx", 14: "cx", 10: "si", 9: "di"}
SLOT_REGS = (4, 5, 6, 7, 8, 11, 15)
BYTE_HALF = {"ax": "al", "dx": "dl", "cx": "cl", "bx": "bl"}
HIGH_HALF = {"ax": "ah", "dx": "dh", "cx": "ch", "bx": "bh"}


class Refused(Exception):
    pass


# --- Operands ---------------------------------------------------------------------------


class Reg:
    def __init__(self, n):
        self.n = n

    def __repr__(self):
        return "r%d" % self.n


class Imm:
    def __init__(self, expr):
        self.expr = expr


class Abs:  # &expr
    def __init__(self, expr):
        self.expr = expr


class Idx:  # expr(rN), @rN is Idx("0", n)
    def __init__(self, disp, n, autoinc=False):
        self.disp = disp
        self.n = n
        self.autoinc = autoinc


def number(expr):
    """The value of a plain integer expression, or None for a symbolic one."""
    try:
        return int(expr, 0)
    except ValueError:
        return None


def parse_operand(text):
    text = text.strip()
    m = re.fullmatch(r"r(\d+)", text)
    if m:
        n = int(m.group(1))
        if n > 15:
            raise Refused("no register %s" % text)
        return Reg(n)
    if text in ("sp", "pc", "sr", "cg"):
        return Reg({"pc": 0, "sp": 1, "sr": 2, "cg": 3}[text])
    if text.startswith("#"):
        return Imm(text[1:])
    if text.startswith("&"):
        return Abs(text[1:])
    m = re.fullmatch(r"@r(\d+)(\+?)", text)
    if m:
        return Idx("0", int(m.group(1)), m.group(2) == "+")
    m = re.fullmatch(r"(.*)\(r(\d+)\)", text)
    if m:
        return Idx(m.group(1) or "0", int(m.group(2)))
    # A bare label: PC-relative (symbolic) mode, an absolute address here.
    if re.fullmatch(r"[-+\w.$]+", text):
        return Abs(text)
    raise Refused("operand %r not understood" % text)


def split_operands(text):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur)
    return [p.strip() for p in parts]


def strip_comment(line):
    out, quote, escape = "", False, False
    for ch in line:
        if quote:
            out += ch
            if escape:
                escape = False
            elif ch == "\\":
                escape = True
            elif ch == '"':
                quote = False
        elif ch == '"':
            quote = True
            out += ch
        elif ch == ";":
            break
        else:
            out += ch
    return out.rstrip()


# --- Flags ------------------------------------------------------------------------------
# Modes: how the x86 flags stand for the MSP430 status bits after the last setter.
#   add    C = CF, V = OF, N = SF, Z = ZF (add, addc, rla, rra, clrc, setc)
#   sub    C = not CF, the rest as add (sub, subc, cmp, tst, dec)
#   logic  C = not ZF, V = 0 = OF (and, bit, sxt, inv via xor with -1 is "xor")
#   xor    as logic, but MSP430 V is set when both operands were negative: no V
#   nov    C = CF, N, Z valid; V unknown (rrc, shift runs)
C_READERS = {"jc", "jhs", "jnc", "jlo", "addc", "subc", "rrc", "rlc", "adc", "sbc"}
JUMPS = {
    # condition: (add, sub, logic); None = not expressible
    "jeq": ("je", "je", "je"),
    "jz": ("je", "je", "je"),
    "jne": ("jne", "jne", "jne"),
    "jnz": ("jne", "jne", "jne"),
    "jn": ("js", "js", "js"),
    "jge": ("jge", "jge", "jge"),
    "jl": ("jl", "jl", "jl"),
    "jc": ("jc", "jnc", "jne"),
    "jhs": ("jc", "jnc", "jne"),
    "jnc": ("jnc", "jc", "je"),
    "jlo": ("jnc", "jc", "je"),
}
V_READERS = {"jge", "jl"}

# MSP430 instructions that set every status bit.
FLAG_SETTERS = {
    "add", "addc", "sub", "subc", "cmp", "and", "bit", "xor", "rra", "rrc", "sxt", "tst",
    "inc", "incd", "dec", "decd", "inv", "rla", "rlc", "adc", "sbc",
}
# ... and those that leave every bit alone (bic, bis and mov included).
FLAG_KEEPERS = {"mov", "bic", "bis", "swpb", "push", "clr", "nop"}


def mode_column(mode, what):
    if mode in ("add", "nov"):
        return 0
    if mode == "sub":
        return 1
    if mode in ("logic", "xor"):
        return 2
    raise Refused("%s reads status bits no instruction before it in this block set" % what)


# --- The translator ---------------------------------------------------------------------


class Line:
    def __init__(self, number, text, kind, mnemonic=None, byte=False, operands=()):
        self.number = number
        self.text = text
        self.kind = kind  # "insn", "label", "directive", "blank"
        self.mnemonic = mnemonic
        self.byte = byte
        self.operands = operands


def parse(lines):
    result = []
    for number, raw in enumerate(lines, 1):
        text = strip_comment(raw)
        stripped = text.strip()
        if not stripped:
            continue
        m = re.match(r"^([\w.$]+):(.*)$", stripped)
        if m:
            result.append(Line(number, raw, "label", mnemonic=m.group(1)))
            stripped = m.group(2).strip()
            if not stripped:
                continue
        if stripped.startswith("."):
            result.append(Line(number, stripped, "directive"))
            continue
        parts = stripped.split(None, 1)
        mnemonic = parts[0].lower()
        byte = False
        if mnemonic.endswith(".b"):
            mnemonic, byte = mnemonic[:-2], True
        elif mnemonic.endswith(".w"):
            mnemonic = mnemonic[:-2]
        ops = split_operands(parts[1]) if len(parts) > 1 else []
        result.append(Line(number, raw.strip(), "insn", mnemonic, byte, ops))
    return result


class Translator:
    def __init__(self, filename):
        self.filename = filename
        self.out = []
        self.bp_is_sp = False
        self.mode = None
        self.in_text = True
        self.flags_free = False

    # --- emission ---
    def emit(self, text):
        self.out.append("\t" + text)

    def forget_bp(self):
        self.bp_is_sp = False

    # --- operand access ---
    def reg_name(self, n):
        if n in WORD_REGS:
            return "%" + WORD_REGS[n]
        if n in SLOT_REGS:
            return "__r%d" % n
        raise Refused("r%d cannot be used here" % n)

    def base_into(self, n, scratch):
        """x86 base register for an address through MSP430 register n; loads it
        into `scratch` (bx or bp) when n has no x86 base register of its own."""
        if isinstance(n, str):  # already an x86 base register
            return n
        if n in (10, 9):
            return WORD_REGS[n]
        if n == 1:
            if not self.bp_is_sp:
                self.emit("mov %sp, %bp")
                self.bp_is_sp = True
            return "bp"
        if n in (12, 13, 14) or n in SLOT_REGS:
            self.emit("mov %s, %%%s" % (self.reg_name(n), scratch))
            if scratch == "bp":
                self.forget_bp()
            return scratch
        raise Refused("r%d cannot be an address register" % n)

    def memory(self, op, scratch):
        """x86 memory operand for an MSP430 memory operand (Abs, Idx, slot)."""
        if isinstance(op, Abs):
            return op.expr
        if isinstance(op, Reg):
            return "__r%d" % op.n
        base = self.base_into(op.n, scratch)
        disp = "" if op.disp == "0" else op.disp
        return "%s(%%%s)" % (disp, base)

    @staticmethod
    def needs_scratch(op):
        return isinstance(op, Idx) and op.n not in (10, 9, 1)

    @staticmethod
    def is_memory(op):
        return isinstance(op, (Abs, Idx)) or (isinstance(op, Reg) and op.n in SLOT_REGS)

    @staticmethod
    def uses_sp_base(op):
        return isinstance(op, Idx) and op.n == 1

    # --- generic two-operand form ---
    def two(self, xop, byte, src, dst, store=True, imm_map=None):
        """dst = dst xop src (or flags only when store is False)."""
        if isinstance(src, Reg) and src.n == 3:
            src = Imm("0")
        if isinstance(dst, Reg) and dst.n in (0, 2, 3):
            raise Refused("r%d as a destination" % dst.n)
        if isinstance(src, Reg) and src.n == 0:
            raise Refused("the program counter as a source")
        post = []
        if isinstance(src, Idx) and src.autoinc:
            src, post = self.autoinc(src, byte, dst)
        if isinstance(src, Reg) and src.n == 2:
            self.status_into_bx()
            src = "bx"  # an x86 register already holding the value
        s = src
        if isinstance(s, Imm) and imm_map is not None:
            s = Imm(imm_map(s.expr, byte))
        if byte:
            self.two_byte(xop, s, dst, store)
        else:
            self.two_word(xop, s, dst, store)
        for p in post:
            self.emit(p)

    def src_text_word(self, s, scratch):
        if s == "bx":
            return "%bx"
        if isinstance(s, Imm):
            return "$" + s.expr
        if isinstance(s, Reg):
            return self.reg_name(s.n)
        return self.memory(s, scratch)

    def two_word(self, xop, s, dst, store):
        if isinstance(dst, Imm):
            raise Refused("a constant destination")
        s_mem = s != "bx" and self.is_memory(s)
        d_mem = self.is_memory(dst)
        if s_mem and d_mem:
            # No memory-to-memory forms: the source goes through BX, and the
            # destination's address, if it needs a register, through BP.
            self.emit("mov %s, %%bx" % self.memory(s, "bx"))
            stext, d = "%bx", self.memory(dst, "bp")
        elif s == "bx":
            stext = "%bx"
            d = self.memory(dst, "bp") if d_mem else self.reg_name(dst.n)
        elif s_mem:
            stext, d = self.memory(s, "bx"), self.reg_name(dst.n)
        else:
            stext = self.src_text_word(s, "bx")
            d = self.memory(dst, "bx") if d_mem else self.reg_name(dst.n)
        suffix = "w" if (stext.startswith("$") and not d.startswith("%")) else ""
        self.emit("%s%s %s, %s" % (xop, suffix, stext, d))
        if isinstance(dst, Reg) and dst.n == 1 and store:
            self.forget_bp()

    def byte_reg(self, n):
        """The byte half of an MSP430 register, or None if it has none."""
        name = WORD_REGS.get(n)
        return BYTE_HALF.get(name) if name else None

    def two_byte(self, xop, s, dst, store):
        if isinstance(s, Reg) and isinstance(dst, Reg) and s.n in (10, 9) and dst.n in (10, 9):
            # No byte halves in either: AL lends the source its byte. pop and mov
            # leave the flags of the operation.
            d = WORD_REGS[dst.n]
            self.emit("push %ax")
            self.emit("mov %%%s, %%ax" % WORD_REGS[s.n])
            self.emit("mov %%%s, %%bx" % d)
            self.emit("%s %%al, %%bl" % xop)
            if store:
                self.emit("mov $0, %bh")
                self.emit("mov %%bx, %%%s" % d)
            self.emit("pop %ax")
            return
        if isinstance(dst, Imm):
            raise Refused("a constant destination")
        if isinstance(dst, Reg) and dst.n == 1 or isinstance(s, Reg) and s.n == 1:
            raise Refused("a byte operation on the stack pointer")
        clear_high = None  # what clears the destination register's high byte
        writeback = None
        bx_taken = False
        # Destination.
        if isinstance(dst, Reg) and dst.n in WORD_REGS:
            half = self.byte_reg(dst.n)
            if half:
                d = "%" + half
                clear_high = "mov $0, %%%s" % HIGH_HALF[WORD_REGS[dst.n]]
            else:  # SI or DI: through BX
                if xop != "mov":
                    self.emit("mov %%%s, %%bx" % WORD_REGS[dst.n])
                d = "%bl"
                bx_taken = True
                writeback = ["mov $0, %bh", "mov %%bx, %%%s" % WORD_REGS[dst.n]]
        elif isinstance(dst, Reg):
            d = None  # slot, a memory byte
        else:
            d = None
        # Source.
        if s == "bx":
            if bx_taken:
                raise Refused("the status register into SI/DI")
            stext = "%bl"
            bx_taken = True
        elif isinstance(s, Imm):
            stext = "$" + s.expr
        elif isinstance(s, Reg) and s.n in WORD_REGS:
            half = self.byte_reg(s.n)
            if half:
                stext = "%" + half
            else:
                if bx_taken:
                    raise Refused("a byte operation between SI and DI")
                self.emit("mov %%%s, %%bx" % WORD_REGS[s.n])
                stext = "%bl"
                bx_taken = True
        else:
            # A memory byte (slot, absolute, indexed).
            scratch = "bp" if bx_taken else "bx"
            mem = self.memory(s, scratch)
            if d is None:
                # memory to memory: the source byte through a byte register
                if bx_taken:
                    raise Refused("no byte register left")
                self.emit("mov %s, %%bl" % mem)
                stext = "%bl"
                bx_taken = True
            else:
                stext = mem
        if d is None:
            scratch = "bp" if bx_taken else "bx"
            d = self.memory(dst, scratch)
            if isinstance(dst, Reg):
                clear_high = "movb $0, __r%d+1" % dst.n
        suffix = "b" if stext.startswith("$") and not d.startswith("%") else ""
        self.emit("%s%s %s, %s" % (xop, suffix, stext, d))
        if store:
            if clear_high:
                self.emit(clear_high)
            for w in writeback or ():
                self.emit(w)

    def autoinc(self, src, byte, dst):
        """@rN+: the operand at rN, with rN stepped on without touching the flags."""
        step = 1 if byte else 2
        n = src.n
        if isinstance(dst, Reg) and dst.n == n:
            raise Refused("@r%d+ into r%d itself" % (n, n))
        if n in (10, 9):
            r = WORD_REGS[n]
            return Idx("0", n), ["lea %d(%%%s), %%%s" % (step, r, r)]
        if self.uses_any_base(dst):
            raise Refused("@r%d+ with an indexed destination" % n)
        # With the flags free, the address in BX and the register stepped by inc or
        # add, unless a byte destination in SI or DI needs BX itself.
        if self.flags_free and not (byte and isinstance(dst, Reg) and dst.n in (10, 9)):
            if n in (12, 13, 14):
                r = WORD_REGS[n]
                self.emit("mov %%%s, %%bx" % r)
                for _ in range(step):
                    self.emit("inc %%%s" % r)
                return Idx("0", "bx"), []
            if n in SLOT_REGS:
                self.emit("mov __r%d, %%bx" % n)
                self.emit("incw __r%d" % n if step == 1 else "addw $2, __r%d" % n)
                return Idx("0", "bx"), []
        # Otherwise the address goes to BP, and lea steps the register.
        if n in (12, 13, 14):
            r = WORD_REGS[n]
            self.emit("mov %%%s, %%bp" % r)
            self.emit("lea %d(%%bp), %%%s" % (step, r))
            self.forget_bp()
            return Idx("0", "bp"), []
        if n in SLOT_REGS:
            self.emit("mov __r%d, %%bp" % n)
            self.emit("lea %d(%%bp), %%bx" % step)
            self.emit("mov %%bx, __r%d" % n)
            self.forget_bp()
            return Idx("0", "bp"), []
        raise Refused("@r%d+" % n)

    def uses_any_base(self, op):
        return isinstance(op, Idx)

    # --- the status register ---
    def status_into_bx(self):
        if self.mode is None:
            raise Refused("r2 read where the status bits are unknown")
        helper = {"add": "__msp_sr_carry", "sub": "__msp_sr_borrow", "logic": "__msp_sr_nonzero"}.get(
            self.mode
        )
        if helper is None:
            raise Refused("r2 read after an instruction whose V bit is not kept")
        self.emit("call %s" % helper)
        self.forget_bp()

    # --- single-operand and special forms ---
    def dst_text(self, op, byte, scratch="bx"):
        """x86 text for a read-modify-write operand, with the high-byte clear for .b."""
        if isinstance(op, Reg) and op.n in WORD_REGS:
            r = WORD_REGS[op.n]
            if not byte:
                return "%" + r, None, None
            if op.n == 1:
                raise Refused("a byte operation on the stack pointer")
            half = BYTE_HALF.get(r)
            if half:
                return "%" + half, "mov $0, %%%s" % HIGH_HALF[r], None
            self.emit("mov %%%s, %%bx" % r)
            return "%bl", "mov $0, %bh", "mov %%bx, %%%s" % r
        if isinstance(op, Reg) and op.n in SLOT_REGS:
            return "__r%d" % op.n, ("movb $0, __r%d+1" % op.n) if byte else None, None
        if isinstance(op, (Abs, Idx)):
            if isinstance(op, Idx) and op.autoinc:
                raise Refused("@r%d+ as a destination" % op.n)
            return self.memory(op, scratch), None, None
        raise Refused("operand %r as a destination" % op)

    def one(self, xop, byte, op, count=None):
        d, clear, back = self.dst_text(op, byte)
        suffix = ("b" if byte else "w") if not d.startswith("%") else ""
        if count is None:
            self.emit("%s%s %s" % (xop, suffix, d))
        else:
            self.emit("%s%s $%d, %s" % (xop, suffix, count, d))
        if clear:
            self.emit(clear)
        if back:
            self.emit(back)
        if isinstance(op, Reg) and op.n == 1:
            self.forget_bp()

    def translate(self, lines):
        parsed = parse(lines)
        self.out.append("\t.code16")
        self.out.append("\t.arch i286")
        i = 0
        while i < len(parsed):
            line = parsed[i]
            try:
                i = self.translate_one(parsed, i)
            except Refused as why:
                raise Refused("%s:%d: %s: %s" % (self.filename, line.number, line.text.strip(), why))
        return "\n".join(self.out) + "\n"

    def flags_live_after(self, parsed, i, flag="any"):
        """Whether an MSP430 status bit set before instruction i+1 may still be read."""
        j = i + 1
        while j < len(parsed):
            ln = parsed[j]
            if ln.kind == "label":
                # Past a label the bits are unknown to the translation: a reader
                # there before any setter is refused on its own.
                return False
            if ln.kind == "directive":
                j += 1
                continue
            m = ln.mnemonic
            reads_status = any(o.strip() in ("r2", "sr") for o in ln.operands[:1]) or (
                m == "mov" and ln.operands and ln.operands[0] == "r2"
            )
            if reads_status:
                return True
            if m in JUMPS:
                if flag == "any" or flag == "C" and m in ("jc", "jhs", "jnc", "jlo"):
                    return True
                j += 1
                continue
            if m in C_READERS:
                if flag in ("any", "C"):
                    return True
            if m in ("call", "ret", "reti"):
                return False
            if m in ("jmp", "br"):
                return False
            if m in FLAG_SETTERS or m in ("clrc", "setc"):
                return False
            j += 1
        return False

    def translate_one(self, parsed, i):
        line = parsed[i]
        if line.kind == "label":
            self.out.append("%s:" % line.mnemonic)
            self.forget_bp()
            self.mode = None
            return i + 1
        if line.kind == "directive":
            return self.directive(line, i)
        if not self.in_text:
            raise Refused("an instruction outside the code section")
        m, b, ops = line.mnemonic, line.byte, [parse_operand(o) for o in line.operands]
        # Whether this instruction's translation may change the flags before its
        # own work: it sets them all itself, or no one reads them after it.
        self.flags_free = (m in FLAG_SETTERS and m not in C_READERS) or not self.flags_live_after(
            parsed, i)

        def want(n):
            if len(ops) != n:
                raise Refused("%d operands expected" % n)

        # Emulated forms first, as llc prints them.
        if m == "nop":
            want(0)
            self.emit("nop")
            return i + 1
        if m == "ret":
            want(0)
            self.emit("ret")
            self.forget_bp()
            self.mode = None
            return i + 1
        if m == "clr":
            want(1)
            done = self.clear_run(parsed, i)
            if done:
                return done
            return self.mov(parsed, i, b, Imm("0"), ops[0])
        if m == "mov":
            want(2)
            if isinstance(ops[1], Reg) and ops[1].n == 0:
                return self.branch(ops[0], i)
            done = self.not_carry(parsed, i, b, ops) or self.address_sum(parsed, i, b, ops)
            done = done or self.and_not(parsed, i, b, ops)
            if done:
                return done
            return self.mov(parsed, i, b, ops[0], ops[1])
        if m == "br":
            want(1)
            return self.branch(ops[0], i)
        if m == "jmp":
            want(1)
            self.emit("jmp %s" % line.operands[0])
            self.forget_bp()
            return i + 1
        if m in JUMPS:
            want(1)
            col = mode_column(self.mode, m)
            if m in V_READERS and self.mode in ("xor", "nov"):
                raise Refused("%s after an instruction whose V bit is not kept" % m)
            self.emit("%s %s" % (JUMPS[m][col], line.operands[0]))
            return i + 1
        if m == "call":
            want(1)
            return self.call(ops[0], i)
        if m == "push":
            want(1)
            if b:
                raise Refused("a byte push")
            op = ops[0]
            if isinstance(op, Imm):
                self.emit("push $%s" % op.expr)
            elif isinstance(op, Reg) and op.n == 1:
                raise Refused("a push of the stack pointer")  # which value differs
            elif isinstance(op, Reg):
                self.emit("push %s" % self.reg_name(op.n))
            elif isinstance(op, Idx) and op.autoinc:
                raise Refused("push @rN+")
            else:
                self.emit("pushw %s" % self.memory(op, "bx"))
            self.forget_bp()
            return i + 1
        if m == "pop":
            done = self.shared_epilogue(parsed, i)
            if done:
                return done
            want(1)
            if b:
                raise Refused("a byte pop")
            op = ops[0]
            if isinstance(op, Reg):
                self.emit("pop %s" % self.reg_name(op.n))
            else:
                raise Refused("pop into memory")
            self.forget_bp()
            return i + 1
        if m == "clrc":
            self.emit("clc")
            self.mode = "add"
            return i + 1
        if m == "setc":
            self.emit("stc")
            self.mode = "add"
            return i + 1
        if m in ("tst",):
            want(1)
            return self.compare(b, Imm("0"), ops[0], i)
        if m == "cmp":
            want(2)
            return self.compare(b, ops[0], ops[1], i)
        if m in ("inc", "incd", "dec", "decd"):
            want(1)
            amount = 2 if m.endswith("d") else 1
            xop = "add" if m.startswith("inc") else "sub"
            return self.arith(parsed, i, xop, b, Imm(str(amount)), ops[0])
        if m in ("add", "sub"):
            want(2)
            if m == "add" and self.same(ops[0], ops[1]):
                return self.shift_run(parsed, i, "shl", b, ops[1])
            return self.arith(parsed, i, m, b, ops[0], ops[1])
        if m == "rla":
            want(1)
            return self.shift_run(parsed, i, "shl", b, ops[0])
        if m in ("addc", "subc", "adc", "sbc"):
            if m in ("adc", "sbc"):
                want(1)
                src, dst = Imm("0"), ops[0]
                m = "addc" if m == "adc" else "subc"
            else:
                want(2)
                src, dst = ops
            self.carry_in(m == "addc")
            self.two("adc" if m == "addc" else "sbb", b, src, dst)
            self.mode = "add" if m == "addc" else "sub"
            return i + 1
        if m in ("and", "bit"):
            want(2)
            self.two("and" if m == "and" else "test", b, ops[0], ops[1], store=(m == "and"))
            self.mode = "logic"
            return i + 1
        if m == "xor":
            want(2)
            self.two("xor", b, ops[0], ops[1])
            self.mode = "xor"
            return i + 1
        if m == "inv":
            want(1)
            self.two("xor", b, Imm("-1"), ops[0])
            self.mode = "xor"
            return i + 1
        if m in ("bis", "bic"):
            want(2)
            keep = self.flags_live_after(parsed, i)
            if keep:
                # The MSP430 leaves the status bits alone here, x86 and/or do not:
                # the flags are kept on the stack meanwhile. BP must then already
                # hold the stack pointer from before the push.
                if any(isinstance(o, Idx) and o.n == 1 for o in ops):
                    if isinstance(ops[0], Reg) and ops[0].n == 2:
                        raise Refused("%s r2 into the stack with the status bits read after" % m)
                    self.base_into(1, "bp")
                self.emit("pushf")
            if m == "bis":
                self.two("or", b, ops[0], ops[1])
            else:
                src = ops[0]
                if isinstance(src, Imm):
                    n = number(src.expr)
                    mask = "~(%s)" % src.expr if n is None else str(~n & (0xFF if b else 0xFFFF))
                    self.two("and", b, Imm(mask), ops[1])
                else:
                    self.complement_into_bx(src, b)
                    if b:
                        self.two_byte("and", "bx", ops[1], True)
                    else:
                        self.two_word("and", "bx", ops[1], True)
            if keep:
                self.emit("popf")
            else:
                self.mode = None
            return i + 1
        if m == "rra":
            want(1)
            return self.shift_run(parsed, i, "sar", b, ops[0])
        if m == "rrc":
            want(1)
            prev = self.previous_insn(parsed, i)
            if prev is not None and prev.mnemonic == "clrc" and self.mode == "add" and self.out[-1] == "\tclc":
                self.out.pop()
                return self.shift_run(parsed, i, "shr", b, ops[0])
            self.carry_in(True)
            self.one("rcr", b, ops[0], 1)
            self.mode = "nov"
            return i + 1
        if m == "swpb":
            want(1)
            self.swpb(ops[0])
            return i + 1
        if m == "sxt":
            want(1)
            self.sxt(ops[0])
            self.mode = "logic"
            return i + 1
        raise Refused("instruction not known to the translator")

    def same(self, a, b):
        if isinstance(a, Reg) and isinstance(b, Reg):
            return a.n == b.n
        if isinstance(a, Abs) and isinstance(b, Abs):
            return a.expr == b.expr
        if isinstance(a, Idx) and isinstance(b, Idx):
            return a.n == b.n and a.disp == b.disp and not a.autoinc and not b.autoinc
        return False

    def previous_insn(self, parsed, i):
        j = i - 1
        while j >= 0 and parsed[j].kind == "directive":
            j -= 1
        if j >= 0 and parsed[j].kind == "insn":
            return parsed[j]
        return None

    def carry_in(self, adding):
        """Makes CF the carry an addc (or the borrow a subc, rrc) expects."""
        if self.mode is None:
            raise Refused("a carry read where the status bits are unknown")
        if self.mode == "logic" or self.mode == "xor":
            raise Refused("a carry read after a logic instruction")
        # adc wants CF = C; sbb wants CF = not C.
        if adding and self.mode == "sub" or not adding and self.mode in ("add", "nov"):
            self.emit("cmc")

    def complement_into_bx(self, src, byte):
        if isinstance(src, Reg) and src.n == 2:
            self.status_into_bx()
        elif isinstance(src, Reg) and src.n in WORD_REGS:
            self.emit("mov %%%s, %%bx" % WORD_REGS[src.n])
        elif isinstance(src, Idx) and src.autoinc:
            raise Refused("bic with @rN+")
        else:
            self.emit("mov %s, %%bx" % (self.reg_name(src.n) if isinstance(src, Reg) else self.memory(src, "bx")))
        self.emit("not %bl" if byte else "not %bx")

    def mov(self, parsed, i, byte, src, dst):
        if isinstance(src, Imm) and number(src.expr) == 0 and isinstance(dst, Reg) and dst.n in WORD_REGS:
            if dst.n == 1:
                raise Refused("clearing the stack pointer")
            if not self.flags_live_after(parsed, i):
                r = WORD_REGS[dst.n]
                self.emit("xor %%%s, %%%s" % (r, r))  # a byte clear clears the word too
                self.mode = None
                return i + 1
        if byte and isinstance(dst, Reg) and dst.n in SLOT_REGS:
            # A byte into a register word: the whole word at once, high byte zero.
            slot = "__r%d" % dst.n
            if isinstance(src, Imm):
                n = number(src.expr)
                value = str(n & 0xFF) if n is not None else "(%s)&255" % src.expr
                self.emit("movw $%s, %s" % (value, slot))
                return i + 1
            if self.is_memory(src) and not (isinstance(src, Idx) and src.autoinc):
                self.emit("mov %s, %%bl" % self.memory(src, "bx"))
                self.emit("mov $0, %bh")
                self.emit("mov %%bx, %s" % slot)
                return i + 1
        if isinstance(src, Reg) and src.n == 2:
            self.status_into_bx()
            if byte:
                self.two_byte("mov", "bx", dst, True)
            else:
                self.two_word("mov", "bx", dst, True)
            return i + 1
        if byte and isinstance(dst, Reg) and dst.n in (12, 13, 14) and not (
            isinstance(src, Idx) and src.autoinc
        ):
            # A byte into a register clears its high byte; a byte from a register
            # with a byte half is a copy and a clear.
            r = WORD_REGS[dst.n]
            if isinstance(src, Reg) and src.n in (10, 9):
                self.emit("mov %%%s, %%%s" % (WORD_REGS[src.n], r))
                self.emit("mov $0, %%%s" % HIGH_HALF[r])
                return i + 1
        if byte and isinstance(dst, Reg) and dst.n in (10, 9):
            r = WORD_REGS[dst.n]
            if isinstance(src, Reg) and src.n in (12, 13, 14, 10, 9):
                self.emit("mov %%%s, %%%s" % (WORD_REGS[src.n], r))
                self.emit("and $255, %%%s" % r) if not self.flags_live_after(parsed, i) else self.keep_low(r)
                return i + 1
        self.two("mov", byte, src, dst)
        return i + 1

    def not_carry(self, parsed, i, byte, ops):
        """`mov #1, X` and `bic r2, X`: X = 1 when the carry is clear, from the
        borrow itself (sbb X,X is -1 or 0) instead of the whole status word."""
        src, dst = ops
        if byte or not (isinstance(src, Imm) and number(src.expr) == 1 and isinstance(dst, Reg)):
            return None
        if dst.n not in (12, 13, 14, 10, 9) and dst.n not in SLOT_REGS:
            return None
        j = i + 1
        if j >= len(parsed) or parsed[j].kind != "insn":
            return None
        nxt = parsed[j]
        if nxt.mnemonic != "bic" or nxt.byte or [o.strip() for o in nxt.operands] != [
            "r2", "r%d" % dst.n
        ]:
            return None
        if self.mode not in ("sub", "add", "nov") or self.flags_live_after(parsed, j):
            return None
        r = "%" + WORD_REGS[dst.n] if dst.n in WORD_REGS else "%bx"
        self.emit("sbb %s, %s" % (r, r))
        # sub: C clear means CF set, X = CF; add: X = not CF.
        self.emit(("neg %s" if self.mode == "sub" else "inc %s") % r)
        if dst.n in SLOT_REGS:
            self.emit("mov %%bx, __r%d" % dst.n)
        self.mode = None
        return j + 1

    def next_insn(self, parsed, i):
        j = i + 1
        if j < len(parsed) and parsed[j].kind == "insn":
            return j, parsed[j]
        return None, None

    def address_sum(self, parsed, i, byte, ops):
        """`mov r1/r10/r9, X` and `add #n, X`: X = an address, one lea."""
        src, dst = ops
        if byte or not (isinstance(src, Reg) and src.n in (1, 10, 9)):
            return None
        if not (isinstance(dst, Reg) and dst.n != src.n
                and (dst.n in (12, 13, 14, 10, 9) or dst.n in SLOT_REGS)):
            return None
        j, nxt = self.next_insn(parsed, i)
        if nxt is None or nxt.mnemonic != "add" or nxt.byte or len(nxt.operands) != 2:
            return None
        if nxt.operands[1].strip() != "r%d" % dst.n or not nxt.operands[0].startswith("#"):
            return None
        if self.flags_live_after(parsed, j):
            return None
        base = self.base_into(src.n, "bp")
        if dst.n in SLOT_REGS:
            self.emit("lea %s(%%%s), %%bx" % (nxt.operands[0][1:], base))
            self.emit("mov %%bx, __r%d" % dst.n)
        else:
            self.emit("lea %s(%%%s), %%%s" % (nxt.operands[0][1:], base, WORD_REGS[dst.n]))
        self.mode = None
        return j + 1

    def and_not(self, parsed, i, byte, ops):
        """`mov #n, X` and `bic Y, X`: X = n & ~Y, as ~Y & n in X itself."""
        src, dst = ops
        if byte or not isinstance(src, Imm) or not isinstance(dst, Reg):
            return None
        if dst.n not in (12, 13, 14, 10, 9):
            return None
        j, nxt = self.next_insn(parsed, i)
        if nxt is None or nxt.mnemonic != "bic" or nxt.byte or len(nxt.operands) != 2:
            return None
        y = parse_operand(nxt.operands[0])
        if nxt.operands[1].strip() != "r%d" % dst.n or not isinstance(y, Reg):
            return None
        if y.n == dst.n or not (y.n in WORD_REGS or y.n in SLOT_REGS) or y.n == 1:
            return None
        if self.flags_live_after(parsed, j):
            return None
        x = "%" + WORD_REGS[dst.n]
        self.emit("mov %s, %s" % (self.reg_name(y.n), x))
        self.emit("not %s" % x)
        self.emit("and $%s, %s" % (src.expr, x))
        self.mode = None
        return j + 1

    def clear_run(self, parsed, i):
        """Two or more `clr` of memory words in a row: BX is made zero once and
        stored, shorter than an immediate zero each time."""
        run, j = [], i
        while j < len(parsed) and parsed[j].kind == "insn" and parsed[j].mnemonic == "clr" \
                and not parsed[j].byte and len(parsed[j].operands) == 1:
            op = parse_operand(parsed[j].operands[0])
            if not (isinstance(op, Abs) or isinstance(op, Reg) and op.n in SLOT_REGS
                    or isinstance(op, Idx) and op.n in (1, 10, 9) and not op.autoinc):
                break
            run.append(op)
            j += 1
        if len(run) < 2:
            return None
        if self.flags_live_after(parsed, j - 1):
            self.emit("mov $0, %bx")
        else:
            self.emit("xor %bx, %bx")
            self.mode = None
        for op in run:
            self.emit("mov %%bx, %s" % self.memory(op, "bp"))
        return j

    EPILOGUE_ORDER = (4, 5, 6, 7, 8, 9, 10)

    def shared_epilogue(self, parsed, i):
        """`pop r8 ... pop r10, ret` (the saved registers back in the order llc
        pushes them, then the return): one jump into the runtime's chain of pops,
        which ends in the same ret. Worth it from one register word on."""
        regs, j = [], i
        while j < len(parsed) and parsed[j].kind == "insn" and parsed[j].mnemonic == "pop":
            ops = parsed[j].operands
            m = re.fullmatch(r"r(\d+)", ops[0].strip()) if len(ops) == 1 else None
            if not m or parsed[j].byte:
                return None
            regs.append(int(m.group(1)))
            j += 1
        if j >= len(parsed) or parsed[j].kind != "insn" or parsed[j].mnemonic != "ret":
            return None
        order = self.EPILOGUE_ORDER
        if not regs or regs[0] not in order or regs != list(order[order.index(regs[0]):]):
            return None
        if regs[0] not in SLOT_REGS:
            return None
        self.emit("jmp __msp_epilogue_r%d" % regs[0])
        self.forget_bp()
        self.mode = None
        return j + 1

    def keep_low(self, r):
        self.emit("mov %%%s, %%bx" % r)
        self.emit("mov $0, %bh")
        self.emit("mov %%bx, %%%s" % r)

    def compare(self, byte, src, dst, i):
        if isinstance(src, Imm) and number(src.expr) == 0 and isinstance(dst, Reg) and dst.n in WORD_REGS:
            r = WORD_REGS[dst.n]
            if byte:
                half = BYTE_HALF.get(r)
                if not half:
                    self.emit("test $255, %%%s" % r)
                else:
                    self.emit("test %%%s, %%%s" % (half, half))
            else:
                self.emit("test %%%s, %%%s" % (r, r))
        elif isinstance(dst, Imm):
            raise Refused("a constant compared")
        else:
            self.two("cmp", byte, src, dst, store=False)
        self.mode = "sub"
        return i + 1

    def arith(self, parsed, i, xop, byte, src, dst):
        n = number(src.expr) if isinstance(src, Imm) else None
        if n is not None and n in (1, 2, -1, -2) and not self.flags_live_after(parsed, i, "C"):
            # inc/dec leave CF alone, which no one reads here.
            up = (xop == "add") == (n > 0)
            if not (byte and isinstance(dst, Reg) and dst.n in (10, 9)):
                for _ in range(abs(n)):
                    self.one("inc" if up else "dec", byte, dst)
                self.mode = "add" if up else "sub"
                return i + 1
        self.two(xop, byte, src, dst)
        self.mode = "add" if xop == "add" else "sub"
        return i + 1

    def shift_run(self, parsed, i, xop, byte, op):
        """A run of the same one-bit shift of the same operand becomes one shift."""
        count, j = 1, i + 1
        mnemonic = {"sar": "rra", "shl": "rla", "shr": "rrc"}[xop]
        while j < len(parsed) and parsed[j].kind == "insn" and parsed[j].byte == byte:
            nxt = parsed[j]
            ops = [parse_operand(o) for o in nxt.operands]
            if nxt.mnemonic == mnemonic and xop != "shr" and self.same(ops[0], op):
                count, j = count + 1, j + 1
            elif xop == "shl" and nxt.mnemonic == "add" and self.same(ops[0], ops[1]) and self.same(ops[0], op):
                count, j = count + 1, j + 1
            elif xop in ("shr", "sar") and nxt.mnemonic == "rra" and self.same(ops[0], op):
                count, j = count + 1, j + 1
            else:
                break
        if count > 31:
            raise Refused("a shift by more than 31")  # the 80286 counts modulo 32
        self.one(xop, byte, op, None if count == 1 else count)
        # By one, x86 sar leaves OF clear as the MSP430's rra leaves V, and shl sets
        # CF and OF as an add of the operand to itself. Longer shifts and shr (after
        # clrc, rrc) keep the carry and N, Z only.
        self.mode = "add" if count == 1 and xop != "shr" else "nov"
        return j

    def swpb(self, op):
        if isinstance(op, Reg) and op.n in (12, 13, 14):
            r = WORD_REGS[op.n]
            self.emit("xchg %%%s, %%%s" % (HIGH_HALF[r], BYTE_HALF[r]))
            return
        if isinstance(op, Reg) and op.n in (10, 9) or isinstance(op, Reg) and op.n in SLOT_REGS:
            name = self.reg_name(op.n)
            self.emit("mov %s, %%bx" % name)
            self.emit("xchg %bh, %bl")
            self.emit("mov %%bx, %s" % name)
            return
        if isinstance(op, (Abs, Idx)):
            mem = self.memory(op, "bp")
            self.emit("mov %s, %%bx" % mem)
            self.emit("xchg %bh, %bl")
            self.emit("mov %%bx, %s" % mem)
            return
        raise Refused("swpb of this operand")

    def sxt(self, op):
        if isinstance(op, Reg) and op.n == 12:
            self.emit("cbw")
            self.emit("test %ax, %ax")
            return
        if isinstance(op, Reg) and (op.n in (13, 14, 10, 9) or op.n in SLOT_REGS):
            name = self.reg_name(op.n)
            self.emit("mov %s, %%bx" % name)
            self.emit("mov %bl, %bh")
            self.emit("sar $7, %bh")
            self.emit("mov %%bx, %s" % name)
            self.emit("test %bx, %bx")
            return
        raise Refused("sxt of this operand")

    def call(self, op, i):
        if isinstance(op, Imm):
            self.emit("call %s" % op.expr)
        elif isinstance(op, Reg) and op.n in WORD_REGS and op.n != 1:
            self.emit("call *%%%s" % WORD_REGS[op.n])
        elif isinstance(op, Reg) and op.n in SLOT_REGS:
            self.emit("call *__r%d" % op.n)
        elif isinstance(op, (Abs, Idx)) and not (isinstance(op, Idx) and op.autoinc):
            self.emit("call *%s" % self.memory(op, "bx"))
        else:
            raise Refused("call through this operand")
        self.forget_bp()
        self.mode = None
        return i + 1

    def branch(self, op, i):
        if isinstance(op, Imm):
            self.emit("jmp %s" % op.expr)
        elif isinstance(op, Reg) and op.n in WORD_REGS and op.n != 1:
            self.emit("jmp *%%%s" % WORD_REGS[op.n])
        elif isinstance(op, Reg) and op.n in SLOT_REGS:
            self.emit("jmp *__r%d" % op.n)
        elif isinstance(op, (Abs, Idx)) and not (isinstance(op, Idx) and op.autoinc):
            self.emit("jmp *%s" % self.memory(op, "bx"))
        else:
            raise Refused("branch through this operand")
        self.forget_bp()
        return i + 1

    def directive(self, line, i):
        text = line.text
        name = text.split(None, 1)[0]
        if name in (".text",):
            self.in_text = True
        elif name in (".data", ".bss"):
            self.in_text = False
        elif name == ".section":
            section = text.split(None, 1)[1].split(",")[0].strip().strip('"')
            self.in_text = section.startswith(".text")
        if name == ".p2align" and self.in_text:
            return i + 1  # x86 fetches code at any address
        if name in (".int", ".word", ".2byte"):
            # 16-bit values on this machine; x86 GNU as reads .int and .word as 32 bits.
            self.out.append("\t.short" + text[len(name):])
            return i + 1
        if name == ".long" or name == ".4byte":
            self.out.append("\t.long" + text[len(name):])
            return i + 1
        if name in (".type", ".size", ".globl", ".global", ".local", ".comm", ".lcomm", ".weak",
                    ".hidden", ".file", ".ident", ".section", ".text", ".data", ".bss",
                    ".p2align", ".balign", ".align", ".byte", ".short", ".ascii", ".asciz",
                    ".string", ".zero", ".space", ".quad", ".8byte", ".set", ".equ",
                    ".addrsig", ".addrsig_sym", ".previous", ".popsection", ".pushsection"):
            self.out.append("\t" + text)
            return i + 1
        raise Refused("directive not known to the translator")


def translate_text(text, filename="<input>"):
    return Translator(filename).translate(text.splitlines())


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: to286.py input.s output.S\n")
        return 2
    with open(argv[1]) as f:
        text = f.read()
    try:
        result = translate_text(text, argv[1])
    except Refused as why:
        sys.stderr.write("error: %s\n" % why)
        return 1
    with open(argv[2], "w") as f:
        f.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

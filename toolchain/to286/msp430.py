"""MSP430 assembly as llc prints it, read once into records.

Every instruction becomes an `Insn` of one of the machine's own operations, with
the assembler's emulated forms (clr, tst, inc, pop, ret, br, clrc ...) written as
the operations they stand for, so that the rest of the back end knows each
operation once. Operands are typed values; the source position of the C or C++
line each instruction came from (the `.loc` in force) travels with it.
"""

import re
from dataclasses import dataclass
from typing import Optional, Tuple


class Refused(Exception):
    """The translation stops: what, where and why."""


# --- Operands --------------------------------------------------------------------------


@dataclass(frozen=True)
class Reg:
    n: int

    def __str__(self):
        return "r%d" % self.n


@dataclass(frozen=True)
class Imm:
    """#expr: a constant (value set) or a symbol expression (value None)."""
    text: str
    value: Optional[int] = None

    def __str__(self):
        return "#" + self.text


@dataclass(frozen=True)
class Abs:
    """&expr, or a bare symbol (the symbolic mode, which is an absolute address here)."""
    text: str

    def __str__(self):
        return "&" + self.text


@dataclass(frozen=True)
class Idx:
    """disp(rN); @rN is disp "0"."""
    disp: str
    n: int

    @property
    def value(self):
        return number(self.disp)

    def __str__(self):
        return "%s(r%d)" % (self.disp, self.n)


@dataclass(frozen=True)
class Inc:
    """@rN+: the operand at rN, and rN stepped past it."""
    n: int

    def __str__(self):
        return "@r%d+" % self.n


SP, SR, CG, PC = 1, 2, 3, 0
# The registers a compiler allocates; r1 is the stack pointer.
GENERAL = tuple(range(4, 16))


def number(text):
    """The value of a plain integer, or None for anything symbolic."""
    try:
        return int(text, 0)
    except (TypeError, ValueError):
        return None


def parse_operand(text):
    text = text.strip()
    names = {"pc": 0, "sp": 1, "sr": 2, "cg": 3}
    m = re.fullmatch(r"r(\d+)", text)
    if m or text in names:
        n = int(m.group(1)) if m else names[text]
        if n > 15:
            raise Refused("there is no register %s" % text)
        return Reg(n)
    if text.startswith("#"):
        return Imm(text[1:], number(text[1:]))
    if text.startswith("&"):
        return Abs(text[1:])
    m = re.fullmatch(r"@r(\d+)(\+?)", text)
    if m:
        n = int(m.group(1))
        return Inc(n) if m.group(2) else Idx("0", n)
    m = re.fullmatch(r"(.*)\(r(\d+)\)", text)
    if m:
        return Idx(m.group(1).strip() or "0", int(m.group(2)))
    if re.fullmatch(r"[-+\w.$]+", text):
        return Abs(text)
    raise Refused("operand %r not understood" % text)


# --- Records ---------------------------------------------------------------------------


@dataclass(frozen=True)
class Source:
    file: str
    line: int

    def __str__(self):
        return "%s:%d" % (self.file, self.line)


@dataclass
class Insn:
    """One MSP430 operation. `ops` is (src, dst) for two-operand operations, (dst,)
    for one-operand ones, (target,) for call and br, () for ret."""
    op: str
    width: str  # "w" or "b"
    ops: Tuple
    line: int
    text: str
    source: Optional[Source] = None
    count: int = 1  # a run of the same shift, joined into one record

    @property
    def byte(self):
        return self.width == "b"

    @property
    def src(self):
        return self.ops[0]

    @property
    def dst(self):
        return self.ops[-1]

    def where(self):
        return "%s (%s)" % (self.source, self.text) if self.source else self.text


@dataclass
class Jump:
    """A jump; cond None is the unconditional one."""
    cond: Optional[str]
    target: str
    line: int
    text: str
    source: Optional[Source] = None

    def where(self):
        return "%s (%s)" % (self.source, self.text) if self.source else self.text


@dataclass
class Label:
    name: str
    line: int


@dataclass
class Directive:
    name: str
    args: str
    line: int

    @property
    def text(self):
        return (self.name + " " + self.args).rstrip()


# Operations with two operands, and whether they write the destination.
TWO = {"mov": True, "add": True, "addc": True, "sub": True, "subc": True, "cmp": False,
       "dadd": True, "bit": False, "bic": True, "bis": True, "xor": True, "and": True,
       "mulk": True, "addr": True}
ONE = {"rrc", "rra", "swpb", "sxt", "push", "call"}
# Records the peepholes make of several instructions (peephole.py): runs of shifts
# (rra by a count; clrc and rrc, a logical shift right; add X, X by a count), a
# multiply by a constant (mov #K, r13 and call #__mspabi_mpyi: mulk #K, r12), the
# carry's complement as a value (mov #1, X and bic r2, X: notc X), the carry as a
# value (mov r2, X where only X's bit 0 is read: carry X), and the address of a stack
# slot (mov r1, X and add #n, X: addr #n, X).
RUNS = {"srl", "sll"}
ONE |= {"notc", "carry"} | RUNS
# Those that set all four status bits from their result (mulk leaves them as a call
# does, set to nothing anyone reads).
SETTERS = {"add", "addc", "sub", "subc", "cmp", "dadd", "bit", "xor", "and", "rrc", "rra",
           "sxt", "mulk"} | RUNS
# Those that read the carry.
CARRY_READERS = {"addc", "subc", "dadd", "rrc"}

JUMPS = {"jeq": "eq", "jz": "eq", "jne": "ne", "jnz": "ne", "jc": "c", "jhs": "c",
         "jnc": "nc", "jlo": "nc", "jn": "n", "jge": "ge", "jl": "l", "jmp": None}

# The assembler's emulated instructions, as (operation, source) with X the operand.
EMULATED = {
    "clr": ("mov", Imm("0", 0)), "tst": ("cmp", Imm("0", 0)),
    "inc": ("add", Imm("1", 1)), "incd": ("add", Imm("2", 2)),
    "dec": ("sub", Imm("1", 1)), "decd": ("sub", Imm("2", 2)),
    "inv": ("xor", Imm("-1", -1)), "adc": ("addc", Imm("0", 0)),
    "sbc": ("subc", Imm("0", 0)), "dadc": ("dadd", Imm("0", 0)),
    "rla": ("add", None), "rlc": ("addc", None),
}
# Status-bit instructions: bic/bis of a constant into r2.
STATUS = {"clrc": ("bic", 1), "setc": ("bis", 1), "clrz": ("bic", 2), "setz": ("bis", 2),
          "clrn": ("bic", 4), "setn": ("bis", 4), "dint": ("bic", 8), "eint": ("bis", 8)}


def strip_comment(line):
    out, quote, escape = [], False, False
    for ch in line:
        if quote:
            out.append(ch)
            if escape:
                escape = False
            elif ch == "\\":
                escape = True
            elif ch == '"':
                quote = False
        elif ch == '"':
            quote = True
            out.append(ch)
        elif ch == ";":
            break
        else:
            out.append(ch)
    return "".join(out).strip()


def split_operands(text):
    fields, depth, cur = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            fields.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        fields.append(cur.strip())
    return fields


def instruction(mnemonic, operands, line, text, source):
    """The record of one instruction line, its emulated forms written out."""
    width = "w"
    if mnemonic.endswith(".b"):
        mnemonic, width = mnemonic[:-2], "b"
    elif mnemonic.endswith(".w"):
        mnemonic = mnemonic[:-2]
    ops = tuple(parse_operand(o) for o in operands)

    def make(op, *args):
        return Insn(op, width, tuple(args), line, text, source)

    def want(n):
        if len(ops) != n:
            raise Refused("%d operand%s expected" % (n, "" if n == 1 else "s"))

    if mnemonic in JUMPS:
        want(1)
        if width == "b":
            raise Refused("a byte jump")
        return Jump(JUMPS[mnemonic], operands[0].strip(), line, text, source)
    if mnemonic in EMULATED:
        want(1)
        op, src = EMULATED[mnemonic]
        return make(op, src if src is not None else ops[0], ops[0])
    if mnemonic in STATUS:
        want(0)
        op, bits = STATUS[mnemonic]
        return Insn(op, "w", (Imm(str(bits), bits), Reg(SR)), line, text, source)
    if mnemonic == "nop":
        want(0)
        return None
    if mnemonic == "pop":
        want(1)
        return make("mov", Inc(SP), ops[0])
    if mnemonic in ("ret", "reti"):
        want(0)
        return Insn(mnemonic, "w", (), line, text, source)
    if mnemonic == "br":
        want(1)
        return Insn("br", "w", ops, line, text, source)
    if mnemonic in TWO:
        want(2)
        if isinstance(ops[1], Reg) and ops[1].n == PC:
            if mnemonic != "mov" or width == "b":
                raise Refused("the program counter as a destination")
            if ops[0] == Inc(SP):
                return Insn("ret", "w", (), line, text, source)
            return Insn("br", "w", (ops[0],), line, text, source)
        return make(mnemonic, *ops)
    if mnemonic in ONE:
        want(1)
        return make(mnemonic, *ops)
    raise Refused("instruction not known to the translator")


def parse(text):
    """The records of an MSP430 assembly file, in order."""
    records = []
    files = {}
    source = None
    for number_, raw in enumerate(text.splitlines(), 1):
        stripped = strip_comment(raw)
        while stripped:
            m = re.match(r"^([\w.$]+):(.*)$", stripped)
            if not m:
                break
            records.append(Label(m.group(1), number_))
            stripped = m.group(2).strip()
        if not stripped:
            continue
        if stripped.startswith("."):
            fields = stripped.split(None, 1)
            name, args = fields[0], fields[1] if len(fields) > 1 else ""
            if name == ".file":
                m = re.fullmatch(r'(\d+)\s+"([^"]*)"(?:\s+"([^"]*)")?.*', args)
                if m:
                    directory, name_ = (m.group(2), m.group(3)) if m.group(3) else ("", m.group(2))
                    files[int(m.group(1))] = name_ if not directory or name_.startswith("/") \
                        else directory.rstrip("/") + "/" + name_
            elif name == ".loc":
                fields = args.split()
                if len(fields) >= 2 and int(fields[1]) > 0:
                    source = Source(files.get(int(fields[0]), "?"), int(fields[1]))
                continue
            records.append(Directive(name, args, number_))
            continue
        fields = stripped.split(None, 1)
        try:
            record = instruction(fields[0].lower(),
                                 split_operands(fields[1]) if len(fields) > 1 else [],
                                 number_, stripped, source)
        except Refused as why:
            raise Refused(at(number_, stripped, source, str(why)))
        if record is not None:
            records.append(record)
    return records


def at(line, text, source, why):
    """A refusal's words: the C or C++ line, the MSP430 line and instruction, why."""
    place = "%s: " % source if source else ""
    return "%sMSP430 line %d: %s: %s" % (place, line, text, why)

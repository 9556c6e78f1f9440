"""80286 instructions as records, printed once, at the end, for GNU as (.code16,
.arch i286), and measured: `size` is the encoded length, which the choices between
equivalent sequences and the size report use."""

from dataclasses import dataclass
from typing import Optional, Tuple, Union

WORD_REGS = ("ax", "cx", "dx", "bx", "sp", "bp", "si", "di")
LOW = {"ax": "al", "cx": "cl", "dx": "dl", "bx": "bl"}
HIGH = {"ax": "ah", "cx": "ch", "dx": "dh", "bx": "bh"}
BYTE_REGS = tuple(LOW.values()) + tuple(HIGH.values())
BASES = ("bx", "si", "di", "bp")


@dataclass(frozen=True)
class R:
    name: str

    @property
    def byte(self):
        return self.name in BYTE_REGS

    def __str__(self):
        return "%" + self.name


@dataclass(frozen=True)
class M:
    """A memory operand: disp(base), or disp alone (an absolute address). disp is a
    number or a symbol expression."""
    base: Optional[str]
    disp: Union[int, str] = 0

    def offset(self, k):
        if isinstance(self.disp, int):
            return M(self.base, self.disp + k)
        return M(self.base, "%s+%d" % (self.disp, k) if k else self.disp)

    def __str__(self):
        d = self.disp
        text = ("" if d == 0 and self.base else str(d)) if isinstance(d, int) else d
        if self.base:
            return "%s(%%%s)" % (text, self.base)
        return text if text else "0"


@dataclass(frozen=True)
class I:
    """An immediate: a number or a symbol expression."""
    value: Union[int, str]

    def __str__(self):
        return "$%s" % self.value


Operand = Union[R, M, I]


@dataclass
class X:
    """One x86 instruction, AT&T operand order (source first)."""
    op: str
    ops: Tuple = ()
    width: Optional[str] = None  # "b"/"w" where no register operand says it
    note: str = ""

    def text(self):
        name = self.op
        if self.width and not any(isinstance(o, R) for o in self.ops) and \
                any(isinstance(o, M) for o in self.ops) and self.op not in NO_SUFFIX:
            name += self.width
        if self.op in BRANCHES:
            target = self.ops[0]
            if isinstance(target, str):
                return "%s %s" % (name, target)
            return "%s *%s" % (name, target)
        if not self.ops:
            return name
        return "%s %s" % (name, ", ".join(str(o) for o in self.ops))

    def __str__(self):
        return self.text()


@dataclass
class XLabel:
    name: str


@dataclass
class XText:
    """A directive, printed as it stands."""
    text: str


BRANCHES = {"jmp", "call", "je", "jne", "jc", "jnc", "js", "jns", "jge", "jl", "jo", "jno",
            "jcxz"}
NO_SUFFIX = {"jmp", "call"}


def is_byte(o):
    return isinstance(o, R) and o.byte


def operand_width(x):
    for o in x.ops:
        if isinstance(o, R):
            return "b" if o.byte else "w"
    return x.width or "w"


def modrm_size(o):
    """Bytes of a ModRM byte and its displacement for a memory or register operand."""
    if isinstance(o, R):
        return 1
    if o.base is None:
        return 3
    d = o.disp
    if isinstance(d, int):
        if d == 0 and o.base != "bp":
            return 1
        if -128 <= d <= 127:
            return 2
    return 3


def imm_size(value, width):
    """Bytes of an immediate that the sign-extended form (83h) may shorten."""
    if width == "b":
        return 1
    if isinstance(value, int) and (-128 <= value <= 127 or 0xFF80 <= value <= 0xFFFF):
        return 1
    return 2


ALU = {"add", "or", "adc", "sbb", "and", "sub", "xor", "cmp"}


def size(x):
    """The encoded length of x under .code16 with GNU as's choices."""
    if isinstance(x, (XLabel, XText)):
        return 0
    op, ops = x.op, x.ops
    w = operand_width(x)
    if op in ("ret", "cbw", "cwd", "clc", "stc", "cmc", "pushf", "popf", "lahf", "sahf",
              "nop", "cld", "std", "cli", "sti", "hlt"):
        return 1
    if op in ("push", "pop"):
        o = ops[0]
        if isinstance(o, R):
            return 1
        if isinstance(o, I):
            return 2 if isinstance(o.value, int) and -128 <= o.value <= 127 else 3
        return 1 + modrm_size(o)
    if op in ("inc", "dec"):
        o = ops[0]
        if isinstance(o, R) and not o.byte:
            return 1
        return 1 + modrm_size(o)
    if op in ("not", "neg", "mul", "imul", "div", "idiv"):
        return 1 + modrm_size(ops[0])
    if op == "xchg":
        a, b = ops
        if isinstance(a, R) and isinstance(b, R) and "ax" in (a.name, b.name):
            return 1
        return 1 + modrm_size(b if isinstance(b, M) else a)
    if op == "lea":
        return 1 + modrm_size(ops[0])
    if op in ("sar", "shl", "shr", "rcr", "rcl", "rol", "ror", "sal"):
        if len(ops) == 1:
            return 1 + modrm_size(ops[0])
        count, o = ops
        if isinstance(count, R):
            return 1 + modrm_size(o)
        if count.value == 1:
            return 1 + modrm_size(o)
        return 2 + modrm_size(o)
    if op == "mov":
        s, d = ops
        if isinstance(s, I):
            if isinstance(d, R):
                return 2 if d.byte else 3
            return 1 + modrm_size(d) + (1 if w == "b" else 2)
        reg, mem = (s, d) if isinstance(s, R) else (d, s)
        if isinstance(mem, M) and mem.base is None and reg.name in ("ax", "al"):
            return 3
        return 1 + modrm_size(mem if isinstance(mem, M) else d)
    if op in ALU or op == "test":
        s, d = ops
        if isinstance(s, I):
            full = 1 if w == "b" else 2
            short = full if op == "test" else imm_size(s.value, w)
            if isinstance(d, R) and d.name in ("ax", "al") and short == full:
                return 1 + full  # the accumulator's own form
            return 1 + modrm_size(d) + short
        other = d if isinstance(s, R) else s
        return 1 + modrm_size(other)
    if op in BRANCHES:
        target = ops[0]
        if not isinstance(target, str):
            return 1 + modrm_size(target)
        if op == "call":
            return 3
        if op == "jmp":
            return 2  # short where the target is near; relaxation is measured by as
        return 2
    raise ValueError("no size known for %s" % x.text())


def print_program(items):
    out = ["\t.code16", "\t.arch i286"]
    for item in items:
        if isinstance(item, XLabel):
            out.append("%s:" % item.name)
        elif isinstance(item, XText):
            out.append("\t" + item.text)
        else:
            out.append("\t" + item.text())
    return "\n".join(out) + "\n"

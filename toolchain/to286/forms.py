"""The instruction forms: which 80286 sequence each MSP430 operation becomes, as a
table a reader can scan and the forms tests enumerate.

A form applies to one operation and width when its operand conditions hold and the
status bits that are live after the instruction (flow.py) are among those it
`gives`. The first form that applies is taken, so each operation's forms run from
the shortest to the most general.

`code` is the x86 sequence, AT&T order, over the operands made ready for it:
  s, d    the source and the destination (bytes in a byte operation);
  dw      the destination as a whole word (a byte written as a word clears its high
          byte in one store);
  dl, dh  the low and high halves of a destination register that has them;
  sw      a source register as a whole word;
  ("clear-high",), ("and-high",)  the destination's high byte cleared where it is
          live after, by a move of 0 into it or by and with 255;
  t, tl, th  a scratch register and its halves;
  ~s      the complement of an immediate source;
  $k      the count of a run of shifts;
  ("carry", X)  the carry made what the x86 instruction X expects (cmc where the
          status bits hold it inverted).
Anything else is a literal operand.

`gives` says how each status bit stands in the x86 flags afterwards: C as CF, as CF
inverted ("nCF", after a subtraction: the MSP430's carry means "no borrow") or as
ZF inverted ("nZF", after a logic operation, whose carry is "result not zero");
Z as ZF, N as SF, V as OF. A bit not named is not given; a form is only taken where
no one reads such a bit. `keeps` names the bits a form leaves as they stood (clc
sets CF alone).

Operand conditions: src and dst name a class (see `matches` in select.py): any,
imm, zero, one, two, minus1, minus2, same (the source is the destination), pop (the
source is @r1+), sr (the status word), halves (an x86 register with byte halves),
ax, reg (any x86 register), word (a register word), mem (memory, a register word
included).
"""

from dataclasses import dataclass, field
from typing import Tuple

ALL = {"C": "CF", "Z": "ZF", "N": "SF", "V": "OF"}
SUB = {"C": "nCF", "Z": "ZF", "N": "SF", "V": "OF"}
LOGIC = {"C": "nZF", "Z": "ZF", "N": "SF", "V": "OF"}  # and, bit: V is 0, as OF is
SHIFT = {"C": "CF", "Z": "ZF", "N": "SF"}  # OF is not the MSP430's V after these


@dataclass(frozen=True)
class Form:
    name: str
    op: str
    widths: str
    code: Tuple
    gives: dict = field(default_factory=dict)
    src: str = "any"
    dst: str = "any"
    keeps: str = ""  # status bits left as they stood: "ZNV" for clc
    least: int = 1  # for a run of shifts: the shortest it applies to
    carry: str = ""  # how the carry must stand for the form to apply
    note: str = ""


def F(name, op, widths, code, gives=None, **kw):
    return Form(name, op, widths, tuple(code), dict(gives or {}), **kw)


MOVE = {}  # the operations that leave the status bits alone, for a reader of the table

FORMS = [
    # --- mov: the status bits stay ---
    F("pop", "mov", "w", [("pop", "d")], src="pop", **MOVE),
    F("clear-register", "mov", "wb", [("xor", "dw", "dw")], src="zero", dst="reg",
      note="only where no status bit is live, as xor sets them"),
    F("byte-constant-into-register", "mov", "b", [("mov", "s", "dw")], src="imm",
      dst="reg", **MOVE),
    F("byte-constant-into-word", "mov", "b", [("mov", "s", "dw")], src="imm", dst="word",
      **MOVE),
    F("byte-copy-into-halves", "mov", "b", [("mov", "sw", "dw"), ("clear-high",)], src="reg",
      dst="halves", **MOVE),
    F("byte-copy-into-register", "mov", "b", [("mov", "sw", "dw"), ("and-high",)], src="reg",
      dst="reg", note="and clears the high byte, and the flags: where they are dead", **MOVE),
    F("move", "mov", "wb", [("mov", "s", "d")], **MOVE),
    # --- add ---
    F("add-one", "add", "wb", [("inc", "d")], {"Z": "ZF", "N": "SF", "V": "OF"}, src="one"),
    F("add-minus-one", "add", "wb", [("dec", "d")], {"Z": "ZF", "N": "SF", "V": "OF"},
      src="minus1"),
    F("add-two", "add", "w", [("inc", "d"), ("inc", "d")], {"Z": "ZF", "N": "SF"}, src="two",
      dst="reg"),
    F("add-minus-two", "add", "w", [("dec", "d"), ("dec", "d")], {"Z": "ZF", "N": "SF"},
      src="minus2", dst="reg"),
    F("double", "add", "wb", [("shl", "$1", "d")], ALL, src="same", dst="mem",
      note="x86 has no add of a memory operand to itself; shl by 1 sets the same flags"),
    F("add", "add", "wb", [("add", "s", "d")], ALL),
    F("add-with-carry", "addc", "wb", [("carry", "adc"), ("adc", "s", "d")], ALL),
    # --- sub, cmp ---
    F("subtract-one", "sub", "wb", [("dec", "d")], {"Z": "ZF", "N": "SF", "V": "OF"},
      src="one"),
    F("subtract-minus-one", "sub", "wb", [("inc", "d")], {"Z": "ZF", "N": "SF", "V": "OF"},
      src="minus1"),
    F("subtract-two", "sub", "w", [("dec", "d"), ("dec", "d")], {"Z": "ZF", "N": "SF"},
      src="two", dst="reg"),
    F("subtract", "sub", "wb", [("sub", "s", "d")], SUB),
    F("subtract-with-borrow", "subc", "wb", [("carry", "sbb"), ("sbb", "s", "d")], SUB),
    F("test-register", "cmp", "wb", [("test", "d", "d")], SUB, src="zero", dst="reg",
      note="d - 0 never borrows: C is 1, CF of test is 0; V and OF are 0"),
    F("compare", "cmp", "wb", [("cmp", "s", "d")], SUB),
    # --- logic ---
    F("bit-test", "bit", "wb", [("test", "s", "d")], LOGIC),
    F("and", "and", "wb", [("and", "s", "d")], LOGIC),
    F("and-for-a-carry", "and", "wb", [("and", "s", "d"), ("mov", "d", "t"), ("neg", "t")],
      {"C": "CF", "Z": "ZF"}, note="neg sets CF for a result not zero: the MSP430's carry"),
    F("bit-test-for-a-carry", "bit", "wb", [("mov", "d", "t"), ("and", "s", "t"), ("neg", "t")],
      {"C": "CF", "Z": "ZF"}),
    F("complement", "xor", "wb", [("not", "d")], {}, src="minus1"),
    F("xor", "xor", "wb", [("xor", "s", "d")], {"C": "nZF", "Z": "ZF", "N": "SF"},
      note="the MSP430 sets V when both operands were negative, which no x86 flag is"),
    F("xor-for-a-carry", "xor", "wb", [("xor", "s", "d"), ("mov", "d", "t"), ("neg", "t")],
      {"C": "CF", "Z": "ZF"}),
    F("clear-bits", "bic", "wb", [("and", "~s", "d")], src="imm", **MOVE),
    F("clear-bits-of-register", "bic", "wb", [("mov", "s", "t"), ("not", "t"), ("and", "t", "d")],
      **MOVE),
    F("set-bits", "bis", "wb", [("or", "s", "d")], **MOVE),
    # --- the status word itself ---
    F("clear-carry", "bic", "w", [("clc",)], {"C": "CF"}, src="one", dst="sr", keeps="ZNV"),
    F("set-carry", "bis", "w", [("stc",)], {"C": "CF"}, src="one", dst="sr", keeps="ZNV"),
    # --- shifts ---
    F("shift-right", "rra", "wb", [("sar", "$1", "d")], ALL,
      note="by one, sar clears OF as the MSP430 clears V"),
    F("shift-right-run", "sra", "wb", [("sar", "$k", "d")], SHIFT),
    F("shift-right-run-ending-by-one", "sra", "wb", [("sar", "$k-1", "d"), ("sar", "$1", "d")],
      ALL, note="OF of a shift by more than one is undefined, of one by one is V"),
    F("shift-right-logical", "srl", "wb", [("shr", "$k", "d")], SHIFT),
    F("shift-right-logical-ending-by-one", "srl", "wb",
      [("shr", "$k-1", "d"), ("shr", "$1", "d")], ALL, least=2,
      note="by one, shr sets OF to the top bit it shifts, 0 after the first shift"),
    F("shift-left-run", "sll", "wb", [("shl", "$k", "d")], SHIFT),
    F("shift-left-run-ending-by-one", "sll", "wb", [("shl", "$k-1", "d"), ("shl", "$1", "d")],
      ALL),
    F("rotate-right", "rrc", "wb", [("carry", "rcr"), ("rcr", "$1", "d")], {"C": "CF"}),
    F("rotate-right-then-test", "rrc", "wb",
      [("carry", "rcr"), ("rcr", "$1", "d"), ("test", "d", "d")],
      {"Z": "ZF", "N": "SF", "V": "OF"}),
    # --- swpb, sxt ---
    F("swap-halves", "swpb", "w", [("xchg", "dh", "dl")], dst="halves", **MOVE),
    F("swap-by-rotate", "swpb", "w", [("rol", "$8", "d")], **MOVE),
    F("swap-through-scratch", "swpb", "w",
      [("mov", "d", "t"), ("xchg", "th", "tl"), ("mov", "t", "d")], **MOVE),
    F("extend-ax", "sxt", "w", [("cbw",)], {}, dst="ax"),
    F("extend-ax-then-test", "sxt", "w", [("cbw",), ("test", "%ax", "%ax")], LOGIC, dst="ax"),
    F("extend-by-exchange", "sxt", "w", [("xchg", "%ax", "d"), ("cbw",), ("xchg", "%ax", "d")],
      {}, dst="reg"),
    F("extend-by-exchange-then-test", "sxt", "w",
      [("xchg", "%ax", "d"), ("cbw",), ("xchg", "%ax", "d"), ("test", "d", "d")], LOGIC,
      dst="reg"),
    F("extend-word", "sxt", "w",
      [("push", "%ax"), ("mov", "d", "%ax"), ("cbw",), ("mov", "%ax", "d"), ("pop", "%ax")],
      {}, dst="mem"),
    F("extend-word-then-test", "sxt", "w",
      [("push", "%ax"), ("mov", "d", "%ax"), ("cbw",), ("mov", "%ax", "d"),
       ("test", "%ax", "%ax"), ("pop", "%ax")], LOGIC, dst="mem"),
    # --- the stack ---
    F("push", "push", "w", [("push", "d")], **MOVE),
    # --- records the peepholes join (see msp430.RUNS) ---
    F("multiply-by-constant", "mulk", "w", [("imul", "s", "d", "d")], {}, src="imm", dst="ax",
      note="as the call it stands for, it leaves no status bit anyone reads"),
    F("carry-clear-from-borrow", "notc", "w", [("sbb", "d", "d"), ("neg", "d")], dst="reg",
      carry="nCF", note="CF is the borrow, the MSP430's carry clear: sbb makes it -1"),
    F("carry-clear-from-carry", "notc", "w", [("sbb", "d", "d"), ("inc", "d")], dst="reg",
      carry="CF"),
    F("carry-from-carry", "carry", "w", [("sbb", "d", "d")], dst="reg", carry="CF",
      note="sbb gives the carry in every bit; only bit 0 is read after it"),
    F("carry-from-borrow", "carry", "w", [("sbb", "d", "d"), ("not", "d")], dst="reg",
      carry="nCF"),
    F("carry-from-status-word", "carry", "w", [("status",), ("mov", "t", "d")]),
    F("address-in-the-stack", "addr", "w", [("lea", "@s", "d")], src="imm", dst="reg", **MOVE),
    F("address-in-the-stack-to-a-word", "addr", "w", [("lea", "@s", "t"), ("mov", "t", "d")],
      src="imm", dst="word", **MOVE),
    F("carry-clear-from-status-word", "notc", "w",
      [("status",), ("mov", "t", "d"), ("not", "d"), ("and", "$1", "d")]),
]

BY_OPERATION = {}
for _form in FORMS:
    BY_OPERATION.setdefault(_form.op, []).append(_form)

# The conditional jumps: (MSP430 condition, how C / Z / N and V stand) -> x86 jump.
JUMPS = {
    ("eq", "ZF"): "je", ("ne", "ZF"): "jne",
    ("c", "CF"): "jc", ("c", "nCF"): "jnc", ("c", "nZF"): "jne",
    ("nc", "CF"): "jnc", ("nc", "nCF"): "jc", ("nc", "nZF"): "je",
    ("n", "SF"): "js",
    ("ge", "SF+OF"): "jge", ("l", "SF+OF"): "jl",
}

# Reading r2: a call that leaves the whole status word in BX, by how C stands.
STATUS_WORD = {"CF": "__msp_sr_carry", "nCF": "__msp_sr_borrow", "nZF": "__msp_sr_nonzero"}

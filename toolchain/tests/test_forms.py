#!/usr/bin/python3
"""Every instruction form of forms.py, run. For each operation, the operands of
every class its forms take, followed by each reader of the status bits (a jump on
each condition, the carry read by addc, subc and rrc, the status word read from
r2, a jump after a label), are translated, assembled for an 80286 and run in an
emulated x86 from boundary values of the operands (0, 1, 7Fh, 80h, FFh, 7FFFh,
8000h, FFFFh) and of the carry. Registers, memory and what each reader saw are held
against msp430_model, the MSP430's own rules. A form no case reaches fails.

Then the sequences: what the compiler writes around the forms (jump tables, calls,
the stack frame, the shared end of a function, the idioms of the status word), and
the reproducers of the miscompiles found by torture runs, each against the model
too; the runtime routines against C's arithmetic; and the refusals, each naming
the C line and the MSP430 line.

    test_forms.py [FILTER]     (FILTER: run the cases whose name holds it)
"""

import os
import random
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from machine import STACK_TOP, X, Machine  # noqa: E402
from msp430_model import ROUTINES, Machine as Model  # noqa: E402
from to286 import Refused, abi as abi_file, forms, pipeline, translate_text  # noqa: E402
from to286.msp430 import Label, parse  # noqa: E402
from to286.select import Selector  # noqa: E402

ABI = abi_file.load()
BOUNDARY = [0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF]
ENTRY_SP = STACK_TOP - 2  # the stack pointer a case starts with, at its return address
GENERAL = list(range(4, 16))
# Each base register points at its own slot of buf.
SLOTS = {10: 16, 12: 24, 11: 32, 13: 40, 9: 48}

# --- Operands ---------------------------------------------------------------------------
# (text, kind, where): "reg" n; "imm" a value (None: each boundary value); "mem" (base
# register or None, offset into buf or into the base's slot); "stack" offset from the
# entry SP; "inc" the register of @rN+; "sr"; "pop".
REGISTERS = [("r12", "reg", 12), ("r13", "reg", 13), ("r14", "reg", 14), ("r10", "reg", 10),
             ("r9", "reg", 9), ("r11", "reg", 11), ("r15", "reg", 15), ("r4", "reg", 4)]
MEMORY = [("&buf+4", "mem", (None, 4)), ("6(r10)", "mem", (10, 6)), ("8(r12)", "mem", (12, 8)),
          ("10(r11)", "mem", (11, 10)), ("@r13", "mem", (13, 0)), ("2(r1)", "stack", 2)]
AUTOINCREMENT = [("@r10+", "inc", 10), ("@r12+", "inc", 12), ("@r11+", "inc", 11)]
IMMEDIATE = ("#V", "imm", None)


def operands(cls, role, byte):
    """The operands of class cls (see forms.py) a case tries, as source or
    destination."""
    mask = 0xFF if byte else 0xFFFF
    constants = {"zero": 0, "one": 1, "two": 2, "minus1": mask, "minus2": mask - 1}
    homes = ABI.homes
    if cls in constants:
        return [("#%d" % constants[cls], "imm", constants[cls])]
    if cls == "imm":
        return [IMMEDIATE]
    if cls == "sr":
        return [("r2", "sr", None)]
    if cls == "pop":
        return [("@r1+", "pop", None)]
    if cls == "halves":
        return [o for o in REGISTERS if homes[o[2]] in ("ax", "bx", "cx", "dx")]
    if cls == "ax":
        return [o for o in REGISTERS if homes[o[2]] == "ax"]
    if cls == "reg":
        return [o for o in REGISTERS if homes[o[2]] != "word"]
    if cls == "word":
        return [o for o in REGISTERS if homes[o[2]] == "word"]
    if cls == "mem":
        return [o for o in REGISTERS if homes[o[2]] == "word"] + MEMORY
    if role == "src":
        return [IMMEDIATE] + REGISTERS + MEMORY + AUTOINCREMENT
    return REGISTERS + MEMORY


# --- Readers and what comes before ------------------------------------------------------
JUMP = ["%s .Lt", "mov #2, &out", "jmp .Le", ".Lt:", "mov #1, &out", ".Le:"]
READERS = {
    "none": [],
    "jeq": [l.replace("%s", "jeq") for l in JUMP],
    "jne": [l.replace("%s", "jne") for l in JUMP],
    "jc": [l.replace("%s", "jc") for l in JUMP],
    "jnc": [l.replace("%s", "jnc") for l in JUMP],
    "jn": [l.replace("%s", "jn") for l in JUMP],
    "jge": [l.replace("%s", "jge") for l in JUMP],
    "jl": [l.replace("%s", "jl") for l in JUMP],
    "addc": ["addc #0, &out"],
    "subc": ["subc #0, &out"],
    "rrc": ["rrc &out"],
    "r2": ["mov r2, &out"],
    "after-a-label": ["jmp .Ll", ".Ll:", "jl .Lt", "jeq .Lt", "mov #2, &out", "jmp .Le",
                      ".Lt:", "mov #1, &out", ".Le:"],
}
# Before a reader of the carry: the carry cleared, set, and from a compare.
CARRIERS = {"clrc": ["clrc"], "setc": ["setc"], "compare": ["cmp #1, &cin"]}
# Before an operation that keeps the status bits: known bits to keep, standing as a
# compare, an add and a bit test leave them.
KEEPERS = {"compare": ["cmp &cin, &flagsIn"], "add": ["add &cin, &flagsIn"],
           "bit": ["bit &cin, &flagsIn"]}
FLAG_STATES = [(0, 0), (1, 0), (1, 0x8000), (0x8000, 0x7FFF), (0xFFFF, 1)]

SETTERS = {"add", "addc", "sub", "subc", "cmp", "bit", "xor", "and", "rrc", "rra", "sxt", "sra",
           "srl", "sll", "mulk"}
TWO_OPERANDS = {"mov", "add", "addc", "sub", "subc", "cmp", "bit", "bic", "bis", "xor", "and",
                "mulk", "addr"}
CARRY_IN = {"addc", "subc", "rrc", "notc", "carry"}


class Case:
    """One function of MSP430 lines and the states it is run from."""

    def __init__(self, name, lines, states):
        self.name = name
        self.lines = lines
        self.states = states  # (registers, memory writes, stack words)
        self.refused = None


def instruction(op, width, src, dst):
    """The MSP430 lines of one operation; sra, srl and sll are the runs the compiler
    writes for a shift by three."""
    b = ".b" if width == "b" else ""
    if op == "sra":
        return ["rra%s %s" % (b, dst[0])] * 3
    if op == "srl":
        return ["clrc", "rrc%s %s" % (b, dst[0])] + ["rra%s %s" % (b, dst[0])] * 2
    if op == "sll":
        return ["add%s %s, %s" % (b, dst[0], dst[0])] * 3
    if op == "push":
        return ["push %s" % dst[0], "mov @r1+, &pushed"]
    if op == "mulk":
        return ["mov %s, r13" % src[0], "call #__mspabi_mpyi"]
    if op == "notc":
        return ["mov #1, %s" % dst[0], "bic r2, %s" % dst[0]]
    if op == "addr":
        return ["mov r1, %s" % dst[0], "add %s, %s" % (src[0], dst[0])]
    if op == "carry":  # the status word, of which only the carry is read after
        return ["mov r2, %s" % dst[0], "and #1, %s" % dst[0]]
    if src is None:
        return ["%s%s %s" % (op, b, dst[0])]
    if src[1] == "pop":
        return ["push &cin", "mov%s @r1+, %s" % (b, dst[0])]
    return ["%s%s %s, %s" % (op, b, src[0], dst[0])]


def state(src, dst, sv, dv, byte, cin=0, flags_in=0):
    """The registers, memory and stack words a case starts from."""
    regs = {n: 0x0101 * n for n in GENERAL}
    buf = bytearray((0x40 + i) for i in range(64))
    stack = {}
    for operand, value in ((dst, dv), (src, sv)):
        if operand is None:
            continue
        _, kind, where = operand
        size = 1 if byte else 2
        if kind == "reg":
            regs[where] = (0x5A00 | value & 0xFF) if byte else value
        elif kind in ("mem", "inc"):
            base, offset = where if kind == "mem" else (where, 0)
            at = offset
            if base is not None:
                regs[base] = ("buf", SLOTS[base])
                at += SLOTS[base]
            buf[at:at + size] = value.to_bytes(2, "little")[:size]
        elif kind == "stack":
            stack[where] = value
    memory = {"buf": bytes(buf), "out": b"\0\0", "pushed": b"\0\0",
              "cin": cin.to_bytes(2, "little"), "flagsIn": flags_in.to_bytes(2, "little")}
    return regs, memory, stack


def allowed(src, dst):
    """The MSP430 leaves undefined an @rN+ whose register the instruction also
    writes or addresses through; the compiler never writes one."""
    if src is not None and src[1] == "inc":
        n = src[2]
        if dst[1] == "reg" and dst[2] == n or dst[1] == "mem" and dst[2][0] == n:
            return False
    return True


def form_cases():
    cases = []
    for op, op_forms in forms.BY_OPERATION.items():
        widths = sorted({w for f in op_forms for w in f.widths}, reverse=True)
        for width in widths:
            byte = width == "b"
            wforms = [f for f in op_forms if width in f.widths]
            two = op in TWO_OPERANDS
            # Per form: its first source with each destination it takes, and each
            # source with its first destination.
            pairs = []
            for f in wforms:
                srcs = operands(f.src, "src", byte) if two else [None]
                dsts = [d for d in operands(f.dst, "src" if op == "push" else "dst", byte)
                        if not (op == "push" and d[1] == "inc")]
                if f.src == "same":
                    pairs += [(d, d) for d in dsts]
                    continue
                if f.src == "pop":
                    pairs += [(srcs[0], d) for d in dsts]
                    continue
                pairs += [(srcs[0], d) for d in dsts] + [(src, dsts[0]) for src in srcs]
                if two and srcs[0][1] != "imm":
                    pairs += [(IMMEDIATE, d) for d in dsts if f.src == "any"]
            pairs = [p for i, p in enumerate(pairs) if p not in pairs[:i] and allowed(*p)]
            setter = op in SETTERS
            for k, (src, dst) in enumerate(pairs):
                if op in ("mulk", "addr"):
                    # A call leaves no status bit to read; the address of a stack slot
                    # is one lea only where no one reads the add's.
                    readers = ["none"]
                elif setter:
                    readers = list(READERS) if k == 0 else ["none", "r2"]
                else:
                    readers = ["none", "jeq", "r2"] if k < 3 else ["none", "r2"]
                for reader in readers:
                    before = {"": []}
                    if op in ("notc", "carry"):
                        before = KEEPERS  # the carry standing each of its three ways
                    elif op in CARRY_IN:
                        before = CARRIERS
                    elif not setter and reader != "none":
                        before = KEEPERS
                    for bname, prefix in before.items():
                        cases.extend(expand(op, width, src, dst, prefix, bname, reader,
                                            full=(k == 0 or reader == "r2")))
    return cases


def expand(op, width, src, dst, prefix, bname, reader, full):
    """The cases of one instruction and reader: an immediate operand is written into
    the code, so each of its values is a function of its own."""
    byte = width == "b"
    readable = ("reg", "mem", "stack", "inc")
    src_values = BOUNDARY if src is not None and (src[1] in readable or src == IMMEDIATE) else [0]
    dst_values = BOUNDARY if dst[1] in readable[:3] or dst == IMMEDIATE else [0]
    carries = [0, 2] if bname == "compare" and op in CARRY_IN else [0]
    flag_states = FLAG_STATES if prefix and (op not in CARRY_IN or op in ("notc", "carry")) \
        else [(0, 0)]
    out = []
    immediates = [None]
    if IMMEDIATE in (src, dst):
        immediates = src_values if src == IMMEDIATE else dst_values
    for iv in immediates:
        s, d = src, dst
        if iv is not None and src == IMMEDIATE:
            s = ("#%d" % iv, "imm", iv)
        if iv is not None and dst == IMMEDIATE:
            d = ("#%d" % iv, "imm", iv)
        lines = prefix + instruction(op, width, s, d) + READERS[reader]
        values = [(a, b) for a in (src_values if s is None or s[1] != "imm" else [s[2]])
                  for b in (dst_values if d[1] != "imm" else [d[2]])]
        if not full and len(values) > 16:
            values = values[::4]
        states = []
        for a, b in values:
            for cin in carries:
                for fc, ff in flag_states:
                    states.append(state(s, d, a, b, byte, cin or fc, ff))
        name = "%s%s %s%s [%s%s]" % (op, ".b" if byte else "", s[0] + ", " if s else "", d[0],
                                      reader, ", after " + bname if bname else "")
        out.append(Case(name, lines, states))
    return out


# --- Sequences ---------------------------------------------------------------------------
# What the compiler writes around single forms, run against the model. (name, lines,
# states as (registers, memory) overrides).
TABLE = ['.section .rodata,"a",@progbits', "table:", ".short caseA", ".short caseB",
         ".short caseC", ".text"]
SEQUENCES = [
    ("a jump table", ["mov #99, r13", "cmp #3, r12", "jhs leave", "add r12, r12",
                      "br table(r12)", "caseA:", "mov #10, r13", "jmp leave", "caseB:",
                      "mov #20, r13", "jmp leave", "caseC:", "mov #30, r13", "leave:"] + TABLE,
     [{12: k} for k in range(4)]),
    ("calls direct, through a register and through a word",
     ["call #twice", "mov #twice, r11", "call r11", "mov #pointer, r15", "call 0(r15)",
      "jmp done", "twice:", "add r12, r12", "ret", "done:",
      '.section .rodata,"a",@progbits', "pointer:", ".short twice", ".text"],
     [{12: v} for v in (0, 1, 0x4001, 0x8000)]),
    ("the stack frame", ["sub #6, r1", "mov r12, 0(r1)", "mov #9, 2(r1)", "push r13",
                         "add 2(r1), 4(r1)", "mov 4(r1), r14", "pop r15", "mov.b 1(r1), r4",
                         "mov r1, r5", "add #4, r5", "mov @r5, r6", "add #6, r1"],
     [{12: 100, 13: 0x1234}, {12: 0xFFFF, 13: 0x80FF}]),
    ("the saved registers and the shared end of a function",
     ["push r10", "push r9", "push r8", "push r7", "push r6", "mov #1, r10", "mov #2, r9",
      "mov #3, r8", "mov #4, r7", "mov #5, r6", "call #callee", "pop r6", "pop r7", "pop r8",
      "pop r9", "pop r10", "jmp done", "callee:", "push r10", "push r9", "push r8",
      "push r7", "mov #9, r10", "mov #9, r9", "mov #9, r8", "mov #9, r7", "pop r7", "pop r8",
      "pop r9", "pop r10", "ret", "done:"], [{}]),
    ("a 32-bit add and subtract", ["add r14, r12", "addc r15, r13", "sub r12, r4",
                                   "subc r13, r5"],
     [{12: a, 13: b, 14: c, 15: d} for a, b, c, d in
      ((0xFFFF, 0, 1, 0), (0, 0x8000, 0, 0x8000), (0x1234, 0x7FFF, 0xFFFF, 0xFFFF))]),
    ("the carry as a value: mov #1, bic r2", ["cmp r13, r12", "mov #1, r14", "bic r2, r14",
                                              "add r12, r13", "mov #1, r4", "bic r2, r4"],
     [{12: a, 13: b} for a in BOUNDARY for b in BOUNDARY[::2]]),
    ("the zero bit as a value: mov r2, rra, and", ["cmp r13, r12", "mov r2, r14", "rra r14",
                                                   "and #1, r14"],
     [{12: a, 13: b} for a in BOUNDARY for b in BOUNDARY[::2]]),
    ("runs of clears", ["clr &buf", "clr 2(r10)", "clr r6", "push #-1", "clr 0(r1)",
                        "pop r12", "cmp r13, r13", "clr &buf+8", "clr &buf+10", "jne done",
                        "mov #1, r11", "done:"], [{10: ("buf", 16)}]),
    ("the runtime routines", ["call #__mspabi_mpyi", "mov r12, r4", "mov r5, r12", "mov r6, r13",
                              "call #__mspabi_divu", "mov r12, r7"],
     [{12: 300, 13: 7, 5: 1000, 6: 7}, {12: 0xFFFF, 13: 0xFFFF, 5: 0xFFFF, 6: 1}]),
    # The peepholes, each seen to take effect (the 80286 text it must and must not
    # hold) and held against the model.
    ("peephole shift-runs", ["rra r12", "rra r12", "rra r12", "clrc", "rrc r13", "rra r13",
                             "add r14, r14", "add r14, r14"],
     [{12: v, 13: v, 14: v} for v in BOUNDARY], {"has": ["sar $3", "shr $2", "shl $2"]}),
    ("peephole unseen-labels", ["cmp r13, r12", ".Ltmp1:", "jeq equal", "mov #1, r14",
                                "equal:"],
     [{12: 1, 13: 1}, {12: 1, 13: 2}], {"lacks": [".Ltmp1"]}),
    ("peephole calls-and-status: a multiply by a constant",
     ["mov #10, r13", "call #__mspabi_mpyi"], [{12: v} for v in BOUNDARY],
     {"has": ["imul $10"], "lacks": ["__mspabi_mpyi"]}),
    ("peephole calls-and-status: the carry's complement",
     ["cmp r13, r12", "mov #1, r14", "bic r2, r14"],
     [{12: a, 13: b} for a in BOUNDARY for b in BOUNDARY[::3]],
     {"has": ["sbb"], "lacks": ["__msp_sr"]}),
    ("peephole status-carry-only", ["cmp r13, r12", "mov r2, r14", "inv r14", "bit #1, r14",
                                    "mov #0, r14",
                                    "jne done", "mov #7, r15", "done:"],
     [{12: a, 13: b} for a in BOUNDARY for b in BOUNDARY[::3]],
     {"has": ["sbb"], "lacks": ["__msp_sr"]}),
    ("peephole stack-addresses", ["sub #8, r1", "mov r1, r12", "add #6, r12", "mov #7, 0(r12)",
                                  "mov 6(r1), r13", "add #8, r1"], [{}], {"has": ["lea "]}),
    ("peephole known-values", ["mov #5, r12", "mov #5, &buf", "mov r12, r13", "mov r13, r12",
                               "mov #5, r14"], [{}],
     {"lacks": ["movw $5", "mov %dx, %ax", "mov $5, %cx"]}),
    ("peephole tail-calls", ["call #twice", "ret", "twice:", "add r12, r12", "ret"],
     [{12: v} for v in (0, 1, 0x8000)], {"has": ["jmp twice"], "lacks": ["call twice"]}),
    ("peephole shared-epilogue", ["push r10", "push r9", "push r8", "push r7", "mov #1, r8",
                                  "mov #2, r7", "pop r7", "pop r8", "pop r9", "pop r10", "ret"],
     [{}],
     {"has": ["jmp __msp_epilogue_r7"]}),
    # The miscompiles an outside torture run found in the translator of before, kept
    # as they were reduced: a signed char counted down to below zero (tst.b of a
    # register without byte halves, then jn, jge or jl); rrc with its Z or N read;
    # a step of two with V read.
    ("reproducer: tst.b of SI, then jge", ["mov #2, r10", "clr r12", "loop:", "inc r12",
                                           "add.b #-1, r10", "tst.b r10", "jge loop"],
     [{}]),
    ("reproducer: tst.b of DI, then jn and jl", ["tst.b r9", "jn neg", "mov #1, r12",
                                                 "neg:", "tst.b r9", "jl less",
                                                 "mov #1, r13", "less:"],
     [{9: v} for v in (0x0080, 0x00FF, 0x7F00, 0x0001)]),
    ("reproducer: rrc, then jeq and jn", ["setc", "rrc r12", "jeq zero", "mov #1, r13", "zero:",
                                          "setc", "rrc r14", "jn negative", "mov #1, r15",
                                          "negative:"],
     [{12: a, 14: b} for a in (0, 1, 2) for b in (0, 1, 0x8000)]),
    ("reproducer: incd, then jge", ["incd r12", "jge more", "mov #1, r13", "more:",
                                    "decd r14", "jl less", "mov #1, r15", "less:"],
     [{12: v, 14: w} for v in (0x7FFE, 0x7FFF, 0xFFFF) for w in (0x8000, 0x8001, 0)]),
]


def sequence_cases():
    cases = []
    for name, lines, overrides, *expect in SEQUENCES:
        states = []
        for o in overrides:
            regs, memory, stack = state(None, ("r12", "reg", 12), 0, 0x0C0C, False)
            regs.update(o)
            states.append((regs, memory, stack))
        case = Case(name, lines, states)
        case.expect = expect[0] if expect else {}
        cases.append(case)
    return cases


# --- Running ------------------------------------------------------------------------------
def program_text(cases):
    out = ["\t.text"]
    for k, case in enumerate(cases):
        out += ["\t.globl case%d" % k, "\t.type case%d,@function" % k, "case%d:" % k]
        code, data = split_data(case.lines)
        # r11 is neither kept by a call nor a result: stored, it is read after the case.
        for line in code + ["\tmov r11, &seen11", "\tret", ".Lfunc_end%d:" % k,
                            "\t.size case%d, .Lfunc_end%d-case%d" % (k, k, k)] + data:
            for label in (".Lt", ".Le", ".Ll"):
                line = line.replace(label, "%s%d" % (label, k))
            for label in ("caseA", "caseB", "caseC", "table", "leave", "done", "twice", "pointer",
                          "callee", "loop", "neg", "less", "zero", "negative", "more"):
                line = replace_word(line, label, "%s_%d" % (label, k))
            out.append(line if line.endswith(":") or line.startswith("\t") else "\t" + line)
    out += ["\t.bss", "\t.globl buf, out, pushed, cin, flagsIn, seen11", "\t.p2align 1",
            "seen11:", "\t.zero 2", "buf:",
            "\t.zero 64", "out:", "\t.zero 2", "pushed:", "\t.zero 2", "cin:", "\t.zero 2",
            "flagsIn:", "\t.zero 2"]
    return "\n".join(out) + "\n"


def split_data(lines):
    """A case's code, and its data (a table in .rodata), which goes after the
    function as the compiler places it."""
    if '.section .rodata,"a",@progbits' not in lines:
        return list(lines), []
    i = lines.index('.section .rodata,"a",@progbits')
    return list(lines[:i]), list(lines[i:])


def replace_word(line, word, new):
    import re
    return re.sub(r"(?<![\w.])%s(?![\w])" % re.escape(word), new, line)


def translated_functions(text):
    """The 80286 text of each case function, by name."""
    out, current = {}, None
    for line in text.splitlines():
        if line.startswith("case") and line.endswith(":"):
            current = line[:-1]
            out[current] = ""
        elif current is not None:
            out[current] += line + "\n"
    return out


def case_records(text):
    out, current = {}, None
    for r in parse(text):
        if isinstance(r, Label) and r.name.startswith("case") and r.name[4:].isdigit():
            current = int(r.name[4:])
            out[current] = []
            continue
        if current is not None:
            out[current].append(r)
    return out


def resolve(machine, value):
    if isinstance(value, tuple):
        return machine.address(value[0]) + value[1]
    return value


def run_x86(m, k, regs, memory, stack):
    # What no MSP430 register holds starts as something no case could expect.
    m.uc.reg_write(X.UC_X86_REG_BP, 0xDEAD)
    m.uc.reg_write(X.UC_X86_REG_BX, 0xBEEF)
    for name, data in memory.items():
        m.write(name, data)
    for n in GENERAL:
        m.set_register(n, resolve(m, regs[n]))
    m.uc.mem_write(m.base + ENTRY_SP - 64, bytes(80))
    for offset, value in stack.items():
        m.uc.mem_write(m.base + ENTRY_SP + offset, value.to_bytes(2, "little"))
    m.uc.mem_write(m.base + ENTRY_SP, STACK_TOP.to_bytes(2, "little"))
    m.uc.reg_write(X.UC_X86_REG_SP, ENTRY_SP)
    m.uc.reg_write(X.UC_X86_REG_EFLAGS, 2)
    m.uc.emu_start(m.base + m.address("case%d" % k), m.base + STACK_TOP, count=100000)
    problems = []
    if m.uc.reg_read(X.UC_X86_REG_IP) != STACK_TOP:
        problems.append("did not return")
    elif m.uc.reg_read(X.UC_X86_REG_SP) != STACK_TOP:
        problems.append("left the stack unbalanced")
    return problems, {n: m.register(n) for n in GENERAL}, m.memory()


def run_model(m, records, regs, memory, stack, start):
    model = Model(start, m.symbols)
    for name, data in memory.items():
        a = m.address(name)
        model.mem[a:a + len(data)] = data
    model.mem[ENTRY_SP - 64:ENTRY_SP + 16] = bytes(80)
    for offset, value in stack.items():
        model.store(ENTRY_SP + offset, value, False)
    for n in GENERAL:
        model.r[n] = resolve(m, regs[n]) & 0xFFFF
    model.r[1] = ENTRY_SP
    model.run(records)
    return model


def differences(m, x86_regs, x86_mem, model):
    problems = []
    for n in GENERAL:
        if n not in model.unknown and x86_regs[n] != model.r[n]:
            problems.append("r%d = %04x, the MSP430 has %04x" % (n, x86_regs[n], model.r[n]))
    for name, length in (("buf", 64), ("out", 2), ("pushed", 2), ("cin", 2), ("flagsIn", 2)):
        a = m.address(name)
        if x86_mem[a:a + length] != model.mem[a:a + length]:
            problems.append("%s = %s, the MSP430 has %s" % (
                name, x86_mem[a:a + length].hex(), model.mem[a:a + length].hex()))
    a = ENTRY_SP + 2
    if x86_mem[a:a + 8] != model.mem[a:a + 8]:
        problems.append("the stack = %s, the MSP430 has %s" % (x86_mem[a:a + 8].hex(),
                                                              model.mem[a:a + 8].hex()))
    return problems


def run_cases(cases, tmp, runtime, reached):
    """Translates all cases as one file, then runs each from each of its states."""
    text = program_text(cases)

    def trace(r, form):
        reached.add(form.name)

    Selector.trace = trace
    refusals = {}
    try:
        translated = translate_text(text, "forms.s",
                                    refused=lambda name, why: refusals.__setitem__(name, why))
    finally:
        Selector.trace = None
    paths = [os.path.join(tmp, "forms" + ext) for ext in (".S", ".o", ".elf", ".bin")]
    with open(paths[0], "w") as f:
        f.write(translated)
    pipeline.assemble(paths[0], paths[1])
    pipeline.link_flat([paths[1], runtime], paths[2])
    m = Machine(paths[2], paths[3])
    start = m.memory()
    records = case_records(text)
    failures, runs = [], 0
    code = translated_functions(translated)
    for k, case in enumerate(cases):
        expect = getattr(case, "expect", {})
        body = code.get("case%d" % k, "")
        for want in expect.get("has", []):
            if want not in body:
                failures.append("%s: the translation holds no %r:\n%s" % (case.name, want, body))
        for unwanted in expect.get("lacks", []):
            if unwanted in body:
                failures.append("%s: the translation still holds %r:\n%s" % (case.name, unwanted,
                                                                               body))
    for k, case in enumerate(cases):
        if "case%d" % k in refusals:
            case.refused = refusals["case%d" % k]
            continue
        for regs, memory, stack in case.states:
            runs += 1
            try:
                problems, x86_regs, x86_mem = run_x86(m, k, regs, memory, stack)
                if not problems:
                    model = run_model(m, records[k], regs, memory, stack, start)
                    problems = differences(m, x86_regs, x86_mem, model)
            except Exception as fault:
                problems = ["%s: %s" % (type(fault).__name__, fault)]
            if problems:
                shown = {n: "%04x" % resolve(m, v) for n, v in regs.items()
                         if v != 0x0101 * n}
                failures.append("%s, from %s: %s" % (case.name, shown, "; ".join(problems)))
                break
    return runs, failures


# --- The runtime routines -------------------------------------------------------------
def routine_failures(tmp, runtime, rng):
    """Each routine over edge and random operands against C's arithmetic; a 32-bit
    result is r13:r12. Zero divisors and the overflowing -32768 / -1 are left out:
    C leaves them undefined."""
    lines = []
    for name in ROUTINES:
        lines += ["\t.globl call_%s" % name, "\t.type call_%s,@function" % name,
                  "call_%s:" % name, "\tcall #%s" % name, "\tret"]
    path = os.path.join(tmp, "routines")
    with open(path + ".S", "w") as f:
        f.write(translate_text("\t.text\n" + "\n".join(lines) + "\n", "routines.s"))
    pipeline.assemble(path + ".S", path + ".o")
    pipeline.link_flat([path + ".o", runtime], path + ".elf")
    m = Machine(path + ".elf", path + ".bin")
    edges = [0, 1, 2, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]
    failures, calls = [], 0
    for _ in range(300):
        a = rng.choice(edges + [rng.getrandbits(32), rng.getrandbits(16), rng.getrandbits(8)])
        b = rng.choice(edges + [rng.getrandbits(32), rng.getrandbits(16), rng.getrandbits(5)])
        for name, (bits, f) in ROUTINES.items():
            wide = bits == 32 and "sl" not in name and "sr" not in name
            args = (a & 0xFFFF, a >> 16 & 0xFFFF, b & 0xFFFF, b >> 16 & 0xFFFF) if wide else \
                (a & 0xFFFF, b & 0xFFFF, 0, 0)
            if name in ("__mspabi_slll", "__mspabi_srll", "__mspabi_sral"):
                args = (a & 0xFFFF, a >> 16 & 0xFFFF, b & 31, 0)
            if name in ("__mspabi_slli", "__mspabi_srli", "__mspabi_srai"):
                args = (a & 0xFFFF, b & 15, 0, 0)
            divisor = (args[2] | args[3] << 16) if wide else args[1]
            if ("div" in name or "rem" in name) and (divisor == 0 or not wide and name[-1] == "i"
                                                      and args[0] == 0x8000 and divisor == 0xFFFF):
                continue
            want = f(*args) & ((1 << bits) - 1)
            m.call("call_" + name, *args)
            got = m.result32() if bits == 32 else m.uc.reg_read(X.UC_X86_REG_AX)
            calls += 1
            if got != want:
                failures.append("%s(%s) = %x, C gives %x" % (name, ", ".join("%04x" % v for v in args),
                                                             got, want))
    return calls, failures


# --- Refusals -----------------------------------------------------------------------------
REFUSED = [
    (["dadd r12, r13"], "dadd has no translation"),
    (["mov r12, r2"], "a write of the status word"),
    (["jhs .L1", ".L1:"], "reads status bits"),
    (["mov.b r12, r1"], "stack pointer"),
    ([".frobnicate 3"], "directive not known"),
    (["xor r12, r13", "jge .L1", ".L1:"], "xor gives no V"),
    (["mov r12, r16"], "no register r16"),
    (["push r1"], "a push of the stack pointer"),
    (["eint"], "the interrupt enable bit"),
    (["rrc r12", "jeq .L1", "jc .L1", ".L1:"], "rotate-right gives no Z"),
    (["reti"], "reti has no translation"),
]


def refusal_failures():
    failures = []
    for lines, why in REFUSED:
        source = "\t.text\n\t.file 1 \"/src\" \"prog.c\"\n\t.type f,@function\nf:\n" + \
            "\t.loc 1 42 7\n" + "\n".join(l if l.endswith(":") else "\t" + l for l in lines) + \
            "\n\tret\n"
        try:
            translate_text(source, "case.s")
            failures.append("not refused: %s" % " / ".join(lines))
        except Refused as refusal:
            message = str(refusal)
            named = message.startswith("case.s: /src/prog.c:42: MSP430 line") or \
                lines[0].startswith(".") and message.startswith("case.s: MSP430 line")
            if why not in message or not named:
                failures.append("refused as %r, not for %r at prog.c:42" % (message, why))
    return failures


# The combinations the translator refuses, rather than translate them at length,
# which the compiler has not been seen to write.
ALLOWED_REFUSALS = [
    "xor gives no V",  # the MSP430's V of xor, both operands negative, is no x86 flag
    "rotate-right gives no ZNV; rotate-right-then-test gives no C",  # rrc, then C and Z or N
    "rotate-right gives no V",  # the MSP430 clears V in rrc, rcr sets OF its own way
    "shift-right-logical gives no V",  # clrc, rrc: shr by one sets OF to the top bit
    "r2 read where the status bits do not all stand in the flags",  # after one of those
    "@r1+ other than as a pop",  # a pop into the stack, addressed after the pop
    "gives no carry to add with",  # sxt, then its carry (result not zero) added
    # A push from the stack where every register holds a value: the cases keep all
    # of them live, which the compiler's code before a call does not.
    "no scratch register left",
]


def main(argv):
    only = argv[1] if len(argv) > 1 else None
    rng = random.Random(286)
    failures = []
    reached = set()
    with tempfile.TemporaryDirectory() as tmp:
        runtime = os.path.join(tmp, "abi_runtime.o")
        pipeline.assemble_runtime(runtime, tmp)
        cases = form_cases()
        sequences = sequence_cases()
        if only:
            cases = [c for c in cases if only in c.name]
            sequences = [c for c in sequences if only in c.name]
        # As many cases as fit one segment, per program.
        everything, runs = cases + sequences, 0
        for start in range(0, len(everything), 1200):
            n, f = run_cases(everything[start:start + 1200], tmp, runtime, reached)
            runs += n
            failures += f
        if not only:
            for form in forms.FORMS:
                if form.name not in reached:
                    failures.append("form %s: no case reaches it" % form.name)
            calls, f = routine_failures(tmp, runtime, rng)
            failures += f
            failures += refusal_failures()
        else:
            calls = 0
    refused = [c for c in cases + sequences if c.refused]
    for c in refused:
        why = c.refused.split(": ", 3)[-1]
        print("refused %s: %s" % (c.name, why))
        if not any(allowed in why for allowed in ALLOWED_REFUSALS):
            failures.append("%s refused: %s" % (c.name, why))
    for line in failures[:40]:
        print("FAIL " + line)
    print("%d cases of %d forms and %d sequences run from %d states (%d refused), %d routine "
          "calls, %d refusals checked: %d failed" % (
              len(cases), len(forms.FORMS), len(sequences), runs, len(refused), calls,
              len(REFUSED), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""Each instruction form the translator knows, translated, assembled for an 80286
and run in an emulated x86 from a given MSP430 register state; the registers and
memory after it are checked against what the MSP430 computes. Then the forms the
translator must refuse, each with its line named.

    test_forms.py ABI_RUNTIME.o
"""

import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "diff"))
import to286  # noqa: E402
from machine import Machine, X  # noqa: E402

X86 = {1: None, 12: X.UC_X86_REG_AX, 13: X.UC_X86_REG_DX, 14: X.UC_X86_REG_CX,
       10: X.UC_X86_REG_SI, 9: X.UC_X86_REG_DI}

# (name, MSP430 lines, registers before, registers after, words of `buf` after)
# Registers not named start as 0x0101 * n (r4 = 0x0404 ...). `buf` is 16 words
# 0x1000, 0x1001, ... and r-values "buf" / "buf+N" stand for its address.
CASES = [
    ("mov reg reg", ["mov r12, r10"], {12: 0x1234}, {10: 0x1234}, None),
    ("mov imm slot", ["mov #-5, r11"], {}, {11: 0xFFFB}, None),
    ("mov slot slot", ["mov r15, r4"], {15: 0xCAFE}, {4: 0xCAFE}, None),
    ("mov indexed from slot base", ["mov 2(r11), r12"], {11: "buf"}, {12: 0x1001}, None),
    ("mov indexed to indexed", ["mov 4(r13), 6(r14)"], {13: "buf", 14: "buf"}, {},
     {3: 0x1002}),
    ("mov absolute", ["mov &buf+2, r9"], {}, {9: 0x1001}, None),
    ("mov to absolute from slot", ["mov r8, &buf"], {8: 0x7777}, {}, {0: 0x7777}),
    ("mov.b clears the high byte", ["mov.b &buf+2, r12"], {12: 0xFFFF}, {12: 0x0001}, None),
    ("mov.b into SI", ["mov.b r12, r10"], {12: 0xABCD, 10: 0xFFFF}, {10: 0x00CD}, None),
    ("mov.b into a slot", ["mov.b #-1, r7"], {7: 0x1234}, {7: 0x00FF}, None),
    ("mov.b to memory keeps the next byte", ["mov.b r13, 0(r10)"],
     {13: 0x55AA, 10: "buf"}, {}, {0: 0x10AA}),
    ("mov.b @rN+", ["mov.b @r12+, r9"], {12: "buf+2"}, {12: "buf+3", 9: 0x0001}, None),
    ("mov @rN+ from a slot", ["mov @r11+, r13"], {11: "buf+4"}, {11: "buf+6", 13: 0x1002},
     None),
    ("add.b @rN+ into DI", ["add.b @r12+, r9"], {12: "buf+2", 9: 0x22FF},
     {12: "buf+3", 9: 0x0000}, None),
    ("add @rN+ from a slot into SI", ["add @r11+, r10"], {11: "buf+2", 10: 0x0100},
     {11: "buf+4", 10: 0x1101}, None),
    ("cmp.b @rN+ keeps the flags of the compare", ["mov #0, r14", "cmp.b @r13+, r12",
                                                    "jne .Lo", "mov #1, r14", ".Lo:"],
     {13: "buf+2", 12: 0x4401}, {13: "buf+3", 14: 1}, None),
    ("mov @rN+ from SI", ["mov @r10+, r12"], {10: "buf"}, {10: "buf+2", 12: 0x1000}, None),
    ("clr", ["clr r12", "clr r5", "clr.b r13"], {13: 0xFFFF}, {12: 0, 5: 0, 13: 0}, None),
    ("add and carry", ["add #1, r12", "addc #0, r13"], {12: 0xFFFF, 13: 5},
     {12: 0, 13: 6}, None),
    ("sub and borrow", ["sub #1, r12", "subc #0, r13"], {12: 0, 13: 5},
     {12: 0xFFFF, 13: 4}, None),
    ("sub without borrow", ["sub #1, r12", "subc #0, r13"], {12: 3, 13: 5},
     {12: 2, 13: 5}, None),
    ("add.b clears the high byte", ["add.b #1, r14"], {14: 0x12FF}, {14: 0x0000}, None),
    ("add.b on DI", ["add.b r12, r9"], {12: 0x0105, 9: 0x33FE}, {9: 0x0003}, None),
    ("byte between SI and DI", ["add.b r10, r9"], {10: 0x0102, 9: 0x03FF},
     {9: 0x0001, 10: 0x0102, 12: 0x0C0C}, None),
    ("inc incd dec", ["inc r12", "incd r11", "dec r13"], {12: 1, 11: 1, 13: 0},
     {12: 2, 11: 3, 13: 0xFFFF}, None),
    ("and bis xor", ["and #0xF0F0, r12", "bis #0x000F, r12", "xor r13, r12"],
     {12: 0x1234, 13: 0x1111}, {12: (0x1234 & 0xF0F0 | 0xF) ^ 0x1111}, None),
    ("bic immediate and register", ["bic #0x00FF, r12", "bic r14, r13"],
     {12: 0x1234, 13: 0xFFFF, 14: 0x0F0F}, {12: 0x1200, 13: 0xF0F0}, None),
    ("bic.b", ["bic.b #1, r12"], {12: 0x12FF}, {12: 0x00FE}, None),
    ("bis and bic keep the status bits", ["mov #0, r11", "cmp r12, r12", "bis #1, r14",
                                          "bic 0(r1), r13", "jne .Lo", "mov #1, r11", ".Lo:"],
     {12: 5, 14: 0x10, 13: 0xFFFF}, {11: 1, 14: 0x11, 13: 0xFFFF ^ 0xFFF0}, None),
    ("inv", ["inv r12"], {12: 0x00FF}, {12: 0xFF00}, None),
    ("rra runs", ["rra r12", "rra r12", "rra r12"], {12: 0x8010}, {12: 0xF002}, None),
    ("a logical shift of 16", ["clrc", "rrc r13"] + ["rra r13"] * 15, {13: 0xFFFF},
     {13: 0}, None),
    ("a left shift of 16", ["add r14, r14"] * 16, {14: 0xFFFF}, {14: 0}, None),
    ("rra.b run on a slot", ["rra.b r11", "rra.b r11"], {11: 0x1280}, {11: 0x00E0}, None),
    ("clrc rrc", ["clrc", "rrc r12"], {12: 0x8001}, {12: 0x4000}, None),
    ("rrc with carry", ["setc", "rrc r12"], {12: 0x0002}, {12: 0x8001}, None),
    ("rrc.b", ["clrc", "rrc.b r13"], {13: 0x1280}, {13: 0x0040}, None),
    ("rla", ["add r12, r12", "add r12, r12"], {12: 0x4001}, {12: 0x0004}, None),
    ("swpb", ["swpb r12", "swpb r10", "swpb r11"], {12: 0x1234, 10: 0xABCD, 11: 0x0102},
     {12: 0x3412, 10: 0xCDAB, 11: 0x0201}, None),
    ("sxt", ["sxt r12", "sxt r13", "sxt r4"], {12: 0x0080, 13: 0xFF7F, 4: 0x00FF},
     {12: 0xFF80, 13: 0x007F, 4: 0xFFFF}, None),
    ("push pop", ["push r12", "push #7", "pop r11", "pop r13"], {12: 42},
     {11: 7, 13: 42}, None),
    ("stack addressing", ["sub #4, r1", "mov r12, 0(r1)", "mov #9, 2(r1)",
                          "add 0(r1), 2(r1)", "mov 2(r1), r13", "add #4, r1"],
     {12: 100}, {13: 109}, None),
    ("byte on a stack slot", ["push #0x1234", "mov.b 1(r1), r12", "add #2, r1"], {},
     {12: 0x12}, None),
    ("call and return", ["call #twice", "jmp .Ldone", "twice:", "add r12, r12", "ret",
                         ".Ldone:"], {12: 21}, {12: 42}, None),
    ("call through a register", ["mov #twice, r11", "call r11", "jmp .Ldone", "twice:",
                                 "add r12, r12", "ret", ".Ldone:"], {12: 5}, {12: 10, 11: "twice"}, None),
    # A helper may change r11 and r13 to r15; None: not checked.
    ("an address from the stack pointer", ["push #5", "mov r1, r13", "add #2, r13",
                                           "mov r1, r14", "add #0, r14", "mov @r14, r12",
                                           "add #2, r1"],
     {}, {13: 0xFFEE, 14: 0xFFEC, 12: 5}, None),
    ("an address from the stack pointer into a slot", ["mov r1, r6", "add #4, r6"], {},
     {6: 0xFFF2}, None),
    ("mov.b @rN+ from a slot, flags free", ["mov.b @r15+, r12", "cmp #0, r12"],
     {15: "buf+2"}, {15: "buf+3", 12: 0x0001}, None),
    ("mov @rN+ from AX, flags kept", ["mov #0, r11", "cmp r14, r14", "mov @r12+, r13",
                                      "jne .Lo", "mov #1, r11", ".Lo:"],
     {12: "buf+4"}, {12: "buf+6", 13: 0x1002, 11: 1}, None),
    ("mov @rN+ from a slot, flags kept", ["mov #0, r10", "cmp r14, r14", "mov @r4+, r13",
                                          "jne .Lo", "mov #1, r10", ".Lo:"],
     {4: "buf+4"}, {4: "buf+6", 13: 0x1002, 10: 1}, None),
    ("add @rN+ from DX, flags of the add", ["mov #0, r11", "add @r13+, r12", "jne .Lo",
                                            "mov #1, r11", ".Lo:"],
     {13: "buf+2", 12: 0xEFFF}, {13: "buf+4", 12: 0x0000, 11: 1}, None),
    ("an address from SI", ["mov r10, r12", "add #-3, r12"], {10: 0x1000}, {12: 0x0FFD},
     None),
    ("an address sum whose flags are read", ["mov #0, r11", "mov r10, r12", "add #1, r12",
                                             "jne .Lo", "mov #1, r11", ".Lo:"],
     {10: 0xFFFF}, {12: 0, 11: 1}, None),
    ("a constant and not a register", ["mov #6, r12", "bic r13, r12", "mov #-1, r14",
                                       "bic r11, r14"],
     {13: 0x0003, 11: 0xF0F0}, {12: 4, 14: 0x0F0F}, None),
    ("a run of clears", ["clr &buf", "clr 2(r10)", "clr r6", "push #-1", "clr 0(r1)",
                         "clr 0(r1)", "pop r12"],
     {10: "buf", 6: 0x7777}, {6: 0, 12: 0}, {0: 0, 1: 0, 2: 0x1002}),
    ("a run of clears keeps the flags", ["mov #0, r11", "cmp r12, r12", "clr &buf",
                                         "clr &buf+2", "jne .Lo", "mov #1, r11", ".Lo:"],
     {}, {11: 1}, {0: 0, 1: 0}),
    ("the shared epilogue", ["push r10", "push r9", "push r8", "push r7", "push r6",
                             "mov #1, r10", "mov #2, r9", "mov #3, r8", "mov #4, r7",
                             "mov #5, r6", "call #g", "jmp .Ldone", "g:", "push r10", "push r9",
                             "push r8", "mov #9, r10", "mov #9, r8", "pop r8", "pop r9",
                             "pop r10", "ret", ".Ldone:", "pop r6", "pop r7", "pop r8",
                             "pop r9", "pop r10"], {}, {}, None),
    # A jump table as llc lays one out: the index doubled, a branch through a word.
    *[("jump table entry %d" % k,
       ["mov #99, r13", "cmp #3, r12", "jhs .Lout", "add r12, r12", "br .Ltab(r12)",
        ".La:", "mov #10, r13", "jmp .Lout", ".Lb:", "mov #20, r13", "jmp .Lout", ".Lc:",
        "mov #30, r13", ".Lout:", '.section .rodata,"a",@progbits', ".Ltab:", ".short .La",
        ".short .Lb", ".short .Lc", ".text"],
       {12: k}, {12: 2 * k if k < 3 else k, 13: [10, 20, 30, 99][k]}, None)
      for k in range(4)],
    ("call through a table word", ["mov #ptr, r15", "call 0(r15)", "jmp .Ldone", "twice:",
                                   "add r12, r12", "ret", ".Ldone:",
                                   '.section .rodata,"a",@progbits', "ptr:", ".short twice",
                                   ".text"],
     {12: 4}, {12: 8, 15: "ptr"}, None),
    ("multiply helper", ["call #__mspabi_mpyi"], {12: 300, 13: 7},
     {12: 2100, 13: None, 14: None, 11: None, 15: None}, None),
    ("divide helper", ["call #__mspabi_divu"], {12: 1000, 13: 7},
     {12: 142, 13: None, 14: None, 11: None, 15: None}, None),
]


def branch_cases():
    """Every conditional jump after each kind of setter, against the MSP430 rule."""
    out = []
    conditions = {
        "jeq": lambda f: f["Z"], "jne": lambda f: not f["Z"], "jn": lambda f: f["N"],
        "jhs": lambda f: f["C"], "jlo": lambda f: not f["C"],
        "jge": lambda f: f["N"] == f["V"], "jl": lambda f: f["N"] != f["V"],
    }
    pairs = [(0, 0), (1, 0), (0, 1), (0x8000, 1), (0x7FFF, 0xFFFF), (5, 5), (0xFFFF, 1),
             (0x8000, 0x8000), (3, 0x8001)]
    for a, b in pairs:  # cmp b, a: a - b
        r = (a - b) & 0xFFFF
        sa, sb, sr = [(v ^ 0x8000) - 0x8000 for v in (a, b, r)]
        flags = {"Z": r == 0, "N": r >= 0x8000, "C": a >= b, "V": not -32768 <= sa - sb <= 32767}
        for jump, rule in conditions.items():
            out.append(("cmp then %s (%04x-%04x)" % (jump, a, b),
                        ["mov #0, r14", "cmp r13, r12", "%s .Ltaken" % jump, "jmp .Lout",
                         ".Ltaken:", "mov #1, r14", ".Lout:"],
                        {12: a, 13: b}, {14: int(rule(flags))}, None))
        s = (a + b) & 0xFFFF
        flags = {"Z": s == 0, "N": s >= 0x8000, "C": a + b > 0xFFFF,
                 "V": not -32768 <= sa + sb <= 32767}
        for jump in ("jhs", "jlo", "jge", "jl", "jeq"):
            out.append(("add then %s (%04x+%04x)" % (jump, a, b),
                        ["mov #0, r14", "add r13, r12", "%s .Ltaken" % jump, "jmp .Lout",
                         ".Ltaken:", "mov #1, r14", ".Lout:"],
                        {12: a, 13: b}, {12: s, 14: int(conditions[jump](flags))}, None))
        t = a & b
        flags = {"Z": t == 0, "N": t >= 0x8000, "C": t != 0, "V": False}
        for jump in ("jhs", "jlo", "jge", "jeq", "jn"):
            out.append(("bit then %s (%04x&%04x)" % (jump, a, b),
                        ["mov #0, r14", "bit r13, r12", "%s .Ltaken" % jump, "jmp .Lout",
                         ".Ltaken:", "mov #1, r14", ".Lout:"],
                        {12: a, 13: b}, {14: int(conditions[jump](flags))}, None))
        # The status word read back: C, Z and N of a compare.
        r = (a - b) & 0xFFFF
        c, z, n = a >= b, r == 0, r >= 0x8000
        v = not -32768 <= ((a ^ 0x8000) - 0x8000) - ((b ^ 0x8000) - 0x8000) <= 32767
        out.append(("cmp then r2 (%04x-%04x)" % (a, b), ["cmp r13, r12", "mov r2, r14",
                                                          "and #0x107, r14"],
                    {12: a, 13: b}, {14: c | z << 1 | n << 2 | v << 8}, None))
        out.append(("cmp then bic r2 (%04x-%04x)" % (a, b),
                    ["cmp r13, r12", "mov #1, r4", "bic r2, r4"], {12: a, 13: b},
                    {4: int(not c)}, None))
        out.append(("cmp then bic r2 into AX (%04x-%04x)" % (a, b),
                    ["cmp r13, r14", "mov #1, r12", "bic r2, r12"], {14: a, 13: b},
                    {12: int(not c)}, None))
        out.append(("add then bic r2 (%04x+%04x)" % (a, b),
                    ["add r13, r14", "mov #1, r10", "bic r2, r10"], {14: a, 13: b},
                    {14: (a + b) & 0xFFFF, 10: int(a + b <= 0xFFFF)}, None))
        out.append(("bic r2 with the status read after it (%04x-%04x)" % (a, b),
                    ["mov #0, r11", "cmp r13, r14", "mov #1, r12", "bic r2, r12", "jhs .Lc",
                     "jmp .Lo", ".Lc:", "mov #1, r11", ".Lo:"], {14: a, 13: b},
                    {12: int(not c), 11: int(c)}, None))
        t = a & b
        out.append(("and then r2 (%04x&%04x)" % (a, b), ["and r13, r12", "mov r2, r15",
                                                          "and #0x107, r15"],
                    {12: a, 13: b},
                    {12: t, 15: int(t != 0) | (t == 0) << 1 | (t >= 0x8000) << 2},
                    None))
    return out


REFUSED = [
    (["dadd r12, r13"], "instruction not known"),
    (["mov r12, r2"], "r2 as a destination"),
    (["jhs .L1", ".L1:"], "status bits"),
    ([".L1:", "jeq .L1"], "status bits"),
    (["mov.b r12, r1"], "stack pointer"),
    ([".frobnicate 3"], "directive not known"),
    (["mov @r12+, r12"], "itself"),
    (["xor r12, r13", "jge .L1", ".L1:"], "V bit"),
    (["mov r12, r16"], "no register"),
    (["push r1"], "stack pointer"),
    (["eint"], "instruction not known"),
]

PROLOGUE = ["\t.text", "\t.globl f", "f:"]
EPILOGUE = ["\tret", "\t.bss", "\t.globl buf", "buf:", "\t.zero 32",
            '\t.section .note.GNU-stack,"",@progbits']
ORDER = (12, 13, 14, 10, 9, 4, 5, 6, 7, 8, 11, 15)


def build(lines, abi, tmp, name):
    source = PROLOGUE + ["\t" + l if not l.endswith(":") else l for l in lines] + EPILOGUE
    text = to286.translate_text("\n".join(source) + "\n", name)
    s_path, o_path, elf = (os.path.join(tmp, name + ext) for ext in (".S", ".o", ".elf"))
    with open(s_path, "w") as f:
        f.write(text)
    subprocess.run(["as", "--32", "-o", o_path, s_path], check=True)
    subprocess.run(["ld", "-m", "elf_i386", "--no-warn-rwx-segments", "-T",
                    os.path.join(HERE, "diff", "flat.ld"), "-o", elf, o_path, abi], check=True)
    return Machine(elf, os.path.join(tmp, name + ".bin"))


def value(machine, v):
    if isinstance(v, str):
        base, _, off = v.partition("+")
        return machine.address(base) + int(off or 0)
    return v


def run_case(machine, before, after, words):
    m = machine
    for i in range(16):
        m.uc.mem_write(m.base + m.address("buf") + 2 * i, (0x1000 + i).to_bytes(2, "little"))
    state = {n: value(m, before.get(n, 0x0101 * n)) for n in ORDER}
    for n in ORDER:
        if n in X86:
            m.uc.reg_write(X86[n], state[n])
        else:
            m.set_word("__r%d" % n, state[n])
    # Call without resetting the registers: Machine.call sets SI/DI and r4-r8 itself,
    # so the case's own values go in through a tiny trampoline of register writes.
    m.uc.mem_write(m.base + 0xFFEE, (0xFFF0).to_bytes(2, "little"))
    m.uc.reg_write(X.UC_X86_REG_SP, 0xFFEE)
    m.uc.reg_write(X.UC_X86_REG_EFLAGS, 2)
    m.uc.emu_start(m.base + m.address("f"), m.base + 0xFFF0, count=10000)
    problems = []
    if m.uc.reg_read(X.UC_X86_REG_IP) != 0xFFF0:
        problems.append("did not return")
    if m.uc.reg_read(X.UC_X86_REG_SP) != 0xFFF0:
        problems.append("stack unbalanced")
    for n in ORDER:
        if n in after and after[n] is None:
            continue
        want = value(m, after[n]) if n in after else state[n]
        got = m.uc.reg_read(X86[n]) if n in X86 else m.word("__r%d" % n)
        if got != want:
            problems.append("r%d = %04x, not %04x" % (n, got, want))
    for i, want in (words or {}).items():
        got = int.from_bytes(m.read("buf", 2, 2 * i), "little")
        if got != want:
            problems.append("buf[%d] = %04x, not %04x" % (i, got, want))
    return problems


def signed(v, bits):
    return v - (1 << bits) if v >> (bits - 1) & 1 else v


def c_divide(a, b, bits):
    """C's quotient and remainder of two's-complement numbers, rounded toward zero."""
    sa, sb = signed(a, bits), signed(b, bits)
    q = abs(sa) // abs(sb) * (1 if (sa < 0) == (sb < 0) else -1)
    return q & ((1 << bits) - 1), (sa - q * sb) & ((1 << bits) - 1)


HELPERS = {
    # name: (arguments from two 32-bit numbers a, b and a count n, expected result)
    "__mspabi_mpyi": (lambda a, b, n: (a & 0xFFFF, b & 0xFFFF), lambda a, b, n: a * b & 0xFFFF),
    "__mspabi_mpyl": (lambda a, b, n: (a & 0xFFFF, a >> 16, b & 0xFFFF, b >> 16),
                      lambda a, b, n: a * b & 0xFFFFFFFF),
    "__mspabi_divu": (lambda a, b, n: (a & 0xFFFF, b & 0xFFFF),
                      lambda a, b, n: (a & 0xFFFF) // (b & 0xFFFF)),
    "__mspabi_remu": (lambda a, b, n: (a & 0xFFFF, b & 0xFFFF),
                      lambda a, b, n: (a & 0xFFFF) % (b & 0xFFFF)),
    "__mspabi_divi": (lambda a, b, n: (a & 0xFFFF, b & 0xFFFF),
                      lambda a, b, n: c_divide(a & 0xFFFF, b & 0xFFFF, 16)[0]),
    "__mspabi_remi": (lambda a, b, n: (a & 0xFFFF, b & 0xFFFF),
                      lambda a, b, n: c_divide(a & 0xFFFF, b & 0xFFFF, 16)[1]),
    "__mspabi_divul": (lambda a, b, n: (a & 0xFFFF, a >> 16, b & 0xFFFF, b >> 16),
                       lambda a, b, n: a // b),
    "__mspabi_remul": (lambda a, b, n: (a & 0xFFFF, a >> 16, b & 0xFFFF, b >> 16),
                       lambda a, b, n: a % b),
    "__mspabi_divli": (lambda a, b, n: (a & 0xFFFF, a >> 16, b & 0xFFFF, b >> 16),
                       lambda a, b, n: c_divide(a, b, 32)[0]),
    "__mspabi_remli": (lambda a, b, n: (a & 0xFFFF, a >> 16, b & 0xFFFF, b >> 16),
                       lambda a, b, n: c_divide(a, b, 32)[1]),
    "__mspabi_slli": (lambda a, b, n: (a & 0xFFFF, n & 15), lambda a, b, n: a << (n & 15) & 0xFFFF),
    "__mspabi_srli": (lambda a, b, n: (a & 0xFFFF, n & 15), lambda a, b, n: (a & 0xFFFF) >> (n & 15)),
    "__mspabi_srai": (lambda a, b, n: (a & 0xFFFF, n & 15),
                      lambda a, b, n: signed(a & 0xFFFF, 16) >> (n & 15) & 0xFFFF),
    "__mspabi_slll": (lambda a, b, n: (a & 0xFFFF, a >> 16, n), lambda a, b, n: a << n & 0xFFFFFFFF),
    "__mspabi_srll": (lambda a, b, n: (a & 0xFFFF, a >> 16, n), lambda a, b, n: a >> n),
    "__mspabi_sral": (lambda a, b, n: (a & 0xFFFF, a >> 16, n),
                      lambda a, b, n: signed(a, 32) >> n & 0xFFFFFFFF),
}


def helper_failures(abi, tmp, rng):
    """Each helper over random and edge operands, against C's arithmetic; the 32-bit
    results are DX:AX. Zero divisors are left out: C leaves them undefined."""
    machine = build(["call #__mspabi_mpyi", "call #__mspabi_mpyl", "call #__mspabi_divu",
                     "call #__mspabi_remu", "call #__mspabi_divi", "call #__mspabi_remi",
                     "call #__mspabi_divul", "call #__mspabi_remul", "call #__mspabi_divli",
                     "call #__mspabi_remli", "call #__mspabi_slli", "call #__mspabi_srli",
                     "call #__mspabi_srai", "call #__mspabi_slll", "call #__mspabi_srll",
                     "call #__mspabi_sral"], abi, tmp, "helpers")
    edges = [0, 1, 2, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]
    failures, calls = [], 0
    for trial in range(400):
        a = rng.choice(edges + [rng.getrandbits(32), rng.getrandbits(16), rng.getrandbits(8)])
        b = rng.choice(edges + [rng.getrandbits(32), rng.getrandbits(16), rng.getrandbits(5)])
        n = rng.randint(0, 31)
        for name, (arguments, expected) in HELPERS.items():
            wide = len(arguments(a, b, n)) != 2 or name.endswith("l")
            divisor = b if wide else b & 0xFFFF
            if "div" in name or "rem" in name:
                if divisor == 0 or (not wide and name[-1] == "i" and a & 0xFFFF == 0x8000
                                    and divisor == 0xFFFF):
                    continue
            want = expected(a, b, n)
            got = machine.call(name, *arguments(a, b, n))
            if wide:
                got = machine.result32()
            calls += 1
            if got != want:
                failures.append("%s(%08x, %08x, %d) = %x, not %x" % (name, a, b, n, got, want))
    return calls, failures


def main(argv):
    abi = argv[1]
    failures = 0
    cases = CASES + branch_cases()
    with tempfile.TemporaryDirectory() as tmp:
        for number, (name, lines, before, after, words) in enumerate(cases):
            try:
                machine = build(lines, abi, tmp, "case%d" % number)
                problems = run_case(machine, before, after, words)
            except Exception as fault:
                problems = ["%s: %s" % (type(fault).__name__, fault)]
            if problems:
                failures += 1
                print("FAIL %s: %s" % (name, "; ".join(problems)))
        for lines, why in REFUSED:
            source = "\n".join(PROLOGUE + ["\t" + l if not l.endswith(":") else l for l in lines])
            try:
                to286.translate_text(source + "\n", "case.s")
                failures += 1
                print("FAIL not refused: %s" % " / ".join(lines))
            except to286.Refused as refusal:
                message = str(refusal)
                if why not in message or not message.startswith("case.s:"):
                    failures += 1
                    print("FAIL refused with %r, expected %r" % (message, why))
        calls, wrong = helper_failures(abi, tmp, random.Random(286))
        for line in wrong[:10]:
            print("FAIL %s" % line)
        failures += len(wrong)
    print("%d forms run, %d refusals checked, %d helper calls, %d failed" % (
        len(cases), len(REFUSED), calls, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

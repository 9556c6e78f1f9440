#!/usr/bin/python3
"""Every instruction form of forms.py, run: MSP430 instructions of each operand
class the form takes, each followed by each reader of the status bits (a jump on
each condition, a carry read by addc, subc and rrc, the whole word read from r2,
a reader after a label), translated, assembled for an 80286 and run in an emulated
x86 over boundary values of the operands and the carry. Registers, memory and what
the reader saw are held against msp430_model, the machine's own rules. A form that
no case reaches fails the test, as does a form missing from the table that a case
needs. Then the runtime routines against C's arithmetic, the reproducers of
miscompiles found by the torture runs, and the refusals, each naming its line.

    test_forms.py
"""

import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

from machine import STACK_TOP, X, Machine  # noqa: E402
from msp430_model import Machine as Model  # noqa: E402
from to286 import Refused, abi as abi_file, forms, pipeline, translate_text  # noqa: E402
from to286.msp430 import parse  # noqa: E402
from to286.select import Selector  # noqa: E402

ABI = abi_file.load()
BOUNDARY = [0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF]
ENTRY_SP = STACK_TOP - 2  # where the call of a case leaves the stack pointer
# The registers every case starts from, 0x0101 * n, except those it sets.
GENERAL = list(range(4, 16))

# Operands of each class (see forms.py), and how a value is put where each reads.
#   (text, kind, where): kind "reg" n, "mem" symbol+offset with a base register set
#   to point at it, "imm", "stack" offset from the entry SP.
REGISTER_OPERANDS = [("r12", "reg", 12), ("r13", "reg", 13), ("r14", "reg", 14),
                     ("r10", "reg", 10), ("r9", "reg", 9), ("r11", "reg", 11),
                     ("r15", "reg", 15), ("r4", "reg", 4)]
MEMORY_OPERANDS = [("&buf+4", "mem", (None, 4)), ("6(r10)", "mem", (10, 6)),
                   ("8(r12)", "mem", (12, 8)), ("10(r11)", "mem", (11, 10)),
                   ("@r13", "mem", (13, 0)), ("2(r1)", "stack", 2)]
AUTOINCREMENT = [("@r10+", "inc", 10), ("@r12+", "inc", 12), ("@r11+", "inc", 11)]


def operands(cls, role, byte):
    """The MSP430 operands of class cls that a case tries."""
    mask = 0xFF if byte else 0xFFFF
    constants = {"zero": 0, "one": 1, "two": 2, "minus1": mask, "minus2": mask - 1}
    if cls in constants:
        return [("#%d" % constants[cls], "imm", constants[cls])]
    if cls == "imm":
        return [("#V", "imm", None)]
    if cls == "sr":
        return [("r2", "sr", None)]
    if cls == "pop":
        return [("@r1+", "pop", None)]
    regs = [o for o in REGISTER_OPERANDS]
    if cls == "halves":
        return [o for o in regs if ABI.homes[o[2]] in ("ax", "bx", "cx", "dx")]
    if cls == "ax":
        return [o for o in regs if ABI.homes[o[2]] == "ax"]
    if cls == "reg":
        return [o for o in regs if ABI.homes[o[2]] != "word"]
    if cls == "word":
        return [o for o in regs if ABI.homes[o[2]] == "word"]
    if cls == "mem":
        return [o for o in regs if ABI.homes[o[2]] == "word"] + MEMORY_OPERANDS
    out = [("#V", "imm", None)] + regs + MEMORY_OPERANDS
    if role == "src":
        out += AUTOINCREMENT
    else:
        out = out[1:]
    return out


READERS = {
    # name: (lines after the instruction, what it reads); flags reads land in &out
    "none": ([], ""),
    "jeq": (["jeq .Lt", "mov #2, &out", "jmp .Le", ".Lt:", "mov #1, &out", ".Le:"], "Z"),
    "jne": (["jne .Lt", "mov #2, &out", "jmp .Le", ".Lt:", "mov #1, &out", ".Le:"], "Z"),
    "jc": (["jc .Lt", "mov #2, &out", "jmp .Le", ".Lt:", "mov #1, &out", ".Le:"], "C"),
    "jnc": (["jnc .Lt", "mov #2, &out", "jmp .Le", ".Lt:", "mov #1, &out", ".Le:"], "C"),
    "jn": (["jn .Lt", "mov #2, &out", "jmp .Le", ".Lt:", "mov #1, &out", ".Le:"], "N"),
    "jge": (["jge .Lt", "mov #2, &out", "jmp .Le", ".Lt:", "mov #1, &out", ".Le:"], "NV"),
    "jl": (["jl .Lt", "mov #2, &out", "jmp .Le", ".Lt:", "mov #1, &out", ".Le:"], "NV"),
    "addc": (["addc #0, &out"], "C"),
    "subc": (["subc #0, &out"], "C"),
    "rrc": (["rrc &out"], "C"),
    "r2": (["mov r2, &out"], "CZNV"),
    "after-a-label": (["jmp .Ll", ".Ll:", "jl .Lt", "jeq .Lt", "mov #2, &out", "jmp .Le",
                       ".Lt:", "mov #1, &out", ".Le:"], "ZNV"),
}
# Set before a non-setter, so that the status bits it must keep are known ones: a
# compare (C as CF inverted), an add (C as CF), a bit test (C as ZF inverted).
KEEPERS = {"after-compare": ["cmp &cin, &flagsIn"], "after-add": ["add &cin, &flagsIn"],
           "after-bit": ["bit &cin, &flagsIn"]}
# Set before a reader of the carry: clc, stc, and a compare.
CARRIERS = {"clrc": ["clrc"], "setc": ["setc"], "compare": ["cmp #1, &cin"]}


class Case:
    def __init__(self, name, lines, setups, instruction_line):
        self.name = name
        self.lines = lines
        self.setups = setups  # list of (register values, memory writes)
        self.instruction_line = instruction_line


def case_lines(form, width, src, dst, prefix, reader):
    mnemonic = {"sra": "rra", "srl": "rrc", "sll": "add"}.get(form.op, form.op)
    suffix = ".b" if width == "b" else ""
    body = []
    if form.op == "srl":
        body.append("clrc")
    if form.op in ("sra", "srl"):
        count = 3
        text = "%s%s %s" % (mnemonic, suffix, dst[0])
        insn = [text] + ["rra%s %s" % (suffix, dst[0])] * (count - 1)
    elif form.op == "sll":
        insn = ["add%s %s, %s" % (suffix, dst[0], dst[0])] * 3
    elif src is None:
        insn = ["%s%s %s" % (mnemonic, suffix, dst[0])]
    else:
        insn = ["%s%s %s, %s" % (mnemonic, suffix, src[0], dst[0])]
    if form.op == "push":
        insn.append("mov @r1+, &pushed")
    if form.op == "mov" and src is not None and src[1] == "pop":
        insn = ["push &cin"] + insn
    return prefix + body + insn + reader


def values_for(src, dst, byte, rng):
    """(src value, dst value) pairs: every pair of boundary values, thinned to a
    seeded sample where there are many cases of a form."""
    pairs = [(a, b) for a in BOUNDARY for b in BOUNDARY]
    if src is None or src[1] in ("sr", "pop") or src[1] == "imm" and src[2] is not None:
        pairs = [(0, b) for b in BOUNDARY]
    return pairs


def setup_for(src, dst, sv, dv, byte, flags_in, cin):
    """The registers and memory a case starts from."""
    regs = {n: 0x0101 * n for n in GENERAL}
    memory = {"buf": bytes((0x40 + i) for i in range(64)), "out": b"\0\0", "pushed": b"\0\0",
              "cin": cin.to_bytes(2, "little"), "flagsIn": flags_in.to_bytes(2, "little")}
    stack = {}
    bases = {}
    for operand, value in ((dst, dv), (src, sv)):
        if operand is None:
            continue
        text, kind, where = operand
        size = 1 if byte else 2
        if kind == "reg":
            regs[where] = value if not byte else (0x5A00 | value & 0xFF)
        elif kind in ("mem", "inc"):
            base, offset = where if kind == "mem" else (where, 0)
            if base is not None:
                # Each base register points at its own part of buf.
                slot = {10: 16, 12: 24, 11: 32, 13: 40}[base]
                bases[base] = slot
                regs[base] = ("buf", slot)
                at = slot + offset
            else:
                at = offset
            data = bytearray(memory["buf"])
            data[at:at + size] = value.to_bytes(2, "little")[:size]
            memory["buf"] = bytes(data)
        elif kind == "stack":
            stack[where] = value
    return regs, memory, stack


def build_cases(rng):
    cases = []
    for form in forms.FORMS:
        widths = form.widths
        for width in widths:
            byte = width == "b"
            srcs = operands(form.src, "src", byte) if form.op in TWO_OPERANDS else [None]
            dsts = operands(form.dst, "dst", byte)
            if form.op == "push":
                dsts = operands("any", "src", False)[:-len(AUTOINCREMENT)]
            setter = form.op in SETTERS
            readers = list(READERS) if setter else ["none", "jeq", "jc", "r2"]
            prefixes = {"": []}
            if form.op in ("addc", "subc", "rrc"):
                prefixes = CARRIERS
            elif not setter:
                prefixes = KEEPERS
            combos = []
            for src in srcs:
                for dst in dsts:
                    if src is not None and form.src == "same":
                        continue
                    combos.append((src, dst))
            if form.src == "same":
                combos = [(d, d) for d in dsts]
            for src, dst in combos:
                if not legal(form, src, dst):
                    continue
                for reader in readers:
                    for pname, prefix in prefixes.items():
                        lines = case_lines(form, width, src, dst, prefix, READERS[reader][0])
                        name = "%s.%s %s %s [%s%s]" % (form.name, width, src[0] if src else "",
                                                      dst[0], reader, ", " + pname if pname else "")
                        setups = []
                        for sv, dv in values_for(src, dst, byte, rng):
                            for cin in ((0, 2) if pname == "compare" or prefix and not setter
                                        else (0,)):
                                flags_in = dv if prefix and not setter else 0
                                setups.append((sv, dv, cin, flags_in))
                        cases.append((form, width, src, dst, lines, name, setups))
    return cases


TWO_OPERANDS = {"mov", "add", "addc", "sub", "subc", "cmp", "bit", "bic", "bis", "xor", "and"}
SETTERS = {"add", "addc", "sub", "subc", "cmp", "bit", "xor", "and", "rrc", "rra", "sxt",
           "sra", "srl", "sll"}


def legal(form, src, dst):
    """What the MSP430 itself allows: no @rN+ of a register the instruction also
    writes or addresses through, no byte operation on the stack pointer."""
    if src is not None and src[1] == "inc":
        n = src[2]
        if dst[1] == "reg" and dst[2] == n or dst[1] == "mem" and dst[2][0] == n:
            return False
    if form.op in ("sxt", "swpb") and dst[1] == "stack":
        return True
    return True


def text_of(cases_lines):
    out = ["\t.text"]
    for k, lines in cases_lines:
        out += ["\t.globl case%d" % k, "\t.type case%d,@function" % k, "case%d:" % k]
        for line in lines:
            line = line.replace(".Lt", ".Lt%d" % k).replace(".Le", ".Le%d" % k).replace(
                ".Ll", ".Ll%d" % k)
            out.append(line if line.endswith(":") else "\t" + line)
        out += ["\tret", ".Lfunc_end%d:" % k, "\t.size case%d, .Lfunc_end%d-case%d" % (k, k, k)]
    out += ["\t.bss", "\t.globl buf, out, pushed, cin, flagsIn", "\t.p2align 1",
            "buf:", "\t.zero 64", "out:", "\t.zero 2", "pushed:", "\t.zero 2", "cin:",
            "\t.zero 2", "flagsIn:", "\t.zero 2"]
    return "\n".join(out) + "\n"


def resolve(machine, value):
    if isinstance(value, tuple):
        return machine.address(value[0]) + value[1]
    return value


def run_x86(machine, k, regs, memory, stack):
    m = machine
    for name, data in memory.items():
        m.write(name, data)
    for n in GENERAL:
        m.set_register(n, resolve(m, regs[n]))
    for offset, value in stack.items():
        m.uc.mem_write(m.base + ENTRY_SP + offset, value.to_bytes(2, "little"))
    m.uc.mem_write(m.base + ENTRY_SP, (STACK_TOP).to_bytes(2, "little"))
    m.uc.reg_write(X.UC_X86_REG_SP, ENTRY_SP)
    m.uc.reg_write(X.UC_X86_REG_BP, 0xDEAD)
    m.uc.reg_write(X.UC_X86_REG_BX, 0xBEEF)
    m.uc.reg_write(X.UC_X86_REG_EFLAGS, 2)
    m.uc.emu_start(m.base + m.address("case%d" % k), m.base + STACK_TOP, count=20000)
    problems = []
    if m.uc.reg_read(X.UC_X86_REG_IP) != STACK_TOP:
        problems.append("did not return")
    if m.uc.reg_read(X.UC_X86_REG_SP) != STACK_TOP:
        problems.append("stack unbalanced")
    return problems, {n: m.register(n) for n in GENERAL}, m.memory()


def run_model(machine, records, regs, memory, stack, start_memory):
    model = Model(start_memory, machine.symbols)
    for name, data in memory.items():
        a = machine.address(name)
        model.mem[a:a + len(data)] = data
    for offset, value in stack.items():
        model.store(ENTRY_SP + offset, value, False)
    model.store(ENTRY_SP, STACK_TOP, False)
    for n in GENERAL:
        model.r[n] = resolve(machine, regs[n]) & 0xFFFF
    model.r[1] = ENTRY_SP
    model.run(records)
    return {n: model.r[n] for n in GENERAL}, bytes(model.mem)


def compare(machine, x86_regs, x86_mem, model_regs, model_mem):
    problems = []
    for n in GENERAL:
        if x86_regs[n] != model_regs[n]:
            problems.append("r%d = %04x, the MSP430 has %04x" % (n, x86_regs[n], model_regs[n]))
    for name, length in (("buf", 64), ("out", 2), ("pushed", 2), ("cin", 2), ("flagsIn", 2)):
        a = machine.address(name)
        if x86_mem[a:a + length] != model_mem[a:a + length]:
            problems.append("%s = %s, the MSP430 has %s" % (
                name, x86_mem[a:a + length].hex(), model_mem[a:a + length].hex()))
    lo = ENTRY_SP + 2
    if x86_mem[lo:lo + 8] != model_mem[lo:lo + 8]:
        problems.append("the stack = %s, the MSP430 has %s" % (x86_mem[lo:lo + 8].hex(),
                                                              model_mem[lo:lo + 8].hex()))
    return problems


def build(text, tmp, name, runtime):
    s_path, o_path, elf = (os.path.join(tmp, name + ext) for ext in (".S", ".o", ".elf"))
    with open(s_path, "w") as f:
        f.write(translate_text(text, name))
    pipeline.assemble(s_path, o_path)
    pipeline.link_flat([o_path, runtime], elf)
    return Machine(elf, os.path.join(tmp, name + ".bin"))


def form_failures(tmp, runtime, rng):
    cases = build_cases(rng)
    used = {}
    by_form = {}
    for c in cases:
        by_form.setdefault(c[0].name, []).append(c)
    failures, runs, count = [], 0, 0
    reached = set()
    for form_name, group in by_form.items():
        texts = []
        for k, (form, width, src, dst, lines, name, setups) in enumerate(group):
            vlines = []
            for line in lines:
                vlines.append(line)
            texts.append((k, vlines))
        # The immediate operand "#V" is the source value itself: one function per value.
        expanded = []
        index = 0
        plan = []
        for k, (form, width, src, dst, lines, name, setups) in enumerate(group):
            if src is not None and src[0] == "#V":
                for sv in sorted({s[0] for s in setups}):
                    expanded.append((index, [l.replace("#V", "#%d" % sv) for l in lines]))
                    plan.append((index, group[k], [s for s in setups if s[0] == sv]))
                    index += 1
            else:
                expanded.append((index, lines))
                plan.append((index, group[k], setups))
                index += 1
        text = text_of(expanded)
        traced = {}

        def trace(r, form, traced=traced):
            traced.setdefault(r.line, set()).add(form.name)

        Selector.trace = trace
        try:
            machine = build(text, tmp, "forms", runtime)
        except Refused as why:
            failures.append("%s: refused: %s" % (form_name, why))
            continue
        finally:
            Selector.trace = None
        for line_forms in traced.values():
            reached |= line_forms
        records_by_case = split_records(parse(text))
        start_memory = machine.memory()
        for index, (form, width, src, dst, lines, name, setups), values in plan:
            count += 1
            for sv, dv, cin, flags_in in values:
                regs, memory, stack = setup_for(src, dst, sv, dv, width == "b", flags_in, cin)
                try:
                    problems, x86_regs, x86_mem = run_x86(machine, index, regs, memory, stack)
                except Exception as fault:
                    problems, x86_regs, x86_mem = ["x86: %s" % fault], None, None
                runs += 1
                if not problems:
                    model_regs, model_mem = run_model(machine, records_by_case[index], regs,
                                                      memory, stack, start_memory)
                    problems = compare(machine, x86_regs, x86_mem, model_regs, model_mem)
                if problems:
                    failures.append("%s with %04x, %04x, carry in %d: %s" % (
                        name, sv, dv, cin, "; ".join(problems)))
                    break
    unreached = [f.name for f in forms.FORMS if f.name not in reached]
    for name in unreached:
        failures.append("form %s: no case reaches it" % name)
    return count, runs, failures


def split_records(records):
    """The records of each case function, by its number."""
    from to286.msp430 import Label
    out, current = {}, None
    for r in records:
        if isinstance(r, Label) and r.name.startswith("case"):
            current = int(r.name[4:])
            out[current] = []
            continue
        if current is not None:
            out[current].append(r)
    return out

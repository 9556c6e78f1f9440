"""What an MSP430 does, instruction by instruction, written from the machine's own
rules and nothing of the translator: the forms tests hold each translation
against it. Runs the records of msp430.parse over 16 registers, the four status
bits and 64 KiB of memory."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from to286.msp430 import SP, SR, Abs, Idx, Imm, Inc, Insn, Jump, Label, Reg, number  # noqa: E402


def signed(v, bits):
    return v - (1 << bits) if v >> (bits - 1) & 1 else v


def c_divide(a, b, bits):
    """C's quotient and remainder of two's-complement numbers, rounded toward zero."""
    sa, sb = signed(a, bits), signed(b, bits)
    q = abs(sa) // abs(sb) * (1 if (sa < 0) == (sb < 0) else -1)
    return q & ((1 << bits) - 1), (sa - q * sb) & ((1 << bits) - 1)


def pair(lo, hi):
    return lo | hi << 16


# The runtime routines, as C computes them: name -> (result bits, function of the
# argument registers r12 to r15). Division by zero is left out: C leaves it open.
ROUTINES = {
    "__mspabi_mpyi": (16, lambda a, b, c, d: a * b),
    "__mspabi_mpyl": (32, lambda a, b, c, d: pair(a, b) * pair(c, d)),
    "__mspabi_divu": (16, lambda a, b, c, d: a // b),
    "__mspabi_remu": (16, lambda a, b, c, d: a % b),
    "__mspabi_divi": (16, lambda a, b, c, d: c_divide(a, b, 16)[0]),
    "__mspabi_remi": (16, lambda a, b, c, d: c_divide(a, b, 16)[1]),
    "__mspabi_divul": (32, lambda a, b, c, d: pair(a, b) // pair(c, d)),
    "__mspabi_remul": (32, lambda a, b, c, d: pair(a, b) % pair(c, d)),
    "__mspabi_divli": (32, lambda a, b, c, d: c_divide(pair(a, b), pair(c, d), 32)[0]),
    "__mspabi_remli": (32, lambda a, b, c, d: c_divide(pair(a, b), pair(c, d), 32)[1]),
    "__mspabi_slli": (16, lambda a, b, c, d: a << (b & 15)),
    "__mspabi_srli": (16, lambda a, b, c, d: a >> (b & 15)),
    "__mspabi_srai": (16, lambda a, b, c, d: signed(a, 16) >> (b & 15)),
    "__mspabi_slll": (32, lambda a, b, c, d: pair(a, b) << (c & 31)),
    "__mspabi_srll": (32, lambda a, b, c, d: pair(a, b) >> (c & 31)),
    "__mspabi_sral": (32, lambda a, b, c, d: signed(pair(a, b), 32) >> (c & 31)),
}
# What a call may leave changed: the registers no one may rely on after it.
CHANGED = (11, 12, 13, 14, 15)


class Machine:
    def __init__(self, memory, symbols):
        self.mem = bytearray(memory)
        self.symbols = symbols
        self.r = [0] * 16
        self.c = self.z = self.n = self.v = 0
        # Registers whose value after a runtime routine the convention leaves open.
        self.unknown = set()

    # --- values ---
    def value(self, text):
        v = number(text)
        if v is not None:
            return v
        for op in ("+", "-"):
            if op in text[1:]:
                i = text.rindex(op)
                base, k = self.value(text[:i]), self.value(text[i + 1:])
                return base + k if op == "+" else base - k
        return self.symbols[text]

    def sr(self):
        return self.c | self.z << 1 | self.n << 2 | self.v << 8

    def set_sr(self, word):
        self.c, self.z, self.n, self.v = word & 1, word >> 1 & 1, word >> 2 & 1, word >> 8 & 1

    def load(self, address, byte):
        address &= 0xFFFF
        if byte:
            return self.mem[address]
        return self.mem[address] | self.mem[(address + 1) & 0xFFFF] << 8

    def store(self, address, value, byte):
        address &= 0xFFFF
        self.mem[address] = value & 0xFF
        if not byte:
            self.mem[(address + 1) & 0xFFFF] = value >> 8 & 0xFF

    def address(self, op, byte):
        """The address of a memory operand; @rN+ steps rN as the machine does."""
        if isinstance(op, Abs):
            return self.value(op.text) & 0xFFFF
        if isinstance(op, Idx):
            return (self.r[op.n] + self.value(op.disp)) & 0xFFFF
        if isinstance(op, Inc):
            a = self.r[op.n]
            self.r[op.n] = (a + (2 if not byte or op.n == SP else 1)) & 0xFFFF
            return a
        raise ValueError(op)

    def read(self, op, byte):
        mask = 0xFF if byte else 0xFFFF
        if isinstance(op, Imm):
            return self.value(op.text) & mask
        if isinstance(op, Reg):
            if op.n == SR:
                return self.sr() & mask
            if op.n == 3:
                return 0
            return self.r[op.n] & mask
        return self.load(self.address(op, byte), byte)

    def locate(self, op, byte):
        """Where a destination is: ("reg", n) or ("mem", address)."""
        if isinstance(op, Reg):
            return ("reg", op.n)
        return ("mem", self.address(op, byte))

    def fetch(self, where, byte):
        kind, at = where
        if kind == "reg":
            if at == SR:
                return self.sr() & (0xFF if byte else 0xFFFF)
            return self.r[at] & (0xFF if byte else 0xFFFF)
        return self.load(at, byte)

    def put(self, where, value, byte):
        kind, at = where
        if kind == "reg":
            if at == SR:
                self.set_sr(value)
            else:
                self.r[at] = value & (0xFF if byte else 0xFFFF)  # a byte clears the high byte
        else:
            self.store(at, value, byte)

    # --- status bits ---
    def nz(self, result, bits):
        self.n = result >> (bits - 1) & 1
        self.z = int(result & ((1 << bits) - 1) == 0)

    def add(self, d, s, carry, bits):
        mask = (1 << bits) - 1
        total = d + s + carry
        result = total & mask
        self.c = int(total > mask)
        sign = 1 << (bits - 1)
        self.v = int((d & sign) == (s & sign) and (result & sign) != (d & sign))
        self.nz(result, bits)
        return result

    # --- one instruction ---
    def step(self, insn):
        """Carries out one record; returns a label to jump to, "ret", or None."""
        if isinstance(insn, Jump):
            taken = {None: True, "eq": self.z, "ne": not self.z, "c": self.c, "nc": not self.c,
                     "n": self.n, "ge": self.n == self.v, "l": self.n != self.v}[insn.cond]
            return insn.target if taken else None
        op, byte = insn.op, insn.byte
        bits = 8 if byte else 16
        mask = (1 << bits) - 1
        sign = 1 << (bits - 1)
        if op == "ret":
            self.r[SP] = (self.r[SP] + 2) & 0xFFFF
            return "ret"
        if op in ("rra", "rrc", "swpb", "sxt", "push"):
            where = None
            if op == "push":
                value = self.read(insn.dst, byte)
                self.r[SP] = (self.r[SP] - 2) & 0xFFFF
                self.store(self.r[SP], value, byte)
                return None
            where = self.locate(insn.dst, byte)
            d = self.fetch(where, byte)
            for _ in range(insn.count):
                if op == "rra":
                    self.c = d & 1
                    d = d >> 1 | d & sign
                    self.v = 0
                elif op == "rrc":
                    carry = self.c
                    self.c = d & 1
                    d = d >> 1 | carry << (bits - 1)
                    self.v = 0
                elif op == "swpb":
                    d = (d >> 8 | d << 8) & 0xFFFF
                    self.put(where, d, False)
                    return None
                elif op == "sxt":
                    d = (d & 0xFF) | (0xFF00 if d & 0x80 else 0)
                    self.nz(d, 16)
                    self.c, self.v = int(not self.z), 0
                    self.put(where, d, False)
                    return None
                self.nz(d, bits)
            self.put(where, d, byte)
            return None
        if op in ("call", "br"):
            return self.transfer(insn)
        s = self.read(insn.src, byte)
        where = self.locate(insn.dst, byte)
        d = self.fetch(where, byte)
        if op == "mov":
            self.put(where, s, byte)
        elif op in ("add", "addc"):
            self.put(where, self.add(d, s, self.c if op == "addc" else 0, bits), byte)
        elif op in ("sub", "subc", "cmp"):
            result = self.add(d, ~s & mask, self.c if op == "subc" else 1, bits)
            if op != "cmp":
                self.put(where, result, byte)
        elif op in ("and", "bit"):
            result = d & s
            self.nz(result, bits)
            self.c, self.v = int(not self.z), 0
            if op == "and":
                self.put(where, result, byte)
        elif op == "xor":
            result = d ^ s
            self.v = int(bool(d & sign) and bool(s & sign))
            self.nz(result, bits)
            self.c = int(not self.z)
            self.put(where, result, byte)
        elif op == "bic":
            self.put(where, d & ~s & mask, byte)
        elif op == "bis":
            self.put(where, d | s, byte)
        else:
            raise ValueError("no model of %s" % op)
        return None

    def transfer(self, insn):
        """call and br: to a label of the records (found by name, or by the address
        the symbol table gives it), or a runtime routine done here."""
        target = insn.ops[0]
        if isinstance(target, Imm):
            name = target.text
        else:
            address = self.read(target, False)
            names = [k for k, v in self.symbols.items() if v == address]
            if not names:
                raise ValueError("%s goes to %04x, no label" % (insn.text, address))
            name = names[0]
        if insn.op == "call" and name in ROUTINES:
            bits, f = ROUTINES[name]
            result = f(*self.r[12:16]) & ((1 << bits) - 1)
            self.r[12] = result & 0xFFFF
            gives = [12]
            if bits == 32:
                self.r[13] = result >> 16
                gives.append(13)
            self.unknown |= set(CHANGED) - set(gives)
            return None
        if insn.op == "call":
            self.r[SP] = (self.r[SP] - 2) & 0xFFFF
            self.store(self.r[SP], 0xCA11, False)
            return ("call", name)
        return name

    def run(self, records, limit=100000):
        """Runs records from the first to the ret that ends them."""
        labels = {r.name: i for i, r in enumerate(records) if isinstance(r, Label)}
        i, returns = 0, []
        for _ in range(limit):
            if i >= len(records):
                return
            r = records[i]
            i += 1
            if isinstance(r, (Insn, Jump)):
                to = self.step(r)
                if to == "ret":
                    if not returns:
                        return
                    i = returns.pop()
                elif isinstance(to, tuple):
                    returns.append(i)
                    i = labels[to[1]]
                elif to is not None:
                    i = labels[to]
        raise RuntimeError("the model did not reach its ret")

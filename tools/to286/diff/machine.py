"""Translated code in an emulated x86, called like compiled code calls it."""

import subprocess
import sys

try:
    import unicorn
    from unicorn import x86_const as X
except ImportError:  # the tests say what to install, and fail
    sys.stderr.write(
        "error: the translator's tests need Debian's python3-unicorn, run by /usr/bin/python3 "
        "(tools/install-deps installs it)\n")
    sys.exit(1)

SEGMENT = 0x1000  # where the 64 KiB segment starts, a paragraph number
RETURN_ADDRESS = 0xFFF0  # a HLT: a return there ends the call
STACK_TOP = 0xFFF0
SLOT_NAMES = ("__r4", "__r5", "__r6", "__r7", "__r8", "__r11", "__r15")


def symbols(elf):
    table = {}
    out = subprocess.run(["nm", elf], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3:
            table[parts[2]] = int(parts[0], 16)
    return table


def flat_image(elf, binary):
    subprocess.run(["objcopy", "-O", "binary", elf, binary], check=True)
    with open(binary, "rb") as f:
        return f.read()


class Machine:
    """One 64 KiB segment with the image at 100h; CS = DS = SS = ES."""

    def __init__(self, elf, binary):
        self.symbols = symbols(elf)
        self.image = flat_image(elf, binary)
        self.uc = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
        self.base = SEGMENT * 16
        self.uc.mem_map(self.base, 0x10000)
        self.uc.mem_write(self.base + 0x100, self.image)
        self.uc.mem_write(self.base + RETURN_ADDRESS, b"\xf4")
        for reg in (X.UC_X86_REG_CS, X.UC_X86_REG_DS, X.UC_X86_REG_SS, X.UC_X86_REG_ES):
            self.uc.reg_write(reg, SEGMENT)
        self.instructions = 0

    def address(self, name):
        return self.symbols[name]

    def write(self, name, data, offset=0):
        self.uc.mem_write(self.base + self.address(name) + offset, bytes(data))

    def read(self, name, length, offset=0):
        return bytes(self.uc.mem_read(self.base + self.address(name) + offset, length))

    def word(self, name):
        return int.from_bytes(self.read(name, 2), "little")

    def set_word(self, name, value):
        self.write(name, (value & 0xFFFF).to_bytes(2, "little"))

    def call(self, function, *args, limit=2_000_000):
        """Calls `function` with 16-bit arguments in AX, DX, CX, __r15; returns AX.
        Checks that the callee-saved registers come back unchanged."""
        regs = (X.UC_X86_REG_AX, X.UC_X86_REG_DX, X.UC_X86_REG_CX)
        for reg, value in zip(regs, args):
            self.uc.reg_write(reg, value & 0xFFFF)
        if len(args) > 3:
            self.set_word("__r15", args[3])
        if len(args) > 4:
            raise ValueError("stack arguments are not set up here")
        kept = {"si": 0x5A5A, "di": 0xA5A5}
        self.uc.reg_write(X.UC_X86_REG_SI, kept["si"])
        self.uc.reg_write(X.UC_X86_REG_DI, kept["di"])
        saved_slots = {}
        for n, name in enumerate(SLOT_NAMES[:5]):
            self.set_word(name, 0x1111 * (n + 1))
            saved_slots[name] = 0x1111 * (n + 1)
        sp = STACK_TOP - 2
        self.uc.mem_write(self.base + sp, RETURN_ADDRESS.to_bytes(2, "little"))
        self.uc.reg_write(X.UC_X86_REG_SP, sp)
        self.uc.reg_write(X.UC_X86_REG_BP, 0xDEAD)
        self.uc.reg_write(X.UC_X86_REG_BX, 0xBEEF)
        self.uc.reg_write(X.UC_X86_REG_EFLAGS, 0x0002)
        self.uc.emu_start(self.base + self.address(function), self.base + RETURN_ADDRESS,
                          count=limit)
        ip = self.uc.reg_read(X.UC_X86_REG_IP)
        if ip != RETURN_ADDRESS:
            raise AssertionError("%s did not return (stopped at %04x)" % (function, ip))
        if self.uc.reg_read(X.UC_X86_REG_SP) != STACK_TOP:
            raise AssertionError("%s left the stack unbalanced" % function)
        if self.uc.reg_read(X.UC_X86_REG_SI) != kept["si"] or \
                self.uc.reg_read(X.UC_X86_REG_DI) != kept["di"]:
            raise AssertionError("%s did not keep SI and DI" % function)
        for name, value in saved_slots.items():
            if self.word(name) != value:
                raise AssertionError("%s did not keep %s" % (function, name))
        if self.uc.reg_read(X.UC_X86_REG_EFLAGS) & 0x400:
            raise AssertionError("%s returned with DF set" % function)
        return self.uc.reg_read(X.UC_X86_REG_AX)

    def result32(self):
        return self.uc.reg_read(X.UC_X86_REG_AX) | self.uc.reg_read(X.UC_X86_REG_DX) << 16

"""Translated code in an emulated x86, called as compiled code calls it, with the
MSP430 registers where toolchain/abi.toml keeps them."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

try:
    import unicorn
    from unicorn import x86_const as X
except ImportError:  # the tests say what to install, and fail
    sys.stderr.write(
        "error: the translator's tests need Debian's python3-unicorn, run by /usr/bin/python3 "
        "(tools/install-deps installs it)\n")
    sys.exit(1)

from to286 import abi as abi_file  # noqa: E402

SEGMENT = 0x1000  # where the 64 KiB segment starts, a paragraph number
RETURN_ADDRESS = 0xFFF0  # a HLT: a return there ends the call
STACK_TOP = 0xFFF0
X86_REGISTER = {"ax": X.UC_X86_REG_AX, "bx": X.UC_X86_REG_BX, "cx": X.UC_X86_REG_CX,
                "dx": X.UC_X86_REG_DX, "si": X.UC_X86_REG_SI, "di": X.UC_X86_REG_DI,
                "bp": X.UC_X86_REG_BP, "sp": X.UC_X86_REG_SP}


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
        self.abi = abi_file.load()
        self.symbols = symbols(elf)
        self.image = flat_image(elf, binary)
        self.uc = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
        self.base = SEGMENT * 16
        self.uc.mem_map(self.base, 0x10000)
        self.uc.mem_write(self.base + 0x100, self.image)
        self.uc.mem_write(self.base + RETURN_ADDRESS, b"\xf4")
        for reg in (X.UC_X86_REG_CS, X.UC_X86_REG_DS, X.UC_X86_REG_SS, X.UC_X86_REG_ES):
            self.uc.reg_write(reg, SEGMENT)

    def address(self, name):
        return self.symbols[name]

    def write(self, name, data, offset=0):
        self.uc.mem_write(self.base + self.address(name) + offset, bytes(data))

    def read(self, name, length, offset=0):
        return bytes(self.uc.mem_read(self.base + self.address(name) + offset, length))

    def memory(self):
        return bytes(self.uc.mem_read(self.base, 0x10000))

    def word(self, name):
        return int.from_bytes(self.read(name, 2), "little")

    def set_word(self, name, value):
        self.write(name, (value & 0xFFFF).to_bytes(2, "little"))

    def set_register(self, n, value):
        """MSP430 register n, in its x86 register or its word."""
        home = self.abi.homes[n]
        if home == "word":
            self.set_word(self.abi.word(n), value)
        else:
            self.uc.reg_write(X86_REGISTER[home], value & 0xFFFF)

    def register(self, n):
        home = self.abi.homes[n]
        if home == "word":
            return self.word(self.abi.word(n))
        return self.uc.reg_read(X86_REGISTER[home])

    def call(self, function, *args, limit=2_000_000):
        """Calls `function` with its arguments where the convention passes them;
        returns AX. Checks that the registers a call keeps come back unchanged."""
        for n, value in zip(self.abi.arguments, args):
            self.set_register(n, value)
        if len(args) > len(self.abi.arguments):
            raise ValueError("stack arguments are not set up here")
        kept = {n: 0x1111 * (i + 1) for i, n in enumerate(self.abi.kept)}
        for n, value in kept.items():
            self.set_register(n, value)
        sp = STACK_TOP - 2
        self.uc.mem_write(self.base + sp, RETURN_ADDRESS.to_bytes(2, "little"))
        self.uc.reg_write(X.UC_X86_REG_SP, sp)
        for name in self.abi.scratch:
            self.uc.reg_write(X86_REGISTER[name], 0xDEAD)
        self.uc.reg_write(X.UC_X86_REG_EFLAGS, 0x0002)
        self.uc.emu_start(self.base + self.address(function), self.base + RETURN_ADDRESS,
                          count=limit)
        ip = self.uc.reg_read(X.UC_X86_REG_IP)
        if ip != RETURN_ADDRESS:
            raise AssertionError("%s did not return (stopped at %04x)" % (function, ip))
        if self.uc.reg_read(X.UC_X86_REG_SP) != STACK_TOP:
            raise AssertionError("%s left the stack unbalanced" % function)
        for n, value in kept.items():
            if self.register(n) != value:
                raise AssertionError("%s did not keep r%d" % (function, n))
        if self.uc.reg_read(X.UC_X86_REG_EFLAGS) & 0x400:
            raise AssertionError("%s returned with DF set" % function)
        return self.uc.reg_read(X.UC_X86_REG_AX)

    def result32(self):
        return self.uc.reg_read(X.UC_X86_REG_AX) | self.uc.reg_read(X.UC_X86_REG_DX) << 16

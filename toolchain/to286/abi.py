"""The calling convention of translated code, read from toolchain/abi.toml: where
each MSP430 register lives, what calls pass, keep and change, and the runtime
routines. `include_text` writes it for the assembly (abi.inc)."""

import os
import tomllib
from dataclasses import dataclass
from functools import lru_cache

ABI_FILE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "abi.toml")


def register_number(name):
    if not (name.startswith("r") and name[1:].isdigit()):
        raise ValueError("%s names no MSP430 register" % name)
    return int(name[1:])


@dataclass(frozen=True)
class Routine:
    name: str
    takes: tuple
    gives: tuple
    does: str


@dataclass(frozen=True)
class Abi:
    homes: dict  # MSP430 register number -> x86 register name, or "word"
    arguments: tuple
    results: tuple
    kept: tuple
    changed: tuple
    scratch: tuple
    status_bits: dict
    routines: dict

    def home(self, n):
        return self.homes.get(n)

    def word(self, n):
        """The name of register n's memory word."""
        return "__r%d" % n

    @property
    def words(self):
        return tuple(n for n, h in sorted(self.homes.items()) if h == "word")

    def x86_of(self, n):
        h = self.homes.get(n)
        return None if h in (None, "word") else h


@lru_cache(maxsize=None)
def load(path=ABI_FILE):
    with open(path, "rb") as f:
        data = tomllib.load(f)
    homes = {register_number(k): v for k, v in data["registers"].items()}
    calls = data["calls"]

    def numbers(names):
        return tuple(register_number(n) for n in names)

    routines = {}
    for r in data.get("routines", []):
        routines[r["name"]] = Routine(r["name"], numbers(r["takes"]), numbers(r["gives"]),
                                      r["does"])
    return Abi(homes, numbers(calls["arguments"]), numbers(calls["results"]),
               numbers(calls["kept"]), numbers(calls["changed"]), tuple(calls["scratch"]),
               dict(data["status"]), routines)


def include_text(abi):
    """abi.inc: the register words and the argument homes, for assembly files."""
    lines = ["/* Written by to286 --abi-include from toolchain/abi.toml: do not edit. */",
             "#ifndef TO286_ABI_INC", "#define TO286_ABI_INC"]
    for i, n in enumerate(abi.arguments):
        home = abi.homes[n]
        lines.append("#define abiArgument%d %s" % (i, abi.word(n) if home == "word" else "%" + home))
    lines.append("#define abiStatusCarry %d" % abi.status_bits["C"])
    lines.append("#define abiStatusZero %d" % abi.status_bits["Z"])
    lines.append("#define abiStatusNegative %d" % abi.status_bits["N"])
    lines.append("#define abiStatusOverflow %d" % abi.status_bits["V"])
    words = [abi.word(n) for n in abi.words]
    lines += ["/* The register words: their storage, and all of them saved and restored. */",
              ".macro abiRegisterWords", "    .globl %s" % ", ".join(words)]
    lines += ["%s: .zero 2" % w for w in words]
    lines += [".endm", ".macro abiPushRegisterWords"]
    lines += ["    pushw %s" % w for w in words]
    lines += [".endm", ".macro abiPopRegisterWords"]
    lines += ["    popw %s" % w for w in reversed(words)]
    lines += [".endm", "#endif"]
    return "\n".join(lines) + "\n"

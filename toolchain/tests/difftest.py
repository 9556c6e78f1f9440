#!/usr/bin/python3
"""Differential test: core functions translated for the 80286 and run in an
emulated x86, against the same C++ compiled for the host, over seeded random
inputs. Every difference in a return value, in the bytes written or in the
requests made of the (recording) machine layer is a failure.

    difftest.py TRANSLATED.elf HOST.so [TRIALS] [SEED]
"""

import ctypes
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from machine import Machine  # noqa: E402

INPUT_BYTES = 512
OUTPUT_BYTES = 256


class Host:
    def __init__(self, path):
        self.lib = ctypes.CDLL(path)

    def buffer(self, name, length):
        return (ctypes.c_uint8 * length).in_dll(self.lib, name)

    def write(self, name, data):
        buf = self.buffer(name, len(data))
        for i, b in enumerate(data):
            buf[i] = b

    def read(self, name, length):
        return bytes(self.buffer(name, length))

    def set_word(self, name, value):
        ctypes.c_uint16.in_dll(self.lib, name).value = value & 0xFFFF

    def word(self, name):
        return ctypes.c_uint16.in_dll(self.lib, name).value

    def call(self, function, *args):
        f = getattr(self.lib, function)
        f.restype = ctypes.c_uint16
        f.argtypes = [ctypes.c_uint16] * len(args)
        return f(*args)


def run(side, function, data, seed, args):
    side.write("diffInput", data)
    side.write("diffOutput", bytes(OUTPUT_BYTES))
    side.set_word("diffSeed", seed)
    side.set_word("diffLogCount", 0)
    result = side.call(function, *args)
    count = side.word("diffLogCount")
    log = side.read("diffLog", 2 * count)
    return result, side.read("diffOutput", OUTPUT_BYTES), log


def number_text(rng):
    """A control-file number: digits, a sign, a point, blanks, as people type them."""
    value = rng.choice([rng.randint(-40000, 40000), rng.randint(-9, 9), rng.randint(0, 70000)])
    text = str(value)
    if rng.random() < 0.3:
        text += "." + str(rng.randint(0, 999))
    if rng.random() < 0.2:
        text = " " * rng.randint(1, 3) + text
    return text


def cases(rng):
    """(function, input bytes, arguments) for one trial of each subject."""
    console = [rng.choice([0, 1, 2, 3, 7]), rng.choice([40, 80]), rng.randint(0, 7),
               rng.randint(0, 255), rng.randint(1, 25), 0, rng.randint(0, 1), 0]
    console[5] = rng.randint(1, console[1])
    text = bytes(rng.randint(0, 255) for _ in range(rng.randint(0, 200)))
    yield "diffWriteBytes", bytes(console) + text, (len(text),)
    value = rng.choice([rng.randint(0, 0xFFFF), rng.randint(0, 20), 0x8000, 0x7FFF, 0xFFFF])
    yield "diffFormatNumber", b"", (value,)
    yield "diffFormatDigits", b"", (value,)
    digits = number_text(rng).strip().encode()
    if rng.random() < 0.2:
        digits = bytes(rng.choice(b"0123456789.-+ ") for _ in range(rng.randint(0, 12)))
    yield "diffConvertNumber", digits, (len(digits),)
    count = rng.randint(1, 12)
    separators = [",", "\r\n", ", ", " ,", "\t,"]
    body = "".join(number_text(rng) + rng.choice(separators) for _ in range(count))
    yield "diffReadNumbers", (body.encode() + b"\0")[:INPUT_BYTES], (count,)
    words = [rng.choice([rng.randint(0, 0xFFFF), rng.randint(0, 3), 0x8000, 0xFFFF])
             for _ in range(4)]
    yield "diffArithmetic", b"", tuple(words)
    command = bytes(rng.choice([rng.randint(32, 126), rng.randint(0, 255), 13, 32])
                    for _ in range(rng.randint(0, 140)))
    yield "diffBuildCommandTail", command, (len(command),)
    yield "diffUnpackClosingArt", b"", ()
    steps = rng.randint(1, 12)
    yield "diffArena", bytes(rng.randint(0, 255) for _ in range(2 * steps)), (steps,)


def main(argv):
    elf, host_path = argv[1], argv[2]
    trials = int(argv[3]) if len(argv) > 3 else 2000
    seed = int(argv[4]) if len(argv) > 4 else 286
    with tempfile.TemporaryDirectory() as tmp:
        machine = Machine(elf, os.path.join(tmp, "image.bin"))
    host = Host(host_path)
    rng = random.Random(seed)
    compared = {}
    failures = 0
    for trial in range(trials):
        for function, data, args in cases(rng):
            call_seed = rng.randint(0, 0xFFFF)
            data = data + bytes(INPUT_BYTES - len(data))
            expected = run(host, function, data, call_seed, args)
            try:
                got = run(machine, function, data, call_seed, args)
            except Exception as fault:  # an emulator fault or a broken convention
                got = ("fault: %s" % fault, b"", b"")
            compared[function] = compared.get(function, 0) + 1
            if got != expected:
                failures += 1
                if failures <= 5:
                    print("MISMATCH %s%s trial %d seed %d" % (function, args, trial, call_seed))
                    print("  input  %s" % data[:64].hex())
                    print("  host   ret %04x log %s out %s" % (
                        expected[0], expected[2][:48].hex(), expected[1][:32].hex()))
                    print("  286    ret %s log %s out %s" % (
                        got[0] if isinstance(got[0], str) else "%04x" % got[0],
                        got[2][:48].hex(), got[1][:32].hex()))
    total = sum(compared.values())
    for function, count in sorted(compared.items()):
        print("%-20s %6d calls" % (function, count))
    print("%d calls compared (seed %d), %d differed" % (total, seed, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

"""to286 IN.s OUT.S: translates MSP430 assembly into 80286 assembly.
to286 --abi-include OUT: writes abi.inc, the calling convention for assembly files."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from to286.cli import main  # noqa: E402

sys.exit(main(sys.argv[1:]))

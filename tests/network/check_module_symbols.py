#!/usr/bin/env python3
"""Checks that every symbol the network module leaves undefined is defined by the program that loads it or
by a library the two link: what the dynamic loader will look for when the program loads the module.

    check_module_symbols.py PROGRAM MODULE
"""

import re
import subprocess
import sys


def dynamic_symbols(path, which):
    out = subprocess.run(["nm", "-D", which, path], capture_output=True, text=True, check=True).stdout
    return {line.split()[-1].split("@")[0] for line in out.splitlines() if line.strip()}


def needed_libraries(path):
    out = subprocess.run(["ldd", path], capture_output=True, text=True, check=True).stdout
    return [m.group(1) for m in re.finditer(r"=> (/\S+)", out)]


def main():
    program, module = sys.argv[1], sys.argv[2]
    wanted = dynamic_symbols(module, "--undefined-only")
    found = dynamic_symbols(program, "--defined-only")
    for library in set(needed_libraries(program) + needed_libraries(module)):
        found |= dynamic_symbols(library, "--defined-only")
    # Weak hooks of the toolchain that need not be anywhere.
    optional = {"__gmon_start__", "_ITM_registerTMCloneTable", "_ITM_deregisterTMCloneTable"}
    missing = sorted(wanted - found - optional)
    if not wanted:
        print("the module needs nothing from outside: is it the module?", file=sys.stderr)
        return 1
    if missing:
        print("symbols the module needs that nothing defines:", *missing, sep="\n  ", file=sys.stderr)
        return 1
    if "libQt6Network" in " ".join(needed_libraries(program)):
        print("the program links Qt Network itself", file=sys.stderr)
        return 1
    print(f"{len(wanted)} symbols of the module found")
    return 0


if __name__ == "__main__":
    sys.exit(main())

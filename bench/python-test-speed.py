#!/usr/bin/env python3
"""Times norvane.test from Python with timeit: one test of the 50-point example two-arc.dat,
automatic count and the default count, given as a Spectrum and as numpy arrays; and
norvane.read of it. Prints the best of several runs per call.
    PYTHONPATH=build/python /usr/bin/python3 bench/python-test-speed.py
"""

import sys
import timeit
from pathlib import Path

import norvane

EXAMPLE = Path(__file__).resolve().parents[1] / "examples" / "two-arc.dat"


def best_per_call(statement: str, namespace: dict) -> float:
    timer = timeit.Timer(statement, globals=namespace)
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=7, number=number)) / number


def main() -> int:
    [spectrum] = norvane.read(EXAMPLE)
    namespace = {"norvane": norvane, "s": spectrum, "f": spectrum.frequency, "z": spectrum.impedance,
                 "path": str(EXAMPLE)}
    cases = [
        ("test(spectrum, auto=True)", "norvane.test(s, auto=True)"),
        ("test(frequency, impedance, auto=True)", "norvane.test(f, z, auto=True)"),
        ("test(spectrum)", "norvane.test(s)"),
        ("read(path)", "norvane.read(path)"),
    ]
    print(f"norvane {norvane.__version__}, {len(spectrum)} points ({EXAMPLE.name})")
    for name, statement in cases:
        print(f"  {name:<40} {best_per_call(statement, namespace) * 1e6:9.1f} us")
    return 0


if __name__ == "__main__":
    sys.exit(main())

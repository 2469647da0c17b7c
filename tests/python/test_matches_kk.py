"""The module's results equal norvane-kk --json, key by key, on every corpus and example file,
at the defaults and with options."""

from __future__ import annotations

import unittest
from pathlib import Path
from typing import Any

import norvane
from support import KK, corpus_files, example_files, kk_json, no_corpus_reason

# norvane-kk's options and the same as keywords of the module.
OPTION_SETS: dict[str, tuple[list[str], dict[str, Any]]] = {
    "defaults": ([], {}),
    "auto": (["--auto"], {"auto": True}),
    "real, admittance, range": (["--test", "real", "--mode", "admittance", "--fmin", "0.5", "--fmax", "5000"],
                                {"test": "real", "mode": "admittance", "fmin": 0.5, "fmax": 5000.0}),
    "count, terms, exclude": (["--num-tau", "9", "--no-capacitance", "--no-inductance", "--exclude", "10,1000",
                               "--tau-per-decade", "5"],
                              {"num_tau": 9, "capacitance": False, "inductance": False, "exclude": [10, 1000],
                               "tau_per_decade": 5}),
    "imag, auto, mu": (["--test", "imag", "--auto", "--mu-crit", "0.7"], {"test": "imag", "auto": True,
                                                                        "mu_crit": 0.7}),
}


def same(a: Any, b: Any) -> bool:
    # norvane-kk writes a real of no fraction ("2") as JSON reads an integer: numbers compare by value.
    numbers = (int, float)
    if isinstance(a, numbers) and isinstance(b, numbers) and not isinstance(a, bool) and not isinstance(b, bool):
        return a == b
    return type(a) is type(b) and a == b


@unittest.skipUnless(KK, "norvane-kk is not built")
class MatchesBatchChecker(unittest.TestCase):
    def test_every_example_file_every_key(self) -> None:
        self.assertGreater(len(example_files()), 3)
        self.compare(example_files())

    def test_every_corpus_file_every_key(self) -> None:
        if not corpus_files():
            self.skipTest(no_corpus_reason())
        self.compare(corpus_files())

    def compare(self, files: list[Path]) -> None:
        for name, (arguments, options) in OPTION_SETS.items():
            expected = kk_json(files, *arguments)
            got = [entry.to_dict() for entry in norvane.test_files(files, jobs=4, **options)]
            self.assertEqual(len(got), len(expected), name)
            for want, have in zip(expected, got):
                with self.subTest(options=name, file=want["file"], spectrum=want.get("spectrum")):
                    self.assertEqual(list(have), list(want))
                    for key in want:
                        self.assertTrue(same(have[key], want[key]), f"{key}: {have[key]!r} != {want[key]!r}")

    def test_read_and_test_give_the_lines_of_a_file(self) -> None:
        # The one-file path (read, then test each spectrum) against the batch checker too.
        for path in corpus_files() + example_files():
            lines = [line for line in kk_json([path], "--auto") if "error" not in line]
            try:
                spectra = {s.index: s for s in norvane.read(path)}
            except norvane.FileRefused:
                self.assertEqual(lines, [])
                continue
            for line in lines:
                with self.subTest(file=path.name, spectrum=line["spectrum"]):
                    self.assertEqual(norvane.test(spectra[line["spectrum"]], auto=True).to_dict(), line)


if __name__ == "__main__":
    unittest.main()

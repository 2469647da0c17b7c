"""norvane.read and read_bytes: spectra of the example files as arrays, the files that are
refused with norvane-kk's reason, and Spectrum objects made by hand."""

from __future__ import annotations

import copy
import os
import pickle
import tempfile
import unittest
import warnings
from pathlib import Path

import numpy as np

import norvane
from support import (EXAMPLES, KK, corpus_files, example_files, kk_json, log_frequencies, no_corpus_reason,
                     rc_circuit, write_cycles)


class ReadExamples(unittest.TestCase):
    def test_two_arc_example_reads_as_fifty_ascending_points(self) -> None:
        [s] = norvane.read(EXAMPLES / "two-arc.dat")
        self.assertEqual(len(s), 50)
        self.assertEqual(s.frequency.dtype, np.float64)
        self.assertEqual(s.impedance.dtype, np.complex128)
        self.assertTrue(np.all(np.diff(s.frequency) > 0))
        self.assertAlmostEqual(s.frequency[0], 1e-2, delta=1e-6)
        self.assertAlmostEqual(s.frequency[-1], 1e5, delta=1e-1)
        # Z'' as measured: negative for the capacitive arcs; the high-frequency end near R0 = 20 ohm.
        self.assertTrue(np.all(s.impedance.imag < 0))
        self.assertAlmostEqual(s.impedance[-1].real, 20.0, delta=1.0)
        self.assertEqual((s.index, s.count), (1, 1))
        self.assertEqual(s.file, str(EXAMPLES / "two-arc.dat"))
        self.assertFalse(s.frequency.flags.writeable)

    def test_every_instrument_layout_holds_the_same_spectrum(self) -> None:
        # examples/formats: one spectrum of 15 points written in each layout (to 7 digits).
        layouts = sorted((EXAMPLES / "formats").iterdir())
        [reference] = norvane.read(layouts[0])
        formats = set()
        for path in layouts:
            with self.subTest(file=path.name):
                [s] = norvane.read(path)
                formats.add(s.format)
                self.assertEqual(len(s), 15)
                np.testing.assert_allclose(s.frequency, reference.frequency, rtol=1e-6)
                np.testing.assert_allclose(s.impedance, reference.impedance, rtol=1e-6)
        self.assertGreaterEqual(len(formats), len(layouts) - 1)

    def test_paths_bytes_and_path_objects_read_alike(self) -> None:
        path = EXAMPLES / "two-arc-drift.dat"
        by_text = norvane.read(str(path))[0]
        by_path = norvane.read(path)[0]
        by_bytes = norvane.read_bytes(path.read_bytes(), name="drift.dat")[0]
        for s in (by_path, by_bytes):
            np.testing.assert_array_equal(s.frequency, by_text.frequency)
            np.testing.assert_array_equal(s.impedance, by_text.impedance)
        self.assertEqual(by_bytes.file, "drift.dat")

    def test_files_of_several_spectra_give_one_spectrum_each(self) -> None:
        many = [p for p in corpus_files() if self._count(p) > 1]
        if not many:
            self.skipTest(f"no file of several spectra: {no_corpus_reason()}")
        for path in many:
            with self.subTest(file=path.name), warnings.catch_warnings(record=True):
                warnings.simplefilter("always")
                spectra = norvane.read(path)
                self.assertTrue(spectra)
                self.assertTrue(all(s.count == spectra[0].count > 1 for s in spectra))
                self.assertEqual(sorted({s.index for s in spectra}), [s.index for s in spectra])

    def test_a_refused_spectrum_among_others_is_left_out_with_a_warning(self) -> None:
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder, "cycles.csv")
            write_cycles(path, (20, 3, 20))
            with warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always")
                spectra = norvane.read(path)
            self.assertEqual([(s.index, s.count, len(s)) for s in spectra], [(1, 3, 20), (3, 3, 20)])
            self.assertEqual(spectra[1].label, "cycle number 3")
            [warning] = caught
            self.assertIs(warning.category, norvane.SpectrumRefusedWarning)
            self.assertIn(": spectrum 2: ", str(warning.message))
            self.assertEqual(warning.filename, __file__)
            if KK:
                refused = [line for line in kk_json([path]) if "error" in line]
                self.assertEqual(str(warning.message), f"{path}: spectrum 2: {refused[0]['error']}")

    @staticmethod
    def _count(path: Path) -> int:
        try:
            return norvane.read(path)[0].count
        except norvane.FileRefused:
            return 0


class Refused(unittest.TestCase):
    def test_refused_files_raise_file_refused_with_norvane_kk_reason(self) -> None:
        with tempfile.TemporaryDirectory() as folder:
            cases = {"text": b"just some words\nand more words\n", "empty": b"",
                     "binary": bytes(range(256)) * 4, "too few points": b"1 2 3\n2 3 4\n"}
            paths = []
            for name, data in cases.items():
                paths.append(Path(folder, name))
                paths[-1].write_bytes(data)
            paths.append(Path(folder, "missing"))
            if os.geteuid() != 0:
                paths.append(Path(folder, "unreadable"))
                paths[-1].write_text("x")
                paths[-1].chmod(0)
            expected = {line["file"]: line for line in kk_json(paths)} if KK else {}
            for path in paths:
                with self.subTest(file=path.name):
                    with self.assertRaises(norvane.FileRefused) as caught:
                        norvane.read(path)
                    error = caught.exception
                    self.assertIsInstance(error, Exception)
                    self.assertEqual(error.file, str(path))
                    self.assertIsNone(error.spectrum)
                    self.assertNotEqual(error.reason, "")
                    self.assertEqual(str(error), error.reason)
                    if expected:
                        self.assertEqual(error.to_dict(), expected[str(path)])

    def test_a_path_that_is_no_path_raises_value_error(self) -> None:
        for value in (3, None, ["a.dat"]):
            with self.subTest(value=value), self.assertRaisesRegex(ValueError, "path must be a path"):
                norvane.read(value)  # type: ignore[arg-type]
        # Cut at the NUL, the name would read another file, which exists.
        with self.assertRaisesRegex(ValueError, "path holds a NUL character"):
            norvane.read(str(EXAMPLES / "two-arc.dat") + "\0.csv")
        with self.assertRaisesRegex(ValueError, "each of paths holds a NUL character"):
            norvane.test_files([str(EXAMPLES / "two-arc.dat") + "\0"])


class HandMade(unittest.TestCase):
    def test_a_spectrum_of_arrays_keeps_them(self) -> None:
        f = log_frequencies(20)
        z = rc_circuit(f)
        s = norvane.Spectrum(list(f), z, label="cycle 3")
        np.testing.assert_array_equal(s.frequency, f)
        np.testing.assert_array_equal(s.impedance, z)
        self.assertEqual((s.label, s.format, s.file, s.index), ("cycle 3", "", "", 1))
        self.assertIn("20 points", repr(s))

    def test_a_spectrum_pickles_and_copies_whole(self) -> None:
        [read] = norvane.read(EXAMPLES / "two-arc-drift.dat")
        for s in (pickle.loads(pickle.dumps(read)), copy.deepcopy(read)):
            np.testing.assert_array_equal(s.frequency, read.frequency)
            np.testing.assert_array_equal(s.impedance, read.impedance)
            self.assertEqual((s.file, s.format, s.index, s.count, s.label, s.description, s.warnings),
                             (read.file, read.format, read.index, read.count, read.label, read.description,
                              read.warnings))
            self.assertEqual(norvane.test(s, auto=True).to_dict(), norvane.test(read, auto=True).to_dict())

    def test_a_spectrum_that_cannot_be_tested_is_not_made(self) -> None:
        f = log_frequencies(20)
        for name, (freq, z) in {"lengths": (f, rc_circuit(f)[:5]), "nan": (f, np.full(20, np.nan)),
                                "zero": (np.zeros(20), rc_circuit(f)), "text": ("abc", rc_circuit(f))}.items():
            with self.subTest(case=name), self.assertRaises(ValueError):
                norvane.Spectrum(freq, z)


if __name__ == "__main__":
    unittest.main()

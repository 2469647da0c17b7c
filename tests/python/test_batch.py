"""norvane.test_files: every spectrum of many files in input order on several threads, the
refused ones as FileRefused entries, and the interpreter free for other threads meanwhile."""

from __future__ import annotations

import _thread
import concurrent.futures
import sys
import tempfile
import threading
import unittest
from pathlib import Path

import norvane
from support import KK, corpus_files, example_files, kk_json, write_cycles


def entry_key(entry: object) -> dict:
    return entry.to_dict()  # type: ignore[attr-defined]


class TestFiles(unittest.TestCase):
    files = example_files() + corpus_files()

    def test_threads_give_what_one_file_at_a_time_gives_in_input_order(self) -> None:
        one = [entry_key(e) for e in norvane.test_files(self.files, auto=True)]
        many = [entry_key(e) for e in norvane.test_files(list(reversed(self.files)), jobs=6, auto=True)]
        self.assertEqual([line["file"] for line in one][0], str(self.files[0]))
        by_file: dict[str, list[dict]] = {}
        for line in many:
            by_file.setdefault(line["file"], []).append(line)
        self.assertEqual([line for path in self.files for line in by_file[str(path)]], one)

    def test_entries_equal_read_and_test_of_each_file(self) -> None:
        entries = iter(norvane.test_files(self.files, jobs=3, num_tau=8))
        for path in self.files:
            with self.subTest(file=path.name):
                try:
                    spectra = norvane.read(path)
                except norvane.FileRefused as refused:
                    self.assertEqual(entry_key(next(entries)), refused.to_dict())
                    continue
                for spectrum in spectra:
                    entry = next(entries)
                    while isinstance(entry, norvane.FileRefused) and entry.spectrum is not None \
                            and entry.spectrum < spectrum.index:
                        entry = next(entries)
                    try:
                        expected = norvane.test(spectrum, num_tau=8).to_dict()
                    except ValueError as error:
                        self.assertIsInstance(entry, norvane.FileRefused)
                        self.assertEqual(entry.reason, str(error))
                        continue
                    self.assertEqual(entry_key(entry), expected)
        self.assertEqual(list(entries), [])

    def test_a_refused_file_is_an_entry_not_an_exception(self) -> None:
        entries = norvane.test_files([Path("/nonexistent/cell.dat"), self.files[0]])
        self.assertIsInstance(entries[0], norvane.FileRefused)
        self.assertEqual(entries[0].file, "/nonexistent/cell.dat")
        self.assertIsInstance(entries[1], norvane.Result)
        self.assertEqual(norvane.test_files(str(self.files[0]))[0].to_dict(), entries[1].to_dict())
        self.assertEqual(norvane.test_files([]), [])

    def test_a_refused_spectrum_is_an_entry_between_the_others(self) -> None:
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder, "cycles.csv")
            write_cycles(path, (20, 3, 20))
            entries = norvane.test_files([path])
            self.assertEqual([type(e) for e in entries], [norvane.Result, norvane.FileRefused, norvane.Result])
            self.assertEqual((entries[1].file, entries[1].spectrum), (str(path), 2))
            self.assertEqual([e.spectrum for e in entries], [1, 2, 3])
            if KK:
                self.assertEqual([e.to_dict() for e in entries], kk_json([path]))

    def test_tests_from_several_python_threads_equal_those_made_one_by_one(self) -> None:
        def outcome(spectrum: norvane.Spectrum) -> object:
            try:
                return norvane.test(spectrum, auto=True).to_dict()
            except ValueError as error:
                return str(error)

        spectra = [s for path in self.files for s in self._readable(path)]
        alone = [outcome(s) for s in spectra]
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            together = list(pool.map(outcome, spectra))
        self.assertEqual(together, alone)

    @staticmethod
    def _readable(path: Path) -> list[norvane.Spectrum]:
        try:
            return norvane.read(path)
        except norvane.FileRefused:
            return []

    def test_bad_arguments_raise_value_error(self) -> None:
        cases = {"jobs zero": ({"jobs": 0}, "jobs must be"), "jobs text": ({"jobs": "2"}, "jobs must be"),
                 "jobs bool": ({"jobs": True}, "jobs must be"), "unknown": ({"fast": True}, "unknown option fast"),
                 "option type": ({"fmax": "x"}, "fmax must be a real number")}
        for name, (options, text) in cases.items():
            with self.subTest(case=name), self.assertRaisesRegex(ValueError, text):
                norvane.test_files(self.files[:1], **options)
        with self.assertRaisesRegex(ValueError, "paths must be"):
            norvane.test_files(3)  # type: ignore[arg-type]
        with self.assertRaisesRegex(ValueError, "each of paths must be a path"):
            norvane.test_files([self.files[0], 3])  # type: ignore[list-item]

    def test_other_threads_run_while_it_works(self) -> None:
        # With a switch interval far longer than the batch, the thread that holds the interpreter
        # keeps it until it lets go of it itself: the main thread can only run during the call if
        # test_files released it, and sees the call unfinished then.
        box: list[object] = []
        started = threading.Event()

        def batch() -> None:
            started.set()
            box.append(norvane.test_files(self.files, jobs=2, auto=True))

        interval = sys.getswitchinterval()
        sys.setswitchinterval(1000.0)
        try:
            worker = threading.Thread(target=batch)
            worker.start()
            started.wait()
            ran_during_the_call = not box
            worker.join()
        finally:
            sys.setswitchinterval(interval)
        self.assertTrue(ran_during_the_call)
        self.assertEqual(len(box[0]), len(norvane.test_files(self.files)))  # type: ignore[arg-type]

    def test_an_interrupt_ends_the_batch_with_keyboard_interrupt(self) -> None:
        # As Ctrl-C or a notebook's Interrupt would: a thread trips the interrupt while the batch
        # has the interpreter released; the module works on afterwards.
        # (With the long switch interval the interrupter runs only once the batch has let go of
        # the interpreter.)
        gate = threading.Event()

        def interrupt() -> None:
            gate.wait()
            _thread.interrupt_main()

        interval = sys.getswitchinterval()
        sys.setswitchinterval(1000.0)
        try:
            interrupter = threading.Thread(target=interrupt)
            interrupter.start()
            gate.set()
            with self.assertRaises(KeyboardInterrupt):
                norvane.test_files(self.files * 20, jobs=1, auto=True)
            interrupter.join()
        finally:
            sys.setswitchinterval(interval)
        self.assertIsInstance(norvane.test_files(self.files[:1], jobs=2)[0], norvane.Result)


if __name__ == "__main__":
    unittest.main()

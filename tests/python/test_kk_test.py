"""norvane.test on spectra given as arrays and as Spectrum objects: the verdicts on known
circuits, the residuals and the model, the options, and bad arguments."""

from __future__ import annotations

import inspect
import math
import pydoc
import unittest

import numpy as np

import norvane
from support import EXAMPLES, log_frequencies, rc_circuit


def noisy(z: np.ndarray, percent: float, seed: int = 7) -> np.ndarray:
    rng = np.random.default_rng(seed)
    scale = np.abs(z) * percent / 100
    return z + scale * (rng.standard_normal(z.shape) + 1j * rng.standard_normal(z.shape))


class KnownCircuits(unittest.TestCase):
    def test_noisy_rc_circuit_passes_and_the_model_reproduces_it(self) -> None:
        f = log_frequencies()
        z = noisy(rc_circuit(f), 0.2)
        r = norvane.test(f, z, auto=True)
        self.assertEqual(r.verdict, "pass", r.reason)
        self.assertEqual(r.reason, "")
        self.assertGreater(r.num_tau, 0)
        self.assertEqual(r.num_tau, r.verdict_tau)
        # The noise estimate finds the noise put in (0.2 % of |Z| in each part).
        self.assertGreater(r.noise_pct, 0.1)
        self.assertLess(r.noise_pct, 0.4)
        self.assertLess(np.max(np.abs(r.model - rc_circuit(r.frequency))) / np.max(np.abs(z)), 0.01)
        self.assertTrue(all(c.passes for c in r.criteria.values()))

    def test_drifting_example_fails_with_its_reason(self) -> None:
        [spectrum] = norvane.read(EXAMPLES / "two-arc-drift.dat")
        r = norvane.test(spectrum, auto=True)
        self.assertEqual(r.verdict, "fail")
        self.assertNotEqual(r.reason, "")
        self.assertFalse(all(c.passes for c in r.criteria.values()))

    def test_residuals_are_percent_of_the_measured_modulus_over_the_test_range(self) -> None:
        f = log_frequencies()
        z = noisy(rc_circuit(f), 0.5)
        r = norvane.test(f, z, fmin=0.1, fmax=1e4)
        self.assertTrue(np.all(r.frequency >= 0.1 * (1 - 1e-4)) and np.all(r.frequency <= 1e4))
        self.assertTrue(np.all(np.diff(r.frequency) > 0))
        self.assertEqual(len(r.frequency), r.fit_last - r.fit_first + 1)
        for array in (r.measured, r.model, r.residuals_real, r.residuals_imag, r.excluded):
            self.assertEqual(len(array), len(r.frequency))
        relative = (r.measured - r.model) / np.abs(r.measured) * 100
        np.testing.assert_allclose(r.residuals_real, relative.real, rtol=1e-12, atol=1e-12)
        np.testing.assert_allclose(r.residuals_imag, relative.imag, rtol=1e-12, atol=1e-12)
        self.assertAlmostEqual(r.max_abs_rel_re, float(np.max(np.abs(r.residuals_real))), places=12)
        self.assertEqual(r.to_dict()["max_abs_rel_re"], r.max_abs_rel_re)

    def test_a_spectrum_and_its_arrays_in_any_order_give_the_same_result(self) -> None:
        [spectrum] = norvane.read(EXAMPLES / "two-arc.dat")
        order = np.random.default_rng(3).permutation(len(spectrum))
        results = [norvane.test(spectrum, auto=True),
                   norvane.test(spectrum.frequency, spectrum.impedance, auto=True),
                   norvane.test(list(spectrum.frequency[order]), list(spectrum.impedance[order]), auto=True)]
        first = {k: v for k, v in results[0].to_dict().items() if k not in ("file", "format")}
        for r in results[1:]:
            self.assertEqual({k: v for k, v in r.to_dict().items() if k not in ("file", "format")}, first)
            np.testing.assert_array_equal(r.residuals_real, results[0].residuals_real)

    def test_the_arrays_are_read_only_views(self) -> None:
        f = log_frequencies()
        r = norvane.test(f, rc_circuit(f))
        self.assertEqual(r.model.dtype, np.complex128)
        self.assertEqual(r.residuals_real.dtype, np.float64)
        with self.assertRaises(ValueError):
            r.residuals_real[0] = 1.0
        self.assertFalse(r.model.flags.writeable)


class Options(unittest.TestCase):
    def setUp(self) -> None:
        self.f = log_frequencies()
        self.z = noisy(rc_circuit(self.f), 0.2)

    def test_each_option_reaches_the_test(self) -> None:
        base = norvane.test(self.f, self.z)
        cases = {
            "test": ({"test": "real"}, lambda r: r.test == "real"),
            "mode": ({"mode": "admittance"}, lambda r: r.mode == "admittance"),
            "num_tau": ({"num_tau": 5}, lambda r: r.num_tau == 5),
            "tau_per_decade": ({"tau_per_decade": 4}, lambda r: r.num_tau < base.num_tau),
            "fmin": ({"fmin": 1.0}, lambda r: r.fit_first > base.fit_first),
            "fmax": ({"fmax": 100.0}, lambda r: r.fit_last < base.fit_last),
            "exclude": ({"exclude": [self.f[10]]}, lambda r: int(np.sum(r.excluded)) == 1
                        and r.frequency[r.excluded][0] == self.f[10]),
            "capacitance": ({"capacitance": False}, lambda r: len(r.parameters) == len(base.parameters) - 1),
            "inductance": ({"inductance": False, "capacitance": False},
                           lambda r: len(r.parameters) == len(base.parameters) - 2),
            "auto": ({"auto": True}, lambda r: r.num_tau == r.verdict_tau),
            "mu_crit": ({"auto": True, "mu_crit": 0.5}, lambda r: r.mu_crit == 0.5),
        }
        self.assertEqual(set(cases), set(inspect.signature(norvane.test).parameters) - {"spectrum", "impedance"})
        for name, (options, holds) in cases.items():
            with self.subTest(option=name):
                self.assertTrue(holds(norvane.test(self.f, self.z, **options)), options)

    def test_numpy_scalars_are_taken_like_python_numbers(self) -> None:
        a = norvane.test(self.f, self.z, num_tau=np.int64(6), fmin=np.float32(1.0), auto=False)
        b = norvane.test(self.f, self.z, num_tau=6, fmin=float(np.float32(1.0)), auto=np.bool_(False))
        self.assertEqual(a.to_dict(), b.to_dict())

    def test_bad_arguments_raise_value_error_with_the_reason(self) -> None:
        f, z = self.f, self.z
        nan_z = z.copy()
        nan_z[3] = complex(math.nan, 0)
        negative_f = f.copy()
        negative_f[5] = -1.0
        inf_f = f.copy()
        inf_f[0] = math.inf
        cases = {
            "lengths differ": ((f, z[:-1]), {}, "differ in length"),
            "negative frequency": ((negative_f, z), {}, "not above 0 at point 6"),
            "zero frequency": ((np.where(np.arange(50) == 2, 0.0, f), z), {}, "not above 0 at point 3"),
            "infinite frequency": ((inf_f, z), {}, "not finite at point 1"),
            "NaN impedance": ((f, nan_z), {}, "impedance that is not finite at point 4"),
            "too few points": ((f[:4], z[:4]), {}, "at least 5 points"),
            "too many points": ((np.logspace(6, -3, 801), np.full(801, 10 - 1j)), {}, "at most 800"),
            "complex frequency": ((f.astype(complex), z), {}, "frequency must be a one-dimensional array of real"),
            "text frequency": ((["a"] * 50, z), {}, "frequency must be"),
            "two-dimensional": ((np.vstack([f, f]), z), {}, "frequency must be"),
            "ragged list": (([1.0, [2.0]], z), {}, "frequency must be"),
            "no impedance": ((f,), {}, "needs a Spectrum, or frequency and impedance"),
            "not a spectrum": (("two-arc.dat",), {}, "needs a Spectrum"),
            "unknown option": ((f, z), {"num_taus": 3}, "unknown option num_taus; the options are test, mode"),
            "jobs in test": ((f, z), {"jobs": 2}, "unknown option jobs"),
            "test kind": ((f, z), {"test": "imaginary"}, 'option test must be one of "complex", "real", "imag"'),
            "mode type": ((f, z), {"mode": 1}, "option mode must be one of"),
            "auto not bool": ((f, z), {"auto": "yes"}, "option auto must be True or False"),
            "auto as int": ((f, z), {"auto": 1}, "option auto must be True or False"),
            "num_tau float": ((f, z), {"num_tau": 5.5}, "option num_tau must be a whole number"),
            "num_tau bool": ((f, z), {"num_tau": True}, "option num_tau must be a whole number"),
            "num_tau huge": ((f, z), {"num_tau": 10**30}, "from 0 to 100000"),
            "auto and num_tau": ((f, z), {"auto": True, "num_tau": 4}, "exclude each other"),
            "tau_per_decade range": ((f, z), {"tau_per_decade": 12}, "tau_per_decade must be 4 to 9"),
            "tau_per_decade NaN": ((f, z), {"tau_per_decade": math.nan}, "tau_per_decade must be 4 to 9"),
            "fmin text": ((f, z), {"fmin": "1 Hz"}, "option fmin must be a real number"),
            "fmin negative": ((f, z), {"fmin": -1.0}, "fmin must be a frequency above 0"),
            "fmin above fmax": ((f, z), {"fmin": 100.0, "fmax": 10.0}, "fmin must be below fmax"),
            "fmin above the data": ((f, z), {"fmin": 1e7}, "Frequency too high"),
            "range of too few points": ((f, z), {"fmin": 10.0, "fmax": 11.0}, "Too few data"),
            "exclude text": ((f, z), {"exclude": ["x"]}, "option exclude must be"),
            "exclude negative": ((f, z), {"exclude": [-3.0]}, "excluded frequencies must be above 0"),
            "mu_crit range": ((f, z), {"mu_crit": 1.5}, "mu_crit must be above 0 and at most 1"),
            "capacitance None": ((f, z), {"capacitance": None}, "option capacitance must be True or False"),
        }
        for name, (arguments, options, text) in cases.items():
            with self.subTest(case=name):
                with self.assertRaises(ValueError) as caught:
                    norvane.test(*arguments, **options)
                self.assertIn(text, str(caught.exception))
                self.assertNotEqual(str(caught.exception), "")

    def test_a_spectrum_with_arrays_beside_it_is_refused(self) -> None:
        [spectrum] = norvane.read(EXAMPLES / "two-arc.dat")
        with self.assertRaisesRegex(ValueError, "not both"):
            norvane.test(spectrum, spectrum.impedance)

    def test_help_names_every_option_and_its_default(self) -> None:
        text = pydoc.render_doc(norvane.test, renderer=pydoc.plaintext)
        self.assertIn("test(spectrum, impedance=None, /, *, test='complex', mode='impedance', auto=False", text)
        options = text.split("Options (keywords")[1]
        for name in norvane._norvane.default_options():
            self.assertRegex(options, rf"\n +(\w+, )?{name}\b")
        self.assertIn("Raises ValueError", text)
        self.assertRegex(norvane.__version__, r"^\d+\.\d+\.\d+$")


if __name__ == "__main__":
    unittest.main()

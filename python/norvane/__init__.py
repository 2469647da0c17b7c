"""Norvane: the linear Kramers-Kronig test of electrochemical impedance spectra.

    import norvane
    for spectrum in norvane.read("cell.mpt"):
        result = norvane.test(spectrum, auto=True)
        print(spectrum.index, result.verdict, result.reason, result.noise_pct)

read() reads a data file of any format norvane-kk reads into Spectrum objects (numpy arrays of
frequency and impedance); test() fits the chain of RC elements and returns a Result with the
verdict, mu, the noise estimate and the relative residuals; test_files() tests many files on
several threads. The values are those of `norvane-kk --json` on the same files and options.
"""

from __future__ import annotations

import inspect
import os
from typing import Any, Iterable, Optional, Union

from . import _norvane
from ._errors import FileRefused, SpectrumRefusedWarning
from ._norvane import Criterion, Result, Spectrum

__version__: str = _norvane.__version__
__all__ = [
    "Criterion",
    "FileRefused",
    "Result",
    "Spectrum",
    "SpectrumRefusedWarning",
    "read",
    "read_bytes",
    "test",
    "test_files",
]

PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

_OPTIONS_DOC = """
    Options (keywords, by norvane-kk's names):
        test            "complex" (fit both parts), "real" (fit Z', predict Z'') or "imag"
        mode            "impedance" (RC elements in series) or "admittance" (series-RC
                        branches in parallel)
        auto            True: choose the number of time constants for the spectrum
        num_tau         a fixed number of time constants (excludes auto)
        tau_per_decade  time constants per decade of the test range, 4 to 9 (default 7),
                        when neither auto nor num_tau is given
        fmin, fmax      the test range in Hz (the first point at or above fmin, the last at
                        or below fmax)
        exclude         frequencies (Hz) of points to leave out, each meaning its nearest point
        capacitance     the series capacitance term in the model (default True)
        inductance      the series inductance term in the model (default True)
        mu_crit         the limit of mu the automatic count keeps to, above 0 and at most 1
                        (default 0.85)
    The verdict, mu and the noise estimate are always formed at the automatic count
    (Result.verdict_tau), so they do not change with num_tau.
"""


def read(path: PathLike, *, settings: Optional[PathLike] = None) -> list[Spectrum]:
    """Read every spectrum of a data file.

    path: the file, in any format norvane-kk reads (EC-Lab, Gamry, Ivium, PalmSens,
    VersaStudio, ZPlot, Autolab, delimited or column text, the generic layout...).
    settings: a settings file (KKsystem.dat) whose generic layout applies to generic files;
    by default the one norvane-kk finds (KKsystem.dat in the working folder, else the user's
    own, else the first-run layout).

    Returns the spectra in file order, each a Spectrum with .frequency (Hz, float64),
    .impedance (Z' + jZ'', complex128, as measured), .index, .label and .format.
    Raises FileRefused with norvane-kk's reason when the file cannot be read. When a file holds
    several spectra and only some are refused, those are left out with a
    SpectrumRefusedWarning.
    """
    return _norvane.read(path, settings=settings)


def read_bytes(data: bytes, *, name: str = "", settings: Optional[PathLike] = None) -> list[Spectrum]:
    """Read every spectrum of a data file's bytes (an upload, an archive member...), as read()
    reads a file; name is the name the spectra and any FileRefused are given."""
    return _norvane.read_bytes(data, name=name, settings=settings)


def test(spectrum: Any, impedance: Any = None, /, **options: Any) -> Result:
    """Run the linear Kramers-Kronig test on one spectrum.

    test(spectrum, **options) with a Spectrum, or test(frequency, impedance, **options) with
    array-likes of frequencies (Hz, above 0) and impedances (Z' + jZ'' as measured, Z''
    negative for capacitive behaviour), in any order of frequency.

    Returns a Result: .verdict ("pass", "fail" or "undetermined"), .reason, .num_tau,
    .verdict_tau, .mu, .noise_pct, .chi_sq, .residuals_real and .residuals_imag (relative, in
    percent, over the test range), .model, .criteria, and .to_dict() (norvane-kk's JSON keys).

    Raises ValueError with the reason for arguments that cannot be tested: arrays of
    different lengths, of fewer than 5 or more than 800 points, frequencies not above 0 or
    not finite, impedances not finite, an unknown option, an option of the wrong type or
    value, a test range that holds too few points.
    """
    return _norvane.test(spectrum, impedance, options)


def test_files(paths: Union[PathLike, Iterable[PathLike]], *, jobs: int = 1,
               settings: Optional[PathLike] = None, **options: Any) -> list[Union[Result, FileRefused]]:
    """Test every spectrum of many files, `jobs` files at a time, as norvane-kk --jobs does.

    Returns one entry per line norvane-kk would print, in input order: a Result for each
    tested spectrum, and a FileRefused (returned, not raised) for a file that is refused or a
    spectrum that could not be tested; both have .file, .spectrum and .to_dict(). The work is
    done on threads of its own with the interpreter released, so other Python threads run
    meanwhile; Ctrl-C (a notebook's Interrupt) starts no further file and raises
    KeyboardInterrupt. settings and the options are those of read() and test().
    """
    return _norvane.test_files(paths, jobs, settings, options)


def _options_signature(function: Any, leading: list[inspect.Parameter]) -> inspect.Signature:
    # help() and inspect show the options with their defaults, although the function takes
    # **options (so that an unknown name raises ValueError with the list of names).
    keyword = inspect.Parameter.KEYWORD_ONLY
    options = [inspect.Parameter(name, keyword, default=value) for name, value in _norvane.default_options().items()]
    return inspect.Signature(leading + options, return_annotation=inspect.signature(function).return_annotation)


_positional = inspect.Parameter.POSITIONAL_ONLY
test.__signature__ = _options_signature(  # type: ignore[attr-defined]
    test, [inspect.Parameter("spectrum", _positional), inspect.Parameter("impedance", _positional, default=None)])
test_files.__signature__ = _options_signature(  # type: ignore[attr-defined]
    test_files, [inspect.Parameter("paths", inspect.Parameter.POSITIONAL_OR_KEYWORD),
                 inspect.Parameter("jobs", inspect.Parameter.KEYWORD_ONLY, default=1),
                 inspect.Parameter("settings", inspect.Parameter.KEYWORD_ONLY, default=None)])
test.__doc__ = (test.__doc__ or "") + _OPTIONS_DOC
test_files.__doc__ = (test_files.__doc__ or "") + _OPTIONS_DOC
del _positional
# The classes are the package's, whichever file defines them.
for _class in (Criterion, FileRefused, Result, Spectrum, SpectrumRefusedWarning):
    _class.__module__ = __name__
del _class

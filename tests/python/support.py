"""What the Python tests share: where the built norvane-kk, the examples and the corpus are,
norvane-kk --json run on files, and spectra of known circuits."""

from __future__ import annotations

import json
import os
import subprocess
from pathlib import Path
from typing import Any

import numpy as np

SOURCE_DIR = Path(os.environ.get("NORVANE_SOURCE_DIR", Path(__file__).resolve().parents[2]))
EXAMPLES = SOURCE_DIR / "examples"
CORPUS = Path(os.environ.get("NORVANE_CORPUS_DIR", SOURCE_DIR.parent / "shared" / "corpus"))
KK = os.environ.get("NORVANE_KK", "")


def example_files() -> list[Path]:
    """The project's example data files (two-arc.dat, the instrument layouts, ...)."""
    return sorted(p for p in EXAMPLES.rglob("*") if p.is_file() and p.suffix != ".ipynb")


# Set to 1 where the corpus would take too long (the build with the sanitizers).
SKIP_CORPUS = os.environ.get("NORVANE_SKIP_CORPUS") == "1"


def corpus_files() -> list[Path]:
    """The instrument files of the corpus, when it is there and not skipped."""
    return sorted(p for p in CORPUS.iterdir() if p.is_file()) if CORPUS.is_dir() and not SKIP_CORPUS else []


def no_corpus_reason() -> str:
    return "the corpus is skipped here" if SKIP_CORPUS else f"no corpus at {CORPUS}"


def kk_json(paths: list[Path], *arguments: str) -> list[dict[str, Any]]:
    """The lines of norvane-kk --json on `paths`, parsed."""
    run = subprocess.run([KK, "--json", *arguments, "--", *map(str, paths)], capture_output=True, text=True,
                         check=False)
    if run.returncode not in (0, 1):
        raise AssertionError(f"norvane-kk failed ({run.returncode}): {run.stderr}")
    return [json.loads(line) for line in run.stdout.splitlines()]


def rc_circuit(frequency: np.ndarray, r0: float = 20.0, arcs: tuple[tuple[float, float], ...] = ((100.0, 1e-6),
               (250.0, 1e-3))) -> np.ndarray:
    """The impedance of a resistance in series with parallel RC elements (R, C): a system that
    obeys the Kramers-Kronig relations exactly."""
    omega = 2 * np.pi * frequency
    z = np.full(frequency.shape, r0, dtype=complex)
    for r, c in arcs:
        z += r / (1 + 1j * omega * r * c)
    return z


def log_frequencies(points: int = 50, high: float = 1e5, low: float = 1e-2) -> np.ndarray:
    """Frequencies from high to low, evenly spaced in log, as a sweep measures them."""
    return np.logspace(np.log10(high), np.log10(low), points)


def write_cycles(path: Path, points: tuple[int, ...]) -> None:
    """A delimited file of one sweep per entry of `points` (that many points of one RC arc each),
    told apart by a "cycle number" column, as an EC-Lab export writes them."""
    f = log_frequencies(max(points), 1e5, 1e-2)
    z = rc_circuit(f, 20.0, ((100.0, 1e-6),))
    lines = ["freq/Hz,Re(Z)/Ohm,-Im(Z)/Ohm,cycle number"]
    for cycle, count in enumerate(points, start=1):
        lines += [f"{f[k]:.9g},{z[k].real:.9g},{-z[k].imag:.9g},{cycle}" for k in range(count)]
    path.write_text("\n".join(lines) + "\n")

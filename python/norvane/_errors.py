"""The exceptions and warnings of norvane."""

from __future__ import annotations

from typing import Any, Optional


class FileRefused(Exception):
    """A file (or one spectrum of it) that cannot be read or tested.

    str(error) and .reason give the reason in the words norvane-kk prints; .file is the
    path, .spectrum the spectrum of the file (1-based) when only that one was refused, else None.
    """

    def __init__(self, reason: str, file: str = "", spectrum: Optional[int] = None) -> None:
        super().__init__(reason)
        self.reason = reason
        self.file = file
        self.spectrum = spectrum

    def to_dict(self) -> dict[str, Any]:
        """The line norvane-kk --json writes for it: file, error, and spectrum when it is one
        spectrum of several."""
        line: dict[str, Any] = {"file": self.file, "error": self.reason}
        if self.spectrum is not None:
            line["spectrum"] = self.spectrum
        return line


class SpectrumRefusedWarning(UserWarning):
    """One spectrum of a file of several was refused; norvane.read returns the others."""

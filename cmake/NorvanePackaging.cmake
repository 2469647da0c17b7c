# `cpack -G DEB` in the build folder: a Debian package of what `cmake --install` installs. The
# dependencies on the Qt and C++ run-time libraries are found by dpkg-shlibdeps from the
# programs themselves, not listed by hand.
set(CPACK_PACKAGE_NAME norvane)
set(CPACK_PACKAGE_VENDOR "Norvane developers")
set(CPACK_PACKAGE_CONTACT "${NORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${NORVANE_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "linear Kramers-Kronig test of impedance spectra")
# The lines of the long description stay within 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Norvane reads measured impedance spectra, fits a chain of RC elements with\n\
fixed, log-spaced time constants and shows the chi-square, the relative\n\
residuals and complex-plane plots.\n\
The batch checker norvane-kk tests many files at once and writes a report page.")
if(NORVANE_PYTHON)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "\n\
The Python module norvane reads spectra and runs the test on numpy arrays.")
endif()
set(CPACK_PACKAGE_INSTALL_DIRECTORY norvane)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

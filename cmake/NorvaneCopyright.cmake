# The package's copyright file in the machine-readable Debian form (DEP-5), made from LICENSE so
# that the licence text is kept in one place; debian/copyright is the same file (a test compares
# them). Licence names are SPDX identifiers.
#   norvane_copyright_file(OUTPUT)
function(norvane_copyright_file output)
  set(license_file ${PROJECT_SOURCE_DIR}/LICENSE)
  file(READ ${license_file} license)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_file})
  if(NOT license MATCHES "Copyright \\(c\\) ([0-9]+(-[0-9]+)?) ([^\n]+)\n")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
  endif()
  set(years ${CMAKE_MATCH_1})
  set(holder ${CMAKE_MATCH_3})
  # The licence's own text, without its title and copyright line, as a DEP-5 continuation: each
  # line indented by a blank, an empty line written as " .".
  string(FIND "${license}" "Permission is hereby granted" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "LICENSE is not the MIT licence text")
  endif()
  string(SUBSTRING "${license}" ${start} -1 terms)
  string(STRIP "${terms}" terms)
  string(REPLACE "\n\n" "\n.\n" terms "${terms}")
  string(REPLACE "\n" "\n " terms "${terms}")
  file(WRITE ${output}.new
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Norvane
Upstream-Contact: ${NORVANE_PACKAGE_MAINTAINER}
Source: ${NORVANE_HOMEPAGE}
Comment: The programs and the Python module also hold code of others, compiled in
 from the headers of Debian's packages: Eigen (MPL-2.0, libeigen3-dev) and
 nlohmann-json (MIT, nlohmann-json3-dev) in all of them, pybind11
 (BSD-3-Clause, pybind11-dev) in the Python module. Their copyright files are
 those of the packages named. The instrument files that the tests read from a
 folder beside the source (../shared/corpus) are not part of the source and not
 in any package.

Files: *
Copyright: ${years} ${holder}
License: MIT

License: MIT
 ${terms}
")
  file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
  file(REMOVE ${output}.new)
endfunction()

# Where `cmake --install` puts the programs, the desktop integration, the manual pages, the HTML
# manual, the examples, the copyright file and the changelog, laid out as the GNU directory
# variables say (bin/, share/...). The desktop entry, the metainfo, the MIME entry and the icons
# are named after the application ID (NORVANE_APP_ID). The Debian package (debian/) shares them
# out among its packages.
# The documentation folder is named after the package, share/doc/norvane, not after the project.
if(NOT CMAKE_INSTALL_DOCDIR)
  set(CMAKE_INSTALL_DOCDIR "share/doc/norvane" CACHE PATH "Documentation root (DATAROOTDIR/doc/norvane)" FORCE)
endif()
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/NorvaneCopyright.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/NorvaneReleaseNotes.cmake)

set(_data ${PROJECT_SOURCE_DIR}/data)
set(_made ${PROJECT_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${_made})

norvane_copyright_file(${_made}/copyright)
norvane_release_notes(${PROJECT_SOURCE_DIR}/NEWS.md ${_made}/changelog NORVANE_METAINFO_RELEASES)
# The manual pages name the version, the release date and the folder of the examples.
set(NORVANE_EXAMPLES_DIR "${CMAKE_INSTALL_FULL_DOCDIR}/examples" CACHE PATH
    "Where the installed examples are, as the manual pages name the folder")
set(NORVANE_DOC_DIR "${CMAKE_INSTALL_FULL_DOCDIR}")
configure_file(${_data}/norvane-kk.1 ${_made}/man/norvane-kk.1 @ONLY)
configure_file(${_data}/norvane.1 ${_made}/man/norvane.1 @ONLY)
# The desktop entry and the metainfo name every MIME type of the MIME entry.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_data}/norvane-mime.xml)
file(STRINGS ${_data}/norvane-mime.xml _mime_lines REGEX "<mime-type type=\"[^\"]+\"")
set(NORVANE_MIME_TYPES "")
set(NORVANE_METAINFO_MEDIATYPES "")
foreach(_line IN LISTS _mime_lines)
  string(REGEX REPLACE ".*<mime-type type=\"([^\"]+)\".*" "\\1" _type "${_line}")
  string(APPEND NORVANE_MIME_TYPES "${_type};")
  string(APPEND NORVANE_METAINFO_MEDIATYPES "    <mediatype>${_type}</mediatype>\n")
endforeach()
configure_file(${_data}/norvane.desktop.in ${_made}/${NORVANE_APP_ID}.desktop @ONLY)
configure_file(${_data}/norvane.metainfo.xml.in ${_made}/${NORVANE_APP_ID}.metainfo.xml @ONLY)

# Manual pages and the changelog are installed compressed, as Debian keeps them (gzip -9 without
# a name or time stamp, so that the same text gives the same bytes); without gzip, as they are.
find_program(NORVANE_GZIP gzip)
# Sets OUT_VAR to the file to install for DOC: DOC.gz, made in the build, or DOC without gzip.
function(norvane_compressed doc out_var)
  if(NOT NORVANE_GZIP)
    set(${out_var} ${doc} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name ${doc} NAME)
  set(gz ${PROJECT_BINARY_DIR}/data/${name}.gz)
  set(script ${PROJECT_SOURCE_DIR}/cmake/GzipFile.cmake)
  add_custom_command(OUTPUT ${gz}
                     COMMAND ${CMAKE_COMMAND} -DGZIP=${NORVANE_GZIP} -DINPUT=${doc} -DOUTPUT=${gz} -P ${script}
                     DEPENDS ${doc} ${script} VERBATIM)
  set(${out_var} ${gz} PARENT_SCOPE)
endfunction()
norvane_compressed(${_made}/man/norvane-kk.1 _man_pages)
norvane_compressed(${_made}/changelog _changelog)
if(TARGET norvane)
  norvane_compressed(${_made}/man/norvane.1 _man_desktop)
  list(APPEND _man_pages ${_man_desktop})
endif()
# The HTML manual (cmake/NorvaneHelp.cmake: the README and the manual page, which Help opens and
# the package ships) stands in the README's place; a build that cannot make it installs the
# README as it is.
find_program(NORVANE_CMARK cmark)
find_program(NORVANE_GROFF groff)
if(NOT (TARGET norvane AND NORVANE_CMARK AND NORVANE_GROFF))
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
add_custom_target(norvane_compressed_docs ALL DEPENDS ${_man_pages} ${_changelog})

install(TARGETS norvane-kk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The examples are the project's own files; files of other origin (such as instrument files
# kept outside the tree for the tests) are never installed.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${_made}/copyright ${_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET norvane)
  install(TARGETS norvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_made}/${NORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_made}/${NORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${_data}/norvane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME ${NORVANE_APP_ID}.xml)
  install(FILES ${_data}/icons/norvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${NORVANE_APP_ID}.svg)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${_data}/icons/${size}x${size}/norvane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${NORVANE_APP_ID}.png)
  endforeach()
endif()

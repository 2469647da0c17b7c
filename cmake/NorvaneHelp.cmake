# The manual the desktop program's Help opens, offline: the README and the manual page as HTML in
# build/help/ (beside the program) and installed to DOCDIR/html. Made by cmark (README) and
# groff (the manual page, set as text); without them the program says the manual is missing.
set(_help ${PROJECT_BINARY_DIR}/help)
if(TARGET norvane_app)
  target_compile_definitions(norvane_app PRIVATE NORVANE_HELP_DIR="${CMAKE_INSTALL_FULL_DOCDIR}/html")
endif()
if(TARGET norvane AND NORVANE_CMARK AND NORVANE_GROFF)
  file(GLOB _pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
  add_custom_command(
    OUTPUT ${_help}/index.html ${_help}/norvane.1.html
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${_help} -DCMARK=${NORVANE_CMARK}
            -DGROFF=${NORVANE_GROFF} -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/MakeHelp.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/data/norvane.1
            ${PROJECT_SOURCE_DIR}/cmake/MakeHelp.cmake ${_pictures}
    COMMENT "Manual as HTML")
  add_custom_target(norvane_help ALL DEPENDS ${_help}/index.html ${_help}/norvane.1.html)
  install(DIRECTORY ${_help}/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/html)
endif()

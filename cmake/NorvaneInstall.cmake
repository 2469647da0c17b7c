# Where `cmake --install` puts the programs, the desktop integration, the manual pages and the
# examples, laid out as the GNU directory variables say (bin/, share/...).
# The documentation folder is named after the package, share/doc/norvane, not after the project.
if(NOT CMAKE_INSTALL_DOCDIR)
  set(CMAKE_INSTALL_DOCDIR "share/doc/norvane" CACHE PATH "Documentation root (DATAROOTDIR/doc/norvane)" FORCE)
endif()
include(GNUInstallDirs)

set(_data ${PROJECT_SOURCE_DIR}/data)

install(TARGETS norvane-kk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_data}/norvane-kk.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET norvane)
  install(TARGETS norvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_data}/norvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${_data}/norvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_data}/org.norvane.Norvane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${_data}/norvane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME norvane.xml)
  install(FILES ${_data}/icons/norvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${_data}/icons/${size}x${size}/norvane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()

# One helper for every GoogleTest target of the logic.
#   norvane_layer_test(<layer>) builds tests/<layer>/*.cpp into test_<layer>, linked with that
#   layer and the layers below it. The reader tests of tests/datafiles read their files through
#   the Open command, which lives in dialogs: they link up to that layer.
set(NORVANE_CORPUS_DIR "${PROJECT_SOURCE_DIR}/../shared/corpus" CACHE PATH "Folder of real instrument files the reader tests use")
function(norvane_layer_test layer)
  file(GLOB _sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${layer}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(test_${layer} ${_sources})
  set(_linked ${layer})
  if(layer STREQUAL "datafiles")
    set(_linked dialogs)
  endif()
  target_link_libraries(test_${layer} PRIVATE ${NORVANE_LAYER_LINK_${_linked}} norvane_testsupport
                        GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(test_${layer} PRIVATE
    NORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    NORVANE_CORPUS_DIR="${NORVANE_CORPUS_DIR}")
  gtest_discover_tests(test_${layer} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${layer})
endfunction()

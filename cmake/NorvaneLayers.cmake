# The Qt-free logic: one object library per subsystem folder, stacked in layers, and all of them
# together in the static library norvane_logic. A test of one layer links only that layer and the
# ones below it, so a call upwards fails to link, and an include of a layer above stops the
# configuration. No layer sees Qt's headers or libraries.
#   util            text, numbers, files: no knowledge of the data set
#   core            the shared data set, the messages, the platform interfaces
#   graphics        plots drawn on the canvas interface
#   representations the data set in the five representations
#   solvers         linear least squares: the elimination and the exact solve
#   kk              the KK model, its design, the fits and the time transform
#   statistics      what the fits say: automatic count, mu, noise, verdict, series, the test run
#   datafiles       the readers and the writers
#   engine          spectra, test options and results as values: read, test, series
#   dialogs         forms and commands without widgets, the Open command
#   workbench       the desktop's panels as values: the spectra of open files, the test of them all, settings
set(NORVANE_LAYERS util core graphics representations solvers kk statistics datafiles engine dialogs workbench)

# What each compile really read is checked after it, from the compiler's dependency file, so that
# an include of a layer above fails the build whatever its spelling ("../cli/X.h", a header that
# includes another). Compilers that write no such file (MSVC) keep the check of the spelling below.
function(norvane_check_includes target layer visible)
  if(MSVC)
    return()
  endif()
  list(JOIN visible ":" _allowed)
  set(_launcher sh ${PROJECT_SOURCE_DIR}/cmake/layer-includes.sh ${layer} ${_allowed} ${PROJECT_SOURCE_DIR}/src --
                ${CMAKE_CXX_COMPILER_LAUNCHER})
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${_launcher}")
endfunction()

set(_norvane_below "")
set(NORVANE_ALL_OBJECTS "")
foreach(layer IN LISTS NORVANE_LAYERS)
  file(GLOB _sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp)
  file(GLOB _headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.h)
  # Qt's headers are not on the logic's include path anyway; this names the file at configure time.
  list(FIND NORVANE_LAYERS ${layer} _index)
  math(EXPR _next "${_index} + 1")
  set(_above "")
  list(LENGTH NORVANE_LAYERS _count)
  if(_next LESS _count)
    list(SUBLIST NORVANE_LAYERS ${_next} -1 _above)
  endif()
  foreach(_file IN LISTS _sources _headers)
    file(STRINGS ${_file} _qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt)")
    if(_qt_includes)
      message(FATAL_ERROR "${_file} includes Qt, but the logic must stay free of it: ${_qt_includes}")
    endif()
    foreach(_upper IN LISTS _above)
      file(STRINGS ${_file} _up_includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"${_upper}/")
      if(_up_includes)
        message(FATAL_ERROR "${_file} in ${layer} includes ${_upper}, a layer above it: ${_up_includes}")
      endif()
    endforeach()
  endforeach()
  if(_sources)
    add_library(norvane_${layer} OBJECT ${_sources})
    target_include_directories(norvane_${layer} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_features(norvane_${layer} PUBLIC cxx_std_20)
    list(SUBLIST NORVANE_LAYERS 0 ${_next} _visible)
    norvane_check_includes(norvane_${layer} ${layer} "${_visible}")
    list(APPEND NORVANE_ALL_OBJECTS $<TARGET_OBJECTS:norvane_${layer}>)
    list(APPEND _norvane_below norvane_${layer})
  endif()
  # What a test of this layer links: the layer and every layer below it.
  set(NORVANE_LAYER_LINK_${layer} ${_norvane_below})
endforeach()

# The version number, from the newest release heading of NEWS.md.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/core/Version.cpp PROPERTIES
  COMPILE_DEFINITIONS "NORVANE_VERSION=\"${PROJECT_VERSION}\"")

# Character sets through iconv (in the C library on Linux, a library of its own elsewhere), and the
# session files' JSON through nlohmann-json (header only).
find_package(Iconv REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(norvane_util PUBLIC Iconv::Iconv)
target_link_libraries(norvane_datafiles PUBLIC nlohmann_json::nlohmann_json)
# The exact least-squares solve through Eigen (header only). Its Householder factorisation is
# built once more for AVX2 with fused multiply-add, chosen at run time, on x86-64 with GCC or
# Clang; the rest of the program keeps the baseline instruction set.
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
list(FIND NORVANE_LAYERS solvers _solvers_index)
foreach(layer IN LISTS NORVANE_LAYERS)
  list(FIND NORVANE_LAYERS ${layer} _index)
  if(_index GREATER_EQUAL _solvers_index AND TARGET norvane_${layer})
    target_link_libraries(norvane_${layer} PUBLIC Eigen3::Eigen)
  endif()
endforeach()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/solvers/LeastSquaresAvx2.cpp PROPERTIES
    COMPILE_OPTIONS "-mavx2;-mfma" COMPILE_DEFINITIONS NORVANE_QR_AVX2_BUILD=1)
endif()

# The exact solve's fallback in double-double through the QD library (Debian libqd-dev). Its
# error-free transformations need every product and sum rounded on its own: the file that
# instantiates Eigen on dd_real is compiled without contraction into fused multiply-adds.
find_path(QD_INCLUDE_DIR qd/dd_real.h REQUIRED)
find_library(QD_LIBRARY NAMES qd REQUIRED)
add_library(norvane_qd INTERFACE)
target_include_directories(norvane_qd SYSTEM INTERFACE ${QD_INCLUDE_DIR})
target_link_libraries(norvane_qd INTERFACE ${QD_LIBRARY})
target_link_libraries(norvane_solvers PUBLIC norvane_qd)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/solvers/DoubleDoubleSolve.cpp
    ${PROJECT_SOURCE_DIR}/src/solvers/RefinedLeastSquares.cpp PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
  # The KK fit's kernels give the same bits on every path; their AVX-512 functions (and any
  # build for a processor with fused multiply-adds) could fuse a product and a sum, which the
  # compiler must not do.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/kk/NormalEquations.cpp
    ${PROJECT_SOURCE_DIR}/src/kk/ModelValues.cpp ${PROJECT_SOURCE_DIR}/src/solvers/GaussJordan.cpp
    ${PROJECT_SOURCE_DIR}/src/solvers/DesignProducts.cpp ${PROJECT_SOURCE_DIR}/src/solvers/CholeskyKernels.cpp
    PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
endif()

# The engine's public headers are plain values for every face, a Python binding among them: they
# reach none of the desktop's shared state, no form and no platform seam. One file that includes
# them all is compiled under the check of what it read.
set(_engine_api_headers Spectrum.h GenericLayout.h ReadSpectra.h TestOptions.h TestResult.h RunTest.h
                        SeriesAnalysis.h Pictures.h ImageExport.h ResultColumns.h)
set(_engine_api_source "// The engine's public headers, compiled together to check what they include.\n")
foreach(_header IN LISTS _engine_api_headers)
  string(APPEND _engine_api_source "#include \"engine/${_header}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/engine_api_headers.cpp CONTENT "${_engine_api_source}")
add_library(norvane_engine_api OBJECT ${PROJECT_BINARY_DIR}/engine_api_headers.cpp)
target_include_directories(norvane_engine_api PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_features(norvane_engine_api PRIVATE cxx_std_20)
norvane_check_includes(norvane_engine_api engine "util;core;engine;!core/SharedState.h;!core/Platform.h")

add_library(norvane_logic STATIC ${NORVANE_ALL_OBJECTS})
target_include_directories(norvane_logic PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_features(norvane_logic PUBLIC cxx_std_20)
find_package(Threads REQUIRED)
target_link_libraries(norvane_logic PUBLIC Threads::Threads Iconv::Iconv nlohmann_json::nlohmann_json Eigen3::Eigen
                      norvane_qd)

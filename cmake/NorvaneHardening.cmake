# The protections Debian builds its packages with (dpkg-buildflags, hardening=+all), on by default
# for every build: a stack protector on functions with arrays or addresses of locals, checked
# variants of the C library's copy and format functions (_FORTIFY_SOURCE, only where the code is
# optimised: it needs the optimiser), position-independent executables, and a read-only
# relocation table bound at start (RELRO, BIND_NOW); besides them the probing of large stack
# frames (stack clash), which hardening-check looks for too. The Debian package sets
# NORVANE_HARDENING=OFF: dpkg-buildflags passes the first five itself and debian/rules adds the
# last. (Control-flow protection, -fcf-protection, is left out: Debian 12's C start-up files
# carry no IBT/SHSTK marks, so the linker drops the program's mark whatever the compiler does.) The sanitizer and
# fuzzing builds keep all but _FORTIFY_SOURCE, whose checked copies would hide accesses from
# AddressSanitizer's own checks.
option(NORVANE_HARDENING "Build with the stack protector, _FORTIFY_SOURCE, PIE, RELRO and BIND_NOW" ON)
if(NOT NORVANE_HARDENING OR MSVC)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
if(NOT NORVANE_SANITIZE AND NOT NORVANE_FUZZ)
  # Undefined first, so that a level given by the toolchain's own defaults does not clash.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

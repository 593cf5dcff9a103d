# The module as it ships: a 32-bit Windows DLL, cross-built with Debian's mingw-w64 (posix thread
# model) against the libraries scripts/win32-deps.sh builds from Debian's sources into
#   ${PREEMBARQUE_WIN32_PREFIX:-/opt/preembarque-win32/i686-w64-mingw32}
# Qt 5.15 there in qt5/. scripts/test-win32.sh uses it as
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
# and its programs run under Wine (scripts/install-deps.sh --win32 installs what this names).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

if(NOT PREEMBARQUE_WIN32_PREFIX)
  if(DEFINED ENV{PREEMBARQUE_WIN32_PREFIX})
    set(PREEMBARQUE_WIN32_PREFIX $ENV{PREEMBARQUE_WIN32_PREFIX})
  else()
    set(PREEMBARQUE_WIN32_PREFIX /opt/preembarque-win32/i686-w64-mingw32)
  endif()
endif()
set(PREEMBARQUE_WIN32_PREFIX ${PREEMBARQUE_WIN32_PREFIX} CACHE PATH "The prefix scripts/win32-deps.sh built")
# Try-compile projects see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PREEMBARQUE_WIN32_PREFIX)

# Doubles in SSE2 registers, as the Windows compilers keep them: GCC's i686 default, the x87 unit
# with 80-bit intermediates, rounds some box weights one bit away from the 64-bit build.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
# libgcc, libstdc++ and winpthread linked in: the module needs no MinGW DLL beside it, and cannot
# pick up another version of one that the host process has loaded. Exceptions stay inside each
# DLL (none crosses an exported function; qpdf is linked in statically).
# The prefix's lib folder is searched too: qpdf's CMake package names zlib and libjpeg bare (-lz
# -ljpeg). Sections page-aligned in the file, as scripts/win32-deps.sh makes every DLL it built
# (it says why: Wine in the emulated guest).
set(PREEMBARQUE_WIN32_LINK "-static -L${PREEMBARQUE_WIN32_PREFIX}/lib -Wl,--file-alignment,0x1000")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${PREEMBARQUE_WIN32_LINK}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${PREEMBARQUE_WIN32_LINK}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${PREEMBARQUE_WIN32_LINK}")

# Libraries and packages of the prefix only; programs (moc, rcc, pkg-config, Wine) are the
# build machine's.
set(CMAKE_FIND_ROOT_PATH ${PREEMBARQUE_WIN32_PREFIX} ${PREEMBARQUE_WIN32_PREFIX}/qt5 /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(QT_DIR ${PREEMBARQUE_WIN32_PREFIX}/qt5/lib/cmake/Qt5 CACHE PATH "Qt 5 for Windows")
set(Qt5_DIR ${QT_DIR} CACHE PATH "Qt 5 for Windows")
set(ENV{PKG_CONFIG_LIBDIR} ${PREEMBARQUE_WIN32_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Test programs and the programs the test scripts start run under Wine, in a 32-bit prefix of the
# build folder's own (scripts/wine-run.sh).
find_program(PREEMBARQUE_WINE wine REQUIRED)
get_filename_component(PREEMBARQUE_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PREEMBARQUE_WINE_RUN} --deps ${PREEMBARQUE_WIN32_PREFIX}
    --wineprefix ${CMAKE_BINARY_DIR}/wineprefix)

# The production word size on this machine: a 32-bit x86 build with Debian's cross compiler
# against Debian's i386 libraries (multiarch, beside the machine's own), its programs and tests
# run under qemu-i386. scripts/test.sh uses it as
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake -DQT_DIR=$(bash scripts/qt5-dir.sh i386)
# and scripts/install-deps.sh installs what it names.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# Doubles in SSE2 registers, as the Windows 32-bit compiler keeps them by default: GCC's i686
# default, the x87 unit with 80-bit intermediates, rounds some box weights one bit away from the
# 64-bit build (27.63 stored as 27.629999999999999 instead of 27.630000000000003).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# Libraries and packages of i386 only; programs (moc, rcc, pkg-config) are the machine's own.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Every test program runs under the emulator, and so does every program a test script starts:
# a kernel runs 32-bit programs only with its 32-bit layer built in and switched on, and many
# CI machines' kernels and sandboxes have it off (this machine's answers "Exec format error").
find_program(PREEMBARQUE_QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PREEMBARQUE_QEMU_I386})

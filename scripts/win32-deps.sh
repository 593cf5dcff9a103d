#!/usr/bin/env bash
# Builds what the 32-bit Windows module links against, for i686-w64-mingw32, from Debian's own
# sources: zlib and libjpeg (for qpdf), SQLite, libpq, libxlsxwriter, qpdf and Qt 5.15's qtbase
# with its SQLite and PostgreSQL drivers. Everything goes into one prefix outside the clone,
#   ${PREEMBARQUE_WIN32_ROOT:-/opt/preembarque-win32}/i686-w64-mingw32
# which cmake/i686-w64-mingw32.cmake reads. Each stage is keyed by the Debian version of its
# source, the compiler's version, the stage's own flags and the keys of the stages it builds on;
# a stage whose key is unchanged is reused, a changed one is rebuilt (and so is what builds on it).
# A change to a stage's recipe that changes what it builds goes with a change to its flags text.
# One line per stage, with the time it took. The sources come through a private apt
# configuration: a deb-src line for each archive /etc/apt already uses, its lists and cache kept
# under the root, so the machine's own apt state is not touched. The compilers, Tcl (SQLite's
# amalgamation) and dpkg-dev come from scripts/install-deps.sh --win32.
#
# Runtime: every DLL and program built here and by the project links libgcc, libstdc++ and
# winpthread statically, so that nothing from the MinGW runtime needs to be copied beside the
# module, and no libstdc++-6.dll of another version that a host process may have loaded can be
# picked up instead. Exceptions therefore must not cross a DLL boundary: qpdf (whose C++ API
# throws) is a static library linked into the module; SQLite and libpq are C.
set -euo pipefail
# Bash reads a script as it runs it: the body is one block, read whole before it starts, so that
# editing this file during an hour-long build does not change the build under way.
{
root=${PREEMBARQUE_WIN32_ROOT:-/opt/preembarque-win32}
jobs=${PREEMBARQUE_WIN32_JOBS:-2}
triplet=i686-w64-mingw32
prefix=$root/$triplet
sources=$root/sources
work=$root/work
mkdir -p "$prefix" "$sources" "$work"

start_all=$SECONDS
say() { printf '[win32-deps %5ds] %s\n' $((SECONDS - start_all)) "$*"; }

# The posix-thread compilers (QtTest and the module use std::mutex and std::thread), under the
# plain names that Qt's win32-g++ mkspec and autoconf's --host look for: whichever variant Debian's
# alternatives chose for i686-w64-mingw32-gcc, these are the posix ones.
tools=$work/bin
mkdir -p "$tools"
for t in gcc g++ c++ cpp gcc-ar gcc-nm gcc-ranlib; do
  command -v "$triplet-$t-posix" > /dev/null || { echo "$triplet-$t-posix is missing: run scripts/install-deps.sh --win32" >&2; exit 1; }
  ln -sf "$(command -v "$triplet-$t-posix")" "$tools/$triplet-$t"
done
for t in ar as dlltool ld nm objcopy objdump ranlib strip windres windmc; do
  ln -sf "$(command -v "$triplet-$t")" "$tools/$triplet-$t"
done
export PATH=$tools:$PATH
cc=$triplet-gcc
cxx=$triplet-g++
compiler="$($cxx --version | head -n1); $($triplet-ld --version | head -n1)"

# Doubles in SSE2 registers, as in the module (cmake/i686-w64-mingw32.cmake).
cflags="-O2 -msse2 -mfpmath=sse"
# -static: libgcc, libstdc++ and winpthread from their archives. A DLL built here has its import
# library under the plain archive name (libsqlite3.a, libpq.a), which is what -static looks for.
ldflags="-static"

# A CMake toolchain file for the CMake-built dependencies.
toolchain=$prefix/lib/cmake/deps-toolchain.cmake
mkdir -p "$(dirname "$toolchain")"
cat > "$toolchain.new" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER $tools/$cc)
set(CMAKE_CXX_COMPILER $tools/$cxx)
set(CMAKE_RC_COMPILER $tools/$triplet-windres)
set(CMAKE_FIND_ROOT_PATH $prefix /usr/$triplet)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_C_FLAGS_INIT "$cflags")
set(CMAKE_CXX_FLAGS_INIT "$cflags")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "$ldflags")
set(CMAKE_EXE_LINKER_FLAGS_INIT "$ldflags")
EOF
cmp -s "$toolchain.new" "$toolchain" 2>/dev/null && rm "$toolchain.new" || mv "$toolchain.new" "$toolchain"
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= PKG_CONFIG_SYSROOT_DIR=

# --- Sources ------------------------------------------------------------------------------------
# deb-src entries for the archives the machine's apt already uses (one-line and deb822 files).
aptdir=$sources/apt
mkdir -p "$aptdir/parts" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
apt_options=(-o "Dir::Etc::SourceList=$aptdir/sources.list" -o "Dir::Etc::SourceParts=$aptdir/parts"
             -o "Dir::State::Lists=$aptdir/lists" -o "Dir::Cache=$aptdir/cache" -o Debug::NoLocking=1
             -o APT::Sandbox::User=root)
{
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*debian.*\)$/deb-src \1/p' || true
} | sort -u > "$aptdir/sources.list"
rm -f "$aptdir/parts/"*.sources
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  # Only Debian's own archives: deb822 stanzas whose URIs name debian, as source stanzas.
  awk 'BEGIN{RS="";ORS="\n\n"} /URIs:[^\n]*debian/ {sub(/Types:[^\n]*/,"Types: deb-src"); print}' "$f" \
    > "$aptdir/parts/$(basename "$f")"
done
# The lists are refreshed once a day: a run that reuses everything needs no network.
if [ -z "$(find "$aptdir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 -print -quit)" ]; then
  say "apt-get update (deb-src lists under $aptdir)"
  apt-get "${apt_options[@]}" -q update > "$work/apt-update.log" 2>&1 ||
    say "apt-get update failed ($work/apt-update.log); using the lists and sources at hand"
fi
# Prints the .dsc of the newest version of a source package that can be fetched: the one already
# downloaded when the lists offer nothing newer; an archive's index can name a version whose files
# are not (yet) on its mirror, and then the next one down is taken.
newest_first() {
  local sorted=() v i j
  for v in "$@"; do
    i=${#sorted[@]}
    sorted+=("$v")
    # Insertion by dpkg's own ordering of versions (epochs, tildes, Debian revisions).
    while [ "$i" -gt 0 ] && dpkg --compare-versions "${sorted[i-1]}" lt "$v"; do
      sorted[i]=${sorted[i-1]}; i=$((i - 1))
    done
    sorted[i]=$v
  done
  printf '%s\n' "${sorted[@]}"
}
fetch_source() {
  local package=$1 versions version dsc
  versions=$(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null |
               awk -v p="$package" '/^Package:/{ok=($2==p)} ok&&/^Version:/{print $2}' | sort -u)
  [ -n "$versions" ] || versions=$(ls "$sources/$package"_*.dsc 2>/dev/null | sed "s|.*/${package}_||; s|\.dsc$||")
  versions=$(newest_first $versions)
  for version in $versions; do
    dsc="$sources/${package}_${version#*:}.dsc"
    if [ -e "$dsc" ]; then echo "$dsc"; return 0; fi
    if (cd "$sources" && apt-get "${apt_options[@]}" -q source --download-only "$package=$version" \
          >> "$work/apt-source.log" 2>&1); then
      echo "$dsc"; return 0
    fi
    say "$package $version: its files are not in the archive, trying an older version" >&2
  done
  echo "No source of $package could be fetched ($work/apt-source.log)" >&2
  return 1
}
# A fresh, patched tree of the source, in $work/<package>; prints its path.
unpack() {
  local dsc=$1 package dir
  package=$(basename "$dsc" | sed 's/_.*//')
  dir=$work/$package
  rm -rf "$dir"
  dpkg-source --no-check -x "$dsc" "$dir" > "$work/$package.unpack.log" 2>&1
  rm -f "$work/${package}_"*
  echo "$dir"
}

# --- Stages -------------------------------------------------------------------------------------
stamps=$prefix/.stamps
mkdir -p "$stamps"
declare -A key
# stage NAME PACKAGE "DEPENDENCIES" "FLAGS": builds with build_NAME SOURCE_DIR unless the stamp
# holds the same key.
stage() {
  local name=$1 package=$2 deps=$3 flags=$4 dsc version k d t src
  dsc=$(fetch_source "$package")
  version=$(basename "$dsc" .dsc | sed 's/^[^_]*_//')
  k="$name $version | $compiler | $flags |"
  for d in $deps; do k+=" ${key[$d]}"; done
  k=$(printf '%s' "$k" | sha256sum | cut -c1-16)
  key[$name]=$k
  if [ "$(cat "$stamps/$name" 2>/dev/null)" = "$k" ]; then
    say "$name $version: reused (key $k)"
    return 0
  fi
  rm -f "$stamps/$name"
  t=$SECONDS
  say "$name $version: building (key $k, log $work/$name.log)"
  src=$(unpack "$dsc")
  # Not under "if !" or "&&": bash ignores set -e in a function whose status is tested, and a
  # failed step in the middle of a recipe would go unnoticed.
  local rc=0
  set +e
  (set -e; cd "$src"; "build_$name" "$src") > "$work/$name.log" 2>&1
  rc=$?
  set -e
  if [ "$rc" -ne 0 ]; then
    say "$name: FAILED after $((SECONDS - t)) s; the end of $work/$name.log:"
    tail -n 30 "$work/$name.log"
    exit 1
  fi
  echo "$k" > "$stamps/$name"
  rm -rf "$src"
  say "$name $version: built in $((SECONDS - t)) s"
}

# zlib, static (the dfsg tarball has no win32 makefile; its sources are few).
zlib_flags="$cflags; static"
build_zlib() {
  local o=()
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
           inftrees trees uncompr zutil; do
    $cc $cflags -D_LARGEFILE64_SOURCE=1 -c $c.c -o $c.o
    o+=($c.o)
  done
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  rm -f libz.a && $triplet-ar rcs libz.a "${o[@]}"
  cp libz.a "$prefix/lib/" && cp zlib.h zconf.h "$prefix/include/"
  local v; v=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' zlib.h)
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\nName: zlib\nDescription: zlib\nVersion: %s\nLibs: -L${libdir} -lz\nCflags: -I${includedir}\n' \
    "$prefix" "$v" > "$prefix/lib/pkgconfig/zlib.pc"
}

# libjpeg (qpdf's DCT filter), static, without the NASM code.
jpeg_flags="$cflags; static; WITH_SIMD=OFF WITH_TURBOJPEG=OFF"
build_jpeg() {
  cmake -S . -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
  cmake --build build -j"$jobs" --target jpeg-static
  cmake --install build --component lib 2>/dev/null || true
  # The static library and headers are what qpdf needs; install them whatever the components say.
  cp build/libjpeg.a "$prefix/lib/"
  cp jpeglib.h jerror.h jmorecfg.h build/jconfig.h "$prefix/include/"
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\nName: libjpeg\nDescription: libjpeg\nVersion: 2\nLibs: -L${libdir} -ljpeg\nCflags: -I${includedir}\n' \
    "$prefix" > "$prefix/lib/pkgconfig/libjpeg.pc"
}

# SQLite, a DLL shared by the module and Qt's driver, from the amalgamation made with the build
# machine's Tcl, with the compile-time options of Debian's own package.
sqlite_defines="-DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS3
 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB
 -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
 -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_STMTVTAB
 -DSQLITE_MAX_VARIABLE_NUMBER=250000"
sqlite_flags="$cflags -fno-strict-aliasing $sqlite_defines; $ldflags"
build_sqlite() {
  mkdir -p amalgamation && cd amalgamation
  ../configure --disable-tcl > /dev/null
  make -j"$jobs" sqlite3.c
  $cc $cflags -fno-strict-aliasing $sqlite_defines '-DSQLITE_API=__declspec(dllexport)' -c sqlite3.c -o sqlite3.o
  $cc -shared $ldflags -o sqlite3.dll sqlite3.o -Wl,--out-implib,libsqlite3.a
  mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include"
  cp sqlite3.dll "$prefix/bin/" && cp libsqlite3.a "$prefix/lib/"
  cp sqlite3.h ../src/sqlite3ext.h "$prefix/include/" 2>/dev/null || cp sqlite3.h sqlite3ext.h "$prefix/include/"
  local v; v=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' sqlite3.h)
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\nName: SQLite\nDescription: SQL database engine\nVersion: %s\nLibs: -L${libdir} -lsqlite3\nCflags: -I${includedir}\n' \
    "$prefix" "$v" > "$prefix/lib/pkgconfig/sqlite3.pc"
}

# libpq, the PostgreSQL client DLL (Qt's QPSQL driver), without SSL, GSSAPI or zlib.
pq_flags="$cflags; $ldflags; --without-readline --without-zlib --without-icu --without-openssl --without-gssapi"
build_pq() {
  ./configure --host=$triplet --prefix="$prefix" CC=$cc CFLAGS="$cflags" LDFLAGS="$ldflags" \
    --without-readline --without-zlib --without-icu --without-openssl --without-gssapi
  make -j"$jobs" -C src/include
  make -j"$jobs" -C src/common
  make -j"$jobs" -C src/port
  make -j"$jobs" -C src/interfaces/libpq
  make -C src/interfaces/libpq install
  # The headers libpq-fe.h and Qt's driver include; the server's are of no use here.
  cp src/include/postgres_ext.h src/include/pg_config_ext.h src/include/pg_config.h \
     src/include/pg_config_manual.h "$prefix/include/"
}

# libxlsxwriter, static, against the zlib above (its own minizip and tmpfileplus).
# There is only the static library: its .pc names zlib among its plain Libs.
xlsxwriter_flags="$cflags; static, zlib in Libs; USE_SYSTEM_MINIZIP=OFF"
build_xlsxwriter() {
  cmake -S . -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_SYSTEM_MINIZIP=OFF \
    -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DZLIB_ROOT="$prefix"
  cmake --build build -j"$jobs"
  cmake --install build
  local v; v=$(sed -n 's/^#define LXW_VERSION *"\(.*\)"/\1/p' include/xlsxwriter.h)
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\nName: xlsxwriter\nDescription: libxlsxwriter\nVersion: %s\nLibs: -L${libdir} -lxlsxwriter -lz\nCflags: -I${includedir}\n' \
    "$prefix" "$v" > "$prefix/lib/pkgconfig/xlsxwriter.pc"
}

# qpdf, static (its C++ API throws; see the runtime note above), with its native crypto.
qpdf_flags="$cflags; static (target libqpdf); rijndael.h with stdint.h; native crypto; no tools, docs or examples"
build_qpdf() {
  # rijndael.h uses uint32_t and counts on another header having brought it in, which none does
  # for this target.
  sed -i '/#include <stddef.h>/a #include <stdint.h>' libqpdf/qpdf/rijndael.h
  cmake -S . -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
    -DUSE_IMPLICIT_CRYPTO=OFF -DREQUIRE_CRYPTO_NATIVE=ON -DDEFAULT_CRYPTO=native -DBUILD_DOC=OFF \
    -DINSTALL_EXAMPLES=OFF -DINSTALL_MANUAL=OFF -DZLIB_H_PATH="$prefix/include" \
    -DZLIB_LIB_PATH="$prefix/lib/libz.a" -DLIBJPEG_H_PATH="$prefix/include" \
    -DLIBJPEG_LIB_PATH="$prefix/lib/libjpeg.a"
  # Without shared libraries the static one is the target named libqpdf.
  cmake --build build -j"$jobs" --target libqpdf
  # Headers, library and .pc are its dev component; the CMake package files have none.
  cmake --install build --component dev
  cmake --install build --component Unspecified
  test -f "$prefix/lib/cmake/qpdf/qpdfConfig.cmake"
}

# Qt 5.15's qtbase: Core, Gui, Widgets, PrintSupport, Sql, Test; the windows, offscreen and minimal
# platforms and the Windows print plugin. Debian's source has no src/3rdparty/wintab (tablet
# events) and no bundled SQLite; the SQL drivers are the next stage, against the libraries above.
qt_configure=(-xplatform win32-g++ -device-option "CROSS_COMPILE=$tools/$triplet-"
  -release -shared -opensource -confirm-license -nomake examples -nomake tests
  -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz -no-icu -no-opengl -no-dbus
  -no-feature-tabletevent -no-feature-network -no-feature-xml -no-feature-concurrent
  -no-sql-sqlite -no-sql-psql -no-sql-odbc -no-sql-mysql -no-sql-oci -no-sql-db2 -no-sql-ibase -no-sql-tds
  -no-pkg-config)
qt_mkspec_additions="QMAKE_CFLAGS += -msse2 -mfpmath=sse
QMAKE_CXXFLAGS += -msse2 -mfpmath=sse
QMAKE_LFLAGS += -static"
qt_flags="${qt_configure[*]}; $qt_mkspec_additions"
build_qt() {
  # The whole C/C++ runtime static in every Qt DLL (configure's -static-runtime is for static Qt
  # only), and doubles in SSE2 registers.
  printf '\n%s\n' "$qt_mkspec_additions" >> mkspecs/win32-g++/qmake.conf
  # The build folder beside the source, at the same depth: qmake writes the install rule of each
  # module's .pc file with a path relative to the source folder, which misses the file when the
  # build folder lies one level deeper ("can't read ../../build/lib/pkgconfig/Qt5Core.pc").
  local out=$work/qt-build
  rm -rf "$out" && mkdir -p "$out" && cd "$out"
  "$1/configure" -prefix "$prefix/qt5" "${qt_configure[@]}"
  make -j"$jobs"
  make install
  cd / && rm -rf "$out"
}

sqldrivers_flags="-sql-sqlite -system-sqlite -sql-psql"
build_sqldrivers() {
  mkdir -p build && cd build
  # The libraries' folders as configure arguments: a PSQL_LIBS in the environment would make Qt's
  # test skip PSQL_INCDIR and miss libpq-fe.h.
  "$prefix/qt5/bin/qmake" ../src/plugins/sqldrivers/sqldrivers.pro -- \
    -sql-sqlite -system-sqlite -sql-psql -no-sql-odbc \
    SQLITE_INCDIR="$prefix/include" SQLITE_LIBDIR="$prefix/lib" SQLITE_LIBS="-lsqlite3" \
    PSQL_INCDIR="$prefix/include" PSQL_LIBDIR="$prefix/lib" PSQL_LIBS="-lpq"
  make -j"$jobs"
  make install
  ls "$prefix/qt5/plugins/sqldrivers/qsqlite.dll" "$prefix/qt5/plugins/sqldrivers/qsqlpsql.dll"
}

say "prefix $prefix, $jobs jobs, $compiler"
# Qt first of the long ones: its configure step is where a new toolchain or source shows its
# problems, and it is most of the time.
stage zlib zlib "" "$zlib_flags"
stage jpeg libjpeg-turbo "" "$jpeg_flags"
stage sqlite sqlite3 "" "$sqlite_flags"
stage qt qtbase-opensource-src "" "$qt_flags"
stage pq postgresql-15 "" "$pq_flags"
stage sqldrivers qtbase-opensource-src "qt sqlite pq" "$sqldrivers_flags"
stage xlsxwriter libxlsxwriter "zlib" "$xlsxwriter_flags"
stage qpdf qpdf "zlib jpeg" "$qpdf_flags"
# Every DLL with its sections page-aligned in the file. Wine, as it runs in the emulated guest
# (scripts/win32-guest.sh, over 9p), loaded code that lies at a 512-byte file offset as zeros (the
# DLL's first instruction faulted, LoadLibrary said 998), while page-aligned sections are mapped
# from the file as they are. A valid image on Windows too, a few kilobytes larger per section.
# The project's own binaries are linked that way (cmake/i686-w64-mingw32.cmake). Quick when done.
t=$SECONDS
aligned=0
while IFS= read -r -d '' dll; do
  if ! $triplet-objdump -p "$dll" | grep -q '^FileAlignment[[:space:]]*00001000$'; then
    $triplet-objcopy --file-alignment 0x1000 "$dll" "$dll.aligned" && mv "$dll.aligned" "$dll"
    aligned=$((aligned + 1))
  fi
done < <(find "$prefix" -name '*.dll' -print0)
say "DLLs page-aligned: $aligned changed in $((SECONDS - t)) s"
say "done: $prefix"
exit 0
}

#!/usr/bin/env bash
# What a plant copies beside its ERP, from a Windows build: the module, the Qt and library DLLs it
# loads, Qt's plugins for windows, printing and the two database drivers, Qt's own texts in
# Portuguese, and a sample of the deployment settings; then the same as a zip.
#   win32-package.sh BUILD_DIR OUT_DIR     (writes OUT_DIR/preembarque and OUT_DIR/preembarque.zip)
# The module looks for its settings, plugins and translations beside its own DLL. Windows finds
# the DLLs the module links (Qt's, SQLite's, libpq's) in the host program's folder, which is why
# the folder goes beside the ERP.
set -euo pipefail
build=$1 out=$2
prefix=${PREEMBARQUE_WIN32_PREFIX:-${PREEMBARQUE_WIN32_ROOT:-/opt/preembarque-win32}/i686-w64-mingw32}
qt=$prefix/qt5
dir=$out/preembarque
rm -rf "$dir" "$out/preembarque.zip"
mkdir -p "$dir"/{platforms,printsupport,sqldrivers,styles,translations}
cp "$build/src/module/preembarque.dll" "$dir/"
# Its debugging sections stay in the build folder.
i686-w64-mingw32-strip --strip-debug "$dir/preembarque.dll"
cp "$qt"/bin/Qt5{Core,Gui,Widgets,PrintSupport,Sql}.dll "$prefix/bin/sqlite3.dll" "$prefix/bin/libpq.dll" "$dir/"
cp "$qt/plugins/platforms/qwindows.dll" "$dir/platforms/"
cp "$qt/plugins/printsupport/windowsprintersupport.dll" "$dir/printsupport/"
cp "$qt/plugins/sqldrivers/qsqlite.dll" "$qt/plugins/sqldrivers/qsqlpsql.dll" "$dir/sqldrivers/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dir/styles/"
# Qt's texts (buttons, print and file dialogs) from Debian's translations package: data, the same
# on every platform.
cp /usr/share/qt5/translations/qtbase_pt_BR.qm "$dir/translations/"
cat > "$dir/preembarque.conf.sample" <<'CONF'
# Deployment settings of the pre-shipment control module. Copy this file to preembarque.conf
# beside preembarque.dll, fill in the values, and let only the accounts that run the ERP read it:
# it holds the password of the database role.
#
# driver: QPSQL (PostgreSQL), QOCI or QODBC (Oracle), substitute (a local SQLite file).
driver = QPSQL
# role_password: the database role's password, 29 upper-case letters and digits, as the DBA set it.
role_password =
# Seconds a network server may take to accept the login, and a statement may run (defaults).
; connect_timeout = 10
; statement_timeout = 300
CONF
# Windows line ends in the text a plant opens with Notepad.
sed -i 's/$/\r/' "$dir/preembarque.conf.sample"
(cd "$out" && cmake -E tar cf preembarque.zip --format=zip preembarque)
echo "$dir: $(find "$dir" -type f | wc -l) files, $(du -sk "$dir" | cut -f1) KB; preembarque.zip $(( $(stat -c %s "$out/preembarque.zip") / 1024 )) KB"

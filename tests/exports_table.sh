#!/usr/bin/env bash
# The export table of the Windows DLL as the host reads it: exactly the five functions, under
# their plain names (no stdcall decoration such as _DBSyncXE@12, no second entry per function),
# and no DLL of the MinGW runtime among those it imports.
#   exports_table.sh OBJDUMP MODULE.dll
set -u
objdump=$1 dll=$2
table=$("$objdump" -p "$dll") || { echo "$objdump cannot read $dll"; exit 1; }
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<< "$table" | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort)
expected=$(printf '%s\n' DBSyncXE Ex_F_RControlePreEmbarque LibExit LibLastError SetEmpresa)
if [ "$exports" != "$expected" ]; then
  printf 'exported:\n%s\nexpected:\n%s\n' "$exports" "$expected"
  exit 1
fi
imports=$(sed -n 's/^\s*DLL Name: //p' <<< "$table" | sort -u)
if grep -iE '^(libgcc|libstdc\+\+|libwinpthread)' <<< "$imports"; then
  echo "the module needs the MinGW runtime beside it"
  exit 1
fi
echo "exports: $(tr '\n' ' ' <<< "$exports")"
echo "imports: $(tr '\n' ' ' <<< "$imports")"

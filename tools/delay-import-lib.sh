#!/usr/bin/env bash
# Makes a delay-import library from a mingw-w64 import library: the same functions, but the
# DLL is loaded on the first call instead of when the program starts.
# Usage: delay-import-lib.sh TOOL_PREFIX IMPORT_LIB DLL_NAME OUTPUT
#   TOOL_PREFIX  e.g. i686-w64-mingw32 (its nm, dlltool and objcopy are used)
#
# The library offers each function through its import slot (__imp_<name>), which is what
# the system headers' dllimport declarations call; the jump stubs' names are made local.
# dlltool puts each function's jump stub and the code that loads the DLL in one section,
# and the slot points at that code. The i386 linker drops the section of an import stub
# whose name nothing calls, which left the slot pointing to address 0: the program's first
# call of the function jumped there. Without a global name in it the section stays.
set -euo pipefail
prefix=$1 import_lib=$2 dll=$3 output=$4
def=$output.def stubs=$output.stubs
# Functions are the names with both a code thunk (T) and an import slot (I __imp_...);
# i686 names carry a leading underscore that the module definition leaves out.
"$prefix-nm" -g --defined-only "$import_lib" 2>/dev/null | awk -v strip="$([ "$prefix" = i686-w64-mingw32 ] && echo 1)" '
  $2 == "T" { code[$3] = 1 }
  $2 == "I" && $3 ~ /^__imp_/ { slot[substr($3, 7)] = 1 }
  END {
    print "EXPORTS"
    for (name in slot) if (name in code) { if (strip) sub(/^_/, "", name); print "  " name }
  }' >"$def"
kill_at=()
[ "$prefix" = i686-w64-mingw32 ] && kill_at=(--kill-at)
"$prefix-dlltool" --input-def "$def" --dllname "$dll" "${kill_at[@]}" --output-delaylib "$output.tmp"
# Every code symbol but the shared loader entry (__tailMerge_...) is a jump stub.
"$prefix-nm" -g --defined-only "$output.tmp" | awk '$2 == "T" && $3 !~ /tailMerge/ { print $3 }' >"$stubs"
"$prefix-objcopy" --localize-symbols="$stubs" "$output.tmp" "$output"
rm -f "$output.tmp"

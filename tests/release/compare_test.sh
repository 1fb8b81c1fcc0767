#!/usr/bin/env bash
# pecheck --compare names where two PE files first differ, and --extract writes a resource's
# data. Usage: compare_test.sh PECHECK OBJDUMP PROBE_FIRST PROBE_OTHER RESOURCE_DATA WORK
set -uo pipefail
pecheck=$1 objdump=$2 first=$3 other=$4 data=$5 work=$6
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# compare FILE EXPECTED_EXIT_CODE REGEX
compare() {
  local out code
  out=$("$pecheck" --compare "$first" "$1")
  code=$?
  echo "$out"
  [ "$code" = "$2" ] || fail "exit code $code, not $2, comparing with $1"
  grep -Eq "$3" <<<"$out" || fail "no \"$3\" comparing with $1"
}

# A copy of the first probe with one byte changed at OFFSET.
flipped() {
  cp "$first" "$1"
  local byte
  byte=$(od -An -tu1 -j "$2" -N1 "$first" | tr -d ' ')
  printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

section_offset() {  # the file offset of a section, as objdump -h gives it
  echo $((16#$("$objdump" -h "$first" | awk -v name="$1" '$2 == name { print $6 }')))
}

cp "$first" same.exe
compare same.exe 0 "^identical"
compare "$other" 1 "^first difference at 0x[0-9a-f]+ in section \.rdata$"

pe=$(od -An -tu4 -j 60 -N4 "$first" | tr -d ' ')
cases=(  # name, offset, what the first difference must be named
  timestamp "$((pe + 8))" "in the headers \(COFF time stamp\)"
  checksum "$((pe + 24 + 64))" "in the headers \(checksum\)"
  text "$(($(section_offset .text) + 16))" "in section \.text$"
  data "$(($(section_offset .data) + 4))" "in section \.data$"
  rdata "$(($(section_offset .rdata) + 16))" "in section \.rdata$"
  resource "$(($(grep -obUa "The data of the resource" "$first" | cut -d: -f1) + 4))"
           "in section \.rsrc \(resource RT_RCDATA PROBE [0-9]+, at 0x4 in it\)$")
for ((i = 0; i < ${#cases[@]}; i += 3)); do
  flipped "${cases[i]}.exe" "${cases[i + 1]}"
  compare "${cases[i]}.exe" 1 "^first difference at $(printf '0x%x' "${cases[i + 1]}") ${cases[i + 2]}"
done
cp "$first" longer.exe && printf 'x' >>longer.exe
compare longer.exe 1 "in no section \(after the last one\)"

"$pecheck" --extract "$first" RT_RCDATA:PROBE probe.txt && cmp probe.txt "$data" || fail "--extract PROBE"
"$pecheck" --extract "$first" RT_RCDATA:MISSING missing.txt
[ $? = 1 ] && [ ! -e missing.txt ] || fail "--extract of a missing resource did not fail"

((failures == 0)) && echo "all cases passed"
exit $((failures > 0))

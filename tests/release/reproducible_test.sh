#!/usr/bin/env bash
# Two release builds of the same sources, in folders of different path lengths and at different
# times (release_build.sh), must give the same bytes: the setup, each payload program, the
# manifests and the hash. pecheck --compare names where a file first differs.
# Usage: reproducible_test.sh PECHECK FOLDER1 FOLDER2
set -uo pipefail
pecheck=$1 one=$2 two=$3
differ=0
compare() {
  if "$pecheck" --compare "$1" "$2"; then :; else differ=$((differ + 1)); fi
}
for f in "$one"/dist/*; do
  case $f in
    *.exe) compare "$f" "$two/dist/${f##*/}" ;;
    */BUILDINFO) ;;  # names the folder's commit and tools only
    *) cmp "$f" "$two/dist/${f##*/}" && echo "identical: ${f##*/}" || differ=$((differ + 1)) ;;
  esac
done
[ -e "$one/dist/REzezuSetup-"*.exe ] || { echo "FAIL: no setup in $one/dist"; exit 1; }
# The payload programs by resource name, from each build's list of files.
mapfile -t first < <(awk '$1 == "payload" { print $3 }' "$one/build/release-files.txt")
mapfile -t second < <(awk '$1 == "payload" { print $3 }' "$two/build/release-files.txt")
[ ${#first[@]} -gt 0 ] && [ ${#first[@]} = ${#second[@]} ] || { echo "FAIL: payload lists"; exit 1; }
for i in "${!first[@]}"; do compare "${first[$i]}" "${second[$i]}"; done
echo "$differ files differ"
exit $((differ > 0))

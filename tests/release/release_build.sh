#!/usr/bin/env bash
# Copies the sources into FOLDER/SOURCE_NAME and makes an unsigned release of them there with
# tools/release.sh (build folder FOLDER/build, dist/ FOLDER/dist), from an empty folder.
# Usage: release_build.sh SOURCE_ROOT FOLDER SOURCE_NAME TARGET
set -euo pipefail
root=$1 folder=$2 name=$3 target=$4
rm -rf "$folder"
mkdir -p "$folder/$name"
# The checkout's files as they are now (committed or not), without build folders.
if git -C "$root" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  git -C "$root" ls-files -z --cached --others --exclude-standard \
    | (cd "$root" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' _) \
    | tar -C "$root" --null -T - -cf - | tar -C "$folder/$name" -xf -
else
  tar -C "$root" --exclude='./build*' --exclude=./dist -cf - . | tar -C "$folder/$name" -xf -
fi
start=$(date +%s)
env -u RZ_SIGN_CERT -u RZ_SIGN_KEY -u RZ_SIGN_PASSWORD_FILE -u RZ_TIMESTAMP_URL -u RZ_ALLOW_UNSTAMPED \
  "$folder/$name/tools/release.sh" --build-dir "$folder/build" --dist "$folder/dist" --target "$target" \
  --jobs "${RZ_JOBS:-2}"
echo "release build of $target in $folder: $(($(date +%s) - start)) s"

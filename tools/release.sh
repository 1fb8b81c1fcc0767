#!/usr/bin/env bash
# Builds the shipped setup (i686, Release) in a build folder of its own and writes dist/:
# REzezuSetup-<version>.exe, its .sha256, the winget manifest set with the installer's hash,
# and BUILDINFO (commit, hashes, tool versions). Signs every program when a certificate is given.
#
# Usage: tools/release.sh [--build-dir DIR] [--dist DIR] [--target win32|win64] [--jobs N]
#                         [--url INSTALLER_URL] [--allow-unstamped]
# Environment (all optional):
#   RZ_SIGN_CERT           code-signing certificate: PEM (with its chain) or PKCS#12 (.p12/.pfx)
#   RZ_SIGN_KEY            its private key (PEM), when RZ_SIGN_CERT is PEM
#   RZ_SIGN_PASSWORD_FILE  file holding the key's (or PKCS#12 file's) password
#   RZ_SIGN_CA_FILE        CA certificates to verify the signatures with (default: the system's)
#   RZ_TIMESTAMP_URL       RFC 3161 time stamp server
#   RZ_ALLOW_UNSTAMPED=1   sign without a time stamp when there is no server or it cannot be
#                          reached (also --allow-unstamped); without it that is an error, since
#                          an unstamped signature stops being valid when the certificate expires
#   RZ_INSTALLER_URL       the manifest's InstallerUrl (also --url)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$root/build/release
dist=$root/dist
target=win32
jobs=${RZ_JOBS:-$(nproc)}
url=${RZ_INSTALLER_URL:-}
allow_unstamped=${RZ_ALLOW_UNSTAMPED:-0}

die() { echo "release: $*" >&2; exit 1; }
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build_dir=$2; shift 2 ;;
    --dist) dist=$2; shift 2 ;;
    --target) target=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --url) url=$2; shift 2 ;;
    --allow-unstamped) allow_unstamped=1; shift ;;
    *) die "unknown argument $1 (see the head of $0)" ;;
  esac
done
case $target in win32 | win64) ;; *) die "--target is win32 or win64" ;; esac
mkdir -p "$build_dir" "$dist"
build_dir=$(cd "$build_dir" && pwd)
dist=$(cd "$dist" && pwd)

cert=${RZ_SIGN_CERT:-}
signing=0
if [ -n "$cert" ]; then
  signing=1
  [ -f "$cert" ] || die "RZ_SIGN_CERT: no file $cert"
  if head -c 11 "$cert" | grep -q -- '-----BEGIN'; then
    [ -n "${RZ_SIGN_KEY:-}" ] && [ -f "$RZ_SIGN_KEY" ] || die "RZ_SIGN_KEY: the key of the PEM certificate is needed"
    key_args=(-certs "$cert" -key "$RZ_SIGN_KEY")
  else
    key_args=(-pkcs12 "$cert")
  fi
  if [ -n "${RZ_SIGN_PASSWORD_FILE:-}" ]; then
    [ -f "$RZ_SIGN_PASSWORD_FILE" ] || die "RZ_SIGN_PASSWORD_FILE: no file $RZ_SIGN_PASSWORD_FILE"
    key_args+=(-readpass "$RZ_SIGN_PASSWORD_FILE")  # never -pass: it would show in the process list
  fi
  command -v osslsigncode >/dev/null || die "osslsigncode is missing (tools/install-deps.sh installs it)"
  [ -n "${RZ_TIMESTAMP_URL:-}" ] || [ "$allow_unstamped" = 1 ] \
    || die "no time stamp server (RZ_TIMESTAMP_URL): an unstamped signature stops being valid when the certificate expires; RZ_ALLOW_UNSTAMPED=1 or --allow-unstamped signs without one"
fi
[ -z "$url" ] || [[ $url =~ ^[Hh][Tt][Tt][Pp][Ss]?://[^[:space:]]+$ ]] || die "--url: not an http(s) address: $url"

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  echo "== configuring $target in $build_dir"
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$target.cmake" >"$build_dir/configure.log" 2>&1 \
    || { cat "$build_dir/configure.log"; exit 1; }
fi
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
[ "$(cache_value CMAKE_TOOLCHAIN_FILE)" = "$root/cmake/toolchain-$target.cmake" ] \
  || die "$build_dir is not a $target build of $root"
version=$(cache_value CMAKE_PROJECT_VERSION)
website=$(cache_value PRODUCT_WEBSITE)
[ -n "$version" ] || die "no project version in $build_dir/CMakeCache.txt"

# The files, from the list the build writes (app/CMakeLists.txt).
payload_names=() payload_files=()
while read -r kind name path; do
  case $kind in
    tool) pecheck=$path ;;
    setup) setup=$path ;;
    payload) payload_names+=("$name"); payload_files+=("$path") ;;
  esac
done <"$build_dir/release-files.txt"

build_setup() {
  cmake --build "$build_dir" -j "$jobs" --target REzezuSetup >"$build_dir/build.log" 2>&1 \
    || { tail -60 "$build_dir/build.log"; exit 1; }
}

# Freshly linked payload files: a signed release before leaves signed ones in the folder.
rm -f "${payload_files[@]}"
echo "== building $target REzezuSetup $version ($jobs jobs)"
build_setup
unsigned_sha=$(sha256sum "$setup" | cut -d' ' -f1)

ts_args=()
timestamp="none (allowed by RZ_ALLOW_UNSTAMPED)"
# Signs in place: osslsigncode writes a new file, which then replaces the old one.
sign() {
  local file=$1 out=$1.signed
  rm -f "$out"
  if timeout 120 osslsigncode sign "${key_args[@]}" -h sha256 -n "Quorvel Palvo Recorder" -i "$website" \
      "${ts_args[@]}" -in "$file" -out "$out" >"$build_dir/sign.log" 2>&1; then
    mv -f "$out" "$file"
  else
    rm -f "$out"
    return 1
  fi
}
sign_or_die() { sign "$1" || { cat "$build_dir/sign.log" >&2; die "cannot sign $1"; }; }
verify() {
  local ca=()
  [ -n "${RZ_SIGN_CA_FILE:-}" ] && ca=(-CAfile "$RZ_SIGN_CA_FILE")
  osslsigncode verify "${ca[@]}" -in "$1" >"$build_dir/verify.log" 2>&1 \
    || { cat "$build_dir/verify.log" >&2; die "the signature of $1 does not verify"; }
}

if ((signing)); then
  echo "== signing the ${#payload_files[@]} payload programs"
  first=0
  if [ -n "${RZ_TIMESTAMP_URL:-}" ]; then
    # The first file tells whether the server answers; without it every file is signed unstamped.
    ts_args=(-ts "$RZ_TIMESTAMP_URL")
    if sign "${payload_files[0]}"; then
      timestamp=$RZ_TIMESTAMP_URL
      verify "${payload_files[0]}"
      first=1
    elif [ "$allow_unstamped" = 1 ]; then
      echo "release: the time stamp server $RZ_TIMESTAMP_URL cannot be reached; signing without a time stamp (allowed by RZ_ALLOW_UNSTAMPED)"
      ts_args=()
    else
      cat "$build_dir/sign.log" >&2
      die "the time stamp server $RZ_TIMESTAMP_URL cannot be reached; nothing was signed (RZ_ALLOW_UNSTAMPED=1 or --allow-unstamped signs without a time stamp)"
    fi
  fi
  for file in "${payload_files[@]:$first}"; do
    sign_or_die "$file"
    verify "$file"
  done
  echo "== building the setup around the signed payload"
  build_setup
  for i in "${!payload_files[@]}"; do
    "$pecheck" --extract "$setup" "RT_RCDATA:${payload_names[$i]}" "$build_dir/embedded.bin" >/dev/null \
      && cmp -s "$build_dir/embedded.bin" "${payload_files[$i]}" \
      || die "the setup does not carry the signed ${payload_files[$i]}"
  done
  rm -f "$build_dir/embedded.bin"
fi

exe=REzezuSetup-$version.exe
rm -f "$dist/$exe" "$dist/$exe.sha256" "$dist/BUILDINFO" "$dist"/*.yaml
cp "$setup" "$dist/$exe"
if ((signing)); then
  echo "== signing the setup"
  sign_or_die "$dist/$exe"
  verify "$dist/$exe"
fi
(cd "$dist" && sha256sum "$exe" >"$exe.sha256")
sha=$(cut -d' ' -f1 "$dist/$exe.sha256")

# The winget manifest set of the build (its version the project's), the installer's hash (upper
# case, as winget writes it) and address filled in. The lines are rewritten by the shell, not
# by sed, whose replacement would give "&" and "\" in an address a meaning of their own.
for manifest in "$build_dir"/packaging/winget/*.yaml; do
  listed=$(sed -n 's/^PackageVersion: *//p' "$manifest")
  [ "$listed" = "$version" ] || die "$(basename "$manifest") is for version $listed, the project is $version"
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      *"placeholders until there is a release"* | *"(tools/release.sh fills them in)"*) continue ;;
      *InstallerSha256:*) line="${line%%InstallerSha256:*}InstallerSha256: '${sha^^}'" ;;
      *InstallerUrl:*) [ -z "$url" ] || line="${line%%InstallerUrl:*}InstallerUrl: '${url//\'/\'\'}'" ;;
    esac
    printf '%s\n' "$line"
  done <"$manifest" >"$dist/$(basename "$manifest")"
done

{
  echo "REzezuSetup $version ($target)"
  if git -C "$root" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    echo "commit $(git -C "$root" rev-parse HEAD)$(git -C "$root" diff --quiet HEAD -- 2>/dev/null || echo ' with uncommitted changes')"
  else
    echo "commit unknown (no git checkout)"
  fi
  echo "$exe sha256 $sha"
  echo "unsigned build sha256 $unsigned_sha (what a rebuild without a certificate gives)"
  if ((signing)); then
    echo "signed: $(openssl x509 -noout -subject -in "$cert" 2>/dev/null || echo "PKCS#12 $(basename "$cert")"); time stamp: $timestamp"
  else
    echo "unsigned: no certificate given"
  fi
  echo "tools:"
  prefix=$([ "$target" = win32 ] && echo i686-w64-mingw32 || echo x86_64-w64-mingw32)
  echo "  $("$prefix-g++-win32" --version | head -1)"
  echo "  $("$prefix-ld" --version | head -1)"
  echo "  $("$prefix-windres" --version | head -1)"
  echo "  $(cmake --version | head -1)"
  echo "  $(make --version | head -1)"
  ((signing)) && echo "  $(osslsigncode --version 2>&1 | head -1)"
  arch=$([ "$target" = win32 ] && echo i686 || echo x86-64)
  for p in "g++-mingw-w64-$arch-win32" "binutils-mingw-w64-$arch" "mingw-w64-$arch-dev" cmake make; do
    echo "  package $p $(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || echo '?')"
  done
} >"$dist/BUILDINFO"

echo "== dist: $dist"
(cd "$dist" && ls -l)
cat "$dist/BUILDINFO"
[ -n "$url" ] || echo "note: InstallerUrl is still the placeholder (give --url or RZ_INSTALLER_URL)"
if ((signing)); then
  echo "signed release: the setup and its ${#payload_files[@]} payload programs (time stamp: $timestamp)"
  [ "${ts_args[*]}" ] || echo "warning: the signatures carry no time stamp and stop being valid when the certificate expires"
else
  echo "unsigned release: no certificate given (RZ_SIGN_CERT)"
fi

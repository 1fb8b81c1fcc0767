#!/usr/bin/env bash
# A signed release made with a throw-away CA and code-signing certificate: the setup and each
# payload program inside it verify against the CA; a changed byte in the setup's code breaks
# its signature; an unsigned release of the same folder verifies not and is the same file as
# before signing. Reuses the build of release_build.sh in FOLDER. With a Wine template, the
# signed setup installs silently under Wine and the installed programs carry their signatures.
# Usage: signing_test.sh PECHECK OBJDUMP FOLDER SOURCE_NAME TARGET WORK [WINE_RUN TEMPLATE]
set -uo pipefail
pecheck=$1 objdump=$2 folder=$3 name=$4 target=$5 work=$6 wine_run=${7:-} template=${8:-}
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
release() {  # release DIST LOG [VAR=VALUE...]: a release of FOLDER's build into DIST
  local dist=$1 log=$2
  shift 2
  env -u RZ_SIGN_CERT -u RZ_SIGN_KEY -u RZ_SIGN_PASSWORD_FILE -u RZ_TIMESTAMP_URL -u RZ_SIGN_CA_FILE \
    -u RZ_ALLOW_UNSTAMPED -u RZ_INSTALLER_URL "$@" \
    "$folder/$name/tools/release.sh" --build-dir "$folder/build" --dist "$dist" --target "$target" \
    --jobs "${RZ_JOBS:-2}" >"$log" 2>&1
  local code=$?
  cat "$log"
  return $code
}
# expect_verify pass|fail FILE
expect_verify() {
  if osslsigncode verify -CAfile ca.pem -in "$2" >verify.log 2>&1; then result=pass; else result=fail; fi
  [ "$result" = "$1" ] && echo "verify: $1 as expected: $2" || { cat verify.log; fail "verify: $result, not $1: $2"; }
}

# The throw-away CA and a code-signing certificate it issued; the key is encrypted.
openssl rand -hex 16 >password
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=Throw-away Test CA" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
openssl req -newkey rsa:2048 -keyout sign.key -passout file:password -out sign.csr \
  -subj "/CN=Throw-away Code Signing" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >sign.ext
openssl x509 -req -in sign.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile sign.ext \
  -out sign.pem 2>/dev/null
# openssl reads both passwords from one file line by line: the second comes from a copy.
cp password password.out
openssl pkcs12 -export -in sign.pem -inkey sign.key -passin file:password -passout file:password.out \
  -out sign.p12 || exit 2
[ -s sign.pem ] && [ -s sign.p12 ] || exit 2
unsigned=$(ls "$folder"/dist/REzezuSetup-*.exe)
exe=${unsigned##*/}

# A time stamp server that does not answer (nothing listens on the discard port), or none at
# all: no release unless unstamped signatures are allowed, and nothing signed.
pem="RZ_SIGN_CERT=$PWD/sign.pem RZ_SIGN_KEY=$PWD/sign.key RZ_SIGN_PASSWORD_FILE=$PWD/password"
# shellcheck disable=SC2086
release refused-unreachable refused-unreachable.log $pem RZ_TIMESTAMP_URL=http://127.0.0.1:9/ \
  && fail "a release whose time stamp server cannot be reached was made unstamped without being allowed"
grep -q "time stamp server http://127.0.0.1:9/ cannot be reached; nothing was signed" refused-unreachable.log \
  || fail "no word of the time stamp server"
# shellcheck disable=SC2086
release refused-none refused-none.log $pem && fail "a release without a time stamp server was made unstamped"
grep -q "no time stamp server (RZ_TIMESTAMP_URL)" refused-none.log || fail "no word of the missing server"
for refused in refused-unreachable refused-none; do
  ls "$refused"/*.exe >/dev/null 2>&1 && fail "the $refused release wrote a setup"
done
while read -r kind resource path; do
  [ "$kind" = payload ] && osslsigncode verify -CAfile ca.pem -in "$path" >/dev/null 2>&1 \
    && fail "a refused release left $path signed"
done <"$folder/build/release-files.txt"

# Certificate forms: a PEM certificate with its encrypted key, and a PKCS#12 file, each signed
# without a time stamp where that is allowed: the time stamp server of the first does not
# answer, the second has none.
forms=(
  pem "RZ_SIGN_CERT=$PWD/sign.pem RZ_SIGN_KEY=$PWD/sign.key RZ_TIMESTAMP_URL=http://127.0.0.1:9/ RZ_ALLOW_UNSTAMPED=1"
  pkcs12 "RZ_SIGN_CERT=$PWD/sign.p12 RZ_ALLOW_UNSTAMPED=1"
)
for ((i = 0; i < ${#forms[@]}; i += 2)); do
  form=${forms[i]}
  # shellcheck disable=SC2086
  release "$form" "$form.log" ${forms[i + 1]} RZ_SIGN_PASSWORD_FILE="$PWD/password" RZ_SIGN_CA_FILE="$PWD/ca.pem" \
    || fail "the $form release failed"
  grep -q "^signed release" "$form.log" || fail "the $form release does not say it is signed"
  grep -qF "$(cat password)" "$form.log" "$folder/build/"*.log && fail "the $form release shows the password"
  expect_verify pass "$form/$exe"
  mkdir -p "$form/embedded"
  while read -r kind resource path; do
    [ "$kind" = payload ] || continue
    "$pecheck" --extract "$form/$exe" "RT_RCDATA:$resource" "$form/embedded/${path##*/}" >/dev/null \
      || fail "no payload $resource in the $form setup"
    expect_verify pass "$form/embedded/${path##*/}"
  done <"$folder/build/release-files.txt"
  [ "$(ls "$form/embedded" | wc -l)" = 12 ] || fail "not twelve payload programs in the $form setup"
  (cd "$form" && sha256sum -c "$exe.sha256") || fail "the $form hash file"
  grep -q "InstallerSha256: '$(cut -d' ' -f1 "$form/$exe.sha256" | tr a-f A-F)'$" "$form/"*.installer.yaml \
    || fail "the $form manifest does not name the setup's hash"
done
grep -q "cannot be reached; signing without a time stamp (allowed by RZ_ALLOW_UNSTAMPED)" pem.log \
  || fail "no word of the unstamped signing"
grep -q "^warning: the signatures carry no time stamp" pkcs12.log || fail "no warning of the unstamped signatures"

if [ -n "$template" ]; then
  "$wine_run" --template "$template" --work "$PWD/wine" --name signed --keep --timeout 300 \
    -- "$PWD/pem/$exe" /S '/DIR=C:\Quorvel Signed' || fail "the signed setup did not install (exit code $?)"
  installed=$(echo "$PWD"/wine/signed.*/prefix/drive_c/"Quorvel Signed")
  for program in pem/embedded/*; do
    cmp "$program" "$installed/${program##*/}" || fail "not installed as signed: ${program##*/}"
    expect_verify pass "$installed/${program##*/}"
  done
fi

# One changed byte in the code (not in the signature) and the signature no longer holds.
code=$((16#$("$objdump" -h pem/"$exe" | awk '$2 == ".text" { print $6 }')))
cp "pem/$exe" changed.exe
byte=$(od -An -tu1 -j $((code + 64)) -N1 changed.exe | tr -d ' ')
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of=changed.exe bs=1 seek=$((code + 64)) conv=notrunc status=none
expect_verify fail changed.exe

# Without a certificate: unsigned, says so, verifies not, and the signing left no trace behind.
release unsigned unsigned.log || fail "the unsigned release failed"
grep -q "^unsigned release: no certificate given" unsigned.log || fail "the unsigned release does not say so"
expect_verify fail "unsigned/$exe"
"$pecheck" --extract "unsigned/$exe" RT_RCDATA:UNINSTALL uninstall.exe >/dev/null
expect_verify fail uninstall.exe
"$pecheck" --compare "$unsigned" "unsigned/$exe" || fail "the unsigned release differs from the one before signing"

((failures == 0)) && echo "all cases passed"
exit $((failures > 0))

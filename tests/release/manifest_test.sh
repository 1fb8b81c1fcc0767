#!/usr/bin/env bash
# The winget manifest set a release wrote into dist/: valid by winget's schema rules, for the
# project's version, with the setup's hash and exactly the installer address it was given
# (an address with a query string: "&" and "?" must come through as they are).
# Usage: manifest_test.sh CHECKER FOLDER VERSION URL
set -uo pipefail
checker=$1 folder=$2 version=$3 url=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
/usr/bin/python3 "$checker" "$folder/dist" || fail "the manifest set is not valid"
/usr/bin/python3 - "$folder/dist" "$version" "$url" <<'PY' || fail "the manifest names another version, hash or address"
import glob, sys, yaml
folder, version, url = sys.argv[1:]
setup = glob.glob(f"{folder}/REzezuSetup-{version}.exe.sha256")
assert setup, f"no REzezuSetup-{version}.exe.sha256"
sha = open(setup[0]).read().split()[0].upper()
for path in glob.glob(f"{folder}/*.yaml"):
    manifest = yaml.safe_load(open(path))
    assert manifest["PackageVersion"] == version, (path, manifest["PackageVersion"])
    if manifest["ManifestType"] == "installer":
        installer = manifest["Installers"][0]
        assert installer["InstallerUrl"] == url, installer["InstallerUrl"]
        assert installer["InstallerSha256"] == sha, installer["InstallerSha256"]
        assert manifest["AppsAndFeaturesEntries"][0]["DisplayVersion"] == version
print("the manifest names the version, the hash and the address")
PY
((failures == 0)) && echo "all cases passed"
exit $((failures > 0))

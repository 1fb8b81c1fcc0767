#!/usr/bin/python3
"""Checks a winget manifest set against the rules of winget's v1.12.0 manifest schemas for
every field it holds: types as YAML reads them, patterns, lengths, allowed values, required
fields. A field the rules do not know is an error too, so a misspelt key cannot pass.

Usage: winget_schema_check.py FOLDER   (the folder holding the set's *.yaml files)
Exit code 0 when every manifest passes; the errors are printed otherwise.
"""
import glob
import os
import re
import sys

import yaml

# --- the rules, as the schemas give them (schemas/JSON/manifests/v1.12.0 of winget-cli) ---


class Rule:
    def check(self, value, where, errors):
        raise NotImplementedError


class Text(Rule):
    def __init__(self, pattern=None, min_length=0, max_length=None, enum=None, const=None):
        self.pattern = re.compile(pattern) if pattern else None
        self.min_length, self.max_length, self.enum, self.const = min_length, max_length, enum, const

    def check(self, value, where, errors):
        if not isinstance(value, str):
            errors.append(f"{where}: {value!r} is a {type(value).__name__}, not a string")
            return
        if self.pattern and not self.pattern.search(value):
            errors.append(f"{where}: {value!r} does not match {self.pattern.pattern}")
        if len(value) < self.min_length:
            errors.append(f"{where}: shorter than {self.min_length}")
        if self.max_length is not None and len(value) > self.max_length:
            errors.append(f"{where}: longer than {self.max_length}")
        if self.enum is not None and value not in self.enum:
            errors.append(f"{where}: {value!r} is not one of {self.enum}")
        if self.const is not None and value != self.const:
            errors.append(f"{where}: {value!r} is not {self.const!r}")


class ReturnCode(Rule):
    """An installer exit code: a non-zero integer (winget counts 0 as success by itself)."""

    def check(self, value, where, errors):
        if isinstance(value, bool) or not isinstance(value, int):
            errors.append(f"{where}: {value!r} is not an integer")
        elif value == 0:
            errors.append(f"{where}: 0 is not allowed (winget counts 0 as success)")
        elif not -2147483648 <= value <= 4294967295:
            errors.append(f"{where}: {value} is out of range")


class List(Rule):
    def __init__(self, item, max_items, min_items=0, unique=False):
        self.item, self.max_items, self.min_items, self.unique = item, max_items, min_items, unique

    def check(self, value, where, errors):
        if not isinstance(value, list):
            errors.append(f"{where}: not a list")
            return
        if not self.min_items <= len(value) <= self.max_items:
            errors.append(f"{where}: {len(value)} items, not {self.min_items} to {self.max_items}")
        if self.unique and len({repr(v) for v in value}) != len(value):
            errors.append(f"{where}: items repeat")
        for i, item in enumerate(value):
            self.item.check(item, f"{where}[{i}]", errors)


class Record(Rule):
    def __init__(self, fields, required=()):
        self.fields, self.required = fields, required

    def check(self, value, where, errors):
        if not isinstance(value, dict):
            errors.append(f"{where}: not a mapping")
            return
        for name in self.required:
            if name not in value:
                errors.append(f"{where}: {name} is required")
        for name, field in value.items():
            if name not in self.fields:
                errors.append(f"{where}: {name} is no field of this manifest")
            else:
                self.fields[name].check(field, f"{where}.{name}" if where else name, errors)


NAME_CHARS = r'[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}'
PACKAGE_IDENTIFIER = Text(rf"^{NAME_CHARS}(\.{NAME_CHARS}){{1,7}}$", max_length=128)
PACKAGE_VERSION = Text(r'^[^\\/:\*\?"<>\|\x01-\x1f]+$', max_length=128)
LOCALE = Text(r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$", max_length=20)
URL = Text(r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$", max_length=2048)
SHA256 = Text(r"^[A-Fa-f0-9]{64}$")
NUMBER = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
MANIFEST_VERSION = Text(rf"^{NUMBER}(\.{NUMBER}){{2}}$")
PRODUCT_CODE = Text(min_length=1, max_length=255)
SWITCH = Text(min_length=1, max_length=512)

INSTALLER_FIELDS = {
    "InstallerType": Text(enum=["msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa",
                                "portable", "font"]),
    "Scope": Text(enum=["user", "machine"]),
    "InstallModes": List(Text(enum=["interactive", "silent", "silentWithProgress"]), max_items=3, unique=True),
    "InstallerSwitches": Record({name: SWITCH for name in
                                 ["Silent", "SilentWithProgress", "Interactive", "InstallLocation", "Log", "Upgrade",
                                  "Repair"]} | {"Custom": Text(min_length=1, max_length=2048)}),
    "InstallerSuccessCodes": List(ReturnCode(), max_items=16, unique=True),
    "ExpectedReturnCodes": List(Record({
        "InstallerReturnCode": ReturnCode(),
        "ReturnResponse": Text(enum=[
            "packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse", "missingDependency",
            "diskFull", "insufficientMemory", "invalidParameter", "noNetwork", "contactSupport",
            "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated", "cancelledByUser",
            "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported", "custom"]),
        "ReturnResponseUrl": URL,
    }, required=["InstallerReturnCode", "ReturnResponse"]), max_items=128),
    "UpgradeBehavior": Text(enum=["install", "uninstallPrevious", "deny"]),
    "ElevationRequirement": Text(enum=["elevationRequired", "elevationProhibited", "elevatesSelf"]),
    "ProductCode": PRODUCT_CODE,
    "AppsAndFeaturesEntries": List(Record({
        "DisplayName": Text(min_length=1, max_length=256),
        "Publisher": Text(min_length=1, max_length=256),
        "DisplayVersion": Text(min_length=1, max_length=128),
        "ProductCode": PRODUCT_CODE,
        "UpgradeCode": PRODUCT_CODE,
    }), max_items=128, unique=True),
}

INSTALLER = Record({
    "Architecture": Text(enum=["x86", "x64", "arm", "arm64", "neutral"]),
    "InstallerUrl": URL,
    "InstallerSha256": SHA256,
    **INSTALLER_FIELDS,
}, required=["Architecture", "InstallerUrl", "InstallerSha256"])

MANIFESTS = {
    "installer": Record({
        "PackageIdentifier": PACKAGE_IDENTIFIER,
        "PackageVersion": PACKAGE_VERSION,
        **INSTALLER_FIELDS,
        "Installers": List(INSTALLER, min_items=1, max_items=1024),
        "ManifestType": Text(const="installer"),
        "ManifestVersion": MANIFEST_VERSION,
    }, required=["PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"]),
    "defaultLocale": Record({
        "PackageIdentifier": PACKAGE_IDENTIFIER,
        "PackageVersion": PACKAGE_VERSION,
        "PackageLocale": LOCALE,
        "Publisher": Text(min_length=2, max_length=256),
        "PublisherUrl": URL,
        "PackageName": Text(min_length=2, max_length=256),
        "PackageUrl": URL,
        "License": Text(min_length=3, max_length=512),
        "ShortDescription": Text(min_length=3, max_length=256),
        "ManifestType": Text(const="defaultLocale"),
        "ManifestVersion": MANIFEST_VERSION,
    }, required=["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName", "License",
                 "ShortDescription", "ManifestType", "ManifestVersion"]),
    "version": Record({
        "PackageIdentifier": PACKAGE_IDENTIFIER,
        "PackageVersion": PACKAGE_VERSION,
        "DefaultLocale": LOCALE,
        "ManifestType": Text(const="version"),
        "ManifestVersion": MANIFEST_VERSION,
    }, required=["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"]),
}


def check_set(folder):
    errors = []
    files = sorted(glob.glob(os.path.join(folder, "*.yaml")))
    if not files:
        return [f"{folder}: no manifest"]
    kinds = {}
    for path in files:
        with open(path, encoding="utf-8") as stream:
            manifest = yaml.safe_load(stream)
        name = os.path.basename(path)
        kind = manifest.get("ManifestType") if isinstance(manifest, dict) else None
        if kind not in MANIFESTS:
            errors.append(f"{name}: unknown ManifestType {kind!r}")
            continue
        kinds[kind] = manifest
        MANIFESTS[kind].check(manifest, "", file_errors := [])
        errors += [f"{name}: {e}" for e in file_errors]
    missing = set(MANIFESTS) - set(kinds)
    if missing:
        errors.append(f"{folder}: no {', '.join(sorted(missing))} manifest")
    # The set is one package at one version.
    for field in ("PackageIdentifier", "PackageVersion"):
        if len({str(m.get(field)) for m in kinds.values()}) > 1:
            errors.append(f"{folder}: the manifests differ in {field}")
    return errors


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    problems = check_set(sys.argv[1])
    for problem in problems:
        print(problem)
    print(f"{sys.argv[1]}: {'not valid' if problems else 'valid'}")
    sys.exit(1 if problems else 0)

#!/usr/bin/env python3
# The recorder's settings, as the NSIS lines launch_bench.exe writes after a walk of our setup,
# made into Windows Installer RegistryValue elements for bench/installer.wxs.
# Usage: nsis-settings-to-wix.py SETTINGS.nsh SETTINGS.wxi
import re, sys
from xml.sax.saxutils import quoteattr
def nsis(s):  # the body of an NSIS string literal
    return s.replace('$\\"', '"').replace('$$', '$')
def formatted(s):  # a Windows Installer formatted string: [ and ] are its escapes
    return re.sub(r'[\[\]]', lambda m: '[\\' + m.group(0) + ']', s)
line_re = re.compile(r'^\s*(WriteRegStr|WriteRegExpandStr|WriteRegDWORD|WriteRegBin)\s+HKCU\s+"((?:[^"$]|\$.)*)"\s+"((?:[^"$]|\$.)*)"\s+(.*?)\s*$')
out = ['<?xml version="1.0" encoding="utf-8"?>', '<Include>']
for line in open(sys.argv[1], encoding='utf-8'):
    if not line.strip(): continue
    m = line_re.match(line)
    if not m: sys.exit('cannot read: ' + line)
    kind, key, name, value = m.groups()
    if kind in ('WriteRegStr', 'WriteRegExpandStr'):
        kind_ = 'string' if kind == 'WriteRegStr' else 'expandable'
        value = formatted(nsis(value[1:-1]))
    elif kind == 'WriteRegDWORD':
        kind_, value = 'integer', str(int(value, 16))
    else:
        kind_ = 'binary'
    out.append('  <RegistryValue Root="HKCU" Key=%s Name=%s Type="%s" Value=%s/>' % (
        quoteattr(nsis(key)), quoteattr(formatted(nsis(name))), kind_, quoteattr(value)))
out.append('</Include>')
open(sys.argv[2], 'w', encoding='utf-8').write('\n'.join(out) + '\n')

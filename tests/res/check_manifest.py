#!/usr/bin/env python3
"""Reads the application manifest as XML and checks every element the program relies on:
the supported Windows versions, the DPI awareness, Common Controls 6 and the run level.
Exits non-zero, naming what is wrong.

  check_manifest.py res/plovatky.manifest
"""
import sys
import xml.etree.ElementTree as ET

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"

SUPPORTED_OS = [
    ("Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"),
    ("7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"),
    ("8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"),
    ("8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"),
    ("10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"),
]


def q(namespace, tag):
    return "{%s}%s" % (namespace, tag)


def check(root):
    problems = []

    def expect(condition, what):
        if not condition:
            problems.append(what)

    expect(root.tag == q(ASM_V1, "assembly"), "the root is not an asm.v1 assembly")
    expect(root.get("manifestVersion") == "1.0", "manifestVersion is not 1.0")

    ids = [e.get("Id") for e in root.findall("./%s/%s/%s" % (q(COMPATIBILITY, "compatibility"),
                                                             q(COMPATIBILITY, "application"),
                                                             q(COMPATIBILITY, "supportedOS")))]
    expect(ids == [guid for _, guid in SUPPORTED_OS],
           "supportedOS %s, not those of %s" % (ids, ", ".join(name for name, _ in SUPPORTED_OS)))

    settings = root.find("./%s/%s" % (q(ASM_V3, "application"), q(ASM_V3, "windowsSettings")))
    expect(settings is not None, "no application/windowsSettings")
    if settings is not None:
        aware = settings.find(q(SETTINGS_2005, "dpiAware"))
        expect(aware is not None and aware.text == "true/pm", "dpiAware is not true/pm")
        awareness = settings.find(q(SETTINGS_2016, "dpiAwareness"))
        expect(awareness is not None and awareness.text == "PerMonitorV2, PerMonitor",
               "dpiAwareness is not 'PerMonitorV2, PerMonitor'")

    dependencies = root.findall("./%s/%s/%s" % (q(ASM_V1, "dependency"), q(ASM_V1, "dependentAssembly"),
                                                q(ASM_V1, "assemblyIdentity")))
    controls = [d for d in dependencies if d.get("name") == "Microsoft.Windows.Common-Controls"]
    expect(len(controls) == 1, "no single dependency on Microsoft.Windows.Common-Controls")
    for d in controls:
        expect(d.get("type") == "win32", "Common Controls: type is not win32")
        expect(d.get("version") == "6.0.0.0", "Common Controls: version is not 6.0.0.0")
        expect(d.get("processorArchitecture") in ("*", "x86"), "Common Controls: processorArchitecture")
        expect(d.get("publicKeyToken") == "6595b64144ccf1df", "Common Controls: publicKeyToken")

    levels = root.findall("./%s/%s/%s/%s" % (q(ASM_V3, "trustInfo"), q(ASM_V3, "security"),
                                             q(ASM_V3, "requestedPrivileges"),
                                             q(ASM_V3, "requestedExecutionLevel")))
    expect(len(levels) == 1 and levels[0].get("level") == "asInvoker", "requestedExecutionLevel is not asInvoker")
    expect(len(levels) == 1 and levels[0].get("uiAccess") in (None, "false"), "uiAccess is not false")
    return problems


def main():
    try:
        root = ET.parse(sys.argv[1]).getroot()
    except ET.ParseError as error:
        print("check_manifest: not well-formed XML: %s" % error)
        return 1
    problems = check(root)
    for problem in problems:
        print("check_manifest: %s" % problem)
    if not problems:
        print("check_manifest: %s holds every element" % sys.argv[1])
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

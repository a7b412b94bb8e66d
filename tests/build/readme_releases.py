#!/usr/bin/env python3
"""The stand-in read-me says what the update does with each release it knows (payloads/releases.txt): in
its edition's paragraph under "Which releases are updated", the releases the update takes "become" the one it
makes, that one "is up to date", those the gates call installed "already ha[ve] this update", and the update
"does not apply to" those it refuses; no other release is named.

readme_releases.py SOURCE_DIR"""
import os
import re
import sys

source = os.path.abspath(sys.argv[1])
rows = []
with open(os.path.join(source, "payloads", "releases.txt")) as table:
    for line in table:
        fields = line.split()
        if fields and not line.startswith("#"):
            release, size, edition, gates, makes = fields
            rows.append((release, edition, gates, makes != "-"))
with open(os.path.join(source, "payloads", "112-ReadMePatch.txt"), newline="") as f:
    text = f.read()
heading = "Which releases are updated\r\n" + "-" * 26 + "\r\n"
section = text.split(heading, 1)[1].split("\r\n\r\nWhat the update changes", 1)[0]
paragraphs = {}
for paragraph in section.split("\r\n\r\n"):
    words = paragraph.split()
    paragraphs[words[0]] = " ".join(words)


def listed(versions):
    """Versions as the read-me lists them: "a", "a and b", "a, b and c"."""
    return versions[0] if len(versions) == 1 else ", ".join(versions[:-1]) + " and " + versions[-1]


failures = []
for edition in sorted({row[1] for row in rows}):
    paragraph = paragraphs.get(edition)
    if paragraph is None:
        failures.append(f"no paragraph for the {edition} edition")
        continue
    mine = [row for row in rows if row[1] == edition]
    made = [release for release, _, _, makes in mine if makes]
    taken = [release for release, _, gates, makes in mine if gates == "pass" and not makes]
    installed = [release for release, _, gates, _ in mine if gates == "installed"]
    refused = [release for release, _, gates, makes in mine if gates == "older" and not makes]
    expected = [f"{listed(taken)} become {made[0]}."] if taken else []
    expected += [f"{listed(installed)} already {'has' if len(installed) == 1 else 'have'} this update"] if installed else []
    expected += [f"{listed(made)} {'is' if len(made) == 1 else 'are'} up to date"]
    expected += [f"does not apply to {listed(refused)}."] if refused else []
    for phrase in expected:
        if phrase not in paragraph:
            failures.append(f"{edition}: the read-me does not say \"{phrase}\": {paragraph}")
    known = {row[0] for row in mine}
    for version in re.findall(r"\b\d\.\d\.\d\b", paragraph):
        if version not in known:
            failures.append(f"{edition}: the read-me names {version}, which payloads/releases.txt does not know")
    print(f"{edition}: {paragraph}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every file of the tree has in debian/copyright the licence and copyright that REUSE gives it
(its SPDX header or .reuse/dep5), so that the package says what the sources say.
   tests/package/check-copyright.py SOURCE_DIR"""
import re
import subprocess
import sys

from debian.copyright import Copyright

root = sys.argv[1]
with open(f"{root}/debian/copyright", encoding="utf-8") as stream:
    copyright = Copyright(stream, strict=True)
spdx = subprocess.run(["reuse", "--root", root, "spdx"], check=True, capture_output=True, text=True).stdout

# One record per file: "FileName: ./path", its "LicenseInfoInFile:" lines, and its
# "FileCopyrightText: <text>...</text>" (which may run over several lines).
files = {}
name = None
for block in spdx.split("\n\n"):
    for line in block.splitlines():
        if line.startswith("FileName: "):
            name = line[len("FileName: "):].removeprefix("./")
            files[name] = {"licenses": set(), "copyright": []}
        elif name and line.startswith("LicenseInfoInFile: "):
            files[name]["licenses"].add(line[len("LicenseInfoInFile: "):])
    if name and "FileCopyrightText: <text>" in block:
        text = block.split("FileCopyrightText: <text>", 1)[1].split("</text>", 1)[0]
        files[name]["copyright"] = [
            line.strip().removeprefix("SPDX-FileCopyrightText:").strip() for line in text.splitlines() if line.strip()]
    name = None


# "2026 The DiagnosisPlugin developers", "2026-2027 ...": the years and the holder.
def statement(line):
    match = re.fullmatch(r"(?:Copyright\s+)?(?:\(C\)\s+)?(\d{4})(?:\s*-\s*(\d{4}))?,?\s+(.+)", line.strip())
    if not match:
        return None
    return int(match[1]), int(match[2] or match[1]), match[3].strip()


def covered(reuse_line, debian_lines):
    wanted = statement(reuse_line)
    if wanted is None:
        return reuse_line in debian_lines
    for line in debian_lines:
        given = statement(line)
        if given and given[2] == wanted[2] and given[0] <= wanted[0] and wanted[1] <= given[1]:
            return True
    return False


wrong = []
for path, reuse in sorted(files.items()):
    paragraph = copyright.find_files_paragraph(path)
    if paragraph is None:
        wrong.append(f"{path}: no Files paragraph in debian/copyright")
        continue
    licenses = {part.strip() for part in paragraph.license.synopsis.split(" and ")}
    if licenses != reuse["licenses"]:
        wrong.append(f"{path}: debian/copyright says {sorted(licenses)}, REUSE {sorted(reuse['licenses'])}")
    holders = [line.strip() for line in paragraph.copyright.splitlines() if line.strip()]
    for line in reuse["copyright"]:
        if not covered(line, holders):
            wrong.append(f"{path}: debian/copyright says \"{'; '.join(holders)}\", REUSE \"{line}\"")
for line in wrong:
    print(line)
print(f"copyright: {len(files)} files, {len(wrong)} differ from REUSE")
sys.exit(1 if wrong or not files else 0)

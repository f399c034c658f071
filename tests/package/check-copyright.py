#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every file of the tree has in debian/copyright the licence and copyright that REUSE gives it
(its SPDX header or .reuse/dep5), so that the package says what the sources say.
   tests/package/check-copyright.py SOURCE_DIR"""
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
            files[name] = {"licenses": set(), "copyright": ""}
        elif name and line.startswith("LicenseInfoInFile: "):
            files[name]["licenses"].add(line[len("LicenseInfoInFile: "):])
    if name and "FileCopyrightText: <text>" in block:
        text = block.split("FileCopyrightText: <text>", 1)[1].split("</text>", 1)[0]
        files[name]["copyright"] = " ".join(
            line.strip().removeprefix("SPDX-FileCopyrightText:").strip() for line in text.splitlines())
    name = None

wrong = []
for path, reuse in sorted(files.items()):
    paragraph = copyright.find_files_paragraph(path)
    if paragraph is None:
        wrong.append(f"{path}: no Files paragraph in debian/copyright")
        continue
    licenses = {part.strip() for part in paragraph.license.synopsis.split(" and ")}
    if licenses != reuse["licenses"]:
        wrong.append(f"{path}: debian/copyright says {sorted(licenses)}, REUSE {sorted(reuse['licenses'])}")
    holders = " ".join(line.strip() for line in paragraph.copyright.splitlines())
    if reuse["copyright"] and holders not in reuse["copyright"]:
        wrong.append(f"{path}: debian/copyright says \"{holders}\", REUSE \"{reuse['copyright']}\"")
for line in wrong:
    print(line)
print(f"copyright: {len(files)} files, {len(wrong)} differ from REUSE")
sys.exit(1 if wrong or not files else 0)

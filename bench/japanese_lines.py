#!/usr/bin/python3
"""Prints every Japanese message of the message catalogues (.mo) installed on this machine, one
line each: real Japanese text for bench/encoding_survey.

    japanese_lines.py [FOLDER]   (default: /usr/share/locale/ja/LC_MESSAGES)
"""

import gettext
import glob
import os
import sys

folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/locale/ja/LC_MESSAGES"
seen = set()
for path in sorted(glob.glob(os.path.join(folder, "*.mo"))):
    with open(path, "rb") as file:
        try:
            catalogue = gettext.GNUTranslations(file)
        except Exception:
            continue
    for message in catalogue._catalog.values():
        for line in message.splitlines():
            line = line.strip()
            if line and line not in seen and any(ord(c) > 0x7F for c in line):
                seen.add(line)
                print(line)

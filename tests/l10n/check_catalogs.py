#!/usr/bin/python3
"""Checks every catalog against the template the build made from the sources:
complete (no text untranslated or fuzzy, none missing), its format strings and
mnemonics checked by msgfmt, and what msgfmt does not check: the HTML tags of
a page's text, the %-placeholders of texts that are no C format, line breaks.
    check_catalogs.py TEMPLATE PO_FOLDER
"""
import re
import subprocess
import sys

template, folder = sys.argv[1], sys.argv[2]
languages = [line.strip() for line in open(f"{folder}/LINGUAS") if line.strip() and not line.startswith("#")]


def entries(path):
    """(context, msgid, msgid_plural, [msgstr...], flags) of every entry but the header."""
    found, entry, field = [], None, None
    for line in open(path, encoding="utf-8").read().split("\n") + [""]:
        if not line.strip():
            if entry and entry["id"]:
                found.append(entry)
            entry, field = None, None
            continue
        entry = entry or {"ctx": None, "id": "", "plural": None, "strs": {}, "flags": ""}
        if line.startswith("#,"):
            entry["flags"] += line[2:]
        elif line.startswith("#"):
            continue
        elif line.startswith('"'):
            text = eval(line)
            if field[0] == "strs":
                entry["strs"][field[1]] += text
            else:
                entry[field[0]] = (entry[field[0]] or "") + text
        else:
            key, _, value = line.partition(" ")
            value = eval(value)
            if key == "msgctxt":
                field = ("ctx",)
            elif key == "msgid":
                field = ("id",)
            elif key == "msgid_plural":
                field = ("plural",)
            else:
                index = int(key[7:-1]) if key.startswith("msgstr[") else 0
                field = ("strs", index)
                entry["strs"][index] = ""
                entry["strs"][index] = value
                continue
            entry[field[0]] = value
    return found


def placeholders(text):
    return sorted(re.findall(r"%(?:\d+\$)?[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z)?[sdiuxXfcp%]", text))


def tags(text):
    return sorted(re.findall(r"</?[a-z]+", text))


failures = []
for language in languages:
    po = f"{folder}/{language}.po"
    statistics = subprocess.run(["msgfmt", "--check", "--check-accelerators=&", "--statistics", "-o", "/dev/null", po],
                                capture_output=True, text=True)
    if statistics.returncode != 0 or "untranslated" in statistics.stderr or "fuzzy" in statistics.stderr:
        failures.append(f"{po}: {statistics.stderr.strip()}")
    compared = subprocess.run(["msgcmp", po, template], capture_output=True, text=True)
    if compared.returncode != 0:
        failures.append(f"{po}: texts of the program without a translation:\n{compared.stderr.strip()}")
    for entry in entries(po):
        english = [entry["id"]] + ([entry["plural"]] if entry["plural"] else [])
        for translated in entry["strs"].values():
            source = english[-1] if entry["plural"] else english[0]
            if "c-format" not in entry["flags"] and placeholders(source) != placeholders(translated):
                failures.append(f"{po}: placeholders differ in {entry['id']!r}: {translated!r}")
            if tags(source) != tags(translated):
                failures.append(f"{po}: HTML tags differ in {entry['id']!r}: {translated!r}")
            if source.count("\n") != translated.count("\n"):
                failures.append(f"{po}: line breaks differ in {entry['id']!r}")
            if source.endswith(";") != translated.endswith(";"):
                failures.append(f"{po}: a list's closing ';' differs in {entry['id']!r}")

print("\n".join(failures) if failures else f"complete and consistent: {', '.join(languages)}")
sys.exit(1 if failures else 0)

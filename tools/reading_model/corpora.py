#!/usr/bin/python3
"""Collects the named corpora the reading model is counted from, from Debian packages installed
on this machine, and writes them as UTF-8 lines into FOLDER, each line kept for the character
model, for the decision's weights, or held out of both, by its own hash (see part_of):

    corpora.py FOLDER

  text.txt             what the models are counted from: each line "SOURCE<TAB>text" (the
                       other languages' lines for theirs, all else for the character model)
  examples-fit.txt     lines the decision's weights are fitted on: "KIND<TAB>text"
  examples-held.txt    lines held out of all fitting, for the survey: "KIND<TAB>text"
  inputs.txt           the packages read, with their versions

The Japanese is the message catalogues' (gettext .mo files of ja) and the words of IPAdic
(ipadic-common): names, places and nouns, by how common the dictionary says they are. Derived from
them: their katakana written half-width (as old Windows schedules write it), and short lines as a
schedule holds them ("4/7(火) 横浜 18:00"). The catalogues' English originals stand for the ASCII a
schedule holds, Latin text (de and fr catalogues) for the words of other languages it may hold; Chinese and Korean (zh_CN, zh_TW, ko catalogues) for the text
in other languages' encodings the program refuses."""

import gettext
import glob
import hashlib
import os
import random
import re
import subprocess
import sys

LOCALE = "/usr/share/locale"
IPADIC = "/usr/share/chasen/ipadic"


def part_of(text):
    """Where a line goes, by its own hash: one in five is held out of all fitting (for the
    survey), one in five fits the decision's weights, the rest is the character model's text.
    The weights are fitted on lines the character model has not seen, as every file it reads
    will be."""
    share = int(hashlib.sha1(text.encode()).hexdigest(), 16) % 5
    return "held" if share == 0 else "fit" if share == 1 else "text"


def catalogue_lines(language, files):
    """Every line of the catalogues' translations, once, that holds a character beyond ASCII."""
    seen, lines = set(), []
    for path in sorted(glob.glob(f"{LOCALE}/{language}/LC_MESSAGES/*.mo")):
        try:
            with open(path, "rb") as file:
                catalogue = gettext.GNUTranslations(file)
        except Exception:
            continue
        files.append(path)
        for message in catalogue._catalog.values():
            if not isinstance(message, str):
                continue
            # Lines as they stand, their spaces at either end too (a schedule's lines have
            # them).
            for line in message.splitlines():
                if line.strip() and line not in seen and any(ord(c) > 0x7F for c in line) and \
                        not any(ord(c) < 0x20 and c != "\t" for c in line):
                    seen.add(line)
                    lines.append(line)
    return lines


def english_lines(language):
    """The catalogues' original English lines (their message ids), once each: the ASCII text a
    schedule holds beside its Japanese (names, times, notes)."""
    seen, lines = set(), []
    for path in sorted(glob.glob(f"{LOCALE}/{language}/LC_MESSAGES/*.mo")):
        try:
            with open(path, "rb") as file:
                catalogue = gettext.GNUTranslations(file)
        except Exception:
            continue
        for key in catalogue._catalog:
            message = key[0] if isinstance(key, tuple) else key
            for line in message.splitlines():
                if line.strip() and line not in seen and line.isascii() and \
                        (line.isprintable() or "\t" in line):
                    seen.add(line)
                    lines.append(line)
    return lines


def dictionary_words(files):
    """IPAdic's words with the weight its cost gives them: a cost lower by 700 is twice as common
    (MeCab's scale)."""
    words = {}
    for path in sorted(glob.glob(f"{IPADIC}/*.dic")):
        files.append(path)
        with open(path, encoding="utf-8") as file:
            for line in file:
                found = re.search(r"\(見出し語 \((\S+) (\d+)\)\)", line)
                if found:
                    word, cost = found.group(1), int(found.group(2))
                    words[word] = min(words.get(word, 10**6), cost)
    return words


FULL = ("ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノ"
        "ハバパヒビピフブプヘベペホボポマミムメモャヤュユョヨラリルレロヮワヰヱヲンヴヵヶー・「」、。")
HALF = ["ｧ", "ｱ", "ｨ", "ｲ", "ｩ", "ｳ", "ｪ", "ｴ", "ｫ", "ｵ", "ｶ", "ｶﾞ", "ｷ", "ｷﾞ", "ｸ", "ｸﾞ",
        "ｹ", "ｹﾞ", "ｺ", "ｺﾞ", "ｻ", "ｻﾞ", "ｼ", "ｼﾞ", "ｽ", "ｽﾞ", "ｾ", "ｾﾞ", "ｿ", "ｿﾞ", "ﾀ", "ﾀﾞ",
        "ﾁ", "ﾁﾞ", "ｯ", "ﾂ", "ﾂﾞ", "ﾃ", "ﾃﾞ", "ﾄ", "ﾄﾞ", "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ", "ﾊﾞ", "ﾊﾟ",
        "ﾋ", "ﾋﾞ", "ﾋﾟ", "ﾌ", "ﾌﾞ", "ﾌﾟ", "ﾍ", "ﾍﾞ", "ﾍﾟ", "ﾎ", "ﾎﾞ", "ﾎﾟ", "ﾏ", "ﾐ", "ﾑ", "ﾒ",
        "ﾓ", "ｬ", "ﾔ", "ｭ", "ﾕ", "ｮ", "ﾖ", "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ", "ﾜ", "ﾜ", "ｲ", "ｴ", "ｦ", "ﾝ",
        "ｳﾞ", "ｶ", "ｹ", "ｰ", "･", "｢", "｣", "､", "｡"]
TO_HALF = dict(zip(FULL, HALF))
KATAKANA = re.compile("[ァ-ヶー]+")


def half_width(line):
    """The line with its katakana (and the punctuation that goes with them) half-width."""
    return "".join(TO_HALF.get(c, c) for c in line)


def katakana_only(line):
    """Only the line's katakana words, half-width, a space between them."""
    return " ".join(half_width(word) for word in KATAKANA.findall(line))


WEEK = "日月火水木金土"


def windows_characters():
    """What Windows adds to Shift_JIS (code page 932) that no dictionary here holds: NEC's row 13
    (①, Ⅲ, ㈱) and the kanji of NEC's and IBM's rows (髙, 﨑), which names are written with."""
    symbols, kanji = [], []
    for lead in (0x87, 0xED, 0xEE, 0xFA, 0xFB, 0xFC):
        for trail in range(0x40, 0xFD):
            try:
                character = bytes([lead, trail]).decode("cp932")
            except UnicodeDecodeError:
                continue
            if len(character) != 1 or trail == 0x7F:
                continue
            is_kanji = "\u4e00" <= character <= "\u9fff" or "\uf900" <= character <= "\ufaff"
            (kanji if is_kanji else symbols).append(character)
    return symbols, kanji


WINDOWS_SYMBOLS, WINDOWS_KANJI = windows_characters()


def schedule_line(rng, words):
    """A line as a schedule holds one: a date, a word or three, sometimes a time; now and then a
    character only Windows writes, in a name or as a mark."""
    month, day = rng.randint(1, 12), rng.randint(1, 31)
    date = rng.choice([f"{month}/{day}", f"{month}/{day}({rng.choice(WEEK)})",
                       f"{month}月{day}日", ""])
    chosen = [rng.choice(words) for _ in range(rng.randint(1, 3))]
    if rng.random() < 0.05:
        chosen[0] = rng.choice(WINDOWS_KANJI) + chosen[0]
    if rng.random() < 0.05:
        chosen.insert(0, rng.choice(WINDOWS_SYMBOLS))
    line = rng.choice([" ", "", "・", "　"]).join(chosen)
    if date:
        line = date + " " + line
    if rng.random() < 0.4:
        line += f" {rng.randint(9, 21)}:{rng.choice(['00', '30', '15'])}"
    if rng.random() < 0.1:
        line = rng.choice([" ", "  ", "\t", "　"]) + line
    if rng.random() < 0.1:
        line += rng.choice([" ", "  ", "\t"])
    return line


def weighted_words(words, rng, count):
    """`count` words drawn by the weight their cost gives them."""
    items = sorted(words.items())
    lowest = min(cost for _, cost in items)
    weights = [2.0 ** (-(cost - lowest) / 700) for _, cost in items]
    return [word for word, _ in rng.choices(items, weights=weights, k=count)]


def package_of(paths):
    """The Debian packages the files come from, with their versions."""
    found = subprocess.run(["dpkg", "-S"] + paths, capture_output=True, text=True).stdout
    packages = {line.split(":")[0].split(",")[0].strip() for line in found.splitlines() if line}
    versions = []
    for package in sorted(packages):
        version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                                 capture_output=True, text=True).stdout
        versions.append(f"{package} {version}")
    return versions


def main(folder):
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(2009)
    files = []
    japanese = catalogue_lines("ja", files)
    words = dictionary_words(files)
    others = {language: catalogue_lines(language, files) for language in ("zh_CN", "zh_TW", "ko")}
    latin = catalogue_lines("de", files)[:4000] + catalogue_lines("fr", files)[:4000]
    english = english_lines("ja")[:30000]

    parts = {"text": [], "fit": [], "held": []}
    text = []
    for line in japanese:
        part = part_of(line)
        if part == "text":
            text.append(("catalogue", line))
            if KATAKANA.search(line) and rng.random() < 0.5:
                text.append(("catalogue, half-width", half_width(line)))
            continue
        parts[part].append(("plain", line))
        if KATAKANA.search(line):
            parts[part].append(("half-width kana", half_width(line)))
            parts[part].append(("half-width only", katakana_only(line)))
    kanji = re.compile(r"^[\u4e00-\u9fff]{1,4}$")
    split_words = {"text": {}, "fit": {}, "held": {}}
    for word, cost in words.items():
        split_words[part_of(word)][word] = cost
    for part, chosen in split_words.items():
        if part != "text":
            parts[part].extend(("kanji word", word) for word in sorted(chosen) if kanji.match(word))
        drawn = weighted_words(chosen, rng, 60000 if part == "text" else 15000)
        for _ in range(40000 if part == "text" else 10000):
            line = schedule_line(rng, drawn)
            if part == "text":
                text.append(("schedule line", half_width(line) if rng.random() < 0.2 else line))
            else:
                parts[part].append(("schedule line", line))
        if part == "text":
            text.extend(("word", word) for word in drawn)
    for kind, lines in (("latin", latin), ("english", english)):
        for line in lines:
            part = part_of(line)
            (text if part == "text" else parts[part]).append((kind, line))
    for language, lines in others.items():
        for line in lines:
            part = part_of(line)
            (text if part == "text" else parts[part]).append((language, line))

    def write(name, rows):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
            for kind, line in rows:
                file.write(f"{kind}\t{line}\n")
    write("text.txt", text)
    write("examples-fit.txt", parts["fit"])
    write("examples-held.txt", parts["held"])
    with open(os.path.join(folder, "inputs.txt"), "w") as file:
        file.write("\n".join(package_of(files)) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])

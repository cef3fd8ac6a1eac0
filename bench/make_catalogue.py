#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a French translation DIR/fr.po of ENTRIES entries, DISTINCT of
them with a French text of their own and the others repeating one of those
(as "OK" or "Cancel" come back in a program), the same every run, and
DIR/forms.txt: the form of the direct route's request for each distinct
text, one a line, as the program encodes it, for the libcurl loop to send
the same requests.
"""
import random
import sys
import urllib.parse

from make_texts import FRENCH, with_no_break_spaces

HEADER = """msgid ""
msgstr ""
"Project-Id-Version: banc 1.0\\n"
"Language: fr\\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"Plural-Forms: nplurals=2; plural=(n > 1);\\n"

"""


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    folder, entries, distinct, client_key = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    rng = random.Random(3)
    sentences = [with_no_break_spaces(s) for s in FRENCH]
    texts = [f"{rng.choice(sentences)} ({number})" for number in range(1, distinct + 1)]
    with open(folder + "/fr.po", "w", encoding="utf-8") as po:
        po.write(HEADER)
        for number in range(1, entries + 1):
            text = texts[number - 1] if number <= distinct else rng.choice(texts)
            po.write(f"#: src/banc.c:{number}\nmsgid {quoted(f'Message {number}')}\n"
                     f"msgstr {quoted(text)}\n\n")
    # Letters, digits and - . _ ~ as they are, a space as +, all else %XX.
    encode = lambda value: urllib.parse.quote_plus(value, safe="-._~")
    with open(folder + "/forms.txt", "w", encoding="ascii") as forms:
        for text in texts:
            forms.write(f"s={encode(text + chr(10))}&sSource=FRE&sTarget=CIS&sApikey={encode(client_key)}\n")


if __name__ == "__main__":
    main()

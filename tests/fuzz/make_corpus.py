#!/usr/bin/env python3
"""Seed corpus and dictionary of the decoder fuzz target, from the schema's generated class fixtures.

make_corpus.py CLASS_FIXTURES_JSON CORPUS_DIR DICT_FILE
One seed per class of the table (its minimal valid form as a typed value), and a dictionary of the class
names and member names, so that mutations reach the readers of every class.
"""
import json
import os
import re
import sys


def main():
    fixtures_path, corpus_dir, dict_path = sys.argv[1:4]
    with open(fixtures_path, encoding="utf-8") as f:
        fixtures = json.load(f)["classes"]
    os.makedirs(corpus_dir, exist_ok=True)
    words = set()

    def collect(value):
        if isinstance(value, dict):
            for key, member in value.items():
                words.add(key)
                collect(member)
        elif isinstance(value, list):
            for member in value:
                collect(member)
        elif isinstance(value, str) and len(value) < 64:
            words.add(value)

    for index, (name, data) in enumerate(sorted(fixtures.items())):
        words.add(name)
        collect(data)
        with open(os.path.join(corpus_dir, "seed-%03d" % index), "w", encoding="utf-8") as f:
            json.dump({"className": name, "data": data}, f, ensure_ascii=False)
    # libFuzzer's dictionary takes plain printable words between quotes.
    plain = [w for w in sorted(words) if w and re.fullmatch(r"[A-Za-z0-9_.:+-]+", w)]
    with open(dict_path, "w", encoding="ascii") as f:
        for word in plain:
            f.write('"%s"\n' % word)


if __name__ == "__main__":
    main()

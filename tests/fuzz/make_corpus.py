#!/usr/bin/env python3
"""Seed corpus and dictionary of the decoder fuzz target, from the schema's generated class fixtures.

make_corpus.py CLASS_FIXTURES_JSON CORPUS_DIR DICT_FILE
One seed per class of the table (its minimal valid form as a typed value) and per base value, and a
dictionary of the class and member names and of the edges of the base values' wire forms, so that
mutations reach the readers of every class.
"""
import json
import os
import re
import sys


EDGE_TOKENS = [
    "+999999", "-999999", "+275760-09-13", "-271821-04-20", "T23:59:59.999999", "+14:00", "-23:59",
    "9223372036854775807", "-9223372036854775808", "18446744073709551615", "9223372036854776",
    "1e308", "-0.0", "decode('", "', 'base64')", "==", "http://[::1", "https://", "cos://", "%zz",
    "\\u0000", "\\ud800", "00000000-0000-4000-8000-000000000000", "__className__", "null", "[[[[",
]


# The base values by their wire names, each in its usual form: short inputs whose edges mutate quickly.
BASE_SEEDS = [
    ("int", 0), ("double", 0.5), ("String", ""), ("bool", False), ("null", None),
    ("DateTime", "1970-01-01T00:00:00.000Z"), ("DateTime", "2024-03-01T08:00:00+08:00"), ("DateTime", 0),
    ("DateTime", "+012345-06-15T12:30:00.000Z"), ("DateTime", "2024-05-01T08:00:00"),
    ("ByteData", "decode('AAH/', 'base64')"), ("Duration", 1500), ("UuidValue", "00000000-0000-4000-8000-000000000000"),
    ("Uri", "https://example.org/a?b=1"), ("Uri", ""), ("BigInt", "-123456789012345678901234567890"),
]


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
    for index, (name, data) in enumerate(BASE_SEEDS):
        with open(os.path.join(corpus_dir, "base-%02d" % index), "w", encoding="utf-8") as f:
            json.dump({"className": name, "data": data}, f)
    with open(dict_path, "w", encoding="ascii") as f:
        for word in plain:
            f.write('"%s"\n' % word)
        # The edges of the base values' wire forms: years, offsets, 64-bit bounds, Base64, addresses.
        for token in EDGE_TOKENS:
            f.write('"%s"\n' % token.replace("\\", "\\\\").replace('"', '\\"'))


if __name__ == "__main__":
    main()

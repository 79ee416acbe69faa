#!/usr/bin/env python3
"""Seed corpus and dictionary of the decoder fuzz target, from the schema's generated class fixtures.

make_corpus.py CLASS_FIXTURES_JSON CORPUS_DIR DICT_FILE [TEXT_CORPUS_DIR]
One seed per class of the table (its minimal valid form as a typed value) and per base value, the kept
inputs of corpus/ beside this script, and a dictionary of the class and member names and of the edges of
the base values' wire forms, so that mutations reach the readers of every class. TEXT_CORPUS_DIR gets the
same classes as the text reader target takes them: the class name, a newline, the text.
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


KEPT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def main():
    fixtures_path, corpus_dir, dict_path = sys.argv[1:4]
    text_dir = sys.argv[4] if len(sys.argv) > 4 else None
    with open(fixtures_path, encoding="utf-8") as f:
        fixtures = json.load(f)["classes"]
    os.makedirs(corpus_dir, exist_ok=True)
    typed = [(name, data) for name, data in sorted(fixtures.items())]
    # Inputs kept for what they once broke: typed values like the seeds.
    for kept in sorted(os.listdir(KEPT_DIR)) if os.path.isdir(KEPT_DIR) else []:
        with open(os.path.join(KEPT_DIR, kept), encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(corpus_dir, "kept-" + kept), "w", encoding="utf-8") as f:
            f.write(text)
        value = json.loads(text)
        typed.append((value["className"], value["data"]))
    if text_dir:
        os.makedirs(text_dir, exist_ok=True)
        for index, (name, data) in enumerate(typed):
            with open(os.path.join(text_dir, "text-%03d" % index), "w", encoding="utf-8") as f:
                f.write(name + "\n" + json.dumps(data, ensure_ascii=False, separators=(",", ":")))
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

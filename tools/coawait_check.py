#!/usr/bin/env python3
"""Fails on co_await forms that GCC 12 miscompiles (docs/architecture.md, "Coroutines under GCC 12").

For every co_await it finds the full-expression around it and reports:
  lambda     a lambda with copied captures in it (its closure is destroyed twice)
  braces     a braced initializer in it (an aggregate temporary is destroyed twice; a co_await inside a
             braced initializer reads freed memory); an empty {} after a std:: or Qt class name, or
             given bare as an argument, is let through
  condition  an if or switch condition that awaits a temporary (the frame is corrupted)
  ternary    a ?: with an awaited operand (a class-typed result reads freed memory)
Usage: coawait_check.py [FILE...]   (default: the tracked .cpp/.h files under app/ and tests/)
"""
import re
import subprocess
import sys


def blank_comments_and_strings(text):
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i + 2)
            delim = text[i + 2:k]
            j = text.find(")" + delim + '"', k)
            j = n if j < 0 else j + len(delim) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


OPEN, CLOSE = "([{", ")]}"
BODY_BEFORE = re.compile(
    r"(\)\s*(const|mutable|noexcept|override|final|\s)*|\]|->\s*[\w:<>,\s*&]+|\b(else|do|try)|[;{}:]|^)\s*$")
WORD_BEFORE = re.compile(r"(\w+)\s*$")


def statement_span(src, pos):
    """Start and end of the full-expression holding the co_await at pos, and whether it is the condition of
    an if or switch."""
    depth = 0
    i = pos - 1
    condition = False
    while i >= 0:
        c = src[i]
        if c == "}" and depth == 0:
            break
        if c in CLOSE:
            depth += 1
        elif c in OPEN:
            if depth:
                depth -= 1
            elif c == "(":
                word = WORD_BEFORE.search(src[max(0, i - 40):i])
                if word and word.group(1) in ("if", "switch", "while", "for"):
                    condition = word.group(1) in ("if", "switch")
                    break
            elif c == "{":
                if BODY_BEFORE.search(src[max(0, i - 200):i]):
                    break
        elif c == ";" and depth == 0:
            break
        i -= 1
    start = i + 1
    depth = 0
    j = start
    while j < len(src):
        c = src[j]
        if c in OPEN:
            depth += 1
        elif c in CLOSE:
            if depth == 0:
                break
            depth -= 1
        elif c == ";" and depth == 0:
            break
        j += 1
    return start, j, condition


LAMBDA = re.compile(r"(^|[=(,{:?]|return|\bco_await|\bco_return|&&|\|\|)\s*\[[^\[\]]*\]\s*[({]", re.M)
CONDITION_DECLARATION = re.compile(r"\s*(const\s+)?[\w:<>]+[\s*&]+\w+\s*=")
NAMED_OPERAND = re.compile(r"co_await\s*(std::move\(\s*[\w.]+\s*\)|[\w.]+)\s*($|[)&|!=<>?:,])")


def lambdas(stmt):
    """(capture list, body start, body end) of each lambda expression in stmt."""
    found = []
    for m in LAMBDA.finditer(stmt):
        captures = stmt[stmt.index("[", m.start()) + 1:stmt.index("]", m.start())]
        k = m.end() - 1
        if stmt[k] == "(":
            depth = 0
            while k < len(stmt):
                depth += {"(": 1, ")": -1}.get(stmt[k], 0)
                if depth == 0:
                    break
                k += 1
            k = stmt.find("{", k)
            if k < 0:
                continue
        depth = 0
        b = k
        while b < len(stmt):
            depth += {"{": 1, "}": -1}.get(stmt[b], 0)
            if depth == 0:
                break
            b += 1
        found.append((captures, k, b + 1))
    return found


# Captures that leave the closure trivially destructible: a double destruction of it does nothing.
TRIVIAL_CAPTURE = re.compile(r"\s*(this|&|&\s*\w+(\s*=.*)?)?\s*$")
# An empty braced temporary of a class with constructors (or a trivial one) is sound; a bare {} is left
# alone too, as its type is not visible here.
SOUND_EMPTY_BRACES = re.compile(r"(std::[\w:]+(<[^{};]*>)?|\bQ[A-Z]\w*(<[^{};]*>)?|[(,=]\s*)\s*$")


def rules_of(stmt, condition):
    rules = []
    bodies = lambdas(stmt)
    if any(not all(TRIVIAL_CAPTURE.match(c) for c in captures.split(",")) for captures, _, _ in bodies):
        rules.append("lambda")
    flat = list(stmt)
    for _, k, b in bodies:
        flat[k:b] = " " * (b - k)
    flat = "".join(flat)
    for m in re.finditer(r"\{", flat):
        empty = re.match(r"\{\s*\}", flat[m.start():])
        if not (empty and SOUND_EMPTY_BRACES.search(flat, 0, m.start())):
            rules.append("braces")
            break
    if re.search(r"\?\s*co_await\b|\?[^;]*[^:]:\s*co_await\b|co_await\s*\([^;]*\?", flat):
        rules.append("ternary")
    if condition and not CONDITION_DECLARATION.match(stmt):
        for a in re.finditer(r"\bco_await\b", stmt):
            if not NAMED_OPERAND.match(stmt, a.start()):
                rules.append("condition")
                break
    return rules


def check(path):
    raw = open(path, encoding="utf-8").read()
    src = blank_comments_and_strings(raw)
    found = []
    seen = set()
    for m in re.finditer(r"\bco_await\b", src):
        start, end, condition = statement_span(src, m.start())
        if (start, end) in seen:
            continue
        seen.add((start, end))
        stmt = src[start:end]
        rules = rules_of(stmt, condition)
        if rules:
            line = raw.count("\n", 0, m.start()) + 1
            found.append((line, ", ".join(dict.fromkeys(rules)), " ".join(raw[start:end].split())[:120]))
    return found


def main(argv):
    files = argv[1:]
    if not files:
        listed = subprocess.run(["git", "ls-files", "app/*.cpp", "app/*.h", "tests/*.cpp", "tests/*.h"],
                                capture_output=True, text=True, check=True).stdout.split()
        files = listed
    bad = 0
    for f in files:
        for line, rules, text in check(f):
            print(f"{f}:{line}: co_await with {rules}: {text}")
            bad += 1
    if bad:
        print(f"{bad} co_await form(s) that GCC 12 miscompiles: see \"Coroutines under GCC 12\" in docs/architecture.md",
              file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

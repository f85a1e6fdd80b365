#!/usr/bin/env python3
"""Writes the PDF benchmark's input: a C++ source of the given size (UTF-8, LF), the same bytes on
every run. Functions with Polish comments, tab-indented lines and now and then a line wider than a
page, so the layout cuts and wraps lines as it does for real code.

generate.py PATH SIZE
"""
import random
import sys


def blocks(rng):
    n = 0
    while True:
        n += 1
        long_call = ", ".join(f"argument{k}" for k in range(rng.randint(2, 40)))
        yield (f"// Funkcja {n}: zażółć gęślą jaźń, liczy wartość dla Łodzi i Kraków\n"
               f"static int function{n}(int a, const char* s)\n{{\n"
               f"\tint total = {rng.randint(0, 9999)};\n"
               f"\tfor (int i = 0; i < a; ++i)\n\t\ttotal += s[i] * {rng.randint(1, 97)};\n"
               f"\treturn callSomething({long_call});\n}}\n\n")


def main():
    path, size = sys.argv[1], int(sys.argv[2])
    rng = random.Random(17)
    written = 0
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        for block in blocks(rng):
            data = block.encode("utf-8")
            if written + len(data) > size:
                break
            out.write(block)
            written += len(data)


if __name__ == "__main__":
    main()

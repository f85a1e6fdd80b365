#!/usr/bin/env python3
"""Writes a UTF-8 C++ source of about SIZE bytes: functions with keywords, numbers, strings,
preprocessor lines and Polish comments (block and line), the same bytes on every run.
Usage: generate.py PATH SIZE"""
import random
import sys

path, size = sys.argv[1], int(sys.argv[2])
rng = random.Random(1017)
names = ["wartość", "licznik", "bufor", "rozmiar", "indeks", "suma", "wynik", "tekst"]
types = ["int", "long", "double", "std::string", "std::vector<int>", "auto", "const char*"]
comments = ["zażółć gęślą jaźń", "sprawdź <zakres> & granice", "Łódź, Kraków i Gdańsk", "TODO: {nawiasy} $ % _ ^ ~"]


def function(n):
    out = [f"/* Funkcja {n}: {rng.choice(comments)}\n   druga linia komentarza */\n",
           f"#define STALA_{n} {rng.randint(0, 99999)}\n",
           f"{rng.choice(types)} funkcja_{n}({rng.choice(types)} a, int b)\n{{\n"]
    for _ in range(rng.randint(4, 12)):
        kind = rng.random()
        name = rng.choice(names).encode("ascii", "ignore").decode() or "x"
        if kind < 0.3:
            out.append(f"    {rng.choice(types)} {name}_{n} = {rng.randint(0, 1000)} * b + 0x{rng.randint(0, 65535):X};\n")
        elif kind < 0.5:
            out.append(f"    if (a < b && b > {rng.randint(1, 9)}) {{ return a; }} // {rng.choice(comments)}\n")
        elif kind < 0.7:
            out.append(f"    std::printf(\"%d: {rng.choice(comments)}\\n\", b);\n")
        elif kind < 0.85:
            out.append(f"    for (int i = 0; i < {rng.randint(1, 100)}; ++i)\n        b += i % 3;\n")
        else:
            out.append("\n")
    out.append("    return {};\n}\n\n")
    return "".join(out)


with open(path, "wb") as f:
    f.write(b"#include <cstdio>\n#include <string>\n#include <vector>\n\n")
    written, n = 0, 0
    while written < size:
        data = function(n).encode("utf-8")
        f.write(data)
        written += len(data)
        n += 1

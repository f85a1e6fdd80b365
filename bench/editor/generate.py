#!/usr/bin/env python3
"""Writes the editor benchmark's inputs, the same bytes on every run.

generate.py text PATH SIZE ENCODING BREAK   Polish text lines; ENCODING cp1250|utf-8, BREAK lf|crlf|cr
generate.py cpp PATH SIZE                    C++ source (UTF-8, LF) made of varied functions and comments
generate.py oneline PATH SIZE                Polish text on a single line (UTF-8, no line break)
"""
import random
import sys

WORDS = ("zażółć gęślą jaźń Łódź Kraków źdźbło ćma żaba Ala ma kota oraz psa i rybki tekst linia 123 4,5 "
         "plik nazwa Ósemka Śląsk Źródło Żółw a b dom okno").split()
BREAKS = {"lf": "\n", "crlf": "\r\n", "cr": "\r"}


def text_lines(rng):
    while True:
        if rng.random() < 0.06:
            yield ""
        else:
            yield " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 14)))


def cpp_blocks(rng):
    n = 0
    while True:
        n += 1
        yield (f"/* Block {n}: computes a value\n   over several lines of comment */\n"
               f"static int function{n}(int a, const char* s)\n{{\n"
               f"    // step {n}\n    int total = {rng.randint(0, 9999)};\n"
               f"    for (int i = 0; i < a; ++i)\n        total += s[i] == 'x' ? {n % 7} : 0x{n % 255:02x};\n"
               f"    const char* name = \"name {n} \\\"quoted\\\"\";\n"
               f"#if defined(FEATURE_{n % 13})\n    total *= 2;\n#endif\n    return total + (int)name[0];\n}}\n\n")


def write(path, size, pieces, encoding):
    with open(path, "wb") as out:
        written, chunk = 0, []
        for piece in pieces:
            data = piece.encode(encoding)
            chunk.append(data)
            written += len(data)
            if len(chunk) >= 5000:
                out.write(b"".join(chunk))
                chunk = []
            if written >= size:
                break
        out.write(b"".join(chunk))


def main():
    kind, path, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
    rng = random.Random(1250)
    if kind == "text":
        encoding, br = sys.argv[4], BREAKS[sys.argv[5]]
        write(path, size, (line + br for line in text_lines(rng)), encoding)
    elif kind == "cpp":
        write(path, size, cpp_blocks(rng), "utf-8")
    elif kind == "oneline":
        write(path, size, (line + " " for line in text_lines(rng) if line), "utf-8")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()

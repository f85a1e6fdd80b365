#!/usr/bin/env python3
"""Writes a Windows-1250 (default) or UTF-8 text of about SIZE bytes with CR LF (default), LF or CR
line breaks: Polish words, tabs and some empty lines, the same bytes on every run.
Usage: generate.py PATH SIZE [crlf|lf|cr] [cp1250|utf-8]"""
import random
import sys

path, size = sys.argv[1], int(sys.argv[2])
break_text = {"crlf": "\r\n", "lf": "\n", "cr": "\r"}[sys.argv[3] if len(sys.argv) > 3 else "crlf"]
encoding = sys.argv[4] if len(sys.argv) > 4 else "cp1250"
words = ("zażółć gęślą jaźń Łódź Kraków źdźbło ćma żaba Ala ma kota oraz psa i rybki "
         "tekst linia 123 4,5 C:\\plik\\nazwa.txt Ósemka Śląsk Źródło Żółw").split()
rng = random.Random(1250)
with open(path, "wb") as out:
    written = 0
    chunk = []
    while written < size:
        if rng.random() < 0.08:
            line = ""
        else:
            n = rng.randint(1, 14)
            line = " ".join(rng.choice(words) for _ in range(n))
            if rng.random() < 0.3:
                line = "\t" + line.replace(" ", "\t", 1)
        data = (line + break_text).encode(encoding)
        chunk.append(data)
        written += len(data)
        if len(chunk) >= 10000:
            out.write(b"".join(chunk))
            chunk = []
    out.write(b"".join(chunk))

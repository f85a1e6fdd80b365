#!/usr/bin/env python3
"""Writes the spelling benchmark's Polish text (UTF-8, LF), the same bytes on every run.

generate.py PATH SIZE

Sentences of everyday Polish words in many inflected forms, with capitals, punctuation, numbers,
an address now and then, and common misspellings at about one word in three hundred.
"""
import random
import sys

WORDS = """
ale albo ani aby bardzo bez bo być był była było byli będzie będą chcę chciał chciała ciebie co czy
często dla do dobrze dom domu domem domy domów dzień dnia dni dzisiaj dziecko dzieci dzieckiem gdy
gdzie go i ich im jak jako jego jej jest jestem już każdy każda każde kiedy kilka kobieta kobiety
kobietą który która które którego której ludzie ludzi ludźmi ma mam mamy miasto miasta mieście
między mnie może można mój moja moje na nad nam nas nasz nasza nie nic nigdy niż o od oraz on ona
oni pan pani po pod podczas potem przed przez przy raz razem roku rok sam się siebie są tak także
tam ten ta to tego tej temu ty tylko tu tutaj u w we wiele więc wszystko wszyscy z za zawsze ze
że żeby żółw żółwia żółwie żółwiami żaba źdźbło gęś gęsi łódź łodzi łodzią Kraków Krakowa Krakowie
Warszawa Warszawy Warszawie Gdańsk Gdańska Polska Polski Polsce polski polska polskie język języka
języku praca pracy pracą pracować pracuje pracował pracowała szkoła szkoły szkole uczeń ucznia
uczniowie nauczyciel nauczyciela książka książki książkę książką czytać czyta czytał czytała pisać
pisze pisał pisała pisząc napisać napisał napisała napisałabym list listu listem listy słowo słowa
słów słowem zdanie zdania tekst tekstu tekście edytor edytora edytorze plik pliku pliki plików
otworzyć otworzył zapisać zapisał zapisany okno okna oknie czas czasu czasem godzina godziny
minuta minuty tydzień tygodnia miesiąc miesiąca rano wieczorem wczoraj jutro teraz później wcześniej
woda wody wodą chleb chleba mleko mleka herbata herbaty kawa kawy jabłko jabłka ulica ulicy
samochód samochodu pociąg pociągu droga drogi drodze rzeka rzeki rzece góra góry górach las lasu
lesie drzewo drzewa kwiat kwiaty pies psa psem kot kota kotem ptak ptaki ryba ryby zielony
zielona zielone czerwony czerwona biały biała biało-czerwony duży duża duże mały mała małe nowy
nowa nowe stary stara stare ładny ładna piękny piękna najpiękniejszy najpiękniejszych szybko
wolno głośno cicho daleko blisko wysoko nisko dobry dobra dobre zły zła złe ciepły ciepła zimny
zimna powiedział powiedziała mówi mówił mówiła wiedzieć wiem wiesz wie wiedział myśleć myślę
myślał zrobić zrobił zrobiła robić robi widzieć widzę widział widziała iść idę idzie szedł szła
przyjść przyszedł przyszła wrócić wrócił wróciła dać dał dała wziąć wziął wzięła mieć miał miała
musieć musi musiał musiała chcieć chce chcieli pomóc pomógł pomogła pytanie pytania odpowiedź
odpowiedzi sprawa sprawy sprawie życie życia świat świata świecie człowiek człowieka ręka ręki
ręce oko oczy głowa głowy serce serca miłość miłości przyjaciel przyjaciela przyjaciółka rodzina
rodziny rodzinie matka matki ojciec ojca brat brata siostra siostry syn syna córka córki
""".split()

TYPOS = """napewno wogóle narazie poprostu wziąść włanczać poszłem przyszłem tąpać bynajmiej
ktury kturzy żułw zolw pszyjaciel wziołem włanczam spowrotem conajmniej cząstka2 niewiem
nienawidze rzeczywiście0 dlatego-że""".split()

ADDRESSES = ["https://www.example.pl/dokumenty/plik.txt", "jan.kowalski@example.com", "/home/jan/notatki.txt",
             "C:\\Dokumenty\\list.doc", "www.kalmo.pl"]


def sentence(rng):
    n = rng.randint(4, 16)
    words = []
    for _ in range(n):
        r = rng.random()
        if r < 0.0033:
            words.append(rng.choice(TYPOS))
        elif r < 0.006:
            words.append(str(rng.randint(1, 2030)))
        elif r < 0.007:
            words.append(rng.choice(ADDRESSES))
        else:
            # Common words far more often than rare ones.
            words.append(WORDS[min(int(rng.paretovariate(1.1)) - 1, len(WORDS) - 1) if rng.random() < 0.5
                               else rng.randrange(len(WORDS))])
    words[0] = words[0][:1].upper() + words[0][1:]
    if n > 6 and rng.random() < 0.5:
        words[n // 2] += ","
    return " ".join(words) + rng.choice([".", ".", ".", "!", "?"])


def main():
    path, size = sys.argv[1], int(sys.argv[2])
    rng = random.Random(34)
    # The most frequent words are a random few, not the first of the list.
    rng.shuffle(WORDS)
    written = 0
    with open(path, "wb") as out:
        while written < size:
            line = " ".join(sentence(rng) for _ in range(rng.randint(1, 5)))
            data = (line + "\n" + ("\n" if rng.random() < 0.15 else "")).encode("utf-8")
            out.write(data)
            written += len(data)


main()

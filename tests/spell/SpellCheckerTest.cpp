// Spell checking with the real Polish and English dictionaries: which words are looked at, Polish
// letters and forms, joined words, guessing the language, coloured code, the personal dictionary,
// the case of suggestions and a machine without dictionaries.

#include "spell/PersonalDictionary.h"
#include "spell/SpellChecker.h"
#include "spell/TextCheck.h"
#include "spell/WordScanner.h"
#include "support/TestEnvironment.h"
#include "syntax/HighlighterSet.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::spell;

namespace
{

// Turns the spans found by scanWords back into their text, in order, so the cases can compare
// plain strings.
QStringList wordsOf(const QString& text)
{
    std::vector<WordSpan> spans;
    scanWords(text, spans);
    QStringList out;
    for (const WordSpan& w : spans)
        out << text.mid(w.offset, w.length);
    return out;
}

// Runs one line through the checker and returns the text of each span it reports, in the order
// reported.
QStringList misspelt(SpellChecker& checker, const QString& line)
{
    std::vector<WordSpan> wrong;
    checker.checkLine(line, wrong);
    QStringList out;
    for (const WordSpan& w : wrong)
        out << line.mid(w.offset, w.length);
    return out;
}

// Checks a whole text with the given colouring styles, or with none when styles is null. Each
// misspelling is recorded as "line:column:word".
QStringList misspeltInText(const QString& text, const syntax::ComponentStyles* styles, const QString& language)
{
    SpellChecker checker(language);
    QStringList out;
    checkText(text, styles, checker,
        [&](const Misspelling& m) { out << QStringLiteral("%1:%2:%3").arg(m.line).arg(m.column).arg(m.word); });
    return out;
}

// Points the dictionary search at an empty folder for the life of the object.
struct NoDictionaries {
    // Points the variable at a new empty temporary folder. The destructor removes the variable, so
    // later tests find the dictionaries again.
    NoDictionaries() { qputenv("KALMO_DICTIONARIES", QFile::encodeName(test::makeTempDir(QStringLiteral("dicts")))); }
    ~NoDictionaries() { qunsetenv("KALMO_DICTIONARIES"); }
};

} // namespace

// URLs, e-mail addresses, paths, file names, tokens with digits or underscores, and NASA and PKP
// are skipped, while ZAŻÓŁĆGĘŚLĄ is kept. Hyphens and straight or typographic apostrophes inside a
// word keep it whole, but leading and trailing hyphens, quotes and a slash split it off. Empty
// text gives no words.
TEST(WordScanner, PicksTheWordsThatAreLanguage)
{
    struct Case {
        const char* text;
        QStringList words;
    };
    const Case cases[] = {
        { "Ala ma kota.", { "Ala", "ma", "kota" } },
        { "zobacz https://example.com/a/b oraz (www.kalmo.pl)", { "zobacz", "oraz" } },
        { "pisz na jan.kowalski@example.com dziś", { "pisz", "na", "dziś" } },
        { "plik /usr/share/dict i C:\\Windows\\system32 oraz ~/dokumenty", { "plik", "i", "oraz" } },
        { "src/app/Editor.cpp i main.cpp kompiluje się", { "i", "kompiluje", "się" } },
        { "wersja 2 ma x86, abc123 i foo_bar", { "wersja", "ma", "i" } },
        { "NASA i PKP, ale ZAŻÓŁĆGĘŚLĄ", { "i", "ale", "ZAŻÓŁĆGĘŚLĄ" } },
        { "biało-czerwony rock'n'roll d\u2019Artagnan", { "biało-czerwony", "rock'n'roll", "d\u2019Artagnan" } },
        { "-myślnik- 'cytat' i/lub", { "myślnik", "cytat", "i", "lub" } },
        { "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordsOf(QString::fromUtf8(c.text)), c.words) << c.text;
}

// Missing Polish letters count as errors, while inflected forms pass. A hyphenated word with an
// unknown part is reported whole. All-capital words are never reported, not even the unknown
// XYZQW.
TEST(SpellChecker, PolishLettersFormsAndJoinedWords)
{
    SpellChecker checker(QStringLiteral("pl_PL"));
    ASSERT_TRUE(checker.isAvailable());
    struct Case {
        const char* line;
        QStringList wrong;
    };
    const Case cases[] = {
        { "żółw zólw zolw", { "zólw", "zolw" } },
        { "Żółw żółwiami żółwiowi napisałabym najpiękniejszych", {} },
        { "biało-czerwony polsko-niemiecki biało-czerwny", { "biało-czerwny" } },
        { "ŻÓŁW", {} },
        { "Kennedy'ego i Kennedy\u2019ego", {} },
        { "NASA PKP XYZQW", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(misspelt(checker, QString::fromUtf8(c.line)), c.wrong) << c.line;

    // The form with the right Polish letters must be among the suggestions, and it must come first
    // for "zólw". No list may be longer than kMaxSuggestions.
    EXPECT_TRUE(checker.suggestions(QStringLiteral("zolw"), QStringLiteral("pl_PL")).contains(QStringLiteral("żółw")));
    EXPECT_EQ(checker.suggestions(QStringLiteral("zólw"), QStringLiteral("pl_PL")).value(0), QStringLiteral("żółw"));
    EXPECT_LE(checker.suggestions(QStringLiteral("zolw"), QStringLiteral("pl_PL")).size(), kMaxSuggestions);
}

TEST(SpellChecker, EnglishApostrophes)
{
    SpellChecker checker(QStringLiteral("en_US"));
    ASSERT_TRUE(checker.isAvailable());
    // Contractions with either apostrophe pass. Only the word that is not a contraction, "dont'x",
    // is reported.
    EXPECT_EQ(misspelt(checker, QStringLiteral("don't it's Bob's won\u2019t dont'x")), QStringList { "dont'x" });
}

// keepCase upper-cases the whole suggestion after an all-capital original and capitalises it after
// an original with a leading capital. After a lower-case or mixed-case original it leaves the
// suggestion unchanged, for example "Warszawa" stays capitalised.
TEST(SpellChecker, SuggestionsKeepTheWordsCase)
{
    struct Case {
        const char* original;
        const char* suggestion;
        const char* expected;
    };
    const Case cases[] = {
        { "Zolw", "żółw", "Żółw" },
        { "ZOLW", "żółw", "ŻÓŁW" },
        { "zolw", "żółw", "żółw" },
        { "zolw", "Warszawa", "Warszawa" },
        { "mIeszane", "mieszane", "mieszane" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            keepCase(QString::fromUtf8(c.original), QString::fromUtf8(c.suggestion)), QString::fromUtf8(c.expected))
            << c.original;

    // A checker built with no language still suggests for pl_PL and keeps the case of the word.
    SpellChecker checker;
    EXPECT_EQ(checker.suggestions(QStringLiteral("Zolw"), QStringLiteral("pl_PL")).value(0), QStringLiteral("Żółw"));
    EXPECT_EQ(
        checker.suggestions(QStringLiteral("ZOLWIE"), QStringLiteral("pl_PL")).value(0), QStringLiteral("ŻÓŁWIE"));
}

// A Polish-only checker reports the English quotation. The automatic checker decides the language
// sentence by sentence, so the whole letter passes, and languageAt reports en_US inside the
// quotation and pl_PL at the start.
TEST(SpellChecker, AutomaticLanguageFollowsEachSentence)
{
    const QString letter = QString::fromUtf8(
        "Napisał do mnie: „I will be there tomorrow, do not worry about it.” Bardzo się ucieszyłam.");
    SpellChecker polish(QStringLiteral("pl_PL"));
    EXPECT_TRUE(misspelt(polish, letter).contains(QStringLiteral("tomorrow")));

    SpellChecker automatic(kAutoLanguage);
    EXPECT_EQ(misspelt(automatic, letter), QStringList());
    // A typo is still a typo in either language.
    EXPECT_EQ(misspelt(automatic, QString::fromUtf8("Napisał: „I will be there tomorow.” Bardzo się ucieszyłam zolw.")),
        (QStringList { "tomorow", "zolw" }));
    EXPECT_EQ(misspelt(automatic, QStringLiteral("The quick brown fox jumps over the lazy dog.")), QStringList());
    EXPECT_EQ(automatic.languageAt(letter, static_cast<int>(letter.indexOf(QStringLiteral("worry")))),
        QStringLiteral("en_US"));
    EXPECT_EQ(automatic.languageAt(letter, 0), QStringLiteral("pl_PL"));
}

TEST(SpellChecker, CodeIsCheckedOnlyInCommentsAndStrings)
{
    const QString source = QString::fromUtf8("// Liczy wartośc wyrażenia\n"
                                             "int wartosc = policz(zmiennna);\n"
                                             "const char* napis = \"Witaj świecie i błont\";\n"
                                             "/* poprawny komentarz\n"
                                             "   na dwie linje */\n");
    syntax::HighlighterSet set;
    const QString cpp = set.forFileName(QStringLiteral("plik.cpp"));
    ASSERT_FALSE(cpp.isEmpty());
    // With C++ colouring only comments and strings are checked, and positions are 1-based. In "//
    // Liczy wartośc", the word starts at column 10. The identifier "zmiennna" is not reported.
    EXPECT_EQ(misspeltInText(source, &set.styles(cpp), QStringLiteral("pl_PL")),
        (QStringList { "1:10:wartośc", "3:38:błont", "5:12:linje" }));
    // Without colouring every word counts.
    EXPECT_TRUE(misspeltInText(source, nullptr, QStringLiteral("pl_PL")).contains(QStringLiteral("2:5:wartosc")));
}

TEST(SpellChecker, LongLinesAreNotChecked)
{
    SpellChecker checker;
    QString line = QStringLiteral("zolw ");
    // The "zolw " prefix plus kLongestCheckedLine letters makes the line too long, so it is
    // skipped whole. Its first kLongestCheckedLine characters are short enough to be checked.
    line += QString(kLongestCheckedLine, QLatin1Char('a'));
    EXPECT_EQ(misspelt(checker, line), QStringList());
    EXPECT_EQ(misspelt(checker, line.left(kLongestCheckedLine)).value(0), QStringLiteral("zolw"));
}

TEST(SpellChecker, PersonalDictionarySurvivesARestartAndIgnoredWordsPass)
{
    const QString path = test::makeTempDir() + QStringLiteral("/spelling/personal.txt");
    {
        PersonalDictionary personal(path);
        personal.load();
        // add returns an empty string when the word is stored.
        EXPECT_EQ(personal.add(QStringLiteral("Kalmowy")), QString());
        EXPECT_EQ(personal.add(QStringLiteral("zolw")), QString());
    }
    // Leaving the block destroys the dictionary. The file holds one word per line, ending with
    // "\n".
    EXPECT_EQ(test::readFile(path), QByteArray("Kalmowy\nzolw\n"));

    PersonalDictionary restarted(path);
    restarted.load();
    SpellChecker checker;
    const QString line = QStringLiteral("Kalmowy zolw Zolw ZOLWIE zolwik");
    // With no personal dictionary, all five words are reported.
    EXPECT_EQ(misspelt(checker, line).size(), 5);
    checker.setPersonalDictionary(&restarted);
    // A word added in lower case passes capitalised too; "ZOLWIE" is another word.
    EXPECT_EQ(misspelt(checker, line), (QStringList { "ZOLWIE", "zolwik" }));
    checker.ignore(QStringLiteral("zolwik"));
    checker.ignore(QStringLiteral("ZOLWIE"));
    EXPECT_EQ(misspelt(checker, line), QStringList());
    checker.clearIgnored();
    // After clearIgnored, the ignored words are reported again.
    EXPECT_EQ(misspelt(checker, QStringLiteral("zolwik")), QStringList { "zolwik" });

    // A word another window added meanwhile is kept when this one adds its own.
    PersonalDictionary other(path);
    other.load();
    EXPECT_EQ(other.add(QStringLiteral("Brendwick")), QString());
    EXPECT_EQ(restarted.add(QStringLiteral("Abacki")), QString());
    // Adding from the second object keeps the word that the other object wrote in the meantime.
    // The file comes out sorted.
    EXPECT_EQ(test::readFile(path), QByteArray("Abacki\nBrendwick\nKalmowy\nzolw\n"));
}

// With the dictionary folder empty, no language is installed. Each checker, including the
// automatic one, reports nothing, suggests nothing and names no language.
TEST(SpellChecker, WithoutDictionariesNothingIsReported)
{
    NoDictionaries none;
    EXPECT_EQ(installedLanguages(), QStringList());
    for (const QString& language : { QStringLiteral("pl_PL"), kAutoLanguage }) {
        SpellChecker checker(language);
        EXPECT_FALSE(checker.isAvailable()) << language.toStdString();
        EXPECT_EQ(misspelt(checker, QStringLiteral("zolw xyzzy")), QStringList());
        EXPECT_EQ(checker.suggestions(QStringLiteral("zolw"), QStringLiteral("pl_PL")), QStringList());
        EXPECT_EQ(checker.languageAt(QStringLiteral("zolw"), 0), QString());
    }
}

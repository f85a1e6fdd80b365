// The words word completion offers and their order.

#include "textops/WordIndex.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

// Splits a space-separated UTF-8 list and drops empty pieces, so "" gives an empty list, which is
// how a case expects no words.
QStringList words(const char* list)
{
    return QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST(WordIndex, GathersWordsPieceByPiece)
{
    WordIndex index;
    // The text arrives in two calls, and lookups must see the words of both; the test expects
    // "a_b" to be one word, so the underscore joins letters.
    index.addText(u"int selection = select(a_b, 42);\r\n");
    index.addText(u"Selected\tżółć źdźbło x 7up");
    const struct {
        const char* prefix;
        // Order with case ignored: "select" comes before "Selected", which comes before
        // "selection", because "select" is a prefix of the other two and 'e' sorts before 'i'.
        const char* expected; // in the index's order: letter case ignored
    } cases[] = {
        { "sel", "select Selected selection" },
        { "SEL", "select Selected selection" },
        { "a_", "a_b" },
        { "żó", "żółć" },
        { "ŻÓ", "żółć" },
        // Single letters and words starting with a digit are not words to complete.
        { "x", "" },
        { "7", "" },
        { "q", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.startingWith(QString::fromUtf8(c.prefix)), words(c.expected)) << c.prefix;
    EXPECT_TRUE(index.contains(QStringLiteral("źdźbło")));
    // "42" starts with a digit, so it never enters the index.
    EXPECT_FALSE(index.contains(QStringLiteral("42")));
    index.clear();
    EXPECT_TRUE(index.isEmpty());
}

TEST(WordIndex, WordBeforeTheCaret)
{
    // The position counts characters from the line's start. In "foo.barbaz" at 7 the word runs
    // back over "bar" to the '.'. At 4 the '.' is just before it, so the word is empty. A position
    // of 99, past the end, still gives the whole "abc".
    const struct {
        const char* line;
        int position;
        const char* word;
    } cases[] = {
        { "foo.barbaz", 7, "bar" },
        { "foo.barbaz", 4, "" },
        { "  zażó", 6, "zażó" },
        { "abc", 99, "abc" },
        { "", 0, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(wordBefore(QString::fromUtf8(c.line), c.position).toString(), QString::fromUtf8(c.word)) << c.line;
}

TEST(WordIndex, CompletionListInPolishOrderWhateverTheProcessLocale)
{
    // Kept so the process default can be put back at the end.
    const QLocale before;
    for (const QLocale& process : { QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates) }) {
        QLocale::setDefault(process);
        // Taken after setDefault, so any pull from the process locale would change the order the
        // cases expect.
        const QCollator collator = polishCollator();
        const struct {
            const char* what;
            const char* prefix;
            std::vector<QStringList> sources;
            const char* expected;
        } cases[] = {
            // Polish letters right after their base letters, not after "z".
            { "Polish letters", "z", { words("zupa zażółć zając zbiór źle zęby"), words("żaba zazdrość") },
                "zając zazdrość zażółć zbiór zęby zupa" },
            { "ą after a, ł after l, ś after s", "", { words("ser łoś las ąb ab śpi laur ćma cyna") },
                "ab ąb cyna ćma las laur łoś ser śpi" },
            // Document words and keywords together, each once, the typed word itself left out.
            { "sources merged", "wh", { words("while whale wh"), words("while where") }, "whale where while" },
            { "letter case ignored when matching", "IN", { words("include Inline int") }, "include Inline int" },
            { "nothing begins so", "qq", { words("abc") }, "" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(completionList(QString::fromUtf8(c.prefix), c.sources, collator), words(c.expected))
                << c.what << " in " << process.name().toStdString();
    }
    // Without this, later tests would run under the last locale set in the loop.
    QLocale::setDefault(before);
}

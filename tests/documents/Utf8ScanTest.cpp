#include "documents/Utf8Scan.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kalmo {
namespace {

struct Sequence {
    const char* name;
    QByteArray bytes;
    bool valid;
};

// One character or one fault of each kind, with its neighbours in the table of well-formed UTF-8.
const Sequence kSequences[] = {
    { "ASCII", "a", true },
    { "NUL", QByteArray("\0", 1), true },
    { "two-byte, lowest", "\xC2\x80", true },
    { "two-byte, highest", "\xDF\xBF", true },
    { "Polish letter", "\xC5\xBC", true },
    { "three-byte after E0, lowest", "\xE0\xA0\x80", true },
    { "euro sign", "\xE2\x82\xAC", true },
    { "last before the surrogates", "\xED\x9F\xBF", true },
    { "first after the surrogates", "\xEE\x80\x80", true },
    { "byte-order mark", "\xEF\xBB\xBF", true },
    { "four-byte after F0, lowest", "\xF0\x90\x80\x80", true },
    { "emoji", "\xF0\x9F\x98\x80", true },
    { "four-byte F1..F3", "\xF3\xBF\xBF\xBF", true },
    { "U+10FFFF", "\xF4\x8F\xBF\xBF", true },
    { "overlong two-byte C0", "\xC0\x80", false },
    { "overlong two-byte C1", "\xC1\xBF", false },
    { "overlong three-byte E0 80", "\xE0\x80\x80", false },
    { "overlong three-byte E0 9F", "\xE0\x9F\xBF", false },
    { "overlong four-byte F0 80", "\xF0\x80\x80\x80", false },
    { "overlong four-byte F0 8F", "\xF0\x8F\xBF\xBF", false },
    { "surrogate ED A0", "\xED\xA0\x80", false },
    { "surrogate ED BF", "\xED\xBF\xBF", false },
    { "past U+10FFFF, F4 90", "\xF4\x90\x80\x80", false },
    { "past U+10FFFF, F5", "\xF5\x80\x80\x80", false },
    { "lead F8", "\xF8\x88\x80\x80\x80", false },
    { "lead FF alone", "\xFF", false },
    { "stray continuation 80", "\x80", false },
    { "stray continuation BF after a letter", "\xC5\xBC\xBF", false },
    { "fourth continuation of a three-byte", "\xE2\x82\xAC\x80", false },
    { "fifth byte of a four-byte", "\xF0\x9F\x98\x80\x80", false },
    { "two-byte cut by ASCII",
        "\xC5"
        "a",
        false },
    { "three-byte cut after one",
        "\xE2\x82"
        "a",
        false },
    { "four-byte cut after two",
        "\xF0\x9F\x98"
        "a",
        false },
    { "lead after lead", "\xC5\xC5\xBC", false },
    { "three-byte lead then a two-byte", "\xE2\xC5\xBC", false },
    { "four-byte lead, then continuation and a lead", "\xF0\x9F\xC5\xBC", false },
};

// Every sequence at every offset around the 32- and 64-byte blocks, between ASCII and after a
// Polish letter (so the byte before a block's first byte is sometimes a continuation byte), and
// with the text ending right after it: a sequence cut short there must not pass either.
TEST(Utf8Scan, EdgeSequencesAtEveryOffsetAroundBlockBorders)
{
    for (const Sequence& s : kSequences) {
        SCOPED_TRACE(s.name);
        for (const QByteArray& before : { QByteArray("x"), QByteArray("\xC5\xBC") }) {
            for (int offset = 0; offset < 100; ++offset) {
                const QByteArray text = QByteArray(offset, 'a') + before + s.bytes;
                // Then nothing, ASCII blocks, high bytes, or high bytes after a whole ASCII block.
                for (const QByteArray& after : {QByteArray(), QByteArray(70, 'b'), QByteArray("\xC4\x85").repeated(40),
                                                QByteArray(70, 'b') + QByteArray("\xC4\x85").repeated(20)}) {
                    const QByteArray whole = text + after;
                    const std::string name = std::string(s.name) + " at " + std::to_string(offset + before.size())
                        + " followed by " + std::to_string(after.size()) + " bytes";
                    EXPECT_EQ(validUtf8Region(whole.constData(), whole.size(), ByteScanKernel::Scalar), s.valid)
                        << name;
                    EXPECT_EQ(validUtf8Region(whole.constData(), whole.size(), ByteScanKernel::Vector), s.valid)
                        << name;
                }
            }
        }
        // A character cut short at the end of the text, wherever that falls.
        for (int cut = 1; s.valid && cut < s.bytes.size(); ++cut)
            for (int offset = 26; offset < 36; ++offset) {
                const QByteArray text = QByteArray(offset, 'a') + s.bytes.left(cut);
                EXPECT_FALSE(validUtf8Region(text.constData(), text.size(), ByteScanKernel::Scalar))
                    << s.name << " cut to " << cut;
                EXPECT_FALSE(validUtf8Region(text.constData(), text.size(), ByteScanKernel::Vector))
                    << s.name << " cut to " << cut;
            }
    }
}

// Valid text of one- to four-byte characters, with Windows-1250 style runs of high bytes and line
// breaks; some copies then get a byte changed, inserted or removed.
QByteArray randomText(std::mt19937& random, int characters)
{
    static const QByteArray kCharacters[] = { "a", " ", "\n", "\r", "\r\n", "\xC5\xBC", "\xC4\x85", "\xE2\x80\x9E",
        "\xE2\x82\xAC", "\xED\x9F\xBF", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF" };
    QByteArray out;
    std::uniform_int_distribution<int> pick(0, std::size(kCharacters) - 1);
    for (int i = 0; i < characters; ++i)
        out += kCharacters[pick(random)];
    return out;
}

void mutate(std::mt19937& random, QByteArray& text)
{
    std::uniform_int_distribution<int> byte(0, 255);
    const int at = std::uniform_int_distribution<int>(0, text.size() - 1)(random);
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0:
        text[at] = static_cast<char>(byte(random));
        break;
    case 1:
        text.insert(at, static_cast<char>(byte(random)));
        break;
    case 2:
        text.remove(at, 1);
        break;
    default:
        text.truncate(at);
        break;
    }
}

// The vector scan validates and counts exactly as the automaton and the byte-by-byte counts do,
// on valid and broken text of every length around the block size, with any set of marked bytes.
TEST(Utf8Scan, RandomTextScansAlikeInBothKernels)
{
    std::mt19937 random(20260113);
    int invalid = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray text = randomText(random, std::uniform_int_distribution<int>(0, 120)(random));
        if (!text.isEmpty() && round % 3 != 0)
            for (int k = std::uniform_int_distribution<int>(1, 3)(random); k > 0 && !text.isEmpty(); --k)
                mutate(random, text);
        const quint32 marked = round % 2 ? static_cast<quint32>(random()) : 0;
        ByteCounts scalar, vector, bytes;
        const bool scalarValid = scanUtf8Region(text.constData(), text.size(), marked, scalar, ByteScanKernel::Scalar);
        const bool vectorValid = scanUtf8Region(text.constData(), text.size(), marked, vector, ByteScanKernel::Vector);
        Utf8State automaton;
        for (char c : text) {
            countByte(static_cast<unsigned char>(c), marked, bytes);
            automaton.step(static_cast<unsigned char>(c));
        }
        invalid += !automaton.between();
        const std::string name = text.toHex().toStdString();
        ASSERT_EQ(scalarValid, automaton.between()) << name;
        ASSERT_EQ(vectorValid, automaton.between()) << name;
        for (const ByteCounts* c : { &scalar, &vector }) {
            ASSERT_EQ(c->lf, bytes.lf) << name;
            ASSERT_EQ(c->cr, bytes.cr) << name;
            ASSERT_EQ(c->high, bytes.high) << name;
            ASSERT_EQ(c->marked, bytes.marked) << name;
        }
        ByteCounts counted;
        countBytes(text.constData(), text.size(), marked, counted, ByteScanKernel::Vector);
        ASSERT_EQ(counted.lf, bytes.lf) << name;
        ASSERT_EQ(counted.high + counted.marked, bytes.high + bytes.marked) << name;
    }
    // The sweep is worth something only with both outcomes in good numbers.
    EXPECT_GT(invalid, 5000);
    EXPECT_LT(invalid, 15000);
}

// Long texts: the per-lane counters that hold up to 255 blocks are emptied in time, also where a
// lane matches in every block, and a fault found in one stretch of blocks is not forgotten when the
// next starts.
TEST(Utf8Scan, LongTextsKeepCountsAndFaults)
{
    const QByteArray line("za\xC5\xBC\xC3\xB3\xC5\x82\xE2\x80\x9E g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84\r\n");
    const quint32 marked = (1u << 0x04) | (1u << 0x1E);  // 0x84 and 0x9E
    const struct {
        const char* name;
        QByteArray text;
        qint64 lf, cr, high, marked;
    } cases[] = {
        {"Polish lines", line.repeated(20000), 20000, 20000, 19 * 20000, 2 * 20000},
        {"only two-byte letters", QByteArray("\xC5\xBC").repeated(100000), 0, 0, 200000, 0},
        {"only CR LF", QByteArray("\r\n").repeated(100000), 100000, 100000, 0, 0},
        {"only letters with marked bytes", QByteArray("\xC5\x84\xC4\x9E").repeated(50000), 0, 0, 200000, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (ByteScanKernel kernel : {ByteScanKernel::Scalar, ByteScanKernel::Vector}) {
            ByteCounts counts;
            EXPECT_TRUE(scanUtf8Region(c.text.constData(), c.text.size(), marked, counts, kernel));
            EXPECT_EQ(counts.lf, c.lf);
            EXPECT_EQ(counts.cr, c.cr);
            EXPECT_EQ(counts.high, c.high);
            EXPECT_EQ(counts.marked, c.marked);
        }
        for (int at : {5, 8160, 8161, c.text.size() / 2, c.text.size() - 3}) {
            QByteArray broken = c.text;
            broken[at] = '\xC0';
            EXPECT_FALSE(validUtf8Region(broken.constData(), broken.size(), ByteScanKernel::Vector)) << at;
        }
    }
}

}  // namespace
}  // namespace kalmo

/*
 * Checks the Windows-1250 conversion in both directions: whole byte arrays through decode and
 * encode, single characters through toUnicode and fromUnicode, and the refusal of characters
 * outside the page. Bytes the page leaves undefined map to the character with the same number,
 * which is what lets all 256 bytes survive a round trip.
 */
#include "core/Cp1250.h"

#include <gtest/gtest.h>

namespace kalmo {
namespace {

TEST(Cp1250, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = Cp1250::decode(all);
    // One character per byte: decoding neither merges nor drops bytes.
    ASSERT_EQ(text.size(), 256);
    const auto back = Cp1250::encode(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1250, PolishLettersAndUndefinedBytes)
{
    const struct {
        unsigned char byte;
        char16_t code;
    } cases[] = {
        {0xA5, u'Ą'}, {0xB9, u'ą'}, {0xC6, u'Ć'}, {0xE6, u'ć'}, {0xCA, u'Ę'}, {0xEA, u'ę'},
        {0xA3, u'Ł'}, {0xB3, u'ł'}, {0xD1, u'Ń'}, {0xF1, u'ń'}, {0xD3, u'Ó'}, {0xF3, u'ó'},
        {0x8C, u'Ś'}, {0x9C, u'ś'}, {0x8F, u'Ź'}, {0x9F, u'ź'}, {0xAF, u'Ż'}, {0xBF, u'ż'},
        {0x80, u'€'}, {0x81, 0x0081}, {0x83, 0x0083}, {0x88, 0x0088}, {0x90, 0x0090}, {0x98, 0x0098},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1250::toUnicode(c.byte).unicode(), c.code) << int(c.byte);
        EXPECT_EQ(Cp1250::fromUnicode(QChar(c.code)), c.byte) << int(c.byte);
    }
}

TEST(Cp1250, CharacterOutsideTheCodePageIsReportedWithItsIndex)
{
    int bad = -1;
    // The first character after the space is at index 7, and it is reported even though a later
    // character would fail too. encode gives no bytes at all rather than a partial array.
    EXPECT_FALSE(Cp1250::encode(QStringLiteral("zażółć 中文"), &bad).has_value());
    EXPECT_EQ(bad, 7);
    // Latin-1 letters the code page lacks are not mapped to look-alikes.
    EXPECT_FALSE(Cp1250::canEncode(QChar(u'ñ')));
    // U+0080 is refused although byte 0x80 exists, because that byte decodes to the euro sign.
    EXPECT_FALSE(Cp1250::canEncode(QChar(0x0080)));
}

}  // namespace
}  // namespace kalmo

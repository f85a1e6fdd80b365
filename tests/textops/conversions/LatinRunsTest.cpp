// Runs of ASCII and Latin letters go 64 bytes at a time where the processor has byte permutes.
// Bytes the table is run over that are not UTF-8 must still come out as the portable loop gives
// them: a lead byte followed by another lead or by ASCII, and a continuation byte with no lead,
// at every place of a run, its last two places included.

#include "textops/ByteConversions.h"
#include "textops/ByteDocument.h"
#include "textops/Conversions.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kalmo;
using namespace kalmo::textops;

namespace
{

QByteArray applyTable(const CharacterTable& table, std::string_view body, bool vectorRuns)
{
    ByteDocument doc;
    doc.format.encoding = TextEncoding::Utf8;
    doc.body = body;
    QByteArray out;
    ByteSink sink([&](const char* data, qsizetype size) { out.append(data, static_cast<int>(size)); }, 64);
    table.apply(doc, sink, { std::numeric_limits<size_t>::max(), 1, vectorRuns });
    sink.flush();
    return out;
}

} // namespace

TEST(LatinRuns, MisplacedLeadAndContinuationBytesGiveThePortableLoopsBytes)
{
    const auto upper = CharacterTable::build([](const QString& t) { return toUpper(t); }, TextEncoding::Utf8);
    ASSERT_TRUE(upper.has_value());
    const QByteArray letters = QByteArray("zażółć gęślą jaźń, ŁÓDŹ ß ÿ ı ſ ").repeated(8);
    for (const char* misfit : { "\xC4\xC4",
             "\xC5"
             "a",
             "\x85", "\xC3\xC3\x85" }) {
        for (int at = 0; at < 130; ++at) {
            SCOPED_TRACE(QByteArray(misfit).toHex().toStdString() + " at " + std::to_string(at));
            const QByteArray body = QByteArray(at, 'a') + misfit + letters;
            const std::string_view view(body.constData(), static_cast<size_t>(body.size()));
            EXPECT_EQ(applyTable(*upper, view, true), applyTable(*upper, view, false));
        }
    }
}

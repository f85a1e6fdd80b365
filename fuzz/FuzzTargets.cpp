/*
 * Runs checks on one arbitrary input for each of four readers: the text decoders and encoders, the
 * FIGlet font parser with drawing, the library INI reader and writer, and the picture loader with
 * conversion. Most checks compare two routes to the same result, either two decoders, two
 * encoders, or a read followed by a write and a second read. An input that a reader refuses ends
 * its check quietly, because only accepted input has properties to test.
 */
#include "FuzzTargets.h"

#include "core/LibraryIni.h"
#include "documents/TextFile.h"
#include "tools/Figlet.h"
#include "tools/PictureToAscii.h"

#include <stdexcept>
#include <string>

namespace kalmo::fuzz {

namespace {

void require(bool condition, const char* what)
{
    if (!condition)
        throw std::logic_error(what);
}

// Only the encoding, line break and final line break fields take part in the comparison.
bool sameFormat(const TextFormat& a, const TextFormat& b)
{
    return a.encoding == b.encoding && a.lineBreak == b.lineBreak && a.finalLineBreak == b.finalLineBreak;
}

}  // namespace

void document(const QByteArray& bytes)
{
    // The same bytes go through the automatic choice and both forced encodings, so all three
    // choices are held to the checks below.
    for (const EncodingChoice choice : {EncodingChoice::Auto, EncodingChoice::Cp1250, EncodingChoice::Utf8}) {
        const DecodedText lines = decodeText(bytes, choice);
        const DecodedEditorText whole = decodeEditorText(bytes, choice);
        // Even an empty input must decode to at least one line.
        require(!lines.lines.isEmpty(), "decodeText gave no line");
        require(sameFormat(lines.format, whole.format), "the two decoders disagree on the format");
        // The lines joined must equal the text that the editor decoder produces in one piece.
        require(lines.joined() == whole.text, "the two decoders disagree on the text");
        // An unedited document saves byte for byte as it was read.
        const EncodeResult again = encodeText(lines.lines, lines.format);
        // An exact round trip is required only for the automatic choice. With a forced Cp1250 or
        // Utf8 choice, encoding may fail or give different bytes.
        if (choice == EncodingChoice::Auto) {
            require(again.ok(), "a decoded text cannot be encoded back");
            require(again.bytes == bytes, "decoding and encoding do not give the bytes back");
        }
        // When the line encoder succeeds, the editor encoder must also succeed and give the same
        // bytes.
        if (again.ok()) {
            const EncodeResult fromEditor = encodeEditorText(whole.text, whole.format);
            require(fromEditor.ok() && fromEditor.bytes == again.bytes, "the two encoders disagree");
        }
    }
}

void figletFont(const QByteArray& bytes)
{
    const figlet::FontParse parsed = figlet::parseFont(bytes);
    if (!parsed.ok())
        return;
    const figlet::Font& font = parsed.font;
    // Any font that parses must have at least one row, because the drawing check below counts rows
    // from the height.
    require(font.height > 0, "a font without rows was accepted");
    // The three lines cover ASCII with a space and tilde, Polish letters followed by a tab, and an
    // empty line.
    const QStringList drawing = figlet::draw(font, {QStringLiteral("Ab ~"), QStringLiteral("ąż\t"), QString()}, 1, 1);
    // Each input line gives height plus one rows. For a font of height 5, the three lines must
    // give 3 * 6 = 18 rows.
    require(drawing.size() == 3 * (font.height + 1), "a drawing has the wrong number of rows");
    // The result is not checked here. The call only has to finish.
    figlet::insertionText(drawing);
}

void libraryIni(const QByteArray& bytes)
{
    LibraryIni ini = LibraryIni::fromBytes(bytes);
    const std::optional<QByteArray> written = ini.toBytes();
    // Any input, however malformed, must be writable once it has been read.
    require(written.has_value(), "a file read cannot be written back");
    const std::optional<QByteArray> rewritten = LibraryIni::fromBytes(*written).toBytes();
    // A second read and write must give exactly the bytes of the first write, so the written form
    // is stable.
    require(rewritten == written, "writing what was read changes the file");

    // Lower case only: upper-casing may change a name's length ("ß" becomes "SS").
    for (const QString& section : ini.sections()) {
        // Only lower case is checked, for the reason given above.
        require(ini.hasSection(section.toLower()), "section case matters");
        for (const QString& name : ini.entryNames(section))
            require(ini.value(section.toLower(), name.toLower()).has_value(), "an entry listed cannot be read");
    }
    // The first section is used, or "Nazwy" when the input has no sections.
    const QString section = ini.sections().value(0, QStringLiteral("Nazwy"));
    // The value starts with a space and holds '=' and a control character, so it tests whether the
    // writer quotes or escapes it.
    require(ini.setValue(section, QStringLiteral("Żółw"), QStringLiteral(" = \u0098")), "a plain entry was refused");
    const LibraryIni reread = LibraryIni::fromBytes(*ini.toBytes());
    // Reading back with a differently cased key must still find the entry.
    require(reread.value(section, QStringLiteral("żÓŁW")) == QStringLiteral(" = \u0098"), "a written entry is lost");
    // The entry is removed under an all-upper-case spelling and then looked up in mixed case.
    ini.removeEntry(section, QStringLiteral("ŻÓŁW"));
    require(!ini.hasEntry(section, QStringLiteral("Żółw")), "a removed entry is still there");
    ini.removeSection(section);
    require(!ini.hasSection(section), "a removed section is still there");
}

void picture(const QByteArray& bytes)
{
    const pic2ascii::LoadedPicture loaded = pic2ascii::decodePicture(bytes);
    if (loaded.status != pic2ascii::LoadStatus::Ok)
        return;
    require(!loaded.image.isNull(), "a picture loaded empty");
    // Only the smallest position and the default position are tried.
    for (const int position : {pic2ascii::kMinPosition, pic2ascii::kDefaultPosition}) {
        // A position the image exceeds at its size is skipped without converting.
        if (!pic2ascii::fitsLimit(loaded.image.size(), position))
            continue;
        const int rows = pic2ascii::scaledSide(loaded.image.height(), position);
        const int columns = pic2ascii::scaledSide(loaded.image.width(), position);
        const QStringList lines = pic2ascii::convert(loaded.image, position);
        // When the width scales to zero columns, no lines are expected at all. Otherwise each row
        // of the scaled height gives one line.
        require(lines.size() == (columns > 0 ? rows : 0), "a conversion has the wrong number of lines");
        // Each scaled column becomes two characters.
        for (const QString& line : lines)
            require(line.size() == 2 * columns, "a converted line has the wrong width");
    }
}

}  // namespace kalmo::fuzz

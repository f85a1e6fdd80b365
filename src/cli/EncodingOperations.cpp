// info: what the editor makes of a file's bytes; convert: the same text in another encoding or
// line-break style, and nothing else changed.

#include "cli/EncodingOperations.h"
#include "core/ByteCodec.h"
#include "documents/AtomicSave.h"

#include <cstdio>

namespace kalmo::cli
{

namespace
{

// The lowercase names shown by info and accepted by --line-breaks; a value outside the three
// styles gives an empty name.
QString lineBreakName(LineBreak style)
{
    switch (style) {
    case LineBreak::CrLf:
        return QStringLiteral("crlf");
    case LineBreak::Lf:
        return QStringLiteral("lf");
    case LineBreak::Cr:
        return QStringLiteral("cr");
    }
    return {};
}

// Matches without regard to case, so "LF" gives LineBreak::Lf.
LineBreak lineBreakFromName(const QString& name)
{
    for (LineBreak style : { LineBreak::CrLf, LineBreak::Lf, LineBreak::Cr })
        if (name.compare(lineBreakName(style), Qt::CaseInsensitive) == 0)
            return style;
    throw CliError(QStringLiteral("Nieznany rodzaj końca linii \"%1\" (dozwolone: crlf, lf, cr).").arg(name), 2);
}

// The output encoding must be a real encoding name. When encodingChoice accepts a name that
// encodingFromName does not know, one that only chooses how input is read such as "auto", the
// second error is raised.
TextEncoding targetEncoding(const QString& name)
{
    if (const std::optional<TextEncoding> e = encodingFromName(name))
        return *e;
    encodingChoice(name); // an unknown name: the usage error that lists the known ones
    throw CliError(
        QStringLiteral("Kodowanie wyniku trzeba podać z nazwy (\"%1\" jest tylko dla wejścia).").arg(name), 2);
}

// Decodes the bytes as the editor would, then reports the detected format. Line breaks are counted
// in the raw bytes, so mixed styles are reported as "mixed" instead of the single detected style.
int info(CliRun& run)
{
    const QByteArray bytes = run.readInputBytes();
    const DecodedEditorText decoded = decodeEditorText(bytes, encodingChoice(run.args.encoding));
    const TextFormat& f = decoded.format;
    const LineBreakCounts breaks = countLineBreaks(bytes, f.encoding);
    // UTF-8 with a mark is its own encoding; for UTF-16 the first two bytes are checked in either
    // byte order.
    const bool bom = f.encoding == TextEncoding::Utf8Bom
        || ((f.encoding == TextEncoding::Utf16LE || f.encoding == TextEncoding::Utf16BE)
            && (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")));
    // No text and no final break give 0 lines; otherwise each CR LF adds one to a base of 1, so
    // "a\r\nb" gives 2.
    const qint64 lines
        = decoded.text.isEmpty() && !f.finalLineBreak ? 0 : decoded.text.count(QLatin1String("\r\n")) + 1;
    run.out << "encoding: " << iconvName(f.encoding) << '\n'
            << "line-breaks: " << (breaks.mixed() ? QStringLiteral("mixed") : lineBreakName(f.lineBreak)) << '\n'
            << "byte-order-mark: " << (bom ? "yes" : "no") << '\n'
            << "final-line-break: " << (f.finalLineBreak ? "yes" : "no") << '\n'
            << "lines: " << lines << '\n'
            << "bytes: " << bytes.size() << '\n';
    return 0;
}

// Decodes the input, switches to the requested format and encodes again. A character the target
// encoding cannot hold stops with status 1 before anything is written. With -o the bytes go
// through an atomic save; otherwise they are written raw to standard output.
int convert(CliRun& run)
{
    const QByteArray bytes = run.readInputBytes();
    DecodedEditorText decoded = decodeEditorText(bytes, encodingChoice(run.args.encoding));
    applyOutputFormat(decoded, run.args);
    const TextFormat& format = decoded.format;
    const EncodeResult encoded = encodeEditorText(decoded.text, format);
    if (!encoded.ok())
        throw unencodable(format.encoding);
    if (!run.outputPath.isEmpty()) {
        const SaveResult saved = saveFileAtomically(run.outputPath, encoded.bytes);
        if (!saved.ok)
            throw CliError(saveErrorMessage(saved).replace(QStringLiteral("\r\r"), QStringLiteral("\n")));
        return 0;
    }
    // Text already buffered in the output stream is flushed first so it comes out before the raw
    // bytes written through stdio.
    run.out.flush();
    std::fwrite(encoded.bytes.constData(), 1, static_cast<size_t>(encoded.bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

// convert sets writesOutputFile, so main hands it the -o path instead of printing its result.
const CliRegistrar reg({
    { .name = QStringLiteral("info"),
        .caption = QStringLiteral("Kodowanie i końce linii pliku"),
        .usage = QStringLiteral("[PLIK]"),
        .custom = info },
    { .name = QStringLiteral("convert"),
        .caption = QStringLiteral("Zmiana kodowania i końców linii"),
        .usage = QStringLiteral("[--to-encoding NAZWA] [--line-breaks crlf|lf|cr] [PLIK]"),
        .custom = convert,
        .writesOutputFile = true },
});

} // namespace

bool changesOutputFormat(const CliArgs& args)
{
    return args.has(QStringLiteral("to-encoding")) || args.has(QStringLiteral("line-breaks"));
}

// With --line-breaks, the text is first unified to the input's own style while that style is still
// in the format, and only then does the format take the new style.
void applyOutputFormat(DecodedEditorText& decoded, const CliArgs& args)
{
    if (args.has(QStringLiteral("to-encoding")))
        decoded.format.encoding = targetEncoding(args.value(QStringLiteral("to-encoding")));
    if (args.has(QStringLiteral("line-breaks"))) {
        const LineBreak style = lineBreakFromName(args.value(QStringLiteral("line-breaks")));
        // Breaks of other styles inside lines become the chosen style too.
        decoded.text = unifyLineBreaks(decoded.text, decoded.format.lineBreak);
        decoded.format.lineBreak = style;
    }
}

} // namespace kalmo::cli

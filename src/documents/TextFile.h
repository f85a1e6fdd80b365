#pragma once
// Text files as bytes: encoding and line-break detection on reading, and the exact inverse on
// writing, so that an unedited document saves byte for byte as it was read.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace kalmo {

class ByteCodec;

enum class TextEncoding { Cp1250, Utf8, Utf8Bom, Utf16LE, Utf16BE, Iso8859_2, Cp852, Cp1252, Iso8859_1 };
enum class LineBreak { CrLf, Lf, Cr };

/// What to assume when reading: the detection below, or a fixed encoding. A fixed Unicode encoding
/// the bytes are not valid in gives Windows-1250, as detection would.
enum class EncodingChoice { Auto, Cp1250, Utf8, Utf8Bom, Utf16LE, Utf16BE, Iso8859_2, Cp852, Cp1252, Iso8859_1 };

struct TextFormat {
    TextEncoding encoding = TextEncoding::Cp1250;
    LineBreak lineBreak = LineBreak::CrLf;
    bool finalLineBreak = false;
};

struct DecodedText {
    QStringList lines;  // never empty: an empty file is one empty line
    TextFormat format;
    /// The editor's whole text: the lines joined by CR LF.
    QString joined() const { return lines.join(QStringLiteral("\r\n")); }
};

/// Decodes a file's bytes. Auto: a UTF-8 or UTF-16 byte-order mark, or valid UTF-8 with at least
/// one multi-byte sequence, gives that encoding; anything else is one of the Polish 8-bit code
/// pages, chosen by detectPolishCodePage from the high bytes at the file's start. The line-break
/// style is that of the first line break (CR LF, LF or CR; CR LF when there is none), and lines
/// are split at that style only, so other break characters stay inside lines and survive a save.
DecodedText decodeText(const QByteArray& bytes, EncodingChoice choice = EncodingChoice::Auto);

/// The same decoding as decodeText, giving the editor's whole text at once; for big files this
/// avoids building a list of lines.
struct DecodedEditorText {
    QString text;  // lines joined by CR LF
    TextFormat format;
};
DecodedEditorText decodeEditorText(const QByteArray& bytes, EncodingChoice choice = EncodingChoice::Auto);

struct EncodeResult {
    QByteArray bytes;
    /// Index in the joined text of the first character the encoding cannot hold; -1 when none.
    int unencodableAt = -1;
    bool ok() const { return unencodableAt < 0; }
};

/// The editor's whole text as the control holds it: UTF-8, lines joined by CR LF, no final break.
/// Converted in one pass over the bytes (Windows-1250 through a byte table, line breaks in the same
/// pass), with the same detection as decodeText.
struct DecodedEditorBytes {
    QByteArray utf8;
    TextFormat format;
};
DecodedEditorBytes decodeEditorBytes(const QByteArray& bytes, EncodingChoice choice = EncodingChoice::Auto);

/// The format the loader gives these bytes, found without converting them, and how many bytes of
/// byte-order mark come before the text; nullopt for a file with a UTF-16 byte-order mark, whose
/// text is not byte-oriented.
struct ByteFormat {
    TextFormat format;
    qsizetype bomSize = 0;
};
std::optional<ByteFormat> detectByteFormat(const QByteArray& bytes, EncodingChoice choice = EncodingChoice::Auto);
/// The same for an open, seekable file, read in pieces (in one thread per processor where it is
/// big) and never held whole; `utf16` tells the nullopt of a UTF-16 file from a read error.
std::optional<ByteFormat> detectFileByteFormat(QIODevice& file, EncodingChoice choice, bool* utf16 = nullptr);

/// The same for bytes that pass by in pieces, in order (standard input on its way to a file):
/// the answer is there when the last piece has gone by, with no second pass.
class ByteFormatScan {
public:
    explicit ByteFormatScan(EncodingChoice choice);
    ~ByteFormatScan();
    ByteFormatScan(const ByteFormatScan&) = delete;
    ByteFormatScan& operator=(const ByteFormatScan&) = delete;
    void feed(const char* data, qint64 size);
    /// As detectFileByteFormat gives it for the bytes fed so far.
    std::optional<ByteFormat> result(bool* utf16 = nullptr) const;

private:
    struct Scan;
    std::unique_ptr<Scan> m_scan;
};

/// UTF-16 units of the editor's UTF-8 text: one per character, two for those beyond U+FFFF.
qint64 editorTextUnits(const char* data, qint64 size);

/// Where readEditorText puts the converted text: first the exact size of all that follows, then
/// the pieces in order, each with its length in UTF-16 units.
struct EditorTextSink {
    std::function<void(qint64 size)> begin;
    std::function<void(const char* data, qsizetype size, qint64 units)> append;
};

/// Reads a file for the editor without holding it in memory: a first pass over the device finds
/// the format and the size of the result, a second converts it piece by piece into the sink, as
/// decodeEditorBytes would, reading `pieceSize` bytes at a time. On a file at least eight pieces
/// long per thread, the first pass runs in `scanThreads` threads (0: one per processor); with more
/// than one thread, a file's pieces are read and converted on a thread of their own, ahead of the
/// sink, which is always called on the calling thread. The device must be open and seekable;
/// nullopt on a read error.
std::optional<TextFormat> readEditorText(QIODevice& file, EncodingChoice choice, const EditorTextSink& sink,
                                         qint64 pieceSize = qint64(1) << 20, int scanThreads = 0);

/// Encodes the editor's UTF-8 text (lines joined by CR LF) in the format in one pass, as
/// encodeEditorText does; an unencodable character's index counts UTF-16 units of that text.
EncodeResult encodeEditorBytes(const char* data, qsizetype size, const TextFormat& format);

/// The editor's UTF-8 text as a string; a leading U+FEFF stays a character.
QString editorTextFromUtf8(const char* data, qsizetype size);

/// Splits the editor's whole text (lines joined by CR LF) back into lines.
QStringList splitEditorText(const QString& text);

/// Encodes lines in the format: joined by its line break, a final break when it has one, with the
/// byte-order mark of the encoding.
EncodeResult encodeText(const QStringList& lines, const TextFormat& format);

/// Encodes the editor's whole text in the format, as encodeText does with its lines. An index of
/// an unencodable character refers to the editor's text.
EncodeResult encodeEditorText(const QString& text, const TextFormat& format);

/// How many bytes at a file's start the choice among the 8-bit code pages looks at: enough text
/// to decide, and a fixed cost however big the file.
inline constexpr qsizetype kCodePageSample = 64 * 1024;

/// Among Windows-1250, ISO-8859-2 and CP852, the one whose reading of these high bytes (the counts
/// of bytes 0x80..0xFF) looks most like Polish text; Windows-1250 when nothing decides.
TextEncoding detectPolishCodePage(const qint64 (&highCounts)[128]);

/// The code page table of an 8-bit encoding; nullptr for the Unicode ones.
const ByteCodec* byteCodecOf(TextEncoding encoding);
EncodingChoice choiceOf(TextEncoding encoding);
/// The encodings a user can choose to read or save in, in the order menus and lists show them.
QList<TextEncoding> choosableEncodings();

/// Names as iconv spells them ("WINDOWS-1250", "ISO-8859-2", "UTF-16LE", ...); the lookup ignores
/// case and knows the usual aliases (CP1250, LATIN2, ...). UTF-8 with a mark is "UTF-8-BOM".
QString iconvName(TextEncoding encoding);
std::optional<TextEncoding> encodingFromName(const QString& name);
QStringList knownEncodingNames();

/// How many line breaks of each style a file's bytes hold (UTF-16 counted by units).
struct LineBreakCounts {
    qint64 crLf = 0, lf = 0, cr = 0;
    bool mixed() const { return (crLf > 0) + (lf > 0) + (cr > 0) > 1; }
};
LineBreakCounts countLineBreaks(const QByteArray& bytes, TextEncoding encoding);

/// The editor's text of a file read with breaks of `style`, with every break of the other styles
/// made one of the editor's too, so that a file of mixed breaks saves in one style.
QString unifyLineBreaks(const QString& editorText, LineBreak style);

QString lineBreakText(LineBreak style);
/// A short name for the status bar: "CP1250", "UTF-8", "UTF-8 BOM", "UTF-16 LE", "UTF-16 BE",
/// "ISO-8859-2", "CP852", "CP1252", "ISO-8859-1".
QString encodingName(TextEncoding encoding);
/// The name in menus and messages: "Windows-1250", "UTF-8 z BOM", "UTF-16 LE", "CP852", ...
QString encodingCaption(TextEncoding encoding);

}  // namespace kalmo

#pragma once
// Whole-text commands over a document's bytes (Windows-1250 or UTF-8), giving exactly the bytes
// the editor would save after running the command on the decoded text. Each writes the complete
// file (byte-order mark, body, final line break) to a sink, in one pass where the command allows.
// The editor keeps the QString functions; these serve kalmo-text on big files.

#include "textops/ByteDocument.h"

#include <QLocale>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kalmo::textops
{

/// How CharacterTable::apply goes over a body. One of at least `from` bytes is shared between two
/// threads in blocks of about `block` bytes, each block converted by whichever thread is free,
/// the blocks written in order. With `vectorRuns`, runs of ASCII and two-byte characters go
/// through the processor's vector unit where it has the instructions; both ways give the same bytes.
struct ApplyInBlocks {
    size_t from = size_t(8) << 20;
    size_t block = size_t(512) << 10;
    bool vectorRuns = true;
};

/// A per-character conversion (one whose result for a text is the concatenation of its results
/// for each character, keeping CR and LF and making no line break of anything else) as a table:
/// the output bytes of every byte of an 8-bit code page, or of every character of UTF-8. The
/// table is filled by running the QString conversion on each character, so both give the same
/// text.
class CharacterTable
{
public:
    using Convert = std::function<QString(const QString&)>;

    /// Nothing when the conversion is not per-character in the sense above, or gives a
    /// character the encoding cannot hold. With `markUnencodable`, an 8-bit code page's bytes
    /// whose result it cannot hold are marked instead (fits() tells a text without them) and
    /// left as they are.
    static std::optional<CharacterTable> build(
        const Convert& convert, TextEncoding encoding, bool markUnencodable = false);

    /// Whether the table converts every byte; else fits() must be asked of each text first.
    bool convertsEveryByte() const { return !m_anyUnencodable; }
    /// Whether these bytes hold none of the bytes whose result the code page cannot hold.
    bool fits(std::string_view bytes) const;

    void apply(const ByteDocument& doc, ByteSink& sink, ApplyInBlocks blocks = {}) const;

private:
    // What one thread converts with: the outputs of characters beyond the basic plane as it has
    // asked for them (the conversion itself is run by one thread at a time), and the way it
    // goes over runs.
    struct Supplementary {
        std::mutex& convert;
        std::unordered_map<char32_t, std::string> known;
        bool vectorRuns = false;
    };
    // Output bytes of a key (a Windows-1250 byte, or a code point of the basic plane for UTF-8)
    // as a range of m_bytes.
    struct Entry {
        quint32 offset = 0;
        quint32 length = 0;
    };
    // The width of the fixed-size copy of an entry's output.
    static constexpr size_t kCopyWidth = 16;
    std::string_view output(const Entry& e) const { return { m_bytes.data() + e.offset, e.length }; }
    std::string_view supplementary(char32_t c, Supplementary& cache) const;
    /// Writes the output of the body's bytes [from, to) to `out` (a ByteSink or a buffer with
    /// its space/advance/write). `from` and `to` must lie where a conversion of the whole body
    /// starts a character.
    template <typename Out>
    void convert(const unsigned char* from, const unsigned char* to, Out& out, Supplementary& cache) const;
    class OutputBuffer;
    /// The body converted in the blocks that start at `starts`, on this thread and one more;
    /// false, having written nothing, when no thread can be started.
    bool applyInBlocks(const unsigned char* body, size_t size, const std::vector<size_t>& starts, ByteSink& sink,
        std::mutex& convertLock, bool vectorRuns) const;
    void fillDirect(int count);

    Convert m_convert;
    bool m_utf8 = false;
    std::array<bool, 256> m_unencodable {};
    bool m_anyUnencodable = false;
    std::vector<Entry> m_entries;
    std::string m_bytes;
    size_t m_maxLength = 0; // the longest output of an entry
    // Bytes below 256 (Windows-1250) or below 128 (UTF-8) whose output is one byte.
    std::array<unsigned char, 256> m_direct {};
    std::array<bool, 256> m_isDirect {};
    bool m_allDirect = false;
    // UTF-8: every ASCII byte gives one byte, so runs of ASCII go eight bytes at a time.
    bool m_asciiDirect = false;
    // UTF-8: the two output bytes, as they lie in memory, of each two-byte character (by its
    // code point below U+0800) whose output is two bytes other than two NULs; 0 for the others.
    std::vector<quint16> m_twoBytes;
    // UTF-8 runs of ASCII and two-byte characters give as many bytes as they take, each output
    // byte decided by its input byte and a neighbour: by the byte and the next for ASCII and
    // lead bytes (the first half), by the previous byte and the byte for continuation bytes
    // (the second half, from kPrevious). Indexed by pairAt() of the first of the two bytes;
    // kNotInRun marks a pair that cannot occur in such a run. One entry more at the end, so
    // that the last can be read as part of a 32-bit word. Empty unless every ASCII byte gives
    // one byte.
    static constexpr quint16 kNotInRun = 0x100;
    static constexpr unsigned kPrevious = 0x10000;
    static unsigned pairAt(const unsigned char* p) { return p[0] | (unsigned(p[1]) << 8); }
    std::vector<quint16> m_runs;
    /// Writes the output of the bytes [from, to), at most 64 (to must not be the body's end:
    /// the byte there is read) and gives true, or gives false when they are not such a run,
    /// having written bytes that are not to be used.
    bool outputRun(const unsigned char* from, const unsigned char* to, char* out) const;
    bool outputRunVector(const unsigned char* from, const unsigned char* to, char* out) const;
    // The same runs over the Latin letters (leads C2..C5, code points below U+0180), where most
    // European text lies: the output bytes of a lead byte and of a continuation byte, each by
    // (lead - 0xC2) << 6 | (continuation & 0x3F); 0 as a lead's output where the character's
    // output is not two bytes. Each ASCII byte's output, 0x80 where it is not one byte (a tab
    // that becomes spaces): a run holding such a byte goes character by character.
    std::array<unsigned char, 256> m_latinLead {};
    std::array<unsigned char, 256> m_latinContinuation {};
    std::array<unsigned char, 128> m_latinAscii {};
    bool m_latinRuns = false;
    /// Converts whole 64-byte runs of ASCII and those letters from `from` on while they last,
    /// never reaching `limit` nor the byte before `end`; gives how many bytes it converted
    /// (as many as it wrote). Zero where the processor lacks byte permutes.
    size_t outputLatinRuns(const unsigned char* from, const unsigned char* limit, const unsigned char* end,
        char* out) const;
    bool latinRunsAvailable() const;
};

/// "Usuń puste linie" on the bytes, line by line.
void removeEmptyLines(const ByteDocument& doc, ByteSink& sink);

/// "Sortuj linie" on the bytes: in the C locale, lines compare by their case-folded text as the
/// QString function compares them. Returns false, writing nothing, for other locales (their
/// collation needs the characters).
bool sortLines(const ByteDocument& doc, ByteSink& sink, const QLocale& locale = QLocale());

/// Replace-all of a plain search text over the bytes. Built for a search and a replacement
/// without line breaks that the encoding can hold. Without regard to case, which characters
/// match each character of the search text is asked of the search engine itself: for every byte
/// in Windows-1250, and for each character as the text first shows it in UTF-8.
class PlainReplace
{
public:
    static std::optional<PlainReplace> build(
        const QString& find, const QString& with, bool matchCase, TextEncoding encoding);
    void apply(const ByteDocument& doc, ByteSink& sink) const;

private:
    // The characters that match one character of the search text without regard to case.
    class Utf8Matches
    {
    public:
        explicit Utf8Matches(char32_t c);
        bool accepts(char32_t c) const;

    private:
        bool ask(char32_t c) const;

        QString m_find;
        std::array<bool, 128> m_ascii {};
        mutable std::unordered_map<char32_t, bool> m_asked;
    };
    // The start and the end of the next match in UTF-8 without regard to case.
    std::pair<size_t, size_t> findUtf8(std::string_view body, size_t from) const;

    std::string m_find;
    std::string m_with;
    bool m_exact = true;
    // Without regard to case, Windows-1250: for each position of the search text, the bytes that
    // match it.
    std::vector<std::array<bool, 256>> m_accepts;
    // Without regard to case, UTF-8: the same for each character of the search text.
    std::vector<std::shared_ptr<const Utf8Matches>> m_utf8Accepts;
};

/// The bytes of a text the user gave for a command, in the document's encoding; nothing when
/// the encoding cannot hold it or it has a line break (which the editor's route would turn into
/// the document's own).
std::optional<std::string> commandTextBytes(const QString& text, const ByteDocument& doc);

/// Rebuilds every line of the document as the editor's every-line commands do: `edit(line, k,
/// count, sink)` writes line k (from 1) of `count` without its break. An empty text has no lines.
void editEveryLine(const ByteDocument& doc, ByteSink& sink,
    const std::function<void(std::string_view line, size_t k, size_t count, ByteSink& sink)>& edit);

/// The bytes of a line's first and last character (one byte in Windows-1250, one sequence in
/// UTF-8); empty for an empty line.
size_t firstCharacterSize(std::string_view line, const ByteDocument& doc);
size_t lastCharacterSize(std::string_view line, const ByteDocument& doc);

/// Writes the byte-order mark, then `body`, then the final line break when the format has one.
void writeDocument(const ByteDocument& doc, ByteSink& sink, const std::function<void()>& body);

} // namespace kalmo::textops

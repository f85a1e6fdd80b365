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
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kalmo::textops
{

/// A per-character conversion (one whose result for a text is the concatenation of its results
/// for each character, keeping CR and LF and making no line break of anything else) as a table:
/// the output bytes of every byte of Windows-1250, or of every character of UTF-8. The table is
/// filled by running the QString conversion on each character, so both give the same text.
class CharacterTable
{
public:
    using Convert = std::function<QString(const QString&)>;

    /// Nothing when the conversion is not per-character in the sense above, or gives a
    /// character the encoding cannot hold.
    static std::optional<CharacterTable> build(const Convert& convert, TextEncoding encoding);

    void apply(const ByteDocument& doc, ByteSink& sink) const;

private:
    // Output bytes of a key (a Windows-1250 byte, or a code point of the basic plane for UTF-8)
    // as a range of m_bytes.
    struct Entry {
        quint32 offset = 0;
        quint32 length = 0;
    };
    std::string_view output(const Entry& e) const { return { m_bytes.data() + e.offset, e.length }; }
    std::string_view supplementary(char32_t c) const;
    void fillDirect(int count);

    Convert m_convert;
    mutable std::unordered_map<char32_t, std::string> m_supplementary;
    bool m_utf8 = false;
    std::vector<Entry> m_entries;
    std::string m_bytes;
    size_t m_maxLength = 0; // the longest output of an entry
    // Bytes below 256 (Windows-1250) or below 128 (UTF-8) whose output is one byte.
    std::array<unsigned char, 256> m_direct {};
    std::array<bool, 256> m_isDirect {};
    bool m_allDirect = false;
};

/// "Usuń puste linie" on the bytes, line by line.
void removeEmptyLines(const ByteDocument& doc, ByteSink& sink);

/// "Sortuj linie" on the bytes: in the C locale, lines compare by their case-folded text as the
/// QString function compares them. Returns false, writing nothing, for other locales (their
/// collation needs the characters).
bool sortLines(const ByteDocument& doc, ByteSink& sink, const QLocale& locale = QLocale());

/// Replace-all of a plain search text over the bytes. Built only where the bytes alone decide a
/// match: a search and a replacement without line breaks that the encoding can hold, matched
/// case-sensitively, or without regard to case in Windows-1250 (the per-byte case classes are
/// taken from the search engine itself).
class PlainReplace
{
public:
    static std::optional<PlainReplace> build(
        const QString& find, const QString& with, bool matchCase, TextEncoding encoding);
    void apply(const ByteDocument& doc, ByteSink& sink) const;

private:
    std::string m_find;
    std::string m_with;
    bool m_exact = true;
    // Without regard to case: for each position of the search text, the bytes that match it.
    std::vector<std::array<bool, 256>> m_accepts;
};

/// Writes the byte-order mark, then `body`, then the final line break when the format has one.
void writeDocument(const ByteDocument& doc, ByteSink& sink, const std::function<void()>& body);

} // namespace kalmo::textops

#include "textops/ByteConversions.h"

#include "core/ByteCodec.h"
#include "core/Cp1250.h"
#include "textops/SearchEngine.h"
#include "textops/ByteStream.h"
#include "core/FolderFile.h"

#include <QFile>

#include <QCollator>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <condition_variable>
#include <exception>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kalmo::textops
{

namespace
{

bool hasLineBreak(std::string_view bytes)
{
    return bytes.find_first_of("\r\n") != std::string_view::npos;
}

// The length of a UTF-8 sequence from its lead byte (the input is valid UTF-8).
int sequenceLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

char32_t decodeSequence(const unsigned char* p, int length)
{
    static constexpr unsigned char kLeadMask[] = { 0, 0x7F, 0x1F, 0x0F, 0x07 };
    char32_t c = p[0] & kLeadMask[length];
    for (int k = 1; k < length; ++k)
        c = (c << 6) | (p[k] & 0x3F);
    return c;
}

QString characterText(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// Case-folded UTF-16 units of each character of the basic plane, as QString::toCaseFolded gives
// them; built once.
struct FoldTable {
    struct Folded {
        std::array<char16_t, 3> units {};
        quint8 count = 0;
    };
    std::vector<Folded> bmp;
    // Valid when every byte folds to one unit and fewer than 256 units occur: the rank of a
    // byte's folded unit among them, from 1.
    std::array<unsigned char, 256> cp1250Rank {};
    bool cp1250Single = true;

    FoldTable()
        : bmp(0x10000)
    {
        for (char32_t u = 0; u < 0x10000; ++u) {
            const QString folded = QString(QChar(static_cast<char16_t>(u))).toCaseFolded();
            if (folded.size() > 3)
                throw std::logic_error("case folding longer than three units");
            Folded& f = bmp[u];
            f.count = static_cast<quint8>(folded.size());
            std::copy(folded.utf16(), folded.utf16() + folded.size(), f.units.begin());
        }
        std::array<char16_t, 256> units {};
        for (size_t b = 0; b < 256; ++b) {
            const Folded& f = bmp[Cp1250::toUnicode(static_cast<unsigned char>(b)).unicode()];
            cp1250Single = cp1250Single && f.count == 1;
            units[b] = f.units[0];
        }
        std::array<char16_t, 256> distinct = units;
        std::sort(distinct.begin(), distinct.end());
        const auto last = std::unique(distinct.begin(), distinct.end());
        cp1250Single = cp1250Single && last - distinct.begin() < 256;
        for (size_t b = 0; b < 256; ++b)
            cp1250Rank[b]
                = static_cast<unsigned char>(std::lower_bound(distinct.begin(), last, units[b]) - distinct.begin() + 1);
    }
};

const FoldTable& foldTable()
{
    static const std::unique_ptr<FoldTable> table = std::make_unique<FoldTable>();
    return *table;
}

// A line's case-folded UTF-16 units as bytes that compare as the units do: each unit written as
// UTF-8 writes a code point of its value (surrogates included), which keeps both the order of
// the values and the prefix order of the sequences. For most text the key is the line's own
// bytes, or nearly so.
class FoldedKeys
{
public:
    /// Keys of UTF-8 lines, or of a code page's lines with its codec.
    FoldedKeys(const ByteCodec* codec, const FoldTable& folds)
        : m_codec(codec)
        , m_keys(0x10000)
    {
        for (size_t u = 0; u < m_keys.size(); ++u) {
            const FoldTable::Folded& f = folds.bmp[u];
            Key& k = m_keys[u];
            for (quint8 i = 0; i < f.count; ++i)
                k.length = static_cast<quint8>(put(f.units[i], k.bytes.data() + k.length) - k.bytes.data());
        }
    }

    /// The key of a line, written from `out` on (room for expansion() times the line's length);
    /// gives its end.
    char* write(std::string_view line, char* out) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(line.data());
        const auto* end = p + line.size();
        while (p < end) {
            char32_t c = *p;
            if (c < 0x80) {
                const Key& k = m_keys[c];
                *out++ = k.bytes[0];
                ++p;
                continue;
            }
            if (!m_codec) {
                const int length = sequenceLength(*p);
                c = decodeSequence(p, length);
                p += length;
            } else {
                c = m_codec->toUnicode(*p++).unicode();
            }
            if (c < 0x10000) {
                const Key& k = m_keys[c];
                out = std::copy_n(k.bytes.data(), k.length, out);
            } else {
                // Beyond the basic plane a character folds to one character: a surrogate pair.
                const QString folded = characterText(c).toCaseFolded();
                for (const QChar unit : folded)
                    out = put(unit.unicode(), out);
            }
        }
        return out;
    }

    /// At least the most key bytes one byte of a line can give: a character folds to at most
    /// three units of at most three bytes each.
    static constexpr size_t expansion() { return 9; }

private:
    struct Key {
        std::array<char, 9> bytes {};
        quint8 length = 0;
    };

    static char* put(char16_t unit, char* out)
    {
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | (unit >> 6));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (unit >> 12));
            *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
        return out;
    }

    const ByteCodec* m_codec;
    std::vector<Key> m_keys;
};

// Keys kept in blocks that never move, so a key is a plain pointer; a key equal to its line is
// not kept at all.
class KeyArena
{
public:
    /// Room for `size` bytes; commit() then keeps what was written.
    char* room(size_t size)
    {
        if (m_blocks.empty() || m_size - m_used < size) {
            m_size = std::max(size, kBlock);
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_size));
            m_used = 0;
        }
        return m_blocks.back().get() + m_used;
    }
    void commit(size_t size) { m_used += size; }

private:
    static constexpr size_t kBlock = size_t(1) << 24;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_size = 0; // of the last block
    size_t m_used = 0;
};

// Where a conversion of the whole body is sure to start a character, whatever came before: after
// an ASCII byte, with no lead byte in the two bytes before that whose sequence would reach past
// it. A sequence is taken by its lead byte alone (at most four bytes), also in bytes that are not
// UTF-8, so this holds for them too.
bool startsCharacter(const unsigned char* body, size_t at)
{
    return body[at - 1] < 0x80 && (at < 2 || body[at - 2] < 0xE0) && (at < 3 || body[at - 3] < 0xF0);
}

// The starts of blocks of about `block` bytes that the body can be converted in apart. In UTF-8
// a block ends only where a character starts for certain; a body without such a place is one
// block.
std::vector<size_t> blockStarts(const unsigned char* body, size_t size, size_t block, bool utf8)
{
    std::vector<size_t> starts { 0 };
    for (;;) {
        size_t at = starts.back() + std::min(block, size - starts.back());
        while (utf8 && at < size && !startsCharacter(body, at))
            ++at;
        if (at >= size)
            return starts;
        starts.push_back(at);
    }
}

} // namespace

// A block's output converted ahead of its turn in the sink, held until then; grows as a sink's
// requests for room ask, and keeps its memory for the next block.
class CharacterTable::OutputBuffer
{
public:
    char* space(size_t size)
    {
        if (m_capacity - m_used < size) {
            const size_t capacity = std::max(m_used + size, 2 * m_capacity);
            auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
            if (m_used > 0)
                std::memcpy(bytes.get(), m_bytes.get(), m_used);
            m_bytes = std::move(bytes);
            m_capacity = capacity;
        }
        return m_bytes.get() + m_used;
    }
    void advance(size_t count) { m_used += count; }
    void write(std::string_view bytes)
    {
        std::memcpy(space(bytes.size()), bytes.data(), bytes.size());
        advance(bytes.size());
    }
    std::string_view bytes() const { return { m_bytes.get(), m_used }; }
    void clear() { m_used = 0; }

private:
    std::unique_ptr<char[]> m_bytes;
    size_t m_capacity = 0;
    size_t m_used = 0;
};

void writeDocument(const ByteDocument& doc, ByteSink& sink, const std::function<void()>& body)
{
    sink.write(doc.prefix);
    body();
    if (doc.format.finalLineBreak)
        sink.write(doc.separator());
}

std::optional<CharacterTable> CharacterTable::build(const Convert& convert, TextEncoding encoding, bool markUnencodable)
{
    // Tables are built for the bytes of an 8-bit code page or for UTF-8; UTF-16 goes by the
    // whole text.
    const ByteCodec* codec = byteCodecOf(encoding);
    if (!codec && encoding != TextEncoding::Utf8 && encoding != TextEncoding::Utf8Bom)
        return std::nullopt;
    CharacterTable table;
    table.m_convert = convert;
    table.m_utf8 = codec == nullptr;
    // Every key gets its output bytes; CR and LF must stay themselves and nothing else may
    // become a line break, or the document's line breaks would not survive.
    auto add = [&table](const QByteArray& out, std::string_view key) {
        const std::string_view bytes(out.constData(), static_cast<size_t>(out.size()));
        if (hasLineBreak(key) ? bytes != key : hasLineBreak(bytes))
            return false;
        table.m_entries.push_back({ static_cast<quint32>(table.m_bytes.size()), static_cast<quint32>(bytes.size()) });
        table.m_bytes.append(bytes);
        table.m_maxLength = std::max(table.m_maxLength, bytes.size());
        return true;
    };
    if (!table.m_utf8) {
        table.m_entries.reserve(256);
        for (int b = 0; b < 256; ++b) {
            const QString in(codec->toUnicode(static_cast<unsigned char>(b)));
            std::optional<QByteArray> out = codec->encode(convert(in));
            const char key = static_cast<char>(b);
            if (!out && markUnencodable) {
                table.m_unencodable[static_cast<size_t>(b)] = true;
                table.m_anyUnencodable = true;
                out = QByteArray(1, key);
            }
            if (!out || !add(*out, std::string_view(&key, 1)))
                return std::nullopt;
        }
        table.fillDirect(256);
        return table;
    }
    table.m_entries.reserve(0x10000);
    for (char32_t u = 0; u < 0x10000; ++u) {
        const QString in(QChar(static_cast<char16_t>(u)));
        const QByteArray key = in.toUtf8();
        if (!add(convert(in).toUtf8(), std::string_view(key.constData(), static_cast<size_t>(key.size()))))
            return std::nullopt;
    }
    table.fillDirect(128);
    return table;
}

bool CharacterTable::fits(std::string_view bytes) const
{
    if (!m_anyUnencodable)
        return true;
    return std::none_of(
        bytes.begin(), bytes.end(), [this](char c) { return m_unencodable[static_cast<unsigned char>(c)]; });
}

void CharacterTable::fillDirect(int count)
{
    m_allDirect = count == 256;
    for (int b = 0; b < count; ++b) {
        const Entry& e = m_entries[static_cast<size_t>(b)];
        m_isDirect[static_cast<size_t>(b)] = e.length == 1;
        m_direct[static_cast<size_t>(b)] = static_cast<unsigned char>(m_bytes[e.offset]);
        m_allDirect = m_allDirect && e.length == 1;
    }
    if (m_utf8) {
        m_asciiDirect = std::all_of(m_isDirect.begin(), m_isDirect.begin() + 128, [](bool direct) { return direct; });
        m_twoBytes.assign(0x800, 0);
        for (size_t c = 0x80; c < 0x800; ++c) {
            const Entry& e = m_entries[c];
            if (e.length == 2)
                std::memcpy(&m_twoBytes[c], m_bytes.data() + e.offset, 2);
        }
        for (size_t k = 0; k < 256; ++k) {
            const auto* two = reinterpret_cast<const unsigned char*>(&m_twoBytes[0x80 + k]);
            m_latinLead[k] = two[0];
            m_latinContinuation[k] = two[1];
        }
        for (size_t b = 0; b < 128; ++b)
            m_latinAscii[b] = m_isDirect[b] ? m_direct[b] : 0x80;
        m_latinRuns = true;
        if (m_asciiDirect) {
            m_runs.assign(2 * kPrevious + 1, kNotInRun);
            quint16* const fromNext = m_runs.data();
            quint16* const fromPrevious = fromNext + kPrevious;
            for (unsigned a = 0; a < 256; ++a) {
                for (unsigned b = 0; b < 256; ++b) {
                    const unsigned pair = a | (b << 8);
                    const bool continuation = (b & 0xC0) == 0x80;
                    if (a < 0x80) {
                        fromNext[pair] = m_direct[a];
                    } else if (a >= 0xC2 && a < 0xE0 && continuation) {
                        const quint16 two = m_twoBytes[((a & 0x1Fu) << 6) | (b & 0x3Fu)];
                        if (two != 0) {
                            const auto* out = reinterpret_cast<const unsigned char*>(&two);
                            fromNext[pair] = out[0];
                            fromPrevious[pair] = out[1];
                        }
                    }
                }
            }
        }
    }
    // Every entry may then be copied as a whole kCopyWidth bytes, the rest ignored.
    m_bytes.append(kCopyWidth, '\0');
}

std::string_view CharacterTable::supplementary(char32_t c, Supplementary& cache) const
{
    auto found = cache.known.find(c);
    if (found == cache.known.end()) {
        std::string bytes;
        {
            const std::lock_guard<std::mutex> lock(cache.convert);
            bytes = m_convert(characterText(c)).toUtf8().toStdString();
        }
        found = cache.known.emplace(c, std::move(bytes)).first;
    }
    return found->second;
}

bool CharacterTable::outputRun(const unsigned char* from, const unsigned char* to, char* out) const
{
    // Both lookups for every byte, then a choice by the byte's kind: no branch depends on the
    // text, and no byte waits for the length of the character before it. The first byte is
    // read by its next alone, which marks a continuation byte there as out of place; the
    // caller never ends a run between a lead byte and its continuation.
    const quint16* fromNext = m_runs.data();
    const quint16* fromPrevious = fromNext + kPrevious;
    unsigned misfit = fromNext[pairAt(from)];
    *out++ = static_cast<char>(misfit);
    for (const unsigned char* p = from + 1; p < to; ++p) {
        // All ones for a continuation byte: a mask, since a branch here would be mispredicted
        // at nearly every character of a Polish text.
        const unsigned continuation = 0u - static_cast<unsigned>((*p & 0xC0) == 0x80);
        const unsigned value
            = (fromPrevious[pairAt(p - 1)] & continuation) | (fromNext[pairAt(p)] & ~continuation);
        misfit |= value;
        *out++ = static_cast<char>(value);
    }
    return (misfit & kNotInRun) == 0;
}

#if defined(__x86_64__)
// GCC 12's AVX-512 headers make their undefined registers from themselves, which its own
// warning then reports at every use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The same run 16 bytes at a time: each byte's table entry by one gather, the half of the table
// chosen by the byte's kind before the lookup. Lanes past the run are masked off, and masked
// loads read nothing there, so no byte outside [from - 1, to] is touched.
__attribute__((target("avx512f,avx512bw,avx512vl"))) bool CharacterTable::outputRunVector(
    const unsigned char* from, const unsigned char* to, char* out) const
{
    const auto n = static_cast<unsigned>(to - from);
    const auto* table = reinterpret_cast<const int*>(m_runs.data());
    const __m128i kindBits = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i continuationByte = _mm_set1_epi8(static_cast<char>(0x80));
    __mmask16 misfit = 0;
    for (unsigned k = 0; 16 * k < n; ++k) {
        const unsigned at = 16 * k;
        const auto part = static_cast<__mmask16>(n - at >= 16 ? 0xFFFF : (1u << (n - at)) - 1);
        // The first byte of the run goes by its next alone, as in the loop above.
        const auto hasPrevious = static_cast<__mmask16>(k == 0 ? part & ~1u : part);
        const __m128i current = _mm_maskz_loadu_epi8(part, from + at);
        const __m128i next = _mm_maskz_loadu_epi8(part, from + at + 1);
        const __m128i previous = _mm_maskz_loadu_epi8(hasPrevious, from + at - 1);
        const __mmask16 continuation
            = _mm_mask_cmpeq_epi8_mask(hasPrevious, _mm_and_si128(current, kindBits), continuationByte);
        const __m512i c = _mm512_cvtepu8_epi32(current);
        const __m512i byNext = _mm512_or_si512(c, _mm512_slli_epi32(_mm512_cvtepu8_epi32(next), 8));
        const __m512i byPrevious = _mm512_or_si512(
            _mm512_or_si512(_mm512_cvtepu8_epi32(previous), _mm512_slli_epi32(c, 8)),
            _mm512_set1_epi32(static_cast<int>(kPrevious)));
        const __m512i index = _mm512_mask_blend_epi32(continuation, byNext, byPrevious);
        // Entries are 16 bits read as 32: the upper half belongs to the next entry and is
        // ignored, which is why the table has one entry more at its end.
        const __m512i value = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), part, index, table, 2);
        misfit |= _mm512_mask_test_epi32_mask(part, value, _mm512_set1_epi32(kNotInRun));
        _mm512_mask_cvtepi32_storeu_epi8(out + at, part, value);
    }
    return misfit == 0;
}
#pragma GCC diagnostic pop

namespace {
bool vectorUnitHasRuns()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vl");
    return has;
}

bool vectorUnitHasBytePermutes()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vbmi");
    return has;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// A byte table over 64 bytes at a time: each half of the table is two registers, which one byte
// permute reads by the low seven bits of the byte; the high bit picks the half.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void translateBytesVector(
    const unsigned char* table, const unsigned char* from, size_t size, char* out)
{
    const __m512i t0 = _mm512_loadu_si512(table);
    const __m512i t1 = _mm512_loadu_si512(table + 64);
    const __m512i t2 = _mm512_loadu_si512(table + 128);
    const __m512i t3 = _mm512_loadu_si512(table + 192);
    for (size_t at = 0; at < size; at += 64) {
        const auto part = size - at >= 64 ? ~__mmask64(0) : (__mmask64(1) << (size - at)) - 1;
        const __m512i x = _mm512_maskz_loadu_epi8(part, from + at);
        const __m512i low = _mm512_permutex2var_epi8(t0, x, t1);
        const __m512i high = _mm512_permutex2var_epi8(t2, x, t3);
        _mm512_mask_storeu_epi8(out + at, part, _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high));
    }
}

// A 256-byte table over 64 indexes at once, as above.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i lookup256(
    const unsigned char* table, __m512i index)
{
    const __m512i low = _mm512_permutex2var_epi8(_mm512_loadu_si512(table), index, _mm512_loadu_si512(table + 64));
    const __m512i high
        = _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 128), index, _mm512_loadu_si512(table + 192));
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

// (lead - 0xC2) << 6 | (continuation & 0x3F) in each byte: a 16-bit shift whose spill across
// bytes the mask drops.
__attribute__((target("avx512f,avx512bw"))) inline __m512i latinIndex(__m512i lead, __m512i continuation)
{
    const __m512i high = _mm512_and_si512(
        _mm512_slli_epi16(_mm512_sub_epi8(lead, _mm512_set1_epi8(static_cast<char>(0xC2))), 6),
        _mm512_set1_epi8(static_cast<char>(0xC0)));
    return _mm512_or_si512(high, _mm512_and_si512(continuation, _mm512_set1_epi8(0x3F)));
}
#pragma GCC diagnostic pop
} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// Each 64 bytes: every byte must be ASCII, a lead C2..C5 followed by a continuation byte, or that
// continuation byte; a lead's and its continuation's outputs come by the same index, made from
// the lead and the continuation.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) size_t CharacterTable::outputLatinRuns(
    const unsigned char* from, const unsigned char* limit, const unsigned char* end, char* out) const
{
    if (!latinRunsAvailable())
        return 0;
    const unsigned char* p = from;
    const __m512i ascii0 = _mm512_loadu_si512(m_latinAscii.data());
    const __m512i ascii1 = _mm512_loadu_si512(m_latinAscii.data() + 64);
    const __m512i kindBits = _mm512_set1_epi8(static_cast<char>(0xC0));
    const __m512i continuationByte = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i firstLead = _mm512_set1_epi8(static_cast<char>(0xC2));
    // The byte after a run's last is read, as a lead's continuation would be.
    while (limit - p >= 64 && end - p > 64) {
        // A run never ends between a lead byte and its continuation.
        const unsigned n = p[63] >= 0xC0 ? 63 : 64;
        const __mmask64 part = n == 64 ? ~__mmask64(0) : (__mmask64(1) << n) - 1;
        const __m512i x = _mm512_maskz_loadu_epi8(part, p);
        const __m512i next = _mm512_maskz_loadu_epi8(part, p + 1);
        // The first byte is never a continuation here: it has no previous byte to read.
        const __m512i previous = _mm512_maskz_loadu_epi8(part & ~__mmask64(1), p - 1);
        const __mmask64 ascii = _mm512_cmplt_epu8_mask(x, continuationByte) & part;
        const __mmask64 continuation = _mm512_cmpeq_epi8_mask(_mm512_and_si512(x, kindBits), continuationByte) & part;
        const __mmask64 lead = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(x, firstLead), _mm512_set1_epi8(4)) & part;
        if ((ascii | lead | continuation) != part || ((lead << 1) & part) != continuation || (lead & ~(part >> 1)) != 0)
            break;
        const __m512i at = _mm512_mask_blend_epi8(continuation, latinIndex(x, next), latinIndex(previous, x));
        const __m512i leadOut = lookup256(m_latinLead.data(), at);
        if (_mm512_mask_cmplt_epu8_mask(lead, leadOut, continuationByte) != 0)
            break; // a letter whose output is not two bytes
        const __m512i continuationOut = lookup256(m_latinContinuation.data(), at);
        const __m512i asciiOut = _mm512_permutex2var_epi8(ascii0, x, ascii1);
        if (_mm512_mask_cmpge_epu8_mask(ascii, asciiOut, continuationByte) != 0)
            break; // an ASCII byte whose output is not one byte
        const __m512i result
            = _mm512_mask_blend_epi8(ascii, _mm512_mask_blend_epi8(continuation, leadOut, continuationOut), asciiOut);
        _mm512_mask_storeu_epi8(out, part, result);
        p += n;
        out += n;
    }
    return static_cast<size_t>(p - from);
}
#pragma GCC diagnostic pop
#else
bool CharacterTable::outputRunVector(const unsigned char* from, const unsigned char* to, char* out) const
{
    return outputRun(from, to, out);
}

size_t CharacterTable::outputLatinRuns(const unsigned char*, const unsigned char*, const unsigned char*, char*) const
{
    return 0;
}

namespace {
bool vectorUnitHasRuns()
{
    return false;
}

bool vectorUnitHasBytePermutes()
{
    return false;
}

void translateBytesVector(const unsigned char* table, const unsigned char* from, size_t size, char* out)
{
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>(table[from[i]]);
}
} // namespace
#endif

bool CharacterTable::latinRunsAvailable() const
{
    return m_latinRuns && vectorUnitHasBytePermutes();
}

template <typename Out>
void CharacterTable::convert(const unsigned char* from, const unsigned char* to, Out& out, Supplementary& cache) const
{
    const unsigned char* p = from;
    const unsigned char* const end = to;
    const char* bytes = m_bytes.data();
    const Entry* entries = m_entries.data();
    const unsigned char* direct = m_direct.data();
    const quint16* twoBytes = m_twoBytes.data();
    // An entry's output, copied as a fixed-size block when it fits one (the table has
    // kCopyWidth spare bytes after its last entry, and every request for room in the output
    // has as many after the most the block can give).
    auto copyEntry = [bytes](const Entry& e, char* d) {
        if (e.length <= kCopyWidth)
            std::memcpy(d, bytes + e.offset, kCopyWidth);
        else
            std::memcpy(d, bytes + e.offset, e.length);
        return d + e.length;
    };
    // Blocks of input whose output fits one request for room in the output.
    const size_t block = std::max<size_t>(1, (size_t(1) << 18) / std::max<size_t>(1, m_maxLength));
    while (p < end) {
        const auto* blockEnd = p + std::min(block, static_cast<size_t>(end - p));
        char* const start = out.space(block * m_maxLength + kCopyWidth);
        char* d = start;
        char32_t beyondPlane = 0;
        constexpr ptrdiff_t kRun = 64;
        if (m_allDirect && cache.vectorRuns && vectorUnitHasBytePermutes()) {
            translateBytesVector(direct, p, static_cast<size_t>(blockEnd - p), d);
            d += blockEnd - p;
            p = blockEnd;
        } else if (m_allDirect) {
            // One byte for one byte: a plain table lookup.
            for (; p < blockEnd; ++p)
                *d++ = static_cast<char>(direct[*p]);
        }
        while (p < blockEnd && beyondPlane == 0) {
            // Runs that need no character-by-character work first; a run that holds
            // anything else goes character by character.
            const unsigned char* limit = blockEnd;
            if (cache.vectorRuns) {
                const size_t done = outputLatinRuns(p, blockEnd, end, d);
                p += done;
                d += done;
            }
            if (!m_runs.empty() && blockEnd - p >= kRun && end - p > kRun) {
                // A run never ends between a lead byte and its continuation.
                const unsigned char* runEnd = p + kRun - (p[kRun - 1] >= 0xC0 ? 1 : 0);
                if (cache.vectorRuns ? outputRunVector(p, runEnd, d) : outputRun(p, runEnd, d)) {
                    d += runEnd - p;
                    p = runEnd;
                    continue;
                }
                limit = runEnd;
            } else if (cache.vectorRuns && latinRunsAvailable()) {
                // Back to whole runs after the next 64 bytes.
                limit = p + std::min<ptrdiff_t>(kRun, blockEnd - p);
            }
            while (p < limit) {
                if (m_utf8 && m_asciiDirect && *p < 0x80) {
                    // ASCII runs a word at a time: eight lookups, no test per byte.
                    while (limit - p >= 8) {
                        quint64 word;
                        std::memcpy(&word, p, 8);
                        if ((word & 0x8080808080808080u) != 0)
                            break;
                        for (int k = 0; k < 8; ++k)
                            d[k] = static_cast<char>(direct[p[k]]);
                        p += 8;
                        d += 8;
                    }
                    while (p < limit && *p < 0x80)
                        *d++ = static_cast<char>(direct[*p++]);
                    continue;
                }
                if (!m_utf8 || *p < 0x80) {
                    if (m_isDirect[*p])
                        *d++ = static_cast<char>(direct[*p]);
                    else
                        d = copyEntry(entries[*p], d);
                    ++p;
                    continue;
                }
                const unsigned char lead = *p;
                // A well-formed two-byte character with a two-byte output: one 16-bit store.
                if (lead >= 0xC2 && lead < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
                    const quint16 out = twoBytes[((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu)];
                    if (out != 0) {
                        std::memcpy(d, &out, 2);
                        d += 2;
                        p += 2;
                        continue;
                    }
                }
                // Never past the body, even for a sequence cut short at its end.
                const int length = static_cast<int>(std::min<ptrdiff_t>(sequenceLength(lead), end - p));
                const char32_t c = decodeSequence(p, length);
                p += length;
                if (c >= 0x10000) {
                    beyondPlane = c;
                    break;
                }
                d = copyEntry(entries[c], d);
            }
        }
        out.advance(static_cast<size_t>(d - start));
        if (beyondPlane != 0)
            out.write(supplementary(beyondPlane, cache));
    }
}

void CharacterTable::apply(const ByteDocument& doc, ByteSink& sink, ApplyInBlocks blocks) const
{
    writeDocument(doc, sink, [&] {
        const auto* body = reinterpret_cast<const unsigned char*>(doc.body.data());
        const size_t size = doc.body.size();
        std::mutex convertLock;
        if (size > 0 && size >= blocks.from) {
            const std::vector<size_t> starts = blockStarts(body, size, std::max<size_t>(1, blocks.block), m_utf8);
            if (starts.size() > 1
                && applyInBlocks(body, size, starts, sink, convertLock, blocks.vectorRuns && vectorUnitHasRuns()))
                return;
        }
        Supplementary cache { convertLock, {}, blocks.vectorRuns && vectorUnitHasRuns() };
        convert(body, body + size, sink, cache);
    });
}

bool CharacterTable::applyInBlocks(const unsigned char* body, size_t size, const std::vector<size_t>& starts,
    ByteSink& sink, std::mutex& convertLock, bool vectorRuns) const
{
    const size_t count = starts.size();
    // Blocks taken and not yet written, at most: memory stays a few blocks' output whatever the
    // size of the body.
    constexpr size_t kInFlight = 4;
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        size_t next = 0; // the first block nobody has taken
        size_t written = 0; // the first block not yet in the sink
        std::vector<std::unique_ptr<OutputBuffer>> ready; // by block, converted and waiting
        std::vector<std::unique_ptr<OutputBuffer>> spare;
        std::exception_ptr failure;
        bool stop = false;
    } shared;
    shared.ready.resize(count);

    // Both threads take the next block while few are in flight; only the calling thread writes,
    // straight into the sink when its block is the next to go there, else from the block's buffer.
    const auto run = [&](bool caller) {
        Supplementary cache { convertLock, {}, vectorRuns };
        std::unique_lock<std::mutex> lock(shared.lock);
        for (;;) {
            if (shared.failure)
                return;
            if (caller && shared.written < count && shared.ready[shared.written]) {
                std::unique_ptr<OutputBuffer> out = std::move(shared.ready[shared.written]);
                lock.unlock();
                sink.write(out->bytes());
                lock.lock();
                shared.spare.push_back(std::move(out));
                ++shared.written;
                shared.changed.notify_all();
                continue;
            }
            if (caller ? shared.written == count : shared.stop || shared.next == count)
                return;
            if (shared.next < count && shared.next - shared.written < kInFlight) {
                const size_t k = shared.next++;
                const unsigned char* from = body + starts[k];
                const unsigned char* to = body + (k + 1 < count ? starts[k + 1] : size);
                if (caller && k == shared.written) {
                    lock.unlock();
                    convert(from, to, sink, cache);
                    lock.lock();
                    ++shared.written;
                    shared.changed.notify_all();
                    continue;
                }
                std::unique_ptr<OutputBuffer> out;
                if (shared.spare.empty()) {
                    out = std::make_unique<OutputBuffer>();
                } else {
                    out = std::move(shared.spare.back());
                    shared.spare.pop_back();
                }
                lock.unlock();
                out->clear();
                convert(from, to, *out, cache);
                lock.lock();
                shared.ready[k] = std::move(out);
                shared.changed.notify_all();
                continue;
            }
            shared.changed.wait(lock);
        }
    };

    std::thread worker;
    try {
        worker = std::thread([&] {
            // Nothing may leave the thread: a failure stops both, and the caller throws it.
            try {
                run(false);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(shared.lock);
                shared.failure = std::current_exception();
            }
            shared.changed.notify_all();
        });
    } catch (const std::system_error&) {
        return false; // no second thread to be had: the caller converts the body itself
    }
    // However the caller leaves (the sink may throw), the worker stops and is joined first.
    struct Join {
        Shared& shared;
        std::thread& worker;
        ~Join()
        {
            {
                const std::lock_guard<std::mutex> lock(shared.lock);
                shared.stop = true;
            }
            shared.changed.notify_all();
            worker.join();
        }
    };
    {
        const Join join { shared, worker };
        run(true);
    }
    if (shared.failure)
        std::rethrow_exception(shared.failure);
    return true;
}

std::optional<std::string> commandTextBytes(const QString& text, const ByteDocument& doc)
{
    std::string bytes;
    if (doc.isUtf8()) {
        bytes = text.toUtf8().toStdString();
    } else if (const auto encoded = doc.codec()->encode(text)) {
        bytes = encoded->toStdString();
    } else {
        return std::nullopt;
    }
    if (hasLineBreak(bytes))
        return std::nullopt;
    return bytes;
}

void editEveryLine(const ByteDocument& doc, ByteSink& sink,
    const std::function<void(std::string_view line, size_t k, size_t count, ByteSink& sink)>& edit)
{
    writeDocument(doc, sink, [&] {
        if (doc.body.empty())
            return;
        size_t count = 0;
        forEachLine(doc, [&](std::string_view) { ++count; });
        size_t k = 0;
        forEachLine(doc, [&](std::string_view line) {
            if (k > 0)
                sink.write(doc.separator());
            edit(line, ++k, count, sink);
        });
    });
}

size_t firstCharacterSize(std::string_view line, const ByteDocument& doc)
{
    if (line.empty())
        return 0;
    return doc.isUtf8() ? static_cast<size_t>(sequenceLength(static_cast<unsigned char>(line[0]))) : 1;
}

size_t lastCharacterSize(std::string_view line, const ByteDocument& doc)
{
    if (line.empty() || !doc.isUtf8())
        return line.empty() ? 0 : 1;
    size_t n = 1;
    while (n < line.size() && (static_cast<unsigned char>(line[line.size() - n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

void removeEmptyLines(const ByteDocument& doc, ByteSink& sink)
{
    writeDocument(doc, sink, [&] {
        bool first = true;
        forEachLine(doc, [&](std::string_view line) {
            if (!line.empty()) {
                if (!first)
                    sink.write(doc.separator());
                sink.write(line);
                first = false;
            }
        });
    });
}

namespace {

// The lines a sort orders: all but the empty one after a final break.
// The lines to sort; an empty last line is set aside (`emptyLast`) to stay the end of the text.
std::vector<std::string_view> linesToSort(const ByteDocument& doc, bool& emptyLast, bool emptyLastStays = true)
{
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<size_t>(std::count(doc.body.begin(), doc.body.end(), doc.separator().back())) + 1);
    forEachLine(doc, [&](std::string_view line) { lines.push_back(line); });
    emptyLast = emptyLastStays && lines.size() > 1 && lines.back().empty();
    if (emptyLast)
        lines.pop_back();
    return lines;
}

// Sorts the items by `less` (a strict total order) with the halves sorted on two threads, and
// calls `visit` for each in the sorted order as it merges the halves: no merged copy is made.
// One thread sorts them all when a second cannot be started.
template <typename T, typename Less, typename Visit>
void sortOnTwoThreads(std::vector<T>& items, Less less, Visit&& visit)
{
    // Below this, starting a thread costs more than the half it would sort.
    constexpr size_t kWorthAThread = 1 << 14;
    const auto middle = items.begin() + static_cast<std::ptrdiff_t>(items.size() / 2);
    bool split = items.size() >= kWorthAThread;
    if (split) {
        try {
            std::thread other([&] { std::sort(items.begin(), middle, less); });
            std::sort(middle, items.end(), less);
            other.join();
        } catch (const std::system_error&) {
            split = false;
        }
    }
    if (!split) {
        std::sort(items.begin(), items.end(), less);
        for (const T& item : items)
            visit(item);
        return;
    }
    auto a = items.begin();
    auto b = middle;
    while (a != middle && b != items.end())
        visit(less(*b, *a) ? *b++ : *a++);
    for (; a != middle; ++a)
        visit(*a);
    for (; b != items.end(); ++b)
        visit(*b);
}

// Writes the lines in the order `sorted(visit)` hands them out: joined by the document's line
// break, the empty last line set aside after them.
template <typename Sorted>
void writeSortedLines(const ByteDocument& doc, ByteSink& sink, bool emptyLast, Sorted&& sorted)
{
    writeDocument(doc, sink, [&] {
        bool first = true;
        sorted([&](std::string_view line) {
            if (!first)
                sink.write(doc.separator());
            sink.write(line);
            first = false;
        });
        if (emptyLast)
            sink.write(doc.separator());
    });
}

// Decodes lines of a document into UTF-16 in a buffer of its own, grown to the longest line met
// (UTF-16 units never outnumber the bytes). Sorting decodes two lines for each comparison, so
// this is the sort's inner loop: the code page's table in one call a line for Windows-1250,
// ASCII straight through for UTF-8.
class LineDecoder {
public:
    explicit LineDecoder(const ByteDocument& doc) : m_utf8(doc.isUtf8()), m_codec(doc.codec()) {}

    /// The line's characters; valid until the next call.
    QStringView decode(std::string_view line)
    {
        if (m_units.size() < line.size())
            m_units.resize(line.size());
        char16_t* w = m_units.data();
        const auto* p = reinterpret_cast<const unsigned char*>(line.data());
        const auto* end = p + line.size();
        if (!m_utf8 && m_codec != &byteCodec(ByteCodecId::Cp1250)) {
            for (; p < end; ++p)
                *w++ = m_codec->toUnicode(*p).unicode();
        } else if (!m_utf8) {
            Cp1250::decodeInto(line.data(), static_cast<qsizetype>(line.size()), reinterpret_cast<QChar*>(w));
            w += line.size();
        } else {
            while (p < end) {
                if (*p < 0x80) {
                    *w++ = *p++;
                    continue;
                }
                if (*p < 0xE0 && end - p >= 2) {
                    // Polish letters: two bytes.
                    *w++ = static_cast<char16_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
                    p += 2;
                    continue;
                }
                const int length = static_cast<int>(std::min<ptrdiff_t>(sequenceLength(*p), end - p));
                const char32_t c = decodeSequence(p, length);
                p += length;
                if (c >= 0x10000) {
                    *w++ = QChar::highSurrogate(c);
                    *w++ = QChar::lowSurrogate(c);
                } else {
                    *w++ = static_cast<char16_t>(c);
                }
            }
        }
        return QStringView(m_units.data(), w - m_units.data());
    }

private:
    bool m_utf8;
    const ByteCodec* m_codec;
    std::vector<char16_t> m_units;
};

// In a real locale the collator decides, ignoring case. Its sort keys would cost several times
// the text, so lines stay where they are in the file and two are decoded for each comparison;
// equal lines keep their order in the file.
void sortLinesByCollator(const ByteDocument& doc, ByteSink& sink, const QLocale& locale)
{
    bool emptyLast = false;
    std::vector<std::string_view> lines = linesToSort(doc, emptyLast);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Two decoded lines are kept: the sort compares its pivot with many lines in a row, and the
    // pivot is then decoded once.
    LineDecoder decoders[2] = { LineDecoder(doc), LineDecoder(doc) };
    const char* held[2] = { nullptr, nullptr };
    QStringView views[2];
    // A line is known by where it starts; no two lines start at one place.
    const auto heldAt = [&](std::string_view line) { return held[0] == line.data() ? 0 : held[1] == line.data() ? 1 : -1; };
    const auto load = [&](int k, std::string_view line) {
        views[k] = decoders[k].decode(line);
        held[k] = line.data();
    };
    std::sort(lines.begin(), lines.end(), [&](std::string_view x, std::string_view y) {
        if (x.data() == y.data())
            return false;
        int a = heldAt(x);
        int b = heldAt(y);
        if (a < 0) {
            a = b == 0 ? 1 : 0;
            load(a, x);
        }
        if (b < 0) {
            b = a == 0 ? 1 : 0;
            load(b, y);
        }
        int order = 0;
        if (!x.empty() && !y.empty()) {
            order = collator.compare(views[a], views[b]);
        } else if (x.empty() != y.empty()) {
            // The collator puts an empty line before any other, where sort keys find it equal to
            // a line of characters the collation ignores (NUL, for one). Sort keys decide here.
            const QStringView other = views[x.empty() ? b : a];
            const bool ignorable = collator.compare(other.toString() + QLatin1Char('a'), QStringLiteral("a")) == 0;
            order = ignorable ? 0 : x.empty() ? -1 : 1;
        }
        return order != 0 ? order < 0 : x.data() < y.data();
    });
    writeSortedLines(doc, sink, emptyLast, [&](const auto& write) {
        for (const std::string_view line : lines)
            write(line);
    });
}


// The C locale's order: lines compare by their folded keys. With `emptyLastStays`, an empty last
// line stays last, as the editor keeps it; without, it is sorted as any other line.
bool sortLinesInC(const ByteDocument& doc, ByteSink& sink, bool emptyLastStays)
{
    const FoldTable& folds = foldTable();
    if (doc.format.encoding == TextEncoding::Cp1250 && folds.cp1250Single) {
        bool emptyLast = false;
        std::vector<std::string_view> lines = linesToSort(doc, emptyLast, emptyLastStays);
        // Folded units of the code page ranked 1..255 in their order: a line's first eight ranks
        // make one integer (0 marks the end of a shorter line), so most comparisons never touch
        // the lines themselves.
        const auto& rank = folds.cp1250Rank;
        struct Keyed {
            quint64 prefix;
            std::string_view line;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(lines.size());
        for (const std::string_view line : lines) {
            quint64 prefix = 0;
            for (size_t i = 0; i < 8; ++i)
                prefix = (prefix << 8) | (i < line.size() ? rank[static_cast<unsigned char>(line[i])] : 0u);
            keyed.push_back({ prefix, line });
        }
        std::vector<std::string_view>().swap(lines);
        // Lines of equal text keep their order by their place in the file: a plain sort then
        // gives the stable order.
        const auto less = [&rank](const Keyed& ka, const Keyed& kb) {
            if (ka.prefix != kb.prefix)
                return ka.prefix < kb.prefix;
            const std::string_view a = ka.line;
            const std::string_view b = kb.line;
            const size_t n = std::min(a.size(), b.size());
            for (size_t i = std::min<size_t>(8, n); i < n; ++i) {
                const unsigned char x = rank[static_cast<unsigned char>(a[i])];
                const unsigned char y = rank[static_cast<unsigned char>(b[i])];
                if (x != y)
                    return x < y;
            }
            return a.size() != b.size() ? a.size() < b.size() : a.data() < b.data();
        };
        writeSortedLines(doc, sink, emptyLast, [&](const auto& write) {
            sortOnTwoThreads(keyed, less, [&](const Keyed& k) { write(k.line); });
        });
        return true;
    }
    // Each line's folded key, its first eight bytes as one integer (zero-padded), decides most
    // comparisons; the rest of the keys decide the others. Equal keys keep the file's order.
    const FoldedKeys folded(doc.codec(), folds);
    KeyArena arena;
    struct Keyed {
        quint64 prefix;
        const char* key;
        const char* line;
        quint32 keyLength;
        quint32 lineLength;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(std::count(doc.body.begin(), doc.body.end(), doc.separator().back())) + 1);
    forEachLine(doc, [&](std::string_view line) {
        char* const room = arena.room(line.size() * folded.expansion());
        const size_t length = static_cast<size_t>(folded.write(line, room) - room);
        const char* key = room;
        if (std::string_view(room, length) == line)
            key = line.data();
        else
            arena.commit(length);
        quint64 prefix = 0;
        for (size_t i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < length ? static_cast<unsigned char>(key[i]) : 0u);
        keyed.push_back({ prefix, key, line.data(), static_cast<quint32>(length), static_cast<quint32>(line.size()) });
    });
    const bool emptyLast = emptyLastStays && keyed.size() > 1 && keyed.back().lineLength == 0;
    if (emptyLast)
        keyed.pop_back();
    const auto less = [](const Keyed& a, const Keyed& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const size_t n = std::min(a.keyLength, b.keyLength);
        // Keys often share long beginnings: eight bytes a step, in place, beat a call of memcmp.
        size_t i = 8;
        for (; i + 8 <= n; i += 8) {
            quint64 x;
            quint64 y;
            std::memcpy(&x, a.key + i, 8);
            std::memcpy(&y, b.key + i, 8);
            if (x != y)
                return qFromBigEndian(x) < qFromBigEndian(y);
        }
        for (; i < n; ++i) {
            if (a.key[i] != b.key[i])
                return static_cast<unsigned char>(a.key[i]) < static_cast<unsigned char>(b.key[i]);
        }
        return a.keyLength != b.keyLength ? a.keyLength < b.keyLength : a.line < b.line;
    };
    writeSortedLines(doc, sink, emptyLast, [&](const auto& write) {
        sortOnTwoThreads(keyed, less, [&](const Keyed& k) { write(std::string_view(k.line, k.lineLength)); });
    });
    return true;
}

// A sorted run of lines spilled to a temporary file that no name reaches, each line followed by
// the document's line break, read back a piece at a time.
class SortedRun
{
public:
    SortedRun(const QString& folder, std::string_view separator)
        : m_separator(separator)
    {
        QByteArray name = QFile::encodeName(folder + QStringLiteral("/kalmo-sort-XXXXXX"));
        m_fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_fd < 0)
            throw std::runtime_error(
                QStringLiteral("Nie mogę utworzyć pliku tymczasowego w folderze '%1' !!!").arg(folder).toStdString());
        ::unlink(name.constData());
    }
    ~SortedRun()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SortedRun(const SortedRun&) = delete;
    SortedRun& operator=(const SortedRun&) = delete;

    void write(const char* data, qsizetype size)
    {
        if (!writeAllToDescriptor(m_fd, data, size))
            throw std::runtime_error(QStringLiteral("Nie mogę zapisać pliku tymczasowego sortowania: %1")
                                         .arg(QString::fromLocal8Bit(std::strerror(errno)))
                                         .toStdString());
    }

    /// The next line, valid until the next call; false at the end.
    bool next(std::string_view& line)
    {
        for (;;) {
            const std::string_view held(m_buffer.data() + m_start, m_end - m_start);
            const size_t hit = held.find(m_separator);
            if (hit != std::string_view::npos) {
                line = held.substr(0, hit);
                m_start += hit + m_separator.size();
                return true;
            }
            if (m_atEnd)
                return false;
            // Keep the unfinished line at the front; a line longer than the buffer grows it.
            std::memmove(m_buffer.data(), m_buffer.data() + m_start, m_end - m_start);
            m_end -= m_start;
            m_start = 0;
            if (m_buffer.size() - m_end < kPiece / 2)
                m_buffer.resize(std::max(kPiece, m_buffer.size() * 2));
            const ssize_t n = ::pread(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end, m_readAt);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::runtime_error("Nie mogę odczytać pliku tymczasowego sortowania.");
            m_atEnd = n == 0;
            m_end += static_cast<size_t>(n);
            m_readAt += n;
        }
    }

private:
    static constexpr size_t kPiece = size_t(1) << 20;
    int m_fd = -1;
    std::string m_separator;
    std::string m_buffer;
    size_t m_start = 0;
    size_t m_end = 0;
    off_t m_readAt = 0;
    bool m_atEnd = false;
};

// The folded key of one line at a time, comparing as the sort of a whole document compares.
class LineKey
{
public:
    explicit LineKey(TextEncoding encoding)
        : m_folds(foldTable())
        , m_rank(encoding == TextEncoding::Cp1250 && m_folds.cp1250Single)
        , m_keys(byteCodecOf(encoding), m_folds)
    {
    }
    std::string_view of(std::string_view line, std::string& room) const
    {
        if (m_rank) {
            room.resize(line.size());
            for (size_t i = 0; i < line.size(); ++i)
                room[i] = static_cast<char>(m_folds.cp1250Rank[static_cast<unsigned char>(line[i])]);
            return room;
        }
        room.resize(line.size() * m_keys.expansion());
        return std::string_view(room.data(), static_cast<size_t>(m_keys.write(line, room.data()) - room.data()));
    }

private:
    const FoldTable& m_folds;
    bool m_rank;
    FoldedKeys m_keys;
};

} // namespace

bool sortLines(const ByteDocument& doc, ByteSink& sink, const QLocale& locale)
{
    if (locale.language() != QLocale::C) {
        sortLinesByCollator(doc, sink, locale);
        return true;
    }
    return sortLinesInC(doc, sink, true);
}

namespace
{

// Merges sorted runs, calling `line` for each line in order: the smallest key first, of equal
// keys the earlier run's line, as the whole sort keeps equal lines in the file's order.
template <typename Line>
void mergeRuns(const std::vector<std::unique_ptr<SortedRun>>& runs, const LineKey& key, Line&& line)
{
    struct Head {
        std::string_view line;
        std::string room;
        std::string_view key;
    };
    std::vector<Head> heads(runs.size());
    std::vector<size_t> live;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (runs[r]->next(heads[r].line)) {
            heads[r].key = key.of(heads[r].line, heads[r].room);
            live.push_back(r);
        }
    }
    while (!live.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < live.size(); ++i) {
            if (heads[live[i]].key < heads[live[best]].key)
                best = i;
        }
        Head& head = heads[live[best]];
        line(head.line);
        if (runs[live[best]]->next(head.line))
            head.key = key.of(head.line, head.room);
        else
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(best));
    }
}

} // namespace

bool sortLines(FileBlocks& file, ByteSink& sink, const SortBudget& budget, const QLocale& locale)
{
    if (locale.language() != QLocale::C || file.bodySize() <= static_cast<qint64>(budget.bytes))
        return false;
    const std::string sep(file.separator());
    const LineKey key(file.format().encoding);
    // Runs wait in levels: as soon as the last kFanIn runs are of one level, they become one run
    // of the next. Open files stay few and every line is merged a logarithmic number of times.
    constexpr size_t kFanIn = 16;
    std::vector<std::unique_ptr<SortedRun>> runs;
    std::vector<int> levels;
    const auto addRun = [&](const std::function<void(ByteSink& out)>& write) {
        auto run = std::make_unique<SortedRun>(budget.folder, sep);
        ByteSink out([&](const char* data, qsizetype size) { run->write(data, size); });
        write(out);
        out.flush();
        runs.push_back(std::move(run));
        levels.push_back(0);
        while (runs.size() >= kFanIn
            && std::all_of(levels.end() - kFanIn, levels.end(), [&](int l) { return l == levels.back(); })) {
            std::vector<std::unique_ptr<SortedRun>> last(std::make_move_iterator(runs.end() - kFanIn),
                std::make_move_iterator(runs.end()));
            const int level = levels.back() + 1;
            runs.resize(runs.size() - kFanIn);
            levels.resize(levels.size() - kFanIn);
            auto merged = std::make_unique<SortedRun>(budget.folder, sep);
            ByteSink mergedOut([&](const char* data, qsizetype size) { merged->write(data, size); });
            mergeRuns(last, key, [&](std::string_view line) {
                mergedOut.write(line);
                mergedOut.write(sep);
            });
            mergedOut.flush();
            runs.push_back(std::move(merged));
            levels.push_back(level);
        }
    };
    ByteDocument chunk;
    chunk.format = file.format();
    chunk.format.finalLineBreak = false;
    std::string lines; // whole lines, each followed by the line break
    // A block more than the budget: the run never grows the string past it.
    lines.reserve(budget.bytes + (size_t(1) << 20));
    const auto spill = [&] {
        if (lines.empty())
            return;
        chunk.body = std::string_view(lines.data(), lines.size() - sep.size());
        addRun([&](ByteSink& out) {
            sortLinesInC(chunk, out, false);
            out.write(sep);
        });
        lines.clear();
    };
    qint64 read = 0;
    bool emptyLast = false;
    file.forEach([&](const ByteDocument& block) {
        read += static_cast<qint64>(block.body.size() + sep.size());
        // The body's last line, when empty and not the only one, stays last, as the editor keeps
        // it. A block's body that ends with a line break ends with an empty line.
        const bool lastBlock = read > file.bodySize();
        std::string_view body = block.body;
        if (lastBlock && body.empty() && (!lines.empty() || !runs.empty())) {
            emptyLast = true;
            return;
        }
        if (lastBlock && body.size() >= sep.size() && body.substr(body.size() - sep.size()) == sep) {
            emptyLast = true;
            body.remove_suffix(sep.size());
        }
        lines.append(body);
        lines.append(sep);
        if (lines.size() >= budget.bytes)
            spill();
    });
    spill();
    std::string().swap(lines);
    sink.write(file.prefix());
    bool first = true;
    mergeRuns(runs, key, [&](std::string_view line) {
        if (!first)
            sink.write(sep);
        sink.write(line);
        first = false;
    });
    if (emptyLast)
        sink.write(sep);
    if (file.format().finalLineBreak)
        sink.write(sep);
    return true;
}

std::optional<PlainReplace> PlainReplace::build(
    const QString& find, const QString& with, bool matchCase, TextEncoding encoding)
{
    if (find.isEmpty() || encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE)
        return std::nullopt;
    PlainReplace r;
    const ByteCodec* codec = byteCodecOf(encoding);
    if (codec) {
        const auto f = codec->encode(find);
        const auto w = codec->encode(with);
        if (!f || !w)
            return std::nullopt;
        r.m_find = f->toStdString();
        r.m_with = w->toStdString();
    } else {
        r.m_find = find.toUtf8().toStdString();
        r.m_with = with.toUtf8().toStdString();
    }
    if (hasLineBreak(r.m_find) || hasLineBreak(r.m_with))
        return std::nullopt;
    r.m_exact = matchCase;
    if (!matchCase && !codec) {
        std::unordered_map<char32_t, std::shared_ptr<const Utf8Matches>> asked;
        for (const char32_t c : find.toUcs4()) {
            auto& matches = asked[c];
            if (!matches)
                matches = std::make_shared<const Utf8Matches>(c);
            r.m_utf8Accepts.push_back(matches);
        }
    } else if (!matchCase) {
        // Which bytes each character of the search text matches, asked of the search engine.
        std::unordered_map<char, std::array<bool, 256>> asked;
        r.m_accepts.reserve(r.m_find.size());
        for (const char f : r.m_find) {
            auto found = asked.find(f);
            if (found == asked.end()) {
                const SearchPattern pattern(
                    QString(codec->toUnicode(static_cast<unsigned char>(f))), { .matchCase = false });
                std::array<bool, 256> accepts {};
                for (int b = 0; b < 256; ++b) {
                    const QString text(codec->toUnicode(static_cast<unsigned char>(b)));
                    accepts[static_cast<size_t>(b)] = pattern.findForward(text, 0, 1).has_value();
                }
                found = asked.emplace(f, accepts).first;
            }
            r.m_accepts.push_back(found->second);
        }
    }
    return r;
}

PlainReplace::Utf8Matches::Utf8Matches(char32_t c)
    : m_find(characterText(c))
{
    for (char32_t b = 0; b < 128; ++b)
        m_ascii[b] = ask(b);
}

bool PlainReplace::Utf8Matches::accepts(char32_t c) const
{
    if (c < 128)
        return m_ascii[c];
    const auto found = m_asked.find(c);
    return found != m_asked.end() ? found->second : m_asked.emplace(c, ask(c)).first->second;
}

bool PlainReplace::Utf8Matches::ask(char32_t c) const
{
    const SearchPattern pattern(m_find, { .matchCase = false });
    const QString text = characterText(c);
    const auto match = pattern.findForward(text, 0, static_cast<int>(text.size()));
    return match && match->length == text.size();
}

std::pair<size_t, size_t> PlainReplace::findUtf8(std::string_view body, size_t from) const
{
    const auto* h = reinterpret_cast<const unsigned char*>(body.data());
    const size_t n = body.size();
    auto characterAt = [h](size_t i, size_t& next) {
        const int length = sequenceLength(h[i]);
        next = i + static_cast<size_t>(length);
        return length == 1 ? char32_t(h[i]) : decodeSequence(h + i, length);
    };
    const Utf8Matches& first = *m_utf8Accepts[0];
    for (size_t i = from, next = 0; i < n; i = next) {
        if (!first.accepts(characterAt(i, next)))
            continue;
        size_t at = next;
        size_t k = 1;
        for (size_t after = 0; k < m_utf8Accepts.size() && at < n; ++k, at = after)
            if (!m_utf8Accepts[k]->accepts(characterAt(at, after)))
                break;
        if (k == m_utf8Accepts.size())
            return { i, at };
    }
    return { std::string_view::npos, 0 };
}

void PlainReplace::apply(const ByteDocument& doc, ByteSink& sink) const
{
    writeDocument(doc, sink, [&] {
        const std::string_view body = doc.body;
        const size_t m = m_find.size();
        // The start and the end of the next match from a position.
        auto findFrom = [&](size_t from) -> std::pair<size_t, size_t> {
            if (!m_utf8Accepts.empty())
                return findUtf8(body, from);
            if (m_exact) {
                const size_t hit = body.find(m_find, from);
                return { hit, hit + m };
            }
            const auto* h = reinterpret_cast<const unsigned char*>(body.data());
            const auto& first = m_accepts[0];
            for (size_t i = from; i + m <= body.size(); ++i) {
                if (!first[h[i]])
                    continue;
                size_t k = 1;
                while (k < m && m_accepts[k][h[i + k]])
                    ++k;
                if (k == m)
                    return { i, i + m };
            }
            return { std::string_view::npos, 0 };
        };
        size_t copied = 0;
        for (auto hit = findFrom(0); hit.first != std::string_view::npos; hit = findFrom(copied)) {
            sink.write(body.substr(copied, hit.first - copied));
            sink.write(m_with);
            copied = hit.second;
        }
        sink.write(body.substr(copied));
    });
}

} // namespace kalmo::textops

#include "documents/Utf8Scan.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#define KALMO_HAVE_AVX2_KERNEL 1
#endif

namespace kalmo {

namespace {

// ---- Scalar: a word at a time, the automaton byte by byte in words with a high byte ----

// Only 0x80..0x9F can be marked: high bytes with bits 6 and 5 clear.
inline void countMarkedBytes(quint64 word, quint64 wordHigh, const unsigned char* q, quint32 marked, ByteCounts& counts)
{
    for (quint64 m = wordHigh & ~(word << 1) & ~(word << 2); m; m &= m - 1)
        counts.marked += (marked >> (q[lowestMarkedByte(m)] & 31)) & 1;
}

template <bool Validate> bool scanScalar(const unsigned char* p, size_t size, quint32 marked, ByteCounts& counts)
{
    Utf8State utf8;
    const unsigned char* q = p;
    const unsigned char* end = p + size;
    quint64 lfLanes = 0, crLanes = 0, highLanes = 0;
    int inLanes = 0;
    for (; end - q >= 8; q += 8) {
        const quint64 word = loadWord(q);
        lfLanes += matchesInWord(word, '\n');
        crLanes += matchesInWord(word, '\r');
        const quint64 wordHigh = word & kHighBits;
        highLanes += wordHigh >> 7;
        if (++inLanes == 255) {
            counts.lf += laneSum(lfLanes);
            counts.cr += laneSum(crLanes);
            counts.high += laneSum(highLanes);
            lfLanes = crLanes = highLanes = 0;
            inLanes = 0;
        }
        if (wordHigh && marked)
            countMarkedBytes(word, wordHigh, q, marked, counts);
        if (Validate && utf8.ok() && (wordHigh || !utf8.between())) {
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k)
                utf8.step(q[k]);
        }
    }
    counts.lf += laneSum(lfLanes);
    counts.cr += laneSum(crLanes);
    counts.high += laneSum(highLanes);
    for (; q < end; ++q) {
        countByte(*q, marked, counts);
        if (Validate)
            utf8.step(*q);
    }
    return utf8.between();
}

// ---- Vector: 32 bytes at a time with AVX2 ----
//
// Validation after Keiser and Lemire, "Validating UTF-8 in less than one instruction per byte"
// (2021). Each byte is checked together with the byte before it: three 16-entry lookups (the high
// and low half of the byte before, the high half of this byte) give one bit per kind of error, and
// a pair is bad when a bit is set in all three. The pairs cannot see the third and fourth bytes of
// long sequences; those must be continuation bytes exactly where a lead two or three places back
// asks for them, which the "two continuations in a row" bit is compared against.

#ifdef KALMO_HAVE_AVX2_KERNEL

enum : unsigned char {
    TooShort = 1 << 0,  // a lead byte followed by ASCII or another lead byte
    TooLong = 1 << 1,  // ASCII followed by a continuation byte
    Overlong3 = 1 << 2,  // E0 80..9F
    TooLarge = 1 << 3,  // F4 90..BF, F5..FF followed by 90..BF
    Surrogate = 1 << 4,  // ED A0..BF
    Overlong2 = 1 << 5,  // C0, C1 followed by a continuation byte
    TooLarge1000 = 1 << 6,  // F5..FF followed by 80..8F
    Overlong4 = 1 << 6,  // F0 80..8F (shares the bit: F0 is not F5..FF)
    TwoConts = 1 << 7,  // a continuation byte after a continuation byte
    Carry = TooShort | TooLong | TwoConts,  // whatever the low half of the byte before
};

// clang-format off
// By the high half of the byte before: 0_ ASCII, 8_..B_ continuation, C_..F_ leads.
constexpr unsigned char kFirstHigh[16] = {
    TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong,
    TwoConts, TwoConts, TwoConts, TwoConts,
    TooShort | Overlong2,                              // C_
    TooShort,                                          // D_
    TooShort | Overlong3 | Surrogate,                  // E_
    TooShort | TooLarge | TooLarge1000 | Overlong4,    // F_
};
// By the low half of the byte before.
constexpr unsigned char kFirstLow[16] = {
    Carry | Overlong3 | Overlong2 | Overlong4,         // _0: C0, E0, F0
    Carry | Overlong2,                                 // _1: C1
    Carry, Carry,
    Carry | TooLarge,                                  // _4: F4
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000 | Surrogate,       // _D: ED
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
};
// By the high half of this byte.
constexpr unsigned char kSecondHigh[16] = {
    TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
    TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4,   // 80..8F
    TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge,                   // 90..9F
    TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,                   // A0..AF
    TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,                   // B0..BF
    TooShort, TooShort, TooShort, TooShort,
};
// clang-format on

#define KALMO_AVX2 __attribute__((target("avx2"), always_inline)) inline

KALMO_AVX2 __m256i table16(const unsigned char (&t)[16])
{
    const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
    return _mm256_broadcastsi128_si256(half);
}

// The 32 bytes that end N bytes before the end of `input` (N = 1..3), `prev` being the block before.
template <int N> KALMO_AVX2 __m256i before(__m256i input, __m256i prev)
{
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(prev, input, 0x21), 16 - N);
}

KALMO_AVX2 __m256i highHalves(__m256i v)
{
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

KALMO_AVX2 __m256i atLeast(__m256i v, unsigned char bound)
{
    const __m256i b = _mm256_set1_epi8(static_cast<char>(bound));
    return _mm256_cmpeq_epi8(_mm256_max_epu8(v, b), v);
}

// The byte counters of a lane overflow after 255 blocks; they are emptied into 64-bit sums sooner.
constexpr size_t kBlocksPerCount = 255;

KALMO_AVX2 void addLanes(qint64& total, __m256i bytes)
{
    const __m256i sums = _mm256_sad_epu8(bytes, _mm256_setzero_si256());
    total += _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) + _mm256_extract_epi64(sums, 2)
        + _mm256_extract_epi64(sums, 3);
}

template <bool Validate, bool Marked> class Avx2Scan
{
public:
    __attribute__((target("avx2"))) explicit Avx2Scan(quint32 marked)
    {
        m_firstHigh = table16(kFirstHigh);
        m_firstLow = table16(kFirstLow);
        m_secondHigh = table16(kSecondHigh);
        // A marked byte has its bit in both lookups: bit 0 for 0x8_, bit 1 for 0x9_.
        unsigned char markedLow[16] = {}, markedHigh[16] = {};
        for (int i = 0; i < 16; ++i)
            markedLow[i] = static_cast<unsigned char>(((marked >> i) & 1) | (((marked >> (16 + i)) & 1) << 1));
        markedHigh[8] = 1;
        markedHigh[9] = 2;
        m_markedLow = table16(markedLow);
        m_markedHigh = table16(markedHigh);
        m_prev = m_error = m_prevIncomplete = _mm256_setzero_si256();
        clearCounts();
    }

    KALMO_AVX2 void block(__m256i input)
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lowHalf = _mm256_set1_epi8(0x0F);
        m_lf = _mm256_sub_epi8(m_lf, _mm256_cmpeq_epi8(input, _mm256_set1_epi8('\n')));
        m_cr = _mm256_sub_epi8(m_cr, _mm256_cmpeq_epi8(input, _mm256_set1_epi8('\r')));
        m_high = _mm256_sub_epi8(m_high, _mm256_cmpgt_epi8(zero, input));
        const __m256i high2 = highHalves(input);
        if constexpr (Marked) {
            const __m256i m = _mm256_and_si256(_mm256_shuffle_epi8(m_markedLow, _mm256_and_si256(input, lowHalf)),
                _mm256_shuffle_epi8(m_markedHigh, high2));
            m_marked = _mm256_add_epi8(m_marked, _mm256_min_epu8(m, _mm256_set1_epi8(1)));
        }
        if constexpr (Validate) {
            if (_mm256_movemask_epi8(input) == 0) {
                // ASCII is fine unless the block before ends inside a sequence.
                m_error = _mm256_or_si256(m_error, m_prevIncomplete);
            } else {
                const __m256i prev1 = before<1>(input, m_prev);
                const __m256i pairs
                    = _mm256_and_si256(_mm256_and_si256(_mm256_shuffle_epi8(m_firstHigh, highHalves(prev1)),
                                           _mm256_shuffle_epi8(m_firstLow, _mm256_and_si256(prev1, lowHalf))),
                        _mm256_shuffle_epi8(m_secondHigh, high2));
                const __m256i third = atLeast(before<2>(input, m_prev), 0xE0);
                const __m256i fourth = atLeast(before<3>(input, m_prev), 0xF0);
                const __m256i mustContinue
                    = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
                m_error = _mm256_or_si256(m_error, _mm256_xor_si256(pairs, mustContinue));
                // A lead byte among the last three that needs more bytes than are left in the block.
                const __m256i lastLeads = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF),
                    static_cast<char>(0xDF), static_cast<char>(0xBF));
                m_prevIncomplete = _mm256_subs_epu8(input, lastLeads);
            }
            m_prev = input;
        }
    }

    KALMO_AVX2 void takeCounts(ByteCounts& counts)
    {
        addLanes(counts.lf, m_lf);
        addLanes(counts.cr, m_cr);
        addLanes(counts.high, m_high);
        if constexpr (Marked)
            addLanes(counts.marked, m_marked);
        clearCounts();
    }

    KALMO_AVX2 bool failed() const { return !_mm256_testz_si256(m_error, m_error); }

    // After the last block: a sequence it leaves open is cut short.
    KALMO_AVX2 bool valid() const
    {
        const __m256i error = _mm256_or_si256(m_error, m_prevIncomplete);
        return _mm256_testz_si256(error, error);
    }

private:
    KALMO_AVX2 void clearCounts() { m_lf = m_cr = m_high = m_marked = _mm256_setzero_si256(); }

    __m256i m_firstHigh, m_firstLow, m_secondHigh, m_markedLow, m_markedHigh;
    __m256i m_prev, m_error, m_prevIncomplete;
    __m256i m_lf, m_cr, m_high, m_marked;
};

template <bool Validate, bool Marked>
__attribute__((target("avx2"))) bool scanAvx2(const unsigned char* p, size_t size, quint32 marked, ByteCounts& counts)
{
    Avx2Scan<Validate, Marked> scan(marked);
    size_t at = 0;
    for (;;) {
        const size_t blocks = std::min((size - at) / 32, kBlocksPerCount);
        for (size_t k = 0; k < blocks; ++k, at += 32)
            scan.block(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at)));
        if (blocks < kBlocksPerCount)
            break;
        scan.takeCounts(counts);
        if (Validate && scan.failed()) {
            // Not UTF-8: the rest is only counted.
            scanAvx2<false, Marked>(p + at, size - at, marked, counts);
            return false;
        }
    }
    // The rest, after zeros: ASCII, so a sequence cut short at the end is an error.
    alignas(32) unsigned char last[32] = {};
    std::memcpy(last, p + at, size - at);
    scan.block(_mm256_load_si256(reinterpret_cast<const __m256i*>(last)));
    scan.takeCounts(counts);
    return !Validate || scan.valid();
}

bool scanVector(bool validate, const unsigned char* p, size_t size, quint32 marked, ByteCounts& counts)
{
    if (validate)
        return marked ? scanAvx2<true, true>(p, size, marked, counts) : scanAvx2<true, false>(p, size, marked, counts);
    return marked ? scanAvx2<false, true>(p, size, marked, counts) : scanAvx2<false, false>(p, size, marked, counts);
}

#endif

bool scan(bool validate, const char* data, size_t size, quint32 marked, ByteCounts& counts, ByteScanKernel kernel)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
#ifdef KALMO_HAVE_AVX2_KERNEL
    if (kernel == ByteScanKernel::Vector && bestByteScanKernel() == ByteScanKernel::Vector)
        return scanVector(validate, p, size, marked, counts);
#else
    Q_UNUSED(kernel);
#endif
    return validate ? scanScalar<true>(p, size, marked, counts) : scanScalar<false>(p, size, marked, counts);
}

}  // namespace

ByteScanKernel bestByteScanKernel()
{
#ifdef KALMO_HAVE_AVX2_KERNEL
    static const ByteScanKernel best = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? ByteScanKernel::Vector : ByteScanKernel::Scalar;
    }();
    return best;
#else
    return ByteScanKernel::Scalar;
#endif
}

bool scanUtf8Region(const char* data, size_t size, quint32 marked, ByteCounts& counts, ByteScanKernel kernel)
{
    return scan(true, data, size, marked, counts, kernel);
}

void countBytes(const char* data, size_t size, quint32 marked, ByteCounts& counts, ByteScanKernel kernel)
{
    scan(false, data, size, marked, counts, kernel);
}

}  // namespace kalmo

#include "platform/screen_text.h"

#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/descriptor.h"
#include "platform/pc_glyphs.h"

static_assert([] {
    if (PcCharacters[27] != 27)
        return false;
    for (unsigned b = 0x20; b <= 0x7E; ++b)
        if (PcCharacters[b] != b)
            return false;
    return true;
}(), "every byte of an escape sequence stands for itself, so that a sequence passes however it is cut");

namespace {

inline unsigned char* put_glyph(unsigned char* q, unsigned char b) {
    const ScreenGlyph& glyph = ScreenUtf8[b];
    std::memcpy(q, glyph.data(), 4);
    return q + glyph[3];
}

// The bytes that the mapping changes.
constexpr auto Changed = [] {
    std::array<bool, 256> changed{};
    for (unsigned b = 0; b < 256; ++b)
        changed[b] = PcCharacters[b] != b;
    return changed;
}();

#if defined(__SSE2__)
// Of the 16 bytes from p, how many come before the first that the mapping
// changes: the bytes most common in a screen, printable ASCII, ESC, CR and
// LF, stand for themselves; others that do are left to the table.
inline unsigned kept_before_changed(const unsigned char* p) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // 0x20 to 0x7E, moved by 0x60, are the signed bytes below -33.
    __m128i kept = _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(0x60)), _mm_set1_epi8(-33));
    kept = _mm_or_si128(kept, _mm_cmpeq_epi8(v, _mm_set1_epi8(27)));
    kept = _mm_or_si128(kept, _mm_cmpeq_epi8(v, _mm_set1_epi8(10)));
    kept = _mm_or_si128(kept, _mm_cmpeq_epi8(v, _mm_set1_epi8(13)));
    unsigned changed = ~static_cast<unsigned>(_mm_movemask_epi8(kept)) & 0xFFFFu;
    return changed != 0 ? static_cast<unsigned>(__builtin_ctz(changed)) : 16;
}
#endif

}  // namespace

unsigned char* map_to_screen_text(const unsigned char* p, const unsigned char* end, unsigned char* q) {
#if defined(__SSE2__)
    // Runs of bytes that stay as they are, 16 at a time: all 16 are copied
    // (the room for the 3 bytes of each that is left holds them), and the
    // byte after the run is drawn by the table.
    while (end - p >= 16) {
        unsigned kept = kept_before_changed(p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        p += kept;
        q += kept;
        if (kept < 16) {
            // Blocks and shades come in runs: the bytes that change, up to
            // the next that stays, one at a time.
            do
                q = put_glyph(q, *p++);
            while (p != end && Changed[*p]);
        }
    }
#endif
    while (p != end)
        q = put_glyph(q, *p++);
    return q;
}

bool write_screen_text(int fd, const void* bytes, std::size_t size) {
    // Writes of 32 KiB, half a pipe's buffer, as full as the text allows:
    // the bytes are mapped a third of the room left at a time. (Writes as
    // large as the pipe's buffer made the writer and the reader wait for
    // each other, and took half as long again; bench/run measures it.)
    constexpr std::size_t Room = 1 << 15;
    constexpr std::size_t Least = 64;
    static unsigned char mapped[Room + ScreenTextSlack];
    const auto* p = static_cast<const unsigned char*>(bytes);
    unsigned char* q = mapped;
    while (size > 0) {
        std::size_t n = static_cast<std::size_t>(mapped + Room - q) / ScreenTextGrowth;
        if (n < Least) {
            if (!write_all(fd, mapped, static_cast<std::size_t>(q - mapped)))
                return false;
            q = mapped;
            continue;
        }
        if (n > size)
            n = size;
        q = map_to_screen_text(p, p + n, q);
        p += n;
        size -= n;
    }
    return write_all(fd, mapped, static_cast<std::size_t>(q - mapped));
}

/*
 * Builds the 256-glyph table by reading console fonts and matching code page bytes to glyphs
 * through Unicode. Each file is unpacked whole, then parsed into glyphs and a character-to-glyph
 * map, and only when all files have parsed are the bytes looked up. One bad file therefore fails
 * the whole load, even if another font could supply every glyph. The order of the files decides
 * which font wins.
 */
#include "tools/view/vga_font.h"

#include <zlib.h>

#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/sim/cp437.h"

namespace view {
namespace {

constexpr uint8_t psf1Magic[] = {0x36, 0x04};
constexpr uint8_t psf1Has512 = 0x01;
constexpr uint8_t psf1HasTable = 0x02;
constexpr uint16_t psf1Separator = 0xFFFF;
constexpr uint16_t psf1Sequence = 0xFFFE;

constexpr uint8_t psf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t psf2HasTable = 0x01;
constexpr uint8_t psf2Separator = 0xFF;
constexpr uint8_t psf2Sequence = 0xFE;

// Characters of code page 437 that fonts often list only under a near twin.
const std::map<uint32_t, uint32_t> twins = {
    {0x25BA, 0x25B6},  // black right-pointing pointer: triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer: triangle
    {0x00A0, 0x0020},  // no-break space: space
};

std::vector<uint8_t> readWhole(const std::string& path) {
    gzFile in = gzopen(path.c_str(), "rb");  // reads plain files unchanged too
    if (in == nullptr) {
        throw std::runtime_error("cannot read the console font " + path);
    }
    std::vector<uint8_t> bytes;
    uint8_t block[8192];
    int got = 0;
    // gzread gives 0 at the end and a negative number on an error, so `got` is tested only after
    // the file is closed, which releases the handle on both paths.
    while ((got = gzread(in, block, sizeof block)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
    }
    gzclose(in);
    if (got < 0) {
        throw std::runtime_error("cannot read the console font " + path);
    }
    return bytes;
}

// Takes exactly one character of one to three bytes, and the length alone selects the form. For
// example E2 96 BA gives 2000h + 580h + 3Ah = 25BAh.
uint32_t decodeUtf8(const std::string& text) {
    const auto* b = reinterpret_cast<const uint8_t*>(text.data());
    if (text.size() == 1)
        return b[0];
    if (text.size() == 2)
        return static_cast<uint32_t>(((b[0] & 0x1F) << 6) | (b[1] & 0x3F));
    return static_cast<uint32_t>(((b[0] & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F));
}

// One font: its glyphs and which glyph each Unicode character is drawn with.
struct PsfFont {
    std::vector<Glyph> glyphs;
    // The values index `glyphs`; the parsing loops stop at the glyph count, so each index stored
    // is in range.
    std::map<uint32_t, size_t> glyphOf;
};

// Lowest byte first. The caller must make sure that four bytes exist at `at`; parsePsf checks for
// 32 bytes before reading header fields up to offset 31.
uint32_t little32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24));
}

void takeGlyphs(PsfFont& font, const std::vector<uint8_t>& bytes, size_t at, size_t count,
                const std::string& path) {
    // Checked before the resize and the copy, so a short file is refused first: 256 glyphs from
    // offset 4 need 4100 bytes.
    if (at + count * glyphHeight > bytes.size()) {
        throw std::runtime_error("console font cut short: " + path);
    }
    font.glyphs.resize(count);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(font.glyphs[i].data(), bytes.data() + at + i * glyphHeight, glyphHeight);
    }
}

PsfFont parsePsf(const std::vector<uint8_t>& bytes, const std::string& path) {
    PsfFont font;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), psf1Magic, 2) == 0) {
        const uint8_t mode = bytes[2];
        if (bytes[3] != glyphHeight) {
            throw std::runtime_error("not an 8x16 console font: " + path);
        }
        const size_t count = (mode & psf1Has512) ? 512 : 256;
        takeGlyphs(font, bytes, 4, count, path);
        // The table is the only link from a glyph to its character, as the order of glyphs in the
        // file is not relied on.
        if ((mode & psf1HasTable) == 0) {
            throw std::runtime_error("console font without a Unicode table: " + path);
        }
        size_t glyph = 0;
        bool inSequence = false;
        // The table follows the glyphs, at offset 4100 for 256 of them, and holds a list of 16-bit
        // values for each glyph in turn. A single byte left over at the end is ignored.
        for (size_t at = 4 + count * glyphHeight; at + 1 < bytes.size() && glyph < count; at += 2) {
            const uint16_t value = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
            if (value == psf1Separator) {
                ++glyph;
                inSequence = false;
            } else if (value == psf1Sequence) {
                inSequence = true;  // combining sequences draw no single character
            } else if (!inSequence) {
                // emplace keeps an existing entry, so a character listed under two glyphs stays
                // with the first.
                font.glyphOf.emplace(value, glyph);
            }
        }
        return font;
    }
    if (bytes.size() >= 32 && std::memcmp(bytes.data(), psf2Magic, 4) == 0) {
        const uint32_t headerBytes = little32(bytes, 8);
        const uint32_t flags = little32(bytes, 12);
        const uint32_t count = little32(bytes, 16);
        const uint32_t glyphBytes = little32(bytes, 20);
        if (little32(bytes, 24) != glyphHeight || little32(bytes, 28) != glyphWidth ||
            glyphBytes != glyphHeight) {
            throw std::runtime_error("not an 8x16 console font: " + path);
        }
        // The glyphs start where the header says it ends, so a header longer than the 32 bytes
        // read here is skipped correctly.
        takeGlyphs(font, bytes, headerBytes, count, path);
        if ((flags & psf2HasTable) == 0) {
            throw std::runtime_error("console font without a Unicode table: " + path);
        }
        size_t glyph = 0;
        bool inSequence = false;
        std::string character;
        for (size_t at = headerBytes + size_t{count} * glyphBytes;
             at < bytes.size() && glyph < count; ++at) {
            const uint8_t b = bytes[at];
            // A byte of the form 10xxxxxx continues a character; any other byte means the
            // collected one is complete. It is stored before the marker is acted on, so it goes to
            // the current glyph, and a character just before a sequence marker still counts while
            // those inside the sequence are dropped.
            if (b == psf2Separator || b == psf2Sequence || (b & 0xC0) != 0x80) {
                if (!character.empty() && !inSequence)
                    font.glyphOf.emplace(decodeUtf8(character), glyph);
                character.clear();
            }
            if (b == psf2Separator) {
                ++glyph;
                inSequence = false;
            } else if (b == psf2Sequence) {
                inSequence = true;
            } else {
                character += static_cast<char>(b);
            }
        }
        return font;
    }
    throw std::runtime_error("not a PSF console font: " + path);
}

}  // namespace

std::string fontFolder() {
    return RERADIZ_FONT_FOLDER;
}

std::vector<std::string> defaultFontFiles() {
    return {fontFolder() + "/Uni2-VGA16.psf.gz", fontFolder() + "/FullGreek-VGA16.psf.gz"};
}

CodePageFont loadCodePageFont(const std::vector<std::string>& files) {
    std::vector<PsfFont> fonts;
    for (const std::string& path : files) {
        fonts.push_back(parsePsf(readWhole(path), path));
    }
    CodePageFont result;
    result.files = files;
    for (int byte = 0; byte < 256; ++byte) {
        Glyph& glyph = result.glyphs[static_cast<size_t>(byte)];
        // The glyph is already all zero bits from its initialiser, and byte 0 is not reported as
        // missing.
        if (byte == 0) {
            continue;  // the adapter shows byte 0 as a blank
        }
        const uint32_t character = decodeUtf8(sim::cp437Glyph(static_cast<uint8_t>(byte)));
        bool found = false;
        for (const PsfFont& font : fonts) {
            auto at = font.glyphOf.find(character);
            if (at == font.glyphOf.end()) {
                // The twin is tried in the same font before moving on, so an earlier font's twin
                // wins over a later font's exact match.
                auto twin = twins.find(character);
                if (twin != twins.end())
                    at = font.glyphOf.find(twin->second);
            }
            if (at != font.glyphOf.end()) {
                glyph = font.glyphs[at->second];
                found = true;
                break;
            }
        }
        if (!found) {
            result.missing.push_back(static_cast<uint8_t>(byte));
            glyph.fill(0x81);
            glyph[1] = glyph[glyphHeight - 2] = 0xFF;
            glyph[0] = glyph[glyphHeight - 1] = 0;
        }
    }
    return result;
}

const CodePageFont& defaultFont() {
    // Loading happens on the first call. If it throws, nothing is kept and the next call tries
    // again.
    static const CodePageFont font = loadCodePageFont(defaultFontFiles());
    return font;
}

}  // namespace view

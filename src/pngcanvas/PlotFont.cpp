// DejaVu Sans through fontconfig and FreeType: the plots' text metrics and its coverage masks.
#include "pngcanvas/PlotFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <fstream>

#include "util/Utf8Text.h"

namespace norvane {

namespace {

// Where Debian's fonts-dejavu-core puts the font.
constexpr const char* kDebianFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFamily = "DejaVu Sans";

// The file fontconfig has for DejaVu Sans Book, or empty when its best match is another family
// (a substitute would change the pictures' layout).
std::string fontconfigPath()
{
    // A configuration of its own, destroyed after the question, so that nothing of it stays behind.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string path;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"))) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* family = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                std::string_view(reinterpret_cast<const char*>(family)) == kFamily)
                path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return path;
}

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

FT_F26Dot6 toFixed(double pixels)
{
    return static_cast<FT_F26Dot6>(std::lround(pixels * 64.0));
}

// Light hinting fits the outlines to the pixel grid vertically only, as the desktop's text does
// under fontconfig's default "hintslight".
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT;

struct PlacedGlyph {
    FT_UInt index = 0;
    FT_Fixed x = 0;  // 16.16 pixels from the text's start
};

// The glyphs of a text at their places: the font's own advances, unrounded, with its kerning
// pairs, as the desktop lays a text out. `end` receives the advance of the whole text.
std::vector<PlacedGlyph> layOut(FT_Face face, std::string_view text, FT_Fixed& end)
{
    std::vector<PlacedGlyph> glyphs;
    FT_Fixed x = 0;
    FT_UInt previous = 0;
    for (const char32_t c : TextCharacters(text)) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        FT_Vector kerning{0, 0};
        if (previous && index && FT_HAS_KERNING(face) &&
            FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kerning) == 0)
            x += kerning.x * 1024;  // 26.6 to 16.16
        glyphs.push_back({index, x});
        FT_Fixed advance = 0;
        // Each advance counts to a 64th of a pixel, as the desktop's text layout sums them.
        if (FT_Get_Advance(face, index, FT_LOAD_NO_HINTING, &advance) == 0) x += (advance + 512) / 1024 * 1024;
        previous = index;
    }
    end = x;
    return glyphs;
}

int roundFixed(FT_Fixed x)
{
    return static_cast<int>((x + 0x8000) >> 16);
}

// Adds the coverage of a rendered glyph with its top left corner at (left, top), clipped to the mask.
void addGlyph(CoverageMask& mask, const FT_Bitmap& bitmap, int left, int top)
{
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= mask.height) continue;
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + static_cast<int>(col);
            if (x < 0 || x >= mask.width) continue;
            std::uint8_t& out = mask.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width) +
                                           static_cast<std::size_t>(x)];
            out = static_cast<std::uint8_t>(std::min(255, out + source[col]));
        }
    }
}

}  // namespace

std::vector<char32_t> TextCharacters(std::string_view text)
{
    std::vector<char32_t> out;
    bool valid = true;
    for (std::size_t i = 0; i < text.size() && valid;) {
        const std::size_t length = Utf8SequenceLength(text, i);
        valid = length != 0;
        i += length;
    }
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = valid ? Utf8SequenceLength(text, i) : 1;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

std::shared_ptr<const FontData> LoadPlotFontData(std::string* error)
{
    // Debian's own path first: asking fontconfig reads its whole configuration, which takes
    // longer than drawing both pictures.
    std::string path = kDebianFontPath;
    std::vector<unsigned char> bytes = readFile(path);
    if (bytes.empty()) {
        path = fontconfigPath();
        if (!path.empty()) bytes = readFile(path);
    }
    auto data = std::make_shared<FontData>(FontData{path, std::move(bytes)});
    if (data->bytes.empty()) {
        if (error) *error = "the font DejaVu Sans is not installed (Debian package fonts-dejavu-core)";
        return nullptr;
    }
    return data;
}

// The FreeType library of one font and its two faces: one at the unit size for the metrics, one
// at the device size for the drawing.
struct PlotFont::Faces {
    std::shared_ptr<const FontData> data;
    FT_Library library = nullptr;
    FT_Face units = nullptr;
    FT_Face pixels = nullptr;
    ~Faces()
    {
        if (pixels) FT_Done_Face(pixels);
        if (units) FT_Done_Face(units);
        if (library) FT_Done_FreeType(library);
    }
    bool openFace(FT_Face& face, double pixelHeight)
    {
        return FT_New_Memory_Face(library, data->bytes.data(), static_cast<FT_Long>(data->bytes.size()), 0, &face) ==
            0 &&
            FT_Set_Char_Size(face, 0, toFixed(pixelHeight), 72, 72) == 0;
    }
};

std::unique_ptr<PlotFont> PlotFont::open(std::shared_ptr<const FontData> data, int pixelHeight, double scale)
{
    if (!data || pixelHeight <= 0 || !(scale > 0.0)) return nullptr;
    auto faces = std::make_unique<Faces>();
    faces->data = std::move(data);
    if (FT_Init_FreeType(&faces->library) != 0) return nullptr;
    if (!faces->openFace(faces->units, pixelHeight) || !faces->openFace(faces->pixels, pixelHeight * scale))
        return nullptr;
    return std::unique_ptr<PlotFont>(new PlotFont(std::move(faces), scale));
}

PlotFont::PlotFont(std::unique_ptr<Faces> faces, double scale) : m_faces(std::move(faces)), m_scale(scale)
{
    // The font's ascender and descender at this size, each rounded to whole pixels (FreeType's
    // size metrics round them outwards, which would make every line a pixel or two higher).
    const FT_Face face = m_faces->units;
    m_ascent = roundFixed(FT_MulFix(face->ascender, face->size->metrics.y_scale) * 1024);
    m_descent = roundFixed(FT_MulFix(-face->descender, face->size->metrics.y_scale) * 1024);
}

PlotFont::~PlotFont() = default;

int PlotFont::advance(std::string_view text) const
{
    FT_Fixed end = 0;
    layOut(m_faces->units, text, end);
    return roundFixed(end);
}

CoverageMask PlotFont::render(std::string_view text) const
{
    CoverageMask mask;
    mask.originX = static_cast<int>(std::ceil(2.0 * m_scale));
    mask.width = static_cast<int>(std::lround(advance(text) * m_scale)) + 2 * mask.originX;
    mask.height = static_cast<int>(std::lround(lineHeight() * m_scale));
    mask.alpha.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);
    const int baseline = static_cast<int>(std::lround(m_ascent * m_scale));
    FT_Face face = m_faces->pixels;
    FT_Fixed end = 0;
    // Each glyph is drawn at its place cut down to a quarter of a pixel (its outline shifted by the part
    // of a pixel before it is filled), as the desktop draws lightly hinted text.
    for (const PlacedGlyph& placed : layOut(face, text, end)) {
        const FT_Fixed quarters = placed.x >> 14;
        FT_Vector shift{static_cast<FT_Pos>((quarters & 3) * 16), 0};
        FT_Set_Transform(face, nullptr, &shift);
        if (FT_Load_Glyph(face, placed.index, kLoadFlags | FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        addGlyph(mask, glyph->bitmap, mask.originX + static_cast<int>(quarters >> 2) + glyph->bitmap_left,
                 baseline - glyph->bitmap_top);
    }
    FT_Set_Transform(face, nullptr, nullptr);
    return mask;
}

}  // namespace norvane

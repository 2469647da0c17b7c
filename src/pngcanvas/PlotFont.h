// The plots' typeface for pictures drawn without Qt: DejaVu Sans through FreeType, its metrics and coverage.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvane {

/// The bytes of the plots' font file (DejaVu Sans Book), read once and shared read-only by
/// every PlotFont made from it.
struct FontData {
    std::string path;
    std::vector<unsigned char> bytes;
};

/// Reads DejaVu Sans from where Debian's fonts-dejavu-core puts it, or, where it is not there,
/// from the file fontconfig names for it. Returns the reason when there is none.
[[nodiscard]] std::shared_ptr<const FontData> LoadPlotFontData(std::string* error);

/// An 8-bit coverage mask of a line of text: 0 leaves the background, 255 is the text colour.
struct CoverageMask {
    int width = 0;
    int height = 0;
    int originX = 0;                  ///< the column where the text starts: glyphs may reach left of it
    std::vector<std::uint8_t> alpha;  ///< rows of `width` bytes, top row first
};

/// One face of the font at one pixel height, with the metrics in drawing units of that height
/// and the drawing itself at `scale` device pixels per unit. Hinted lightly (vertically only), as
/// fontconfig's default on Debian has the desktop draw its texts. Not shared between threads:
/// every thread makes its own from the shared FontData.
class PlotFont {
public:
    /// Empty when FreeType cannot read the font.
    [[nodiscard]] static std::unique_ptr<PlotFont> open(std::shared_ptr<const FontData> data, int pixelHeight,
                                                        double scale = 1.0);
    ~PlotFont();
    PlotFont(const PlotFont&) = delete;
    PlotFont& operator=(const PlotFont&) = delete;

    /// The advance of a text (see TextCharacters) in whole drawing units, as its layout takes it.
    [[nodiscard]] int advance(std::string_view text) const;
    /// Ascent and descent of the font in whole drawing units; a line is their sum high.
    [[nodiscard]] int ascent() const { return m_ascent; }
    [[nodiscard]] int lineHeight() const { return m_ascent + m_descent; }
    /// Device pixels per drawing unit.
    [[nodiscard]] double scale() const { return m_scale; }
    /// The text drawn at `scale` device pixels per unit into a mask one line high (in device
    /// pixels), its baseline ascent() units below the top, with a margin on both sides for the
    /// parts of glyphs that stand out of their advance.
    [[nodiscard]] CoverageMask render(std::string_view text) const;

private:
    struct Faces;
    explicit PlotFont(std::unique_ptr<Faces> faces, double scale);
    std::unique_ptr<Faces> m_faces;
    double m_scale;
    int m_ascent = 0;
    int m_descent = 0;
};

/// The characters of a plot's text: UTF-8, or, when it is not valid UTF-8 (a text that came
/// from an 8-bit file), one Latin-1 character per byte.
[[nodiscard]] std::vector<char32_t> TextCharacters(std::string_view text);

}  // namespace norvane

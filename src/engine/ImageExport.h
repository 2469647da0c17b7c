// Writing the pictures of a tested spectrum to files: the main view and the difference graph,
// behind one interface whatever draws them (the SVG canvas, or a raster painter).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/GenericLayout.h"
#include "engine/Pictures.h"
#include "engine/Spectrum.h"
#include "engine/TestResult.h"

namespace norvane::engine {

/// What the pictures show: the main view (in its representation) and, for raster pictures, the
/// device pixels per drawing unit.
struct PictureOptions {
    GraphView view = GraphView::complex;
    Representation representation = Representation::impedance;
    double scale = 1.0;
};

class ImageExport {
public:
    virtual ~ImageExport() = default;
    /// Writes the main view (the main window's 605 x 358 drawing area) to `viewPath` and the
    /// difference graph (561 x 351) to `residualsPath`, each replacing its file atomically.
    /// Safe to call from several threads at once. The reason in words when a picture cannot be
    /// drawn or written.
    [[nodiscard]] virtual std::optional<std::string> write(const Spectrum& spectrum, const TestResult& result,
                                                           const std::string& viewPath,
                                                           const std::string& residualsPath) = 0;
};

/// SVG files drawn by the project's own SVG canvas.
[[nodiscard]] std::unique_ptr<ImageExport> SvgImageExport(const PictureOptions& options);

}  // namespace norvane::engine

// Writing the complex-plane plot and the difference graph of a tested file as images.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/BatchOptions.h"
#include "core/SharedState.h"

namespace norvane::cli {

/// One per batch, created on the main thread before any file is checked. Builds without Qt have
/// none: `Create` then says why.
class ImageExport {
public:
    virtual ~ImageExport() = default;
    /// Writes PREFIX-complex.EXT (the plot of the data with the model, at the drawing area of a
    /// 613 x 461 main window; for another graph mode its view, as PREFIX-bode-real-imag.EXT,
    /// PREFIX-bode-mod-alpha.EXT or PREFIX-differences.EXT) and PREFIX-residuals.EXT (the
    /// difference graph at 561 x 351) of a state holding a finished test (its plot arrays are
    /// refilled for `rep`). Safe to call from several threads. Returns the error text.
    [[nodiscard]] virtual std::optional<std::string> write(SharedState& tested, TRepresentation rep,
                                                           const std::string& prefix) = 0;

    struct Created {
        std::unique_ptr<ImageExport> exporter;
        std::string error;
    };
    /// The main view is that of `graph`; PNG pictures get `scale` pixels per drawing unit.
    [[nodiscard]] static Created Create(ImageFormat format, TGraphMode graph = TGraphMode::gmComplex,
                                        double scale = 1.0);
};

}  // namespace norvane::cli

// What a read goes through before its data set can be tested, without any window: the checks
// that refuse it, the order by frequency, the first test range and count, and the conversion
// to impedance with its weight factors. The Open command and the engine run the same steps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/SharedState.h"
#include "datafiles/FormatDispatch.h"

namespace norvane {

/// "File not recognized", with ": " and the reason when there is one.
[[nodiscard]] std::string NotRecognizedText(std::string_view reason);

/// Why the read that left the data set in s is refused as it stands: a read error, fewer than
/// five points, a value that is not finite, or a negative weight factor read from the file.
[[nodiscard]] std::optional<std::string> ReadRefusal(const SharedState& s, const DispatchOutcome& read);

/// Sorts the data set by frequency and selects the test range by the fixed bounds; why it is
/// refused when its lowest frequency is 0 or negative, or its highest is 0.
[[nodiscard]] std::optional<std::string> OrderDataSet(SharedState& s);

/// 1 + the decades of the test range times TauPerDecade, rounded half to even.
[[nodiscard]] std::uint16_t DefaultTauCount(const SharedState& s);

/// Converts a generic file's columns to impedance and computes the weight factors by the weight
/// mode of the read; false when a point divides by zero or leaves the range of a double.
[[nodiscard]] bool PrepareImpedance(SharedState& s, const DispatchOutcome& read);

/// The weight mode a read computes its weights by: the settings' mode for a generic file, the
/// internal weights for the formats that carry none.
[[nodiscard]] TWeightMode WeightModeOf(const SharedState& s, const DispatchOutcome& read);

/// Whether a weight mode reads weight factors from the file.
[[nodiscard]] bool ReadsWeights(TWeightMode mode);

/// The internal weight factor of a point, 1 / |Z|^2 (summed in extended precision); infinite or
/// not a number for a zero impedance.
[[nodiscard]] double InternalWeight(double re, double im);

}  // namespace norvane

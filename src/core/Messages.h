// Every text the program shows in a message box or writes as a file signature, in one place.
#pragma once

#include <string_view>

namespace norvane::msg {

// Start-up and settings
inline constexpr std::string_view SystemNotFound = "System not found,\rnew file created";
// Entry fields and data lines
inline constexpr std::string_view InvalidEntry = "Invalid entry,\rno changes!";
inline constexpr std::string_view ValueSetToZero = "Data Error, Value set to 0";
// Reading data files
inline constexpr std::string_view FileNotRecognized = "File not recognized";
inline constexpr std::string_view ZeroFreq = "Data Error, Zero Freq.";
// Saving
inline constexpr std::string_view DataNotSaved = "Data not saved";
inline constexpr std::string_view DataSaveError = "Data save error";
// Solver
inline constexpr std::string_view SingularPause1 = "pause 1 in GAUSSJ - singular matrix";
inline constexpr std::string_view SingularPause2 = "pause 2 in GAUSSJ - singular matrix";
// Transform settings dialog
inline constexpr std::string_view ValueOutOfBounds = "Value out of bounds";
inline constexpr std::string_view InputError = "Input Error";
inline constexpr std::string_view FrequencyTooHigh = "Frequency too high";
inline constexpr std::string_view FrequencyTooLow = "Frequency too low";
inline constexpr std::string_view NotYetImplemented = "Sorry, not yet implemented!";
// Plot
inline constexpr std::string_view PlotAreaTooSmall = "Plot area too small";

// File signatures
inline constexpr std::string_view ResultSignature = "KRA-KRO-ZZ";
inline constexpr std::string_view ResavedSignature = "RESAVED-ZZ";
inline constexpr std::string_view ResavedWeightsSignature = "RESAVED-ZZFuncW";

}  // namespace norvane::msg

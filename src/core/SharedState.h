// The one data set, the settings, the KK-test parameters and the view state that every command works on.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/KKTestSummary.h"
#include "core/PixelRect.h"
#include "util/OneBasedArray.h"

namespace norvane {

/// Capacity of every point array; no reader may store more points.
inline constexpr std::uint16_t MaxPoints = 800;
/// Capacity of the fit's parameter vectors and matrix.
inline constexpr int MaxFitParams = 80;

using PointArray = OneBasedArray<double, MaxPoints>;
using ParamArray = OneBasedArray<double, MaxFitParams>;

// Enumerations keep the numbers stored in the settings file and the order of the dialogs' radio items.
enum class TRepresentation : std::uint8_t {
    repImpedance = 0,
    repNegImpedance = 1,
    repAdmittance = 2,
    repCapacitance = 3,
    repDielectric = 4,
    repModulus = 5,
};
enum class TGraphMode : std::uint8_t { gmComplex = 0, gmBodeRealImag = 1, gmBodeModAlpha = 2, gmDifferences = 3 };
enum class TWeightMode : std::uint8_t { wfInternal = 0, wfSingle = 1, wfRealImag = 2 };
enum class TTransformMode : std::uint8_t { tmImpedance = 0, tmAdmittance = 1, tmDielectric = 2 };

/// Status-bar texts of the representations, indexed by `TRepresentation`.
inline constexpr std::array<std::string_view, 6> RepresentationNames = {
    "Impedance", "Neg. Imped.", "Admittance", "Capacitance", "Dielectric", "Modulus",
};
/// Status-bar texts of the graph modes, indexed by `TGraphMode`.
inline constexpr std::array<std::string_view, 4> GraphModeNames = {
    "Complex",
    "Bode, Real/Imag",
    "Bode, Mod/Alpha",
    "Differences",
};
/// Radio-item captions of the weight modes, indexed by `TWeightMode`.
inline constexpr std::array<std::string_view, 3> WeightModeNames = {
    "Internal W.F.",
    "Data, single W.F.",
    "Data, real/imag. W.F.",
};
/// Radio-item captions of the transform kinds, indexed by `TKKTransformKind`.
inline constexpr std::array<std::string_view, 3> KKTransformKindNames = {
    "Complex test",
    "Real -> Imag",
    "Imag -> Real",
};
/// Radio-item captions of the transform modes, indexed by `TTransformMode` (the second ends with a blank).
inline constexpr std::array<std::string_view, 3> TransformModeNames = {
    "Impedance, -(RC)n-",
    "Admittance, |-RC-|n ",
    "Dielectric",
};

inline constexpr double Ln10 = std::numbers::ln10;
inline constexpr double TwoPi = 2.0 * std::numbers::pi;
inline constexpr double RadToDeg = 180.0 / std::numbers::pi;
/// The characters that end a field of a delimited data line: tab, comma, semicolon.
inline constexpr std::string_view Delimiters = "\t,;";
/// The first three bytes of a nine-column instrument file.
inline constexpr std::string_view FileTag3 = "\xFE\xAB\x5A";

// Defaults restored by the dialogs' "Default" buttons and given at start.
inline constexpr TRepresentation DefFileFormat = TRepresentation::repImpedance;
inline constexpr TWeightMode DefWeightMode = TWeightMode::wfInternal;
inline constexpr TRepresentation DefRepresentation = TRepresentation::repImpedance;
inline constexpr TGraphMode DefGraphMode = TGraphMode::gmComplex;
inline constexpr std::int32_t DefHeaderLines = 6;
inline constexpr bool DefHasPointCount = true;
inline constexpr bool DefHasColumnHeading = false;
inline constexpr bool DefSpaceDelimited = true;
inline constexpr TKKTransformKind DefKKTransformKind = TKKTransformKind::kkComplex;
inline constexpr TTransformMode DefTransformMode = TTransformMode::tmImpedance;
inline constexpr double DefTauPerDecade = 7.0;
inline constexpr double MinTauPerDecade = 4.0;
inline constexpr double MaxTauPerDecade = 9.0;
/// The limit of the mu criterion of the automatic choice of the number of time constants.
inline constexpr double DefMuCrit = 0.85;
/// First-run value of the geometric-capacitance factor: 2 pi x 1e-11.
inline constexpr double DefGeomCap = 1e-11 * TwoPi;
/// The generic layout keeps this many characters of each of its first five header lines.
inline constexpr std::size_t GenericInfoWidth = 40;
/// Name of the settings file in the working directory.
inline constexpr std::string_view SettingsFileName = "KKsystem.dat";

/// The nine values kept in the settings file, in the order of its lines.
struct TSystemSettings {
    std::string DataDir;
    std::string SaveDir;
    std::int32_t HeaderLines = 0;
    bool HasPointCount = false;
    bool HasColumnHeading = false;
    TRepresentation FileFormat = TRepresentation::repImpedance;
    TWeightMode WeightMode = TWeightMode::wfInternal;
    bool SpaceDelimited = false;
    double GeomCap = 0.0;
    bool operator==(const TSystemSettings&) const = default;
};

/// Where the last drawing of the main area put one data point.
struct TDrawnPoint {
    std::uint16_t Index = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TDrawnPoint&) const = default;
};

/// Everything the commands share. Default construction gives the all-zero state; `InitSharedState`
/// then sets the start-up values.
struct SharedState {
    // Data set. Only 1..NumPoints is meaningful; entries above are not cleared by a new read.
    PointArray FreqData;
    PointArray ZReData;
    PointArray ZImData;
    PointArray WeightRe;
    PointArray WeightIm;
    PointArray FitRe;
    PointArray FitIm;
    PointArray PlotDataX;
    PointArray PlotDataY;
    PointArray PlotFitX;
    PointArray PlotFitY;
    std::uint16_t NumPoints = 0;
    std::string DataFileName;
    std::array<std::string, 6> FileInfo;
    ParamArray FitParam;
    ParamArray FitTau;
    std::int32_t FitParamCount = 0;
    /// The arrays hold the points of the last successful read; false after a failed read, so that
    /// partly read points are never written anywhere.
    bool DataSetIntact = false;
    /// The format the last read recognised (the batch checker's name for it), and for files that
    /// hold several spectra how many there are and which one (1-based) the data set holds.
    std::string DataFormatName;
    std::uint16_t SpectrumCount = 0;
    std::uint16_t SpectrumIndex = 0;

    TSystemSettings SystemSettings;

    // KK-test parameters and results.
    TKKTransformKind KKTransformKind = TKKTransformKind::kkComplex;
    TTransformMode TransformMode = TTransformMode::tmImpedance;
    bool AddCapacitance = false;
    bool AddInductance = false;
    double TauPerDecade = 0.0;
    double FreqMin = 0.0;
    double FreqMax = 0.0;
    double DataFreqMin = 0.0;
    double DataFreqMax = 0.0;
    bool FreqMinFixed = false;
    bool FreqMaxFixed = false;
    double FixedFreqMin = 0.0;
    double FixedFreqMax = 0.0;
    std::uint16_t FitFirst = 0;
    std::uint16_t FitLast = 0;
    std::uint16_t NumTau = 0;
    double ChiSq = 0.0;
    bool KKDone = false;
    /// The number of time constants is chosen by each test instead of taken from NumTau.
    bool AutoNumTau = false;
    /// The limit of the mu criterion that the automatic choice uses.
    double MuCrit = DefMuCrit;
    /// What the last test found; its verdict is vdNone until a test has run on the data set.
    KKTestSummary KKSummary;
    /// TestInputFingerprint of the data and range the last test's result was computed from.
    std::uint64_t KKResultInputs = 0;

    // View state of the main window.
    TRepresentation Representation = TRepresentation::repImpedance;
    TGraphMode GraphMode = TGraphMode::gmComplex;
    bool PlotShown = false;
    /// The model drawn as a line through its points instead of as circles (the desktop's choice;
    /// the pictures of norvane-kk keep the circles).
    bool ModelLine = false;
    /// "Bode Mod./Alpha" shows |Z| instead of |Z|² on its left axis.
    bool BodeModulus = false;

    // Plot layout and zoom.
    double PlotXMin = 0.0;
    double PlotXMax = 0.0;
    double PlotYMin = 0.0;
    double PlotYMax = 0.0;
    double TickStep = 0.0;
    std::int32_t TickDivisions = 0;
    double PlotScale = 0.0;
    std::uint16_t PlotOriginX = 0;
    std::uint16_t PlotOriginY = 0;
    std::uint16_t LabelWidth = 0;
    std::uint16_t BottomMargin = 0;
    std::uint16_t TopMargin = 0;
    bool Dragging = false;
    bool FocusRectShown = false;
    std::int32_t PaintMaxX = 0;
    std::int32_t PaintMaxY = 0;
    std::int32_t DragStartX = 0;
    std::int32_t DragStartY = 0;
    std::int32_t DragCurX = 0;
    std::int32_t DragCurY = 0;
    TRect ZoomRect;

    // Paths: the working directory at start and the settings file in it.
    std::string StartDir;
    std::string SettingsFile;

    /// Points left in the data set but out of every fit (1 = excluded), on 1..NumPoints; a read
    /// clears them all.
    OneBasedArray<std::uint8_t, MaxPoints> Excluded;
    /// The data points of the last drawing of the main area at their pixels, for the mouse to pick.
    std::vector<TDrawnPoint> DrawnPoints;
};

}  // namespace norvane

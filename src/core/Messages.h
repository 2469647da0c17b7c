// Every text the program shows in a message box or writes as a file signature, in one place.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace norvane::msg {

// Start-up and settings
inline constexpr std::string_view SystemNotFound = "System not found,\rnew file created";
/// SystemNotFound with the file it created: "System not found,\rnew file
/// created:\r/home/u/.config/norvane/KKsystem.dat".
inline std::string SystemCreated(std::string_view file)
{
    return std::string(SystemNotFound) + ":\r" + std::string(file);
}
/// Shown with the settings file's full path appended when reading it failed part-way.
inline constexpr std::string_view SettingsNotRead = "Settings file not read:\r";
/// A settings file that is empty, zeroed or UTF-16 text: the first-run values are used instead.
inline constexpr std::string_view SettingsHoldNoValues =
    "Settings file holds no values (empty, zero bytes or UTF-16 text), the first-run values are used:\r";
/// Shown with the settings file's full path appended when writing it failed.
inline constexpr std::string_view SettingsNotSaved = "Settings file not saved:\r";
// Entry fields and data lines
inline constexpr std::string_view InvalidEntry = "Invalid entry,\rno changes!";
inline constexpr std::string_view ValueSetToZero = "Data Error, Value set to 0";
// Reading data files
inline constexpr std::string_view FileNotRecognized = "File not recognized";
inline constexpr std::string_view ZeroFreq = "Data Error, Zero Freq.";
inline constexpr std::string_view NegativeFreq = "Data Error, Negative Freq.";
inline constexpr std::string_view DivisionByZero = "Data Error, Division by Zero";
// What the point named after DivisionByZero does.
inline constexpr std::string_view PointZeroImpedance = "has Z = 0";
inline constexpr std::string_view PointTinyImpedance = "has a |Z| too small for its weight 1/|Z|\xC2\xB2";
inline constexpr std::string_view PointNotConvertible = "divides by zero when converted to impedance";
inline constexpr std::string_view PointOutOfRange = "leaves the range of numbers when converted to impedance";
/// "Data Error, Division by Zero:\rpoint 12 of 50 (3.162 kHz) has Z = 0; remove or correct it in the file".
inline std::string DivisionByZeroAt(std::size_t point, std::size_t count, std::string_view frequency,
                                    std::string_view what)
{
    return std::string(DivisionByZero) + ":\rpoint " + std::to_string(point) + " of " + std::to_string(count) + " (" +
        std::string(frequency) + ") " + std::string(what) + "; remove or correct it in the file";
}
/// A weight factor read from the file is below zero: it would make the chi-square negative.
inline constexpr std::string_view NegativeWeights = "Data Error, Negative Weight";
/// Put between "File not recognized" and the reason: "File not recognized: line 12, field 3 is not a number".
inline constexpr std::string_view ReasonSeparator = ": ";
// Why a data file is refused, after "File not recognized: "; a line and field may come first
// ("line 12, field 3 is not a number").
inline constexpr std::string_view NotANumber = "is not a number";
inline constexpr std::string_view FieldMissing = "is missing";
inline constexpr std::string_view NoHeadingRow = "no heading row names the frequency, Z' and Z'' columns";
inline constexpr std::string_view NoRowBelowHeading = "no row below the heading holds a point";
inline constexpr std::string_view NoNumberRows = "no rows of three numbers (frequency, Z', Z'')";
inline constexpr std::string_view GamryNoHeading =
    "the heading of the ZCURVE table names no Freq, Zreal and Zimag columns";
inline constexpr std::string_view GamryNoTable = "no impedance table (ZCURVE TABLE) in the file";
inline constexpr std::string_view IviumTooFewColumns = "a spectrum needs 3 columns";
inline constexpr std::string_view IviumEndsEarly = "the file ends before the rows the block states";
inline constexpr std::string_view IviumNoBlock = "no primary_data block holds a spectrum";
inline constexpr std::string_view SessionNotJson = "the session file is not valid JSON";
inline constexpr std::string_view SessionNoMeasurements = "the session file holds no measurements";
inline constexpr std::string_view SessionNoSpectrum = "no measurement of the session holds an impedance spectrum";
inline constexpr std::string_view VersaNoSegment = "no segment names the Frequency, Z Real and Z Imag columns";
inline constexpr std::string_view ZplotNoCountLine = "no point count line followed by the column heading";
inline constexpr std::string_view ZplotCountRange = "the point count is not 0 to 800";
inline constexpr std::string_view Zplot2NoDataLines = "neither a \"Data Points\" nor an \"End Comments\" line";
inline constexpr std::string_view NoSpectrum = "no spectrum in the file";
inline constexpr std::string_view TooManyPoints = "the spectrum holds more than 800 points, at most 800 can be read";
inline constexpr std::string_view NoGenericLine = "no data line fits the layout of File properties";
/// After the reason when no reader places a text file: the user can describe the layout.
inline constexpr std::string_view OwnLayoutHint = "; for a layout of your own, set it in File > Data settings";
inline constexpr std::string_view NoFrequencyHeading = "no heading names a frequency column";
inline constexpr std::string_view EcLabNoFrequency = "EC-Lab file without a freq/Hz column";
inline constexpr std::string_view EcLabNoImpedance = "EC-Lab file without Re(Z)/Ohm and -Im(Z)/Ohm columns";
inline constexpr std::string_view IviumNegativeRowCount = "the row count is below 0";

// Reasons and notes that hold numbers, built here beside the fixed texts.
inline std::string CountNotInRange(long long count)
{
    return "the point count " + std::to_string(count) + " is not 0 to 800";
}
/// A session document nested deeper than any session is: refused before its depth costs time.
inline std::string SessionTooDeep(std::size_t limit)
{
    return "the session file nests arrays and objects deeper than " + std::to_string(limit) +
        " levels, which no session does";
}
inline std::string FileHoldsPoints(std::size_t held, long long stated)
{
    return "File holds " + std::to_string(held) + " of " + std::to_string(stated) + " points";
}
inline std::string FileHoldsSpectra(std::size_t held, std::size_t offered)
{
    return "File holds " + std::to_string(held) + " spectra, the first " + std::to_string(offered) + " are read";
}
inline std::string SpectrumTooSmall(std::size_t points)
{
    return "the spectrum holds only " + std::to_string(points) + " of the 5 points needed";
}
inline std::string LineNamesPolar(std::size_t line)
{
    return "line " + std::to_string(line) +
        " names |Z| and phase columns, which the layout of File properties does not describe";
}
inline std::string LineHasDecimalCommas(std::size_t line)
{
    return "line " + std::to_string(line) + " has decimal commas, which the layout of File properties does not read";
}
inline std::string FewGenericLines(std::size_t lines)
{
    return "only " + std::to_string(lines) + " data lines fit the layout of File properties, at least 5 are needed";
}
inline std::string FewPointsRead(std::size_t points)
{
    return "only " + std::to_string(points) + " points read, at least 5 are needed";
}
/// "line 12, field 3 is not a number", "line 4: no column of frequencies", or the bare text.
inline std::string AtLineField(int line, int field, std::string_view what)
{
    if (line <= 0) return std::string(what);
    std::string text = "line " + std::to_string(line);
    if (field > 0) return text.append(", field ").append(std::to_string(field)).append(" ").append(what);
    return text.append(": ").append(what);
}
/// After the file name in the status bar when the file holds several spectra: " (2 of 3)".
inline std::string SpectrumOfCount(std::size_t index, std::size_t count)
{
    return " (" + std::to_string(index) + " of " + std::to_string(count) + ")";
}
/// Said in Transform Settings when the count of time constants the density asks for does not fit
/// the selection's equations in the chosen test: "At most 47 time constants fit these points with
/// Imag -> Real: 6.57 per decade".
inline std::string CountLimitedNote(int maxTau, std::string_view test, std::string_view density)
{
    return "At most " + std::to_string(maxTau) + " time constants fit these points with " + std::string(test) + ": " +
        std::string(density) + " per decade";
}
/// Data Info under the lines of a generic file, when they are not the whole header.
inline std::string InfoLinesCut(std::size_t width)
{
    return "(description lines shown up to " + std::to_string(width) + " characters)";
}
inline std::string HeaderLinesShown(int shown, int header)
{
    // Put together in place: GCC 12 warns wrongly (-Wrestrict) about "(" + std::to_string(...).
    std::string text(1, '(');
    text.append(std::to_string(shown)).append(" of the file's ").append(std::to_string(header));
    return text.append(" header lines shown)");
}
/// Help > Manual without the manual's pages: where they were looked for follows.
inline constexpr std::string_view ManualMissing = "The manual is not installed; it was looked for in\r";
/// A binary file that no reader reads: where its first zero byte stands.
inline std::string BinaryFile(std::size_t offset)
{
    return "a binary file, not a text export (0x00 bytes at offset " + std::to_string(offset) + ")";
}
/// A heading row of named columns that no reader places, named by its line and first names.
inline std::string UnplacedHeading(std::size_t line, std::string_view names)
{
    return "line " + std::to_string(line) + " is a heading of columns that no reader places (" + std::string(names) +
        ")";
}
/// The heading that came closest names a frequency but not both parts of the impedance.
inline std::string HeadingWithoutImpedance(std::size_t line)
{
    return "line " + std::to_string(line) +
        " names a frequency column but neither Z' and Z'' nor |Z| and phase columns";
}
// What the readers of tables say about a cell, a frequency or the columns they read.
/// The frequencies a reader accepts, as the README states them.
inline constexpr std::string_view FrequencyRange = "1 \xC2\xB5Hz to 1 THz";
/// A value as the messages show it: six significant digits ("1e+308", "0.0001").
inline std::string ShortNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}
/// After "line 12, field 1": a frequency no instrument measures.
inline std::string FrequencyOutsideRange(double hertz)
{
    return "holds " + ShortNumber(hertz) + " Hz, outside the frequencies instruments measure (" +
        std::string(FrequencyRange) + ")";
}
/// What is wrong with a point of a file read without lines (a binary file, a session, a layout
/// read straight into the data set): the point in file order ("point 12 is not a number").
inline std::string AtPoint(std::size_t point, std::string_view what)
{
    return "point " + std::to_string(point) + " " + std::string(what);
}
inline std::string NegativeFrequencyCell(double hertz)
{
    return "holds a negative frequency (" + ShortNumber(hertz) + " Hz)";
}
inline constexpr std::string_view KnownPrefixes = "p, n, \xC2\xB5 or u, m, k, M, G";
/// After "line 12, field 2": a number whose letter after it is no engineering prefix.
inline std::string UnknownPrefix(std::string_view cell, std::string_view letter)
{
    std::string text("\"");
    text.append(cell).append("\" ends in \"").append(letter).append("\", which is no unit prefix (");
    return text.append(KnownPrefixes).append(")");
}
inline std::string PrefixWithExponent(std::string_view cell, std::string_view prefix)
{
    std::string text("\"");
    return text.append(cell).append("\" has both an exponent and the unit prefix \"").append(prefix).append("\"");
}
/// A column whose cells carry unit prefixes holds a number with an exponent, or the other way round.
inline std::string MixedNotation(std::string_view cell, std::string_view other, int otherLine)
{
    std::string text("\"");
    text.append(cell).append("\" is in another notation than \"").append(other).append("\" on line ");
    return text.append(std::to_string(otherLine))
        .append(" of the same column (unit prefixes and exponents do not mix)");
}
/// The pairs of columns the readers look for, after the headings a file names.
inline constexpr std::string_view PairsLookedFor =
    "looked for Z' with Z'' (Zre/Zim, Re(Z)/Im(Z), Zprime/Zbis, Z_re/Z_img, R/X) or |Z| with phase";
/// The heading names a frequency but no pair: what it names, and what is looked for.
inline std::string HeadingWithoutPair(std::size_t line, std::string_view headings)
{
    return HeadingWithoutImpedance(line) + " (headings: " + std::string(headings) + "; " + std::string(PairsLookedFor) +
        ")";
}
/// A table with Z', Z'', |Z| and phase columns whose values disagree: which row first, and what was read.
inline std::string MagnitudeDisagrees(int line, std::string_view readPair)
{
    return "line " + std::to_string(line) + ": |Z| differs from the magnitude of Z' and Z'' by more than 1 %; " +
        std::string(readPair) + " are read";
}
inline std::string PhaseSignDisagrees(int line)
{
    return "line " + std::to_string(line) +
        ": Z'' and the phase have opposite signs; |Z| and phase are read, the pair whose sign the phase gives";
}
inline std::string PhaseDecidesSign(std::string_view column)
{
    std::string text("the name \"");
    return text.append(column).append(
        "\" leaves the sign of Z'' open; the phase has the opposite sign on every row, so it is read as -Z''");
}
/// Z'' and the phase disagree in sign on every row, and the course of Z' backs Z''.
inline std::string PhaseSignOpposite(std::string_view column)
{
    std::string text("the phase has the opposite sign of \"");
    return text.append(column).append(
        "\" on every row; Z' and Z'' are read, the sign that the course of Z' over frequency gives");
}
inline constexpr std::string_view CartesianPair = "Z' and Z''";
inline constexpr std::string_view PolarPair = "|Z| and phase";

// Why a data file could not be opened at all.
inline constexpr std::string_view FileNotFound = "no such file";
inline constexpr std::string_view FileIsFolder = "a folder, not a file";
inline constexpr std::string_view FileNotPermitted = "no permission to read it";
inline constexpr std::string_view FileTooLarge = "larger than 64 MiB, far more than any instrument writes";
inline constexpr std::string_view FileNotRegular = "not a regular file";
inline constexpr std::string_view FileUnreadable = "the file could not be read";
inline constexpr std::string_view OpenFilter = "All files (*.*)|*.*|Standard files (*.dat)|*.DAT|"
                                               "Zplot files (*.Z; *.ZPL)|*.Z;*.ZPL|"
                                               "Autolab files (*.P**)|*.P**|"
                                               "Autolab DFR (*,DFR)|*.DFR|"
                                               "Voltalab files (*.CRV)|*.CRV|";
inline constexpr std::string_view ZplotFileInfo = "Zplot file";
inline constexpr std::string_view AutolabFileInfo = "Autolab file";
// The format label in FileInfo[5] of today's instrument formats.
inline constexpr std::string_view EcLabFileInfo = "EC-Lab file";
inline constexpr std::string_view GamryFileInfo = "Gamry file";
inline constexpr std::string_view IviumFileInfo = "Ivium file";
inline constexpr std::string_view PalmsensFileInfo = "PalmSens file";
inline constexpr std::string_view VersaStudioFileInfo = "VersaStudio file";
// The instruments' own binary files: their labels in FileInfo[5] and why one is refused.
inline constexpr std::string_view EcLabBinaryFileInfo = "EC-Lab binary file";
inline constexpr std::string_view ZahnerFileInfo = "Zahner file";
inline constexpr std::string_view EcLabNotBinary =
    "not an EC-Lab binary file (its first 52 bytes are not the signature)";
inline constexpr std::string_view EcLabNoDataModule = "EC-Lab file has no data module";
inline constexpr std::string_view EcLabDataMismatch = "EC-Lab data module does not match its column list";
inline constexpr std::string_view EcLabNoPoints =
    "EC-Lab file holds no data points (the technique stopped before its first point)";
inline constexpr std::string_view EcLabNoImpedancePoints = "EC-Lab file holds no impedance points";
inline constexpr std::string_view ZahnerTooShort = "Zahner spectrum file is too short";
// Saving
inline constexpr std::string_view DataNotSaved = "Data not saved";
/// Save refused because the last read failed part-way and the arrays hold its partial points.
inline constexpr std::string_view PartialDataNotSaved = "Data not saved,\rthe last file was not read completely";
inline constexpr std::string_view DataSaveError = "Data save error";
/// Save refused because no K-K test has been run on the data and test range as they are now.
inline constexpr std::string_view NoResultToSave =
    "Data not saved,\rno K-K test on these data: run Do K-K transform first";
/// "save default" asks this, with the target's path and a "?" appended, before it replaces a file
/// that is not a re-saved file.
inline constexpr std::string_view OverwriteMeasuredFile = "Replace the measured data file\r";
inline constexpr std::string_view SaveFilter = "All files (*.*)|*.*|Kramers-Kronig files (*.nrv)|*.NRV";
// Solver
inline constexpr std::string_view SingularPause1 = "pause 1 in GAUSSJ - singular matrix";
inline constexpr std::string_view SingularPause2 = "pause 2 in GAUSSJ - singular matrix";
// After a singular matrix: what in the data made it so, and what to do.
inline constexpr std::string_view SingularRemedy =
    "the selected points do not determine the model; choose fewer time constants (or the automatic count) or "
    "select a wider frequency range";
/// "point 12 of 50 (3.162 kHz) has |Z| = 1e+300, whose weight 1/|Z|² is below the range of numbers; ..."
inline std::string SingularWeightBelowRange(std::size_t point, std::size_t count, std::string_view frequency,
                                            double modulus)
{
    char z[32];
    std::snprintf(z, sizeof z, "%.4g", modulus);
    return "point " + std::to_string(point) + " of " + std::to_string(count) + " (" + std::string(frequency) +
        ") has |Z| = " + z +
        ", whose weight 1/|Z|\xC2\xB2 is below the range of numbers; check the file's impedance columns, or give "
        "the impedance in a larger unit";
}
/// "point 3 of 25 (10 Hz) has a weight of 0; ..." (a weight the file gives).
inline std::string SingularZeroWeight(std::size_t point, std::size_t count, std::string_view frequency)
{
    return "point " + std::to_string(point) + " of " + std::to_string(count) + " (" + std::string(frequency) +
        ") has a weight of 0 or next to it; give it a weight above zero or leave the point out";
}
/// "the frequencies span 600 decades (1e-300 Hz to 1e+300 Hz), far more than any sweep; ..."
inline std::string SingularSpan(double decades, double low, double high)
{
    char text[96];
    std::snprintf(text, sizeof text, "the frequencies span %.0f decades (%.4g Hz to %.4g Hz)", decades, low, high);
    return std::string(text) + ", far more than any sweep; check the file's frequency column";
}
// KK fit: settings or data outside the fit's domain; the test is not run
inline constexpr std::string_view FitEmptySelection = "No data selected,\rK-K test not done";
inline constexpr std::string_view FitNoTau = "No Tau values selected,\rK-K test not done";
inline constexpr std::string_view FitTooManyTau = "Too many Tau values,\rK-K test not done";
inline constexpr std::string_view FitTooFewData = "Too few data for the Tau values,\rK-K test not done";
inline constexpr std::string_view FitZeroFreq = "Zero frequency in the test range,\rK-K test not done";
inline constexpr std::string_view FitZeroImpedance = "Zero impedance in the test range,\rK-K test not done";
inline constexpr std::string_view FitZeroWeights = "Zero weight factors in the test range,\rK-K test not done";
inline constexpr std::string_view FitNotFinite = "Fit result out of range,\rK-K test not done";
// Time transform
inline constexpr std::string_view TimeResponseNotSaved = "Time response not saved";
// Transform settings dialog
inline constexpr std::string_view ValueOutOfBounds = "Value out of bounds";
inline constexpr std::string_view InputError = "Input Error";
inline constexpr std::string_view FrequencyTooHigh = "Frequency too high";
inline constexpr std::string_view FrequencyTooLow = "Frequency too low";
inline constexpr std::string_view NotYetImplemented = "Sorry, not yet implemented!";
// Plot
inline constexpr std::string_view PlotAreaTooSmall = "Plot area too small";
// Pictures of the plots ("File > Export plot...")
inline constexpr std::string_view ExportFilter = "PNG pictures (*.png)|*.png|SVG pictures (*.svg)|*.svg";
inline constexpr std::string_view PlotNotExported = "Plot not exported";
inline constexpr std::string_view NoPlotToExport = "No data, nothing to export";
/// Asked, with the picture's path and a "?" appended, before the residual picture replaces a file.
inline constexpr std::string_view ReplaceResidualPicture = "Replace the residual picture\r";
/// After No to ReplaceResidualPicture: the plot was written, the residual picture left as it was.
inline constexpr std::string_view ResidualPictureKept = "Plot written; the residual picture was kept:\r";
// Time transform in its own window
inline constexpr std::string_view TimeTransformNotDone = "time transform not done";
inline constexpr std::string_view TimeTransformNoTimeRange = "No frequency for a time scale,\rtime transform not done";
// Point commands of the plot's pop-up menu
inline constexpr std::string_view TooFewPointsToDelete = "At least five points must remain,\rpoint not deleted";
inline constexpr std::string_view ExcludedPointsHeading = "Points left out of the fit:";
inline constexpr std::string_view NoTestForDifferences = "No K-K test yet: run the test to see the differences";

// File signatures
inline constexpr std::string_view ResultSignature = "KRA-KRO-ZZ";
inline constexpr std::string_view ResavedSignature = "RESAVED-ZZ";
inline constexpr std::string_view ResavedWeightsSignature = "RESAVED-ZZFuncW";
// First lines of the instrument files, matched at the start of the line with the same case.
inline constexpr std::string_view ZPlotWSignature = "\"ZPlotW Data File";
inline constexpr std::string_view ZViewSignature = "\"ZView Calculated Data File";
inline constexpr std::string_view ZPlot2Signature = "ZPLOT2 ASCII";
inline constexpr std::string_view AutolabSignature = "Procedure";
inline constexpr std::string_view Version6Signature = "VERSION6.0";
inline constexpr std::string_view Version8Signature = "VERSION8.0";
inline constexpr std::string_view NumberedSignature = "File..";
inline constexpr std::string_view AcmSignature = "ACM Instruments";
/// The marker a ZPLOT2 ASCII file puts at characters 3 to 13 of the line that holds its count.
inline constexpr std::string_view ZPlot2DataPoints = "Data Points";

}  // namespace norvane::msg

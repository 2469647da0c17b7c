// Parsing of the batch checker's command line into BatchOptions.
#include "cli/BatchOptions.h"

#include <array>
#include <functional>

#include "cli/FileReport.h"
#include "util/NumberSyntax.h"

namespace norvane::cli {

namespace {

// Each option handler stores its value or returns what is wrong with it.
using Handler = std::function<std::optional<std::string>(BatchOptions&, std::string_view)>;

// One row of the option table. The name includes its dashes. ParseCommandLine reads takesValue to
// decide whether to fetch a value; a handler of an option without one is given an empty view.
struct OptionSpec {
    std::string_view name;
    bool takesValue;
    Handler handle;
};

// Finds the item whose word equals the value exactly, including case; there are no abbreviations.
// An unknown word gives nullopt, which the handlers turn into a usage error.
template <typename T, std::size_t N>
std::optional<T> lookup(std::string_view value, const std::array<std::pair<std::string_view, T>, N>& table)
{
    for (const auto& [name, item] : table)
        if (name == value) return item;
    return std::nullopt;
}

// The words of this table and those below are also spelled out in the error messages of their
// handlers and in UsageText, so a new entry needs all three places.
constexpr std::array<std::pair<std::string_view, engine::Model>, 2> kModes = {{
    {"impedance", engine::Model::impedance},
    {"admittance", engine::Model::admittance},
}};
constexpr std::array<std::pair<std::string_view, engine::Representation>, 5> kRepresentations = {{
    {"impedance", engine::Representation::impedance},
    {"admittance", engine::Representation::admittance},
    {"capacitance", engine::Representation::capacitance},
    {"dielectric", engine::Representation::dielectric},
    {"modulus", engine::Representation::modulus},
}};
// These words go with --graph alone; "complex" is also a value of --test, which is looked up in
// engine::TestKindNames instead.
constexpr std::array<std::pair<std::string_view, engine::GraphView>, 4> kGraphs = {{
    {"complex", engine::GraphView::complex},
    {"bode-real-imag", engine::GraphView::bodeRealImag},
    {"bode-mod-alpha", engine::GraphView::bodeModAlpha},
    {"differences", engine::GraphView::differences},
}};
/// Largest --plot-scale: a 605 x 358 picture grows to at most 4840 x 2864 pixels.
constexpr double kMaxPlotScale = 8.0;

// crossCheck treats any order other than "given" as a request that needs --series.
constexpr std::array<std::pair<std::string_view, SeriesOrder>, 2> kSeriesOrders = {{
    {"given", SeriesOrder::given},
    {"mtime", SeriesOrder::mtime},
}};
constexpr std::array<std::pair<std::string_view, ReportPlots>, 3> kReportPlots = {{
    {"none", ReportPlots::none},
    {"failed", ReportPlots::failed},
    {"all", ReportPlots::all},
}};
constexpr std::array<std::pair<std::string_view, ImageFormat>, 2> kImageFormats = {{
    {"png", ImageFormat::png},
    {"svg", ImageFormat::svg},
}};

// Builds the common wording of a refused value, for example: invalid value '12' for
// --tau-per-decade (4 to 9).
std::string invalid(std::string_view option, std::string_view value, std::string_view expected)
{
    return "invalid value '" + std::string(value) + "' for " + std::string(option) + " (" + std::string(expected) + ")";
}

// Serves --fmin and --fmax, with the option name passed in for the message. The target is set only
// when the value is good, and a repeated option replaces the earlier value. Whether the two bounds
// fit together is left to crossCheck, because either may come first.
std::optional<std::string> storeFrequency(std::optional<double>& target, std::string_view option,
                                          std::string_view value)
{
    const auto f = ParseReal(value);
    // Written as a negated comparison so that NaN is refused too; a plain "<= 0" would let it
    // through.
    if (!f || !(*f > 0.0)) return invalid(option, value, "a frequency above 0 in Hz");
    target = *f;
    return std::nullopt;
}

// A comma-separated list of frequencies above 0.
std::optional<std::string> storeFrequencyList(BatchOptions& o, std::string_view v)
{
    // Gathered apart from the options, so a bad entry leaves o.exclude as it was.
    std::vector<double> list;
    while (true) {
        // Without a further comma this is npos; substr then takes the whole rest, and the loop
        // ends after that entry.
        const std::size_t comma = v.find(',');
        const auto f = ParseReal(v.substr(0, comma));
        if (!f || !(*f > 0.0)) return invalid("--exclude", v, "frequencies above 0 in Hz, separated by commas");
        list.push_back(*f);
        if (comma == std::string_view::npos) break;
        v = v.substr(comma + 1);
    }
    // Appends instead of replacing, so repeated options add up: "--exclude 50 --exclude 60,100"
    // leaves out the points for 50, 60 and 100.
    o.exclude.insert(o.exclude.end(), list.begin(), list.end());
    return std::nullopt;
}

// Holds every option that has a handler; -h, --help, --version and the bare "--" are dealt with in
// ParseCommandLine itself. The table is built at the first call and lives until the program ends,
// so pointers into it stay valid.
const std::vector<OptionSpec>& optionTable()
{
    static const std::vector<OptionSpec> table = {
        {"--mode", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             // Stored before it is checked: an unknown word empties o.mode, which does no harm
             // because the usage error discards these options.
             o.mode = lookup(v, kModes);
             if (!o.mode) return invalid("--mode", v, "impedance or admittance");
             return std::nullopt;
         }},
        {"--tau-per-decade", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto x = ParseReal(v);
             // Both limits are allowed. The message and the help text name them as fixed words, so
             // a change of the engine's constants must be carried over to both.
             if (!x || *x < engine::MinTauPerDecadeOption || *x > engine::MaxTauPerDecadeOption)
                 return invalid("--tau-per-decade", v, "4 to 9");
             o.tauPerDecade = *x;
             return std::nullopt;
         }},
        {"--num-tau", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto n = ParseInteger(v);
             if (!n || *n < 0) return invalid("--num-tau", v, "a whole number of 0 or more");
             o.numTau = *n;
             return std::nullopt;
         }},
        {"--no-capacitance", false,
         [](BatchOptions& o, std::string_view) -> std::optional<std::string> {
             // This and --no-inductance only switch a term off; no option switches it on again, so
             // their order and repetition do not matter.
             o.addCapacitance = false;
             return std::nullopt;
         }},
        {"--no-inductance", false,
         [](BatchOptions& o, std::string_view) -> std::optional<std::string> {
             o.addInductance = false;
             return std::nullopt;
         }},
        {"--fmin", true, [](BatchOptions& o, std::string_view v) { return storeFrequency(o.fmin, "--fmin", v); }},
        {"--fmax", true, [](BatchOptions& o, std::string_view v) { return storeFrequency(o.fmax, "--fmax", v); }},
        {"--settings", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             // Catches "--settings=" and an empty quoted argument, which the parser passes on as a
             // value of length zero. The other options that take a file name or prefix do the
             // same.
             if (v.empty()) return invalid("--settings", v, "a file name");
             // Copied into a string of its own, since v only views the text of the argument.
             o.settingsFile = std::string(v);
             return std::nullopt;
         }},
        {"--result", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             if (v.empty()) return invalid("--result", v, "a file or folder name");
             o.resultPath = std::string(v);
             return std::nullopt;
         }},
        {"--json", false,
         [](BatchOptions& o, std::string_view) -> std::optional<std::string> {
             o.json = true;
             return std::nullopt;
         }},
        {"--jobs", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto n = ParseInteger(v);
             // Only the lower limit is checked here; a number above the available cores is no
             // usage error.
             if (!n || *n < 1) return invalid("--jobs", v, "a whole number of 1 or more");
             o.jobs = static_cast<unsigned>(*n);
             return std::nullopt;
         }},
        {"--plot", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             if (v.empty()) return invalid("--plot", v, "a file name prefix");
             o.plotPrefix = std::string(v);
             return std::nullopt;
         }},
        {"--plot-format", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto f = lookup(v, kImageFormats);
             if (!f) return invalid("--plot-format", v, "png or svg");
             o.plotFormat = *f;
             return std::nullopt;
         }},
        {"--test", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             // The position of the name becomes the enumerator, so TestKindNames must keep the
             // order of engine::TestKind, with values counting up from 0.
             for (std::size_t k = 0; k < engine::TestKindNames.size(); ++k) {
                 if (engine::TestKindNames[k] != v) continue;
                 o.test = static_cast<engine::TestKind>(k);
                 return std::nullopt;
             }
             return invalid("--test", v, "complex, real or imag");
         }},
        {"--auto", false,
         [](BatchOptions& o, std::string_view) -> std::optional<std::string> {
             o.automatic = true;
             return std::nullopt;
         }},
        {"--mu-crit", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto x = ParseReal(v);
             // 1 is allowed and 0 is not. The condition is stated positively and then negated, so
             // NaN fails it as well.
             if (!x || !(*x > 0.0 && *x <= 1.0)) return invalid("--mu-crit", v, "a number above 0 and at most 1");
             o.muCrit = *x;
             return std::nullopt;
         }},
        {"--representation", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto r = lookup(v, kRepresentations);
             if (!r) return invalid("--representation", v, "impedance, admittance, capacitance, dielectric or modulus");
             o.representation = *r;
             return std::nullopt;
         }},
        {"--graph", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto g = lookup(v, kGraphs);
             if (!g) return invalid("--graph", v, "complex, bode-real-imag, bode-mod-alpha or differences");
             o.graph = *g;
             return std::nullopt;
         }},
        {"--plot-scale", true,
         [](BatchOptions& o, std::string_view v) -> std::optional<std::string> {
             const auto x = ParseReal(v);
             // 1 and 8 themselves are accepted. The first comparison is negated to refuse NaN,
             // which would pass a plain "< 1".
             if (!x || !(*x >= 1.0) || *x > kMaxPlotScale) return invalid("--plot-scale", v, "1 to 8");
             o.plotScale = *x;
             return std::nullopt;
         }},
        {"--exclude", true, [](BatchOptions& o, std::string_view v) { return storeFrequencyList(o, v); }},
        {"--report", true,
         [](BatchOptions& o, std::string_view v) -> std::
                                                     optional<std::string> {
                                                         if (v.empty()) return invalid("--report", v, "a file name");
                                                         // Only the name is stored; parsing does not try to
                                                         // open the file, so a path that cannot be written is
                                                         // no usage error.
                                                         o.reportFile = std::string(v);
                                                         return std::nullopt;
                                                     }},
        {"--report-plots", true,
         [](BatchOptions& o, std::string_view v) -> std::
                                                     optional<std::string> {
                                                         const auto plots = lookup(v, kReportPlots);
                                                         if (!plots)
                                                             return invalid("--report-plots", v, "none, failed or all");
                                                         // Stored even when no --report has been seen yet, as
                                                         // that option may still follow; crossCheck settles
                                                         // it at the end.
                                                         o.reportPlots = *plots;
                                                         return std::nullopt;
                                                     }},
        {"--series", false,
         [](BatchOptions& o, std::string_view) -> std::
                                                   optional<std::string> {
                                                       o.series = true;
                                                       return std::nullopt;
                                                   }},
        {"--series-order", true,
         [](BatchOptions& o, std::string_view v) -> std::
                                                     optional<std::string> {
                                                         const auto order = lookup(v, kSeriesOrders);
                                                         if (!order)
                                                             return invalid("--series-order", v, "given or mtime");
                                                         // The last of several --series-order options counts,
                                                         // as with the other options that store a single
                                                         // value.
                                                         o.seriesOrder = *order;
                                                         return std::nullopt;
                                                     }},
        {"--series-csv", true,
         [](BatchOptions& o, std::string_view v) -> std::
                                                     optional<std::string> {
                                                         if (v.empty())
                                                             return invalid("--series-csv", v, "a file name");
                                                         // Either this or --report is enough to satisfy
                                                         // --series in crossCheck.
                                                         o.seriesCsv = std::string(v);
                                                         return std::nullopt;
                                                     }},
    };
    return table;
}

// Returns the row with exactly this name, or null when there is none. A shortened name such as
// "--rep" does not match "--report". The pointer leads into the static table and is not to be
// freed.
const OptionSpec* findOption(std::string_view name)
{
    for (const OptionSpec& spec : optionTable())
        if (spec.name == name) return &spec;
    return nullptr;
}

// Starts from a fresh result, so options stored before the problem was found do not reach the
// caller; only the action and the message do.
ParsedCommandLine usageError(std::string problem)
{
    ParsedCommandLine result;
    result.action = ParsedCommandLine::Action::usageError;
    result.problem = std::move(problem);
    return result;
}

// Checks between options that each look fine on their own.
std::optional<std::string> crossCheck(const BatchOptions& o)
{
    // The checks run in this order and the first that fails is reported, so a call without files
    // hears about that before any conflict between options.
    if (o.files.empty()) return "no data file given";
    // Equal bounds are refused too: "--fmin 10 --fmax 10" is an error, not a test of a single
    // frequency. With only one bound given there is nothing to compare.
    if (o.fmin && o.fmax && !(*o.fmin < *o.fmax)) return "--fmin must be below --fmax";
    if (o.automatic && o.numTau) return "--auto and --num-tau exclude each other";
    if (o.series && !o.reportFile && !o.seriesCsv) return "--series needs --report or --series-csv";
    if (o.reportPlots && !o.reportFile) return "--report-plots needs --report";
    // Looks at the stored order, not at whether the option was typed, so "--series-order given"
    // passes without --series while "--series-order mtime" does not.
    if (!o.series && (o.seriesCsv || o.seriesOrder != SeriesOrder::given))
        return "--series-order and --series-csv need --series";
    return std::nullopt;
}

}  // namespace

// Goes through the arguments once from left to right, letting each option's handler write into
// parsed.options, and stops at the first problem. Files and options may be mixed. Every element is
// taken as an argument, so the program's own name must not be in args.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& args)
{
    ParsedCommandLine parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // A lone "-" and an empty argument are shorter than two characters and count as file
        // names. After "--" everything does, which allows files whose names begin with a dash.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.options.files.emplace_back(arg);
            continue;
        }
        // Reached only the first time; a second "--" is caught by the test above and becomes a
        // file name.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns at once, past crossCheck, so help works without a data file and whatever follows
        // is not looked at. A bad option standing before it has already ended the parse with a
        // usage error.
        if (arg == "-h" || arg == "--help") return {ParsedCommandLine::Action::help, {}, {}};
        if (arg == "--version") return {ParsedCommandLine::Action::version, {}, {}};
        std::optional<std::string_view> inlineValue;
        // Splits at the first "=" only, so "--plot=a=b" gives the name "--plot" and the value
        // "a=b". This comes before the lookup, which needs the bare name.
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const OptionSpec* spec = findOption(arg);
        if (!spec) return usageError("unknown option '" + std::string(arg) + "'");
        // Tests whether a "=" was there, not whether text followed it, so both "--json=1" and
        // "--json=" are refused.
        if (!spec->takesValue && inlineValue) return usageError(std::string(arg) + " takes no value");
        std::string_view value;
        // The next argument is taken whatever it looks like: in "--plot --json" the prefix becomes
        // "--json". Advancing i here keeps the loop from reading the value again; with "--fmin 10
        // a.dat" the next round starts at a.dat.
        if (spec->takesValue) {
            if (inlineValue)
                value = *inlineValue;
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return usageError(std::string(arg) + " needs a value");
        }
        // A handler returns nullopt on success; any text it returns ends the parse.
        if (auto problem = spec->handle(parsed.options, value)) return usageError(std::move(*problem));
    }
    // Has to wait for the end of the loop, since options may come in any order: "--report-plots
    // all --report r.html" is valid although the first option depends on the second.
    if (auto problem = crossCheck(parsed.options)) return usageError(std::move(*problem));
    return parsed;
}

// The help text is one literal joined from its lines. Names, accepted words, limits and defaults
// are written by hand, so a change in optionTable, in the word tables or in crossCheck does not
// show here by itself.
std::string UsageText()
{
    return "Usage: norvane-kk [options] FILE...\n"
           "Reads each impedance data file as the Open command of Norvane does, runs the\n"
           "linear Kramers-Kronig test on it and prints one line per file.\n"
           "\n"
           "Options:\n"
           "  --mode impedance|admittance  model of the test (default: impedance)\n"
           "  --tau-per-decade X           time constants per decade, 4 to 9 (default: 7)\n"
           "  --num-tau N                  number of time constants, limited by the data\n"
           "  --no-capacitance             leave out the capacitance term\n"
           "  --no-inductance              leave out the inductance term\n"
           "  --fmin F, --fmax F           lowest and highest frequency of the test, in Hz\n"
           "  --settings FILE              file layout from FILE instead of KKsystem.dat\n"
           "  --result PATH                write the result file (for several inputs a\n"
           "                               folder with one NAME.nrv per input)\n"
           "  --json                       one JSON object per line instead of a table\n"
           "  --jobs N                     test N files at a time (output in input order;\n"
           "                               default and most: the cores available)\n"
           "  --plot PREFIX                write the images PREFIX-complex.png and\n"
           "                               PREFIX-residuals.png (PREFIX-NAME-... for\n"
           "                               several inputs)\n"
           "  --plot-format png|svg        image format of --plot (default: png)\n"
           "  --representation R           plot as impedance, admittance, capacitance,\n"
           "                               dielectric or modulus (default: impedance)\n"
           "  --test complex|real|imag     the complex test (default), or Real -> Imag or\n"
           "                               Imag -> Real: one part fitted, the other predicted\n"
           "  --auto                       choose the number of time constants for each file\n"
           "  --mu-crit C                  mu limit of the automatic choice (default: 0.85)\n"
           "  --graph G                    main view of --plot: complex, bode-real-imag,\n"
           "                               bode-mod-alpha or differences (default: complex);\n"
           "                               written as PREFIX-G.png beside the residuals\n"
           "  --plot-scale X               PNG pictures X times as large and sharp, 1 to 8\n"
           "  --exclude F1,F2,...          leave the points nearest to these frequencies (Hz)\n"
           "                               out of the test\n"
           "  --report FILE.html           write one page with a table of every file and\n"
           "                               spectrum and their complex and residual plots\n"
           "  --report-plots none|failed|all  which spectra get plots on the page (default:\n"
           "                               all up to 200 spectra, those that fail beyond)\n"
           "  --series                     the files are one cell measured again and again:\n"
           "                               add how the spectra change to the report\n"
           "  --series-order given|mtime   order of the series: as given or by file time\n"
           "                               (default: given)\n"
           "  --series-csv FILE            write the series table as CSV\n"
           "  -h, --help                   show this text\n"
           "  --version                    show the version\n"
           "\n"
           "Columns: file, format, points, fit_first, fit_last, num_tau, chi_sq,\n"
           "max_abs_rel_re, max_abs_rel_im (the largest relative residuals, in percent),\n"
           "spectrum (which spectrum of the file), test, mu, noise_pct (noise estimate,\n"
           "percent of |Z|), verdict (pass, fail or undetermined, always judged at the\n"
           "automatic count), verdict_tau (that count), reason (why, in words).\n"
           "Exit status: 0 when every file was tested, 1 when any failed, 2 for bad usage.\n";
}

}  // namespace norvane::cli

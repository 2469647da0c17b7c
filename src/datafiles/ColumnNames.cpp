// Column headings reduced to a key (lower case, unit and blanks removed) and looked up in the
// names that instruments and programs use.
#include "datafiles/ColumnNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "util/TextEncoding.h"

namespace norvane {

namespace {

// What splitUnit makes of a heading. The name serves as a lookup key, while the unit keeps its
// case because unitScale tells "mHz" from "MHz" and HasOtherQuantityUnit tells "s" from "S". The
// members own their text, so a Split outlives the string it was cut from.
struct Split {
    std::string name;  // lower case, blanks and separators removed
    std::string unit;  // as written
    /// The name without a short label after its last underscore ("Z_E" gives "z"), when it has one.
    std::string base;
    // Set together with base. ClassifyColumn turns to base only when the full name has no role of
    // its own.
    bool suffixed = false;
};

// Returns a view into the caller's text. The carriage return counts as a blank, so the last
// heading of a line that ends in CR LF still matches.
std::string_view trim(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return t;
}

// Blanks go both outside and inside the quotes, and one pair of equal quotes is removed. The size
// check keeps a lone quote character from counting as its own closing quote.
std::string_view unquote(std::string_view t)
{
    t = trim(t);
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
        t = t.substr(1, t.size() - 2);
    return trim(t);
}

// Typographic signs some programs write for the minus and the primes of Z' and Z''.
constexpr std::pair<std::string_view, std::string_view> kSignSpellings[] = {
    {"\xE2\x88\x92", "-"},   // minus sign
    {"\xE2\x80\x93", "-"},   // en dash
    {"\xE2\x80\xB3", "''"},  // double prime
    {"\xE2\x80\xB2", "'"},   // prime
    {"\xE2\x80\x99", "'"},   // right single quotation mark
    {"\xC2\xB4", "'"},       // acute accent
};

// Builds the form in which names and units are compared: typographic signs become ASCII, blanks,
// tabs, underscores and points vanish, and the rest is lowered byte by byte. "Z_Real" gives
// "zreal" and "Cycle No." gives "cycleno". Table entries compared with a key must be written in
// this form, or they can never match.
std::string lowerKey(std::string_view t)
{
    std::string key;
    for (std::size_t i = 0; i < t.size(); ++i) {
        bool replaced = false;
        for (const auto& [spelling, plain] : kSignSpellings) {
            if (t.substr(i).starts_with(spelling)) {
                key += plain;
                // The loop's own increment passes the last byte, so a three-byte minus sign moves
                // i by 2 here and by 1 there.
                i += spelling.size() - 1;
                replaced = true;
                break;
            }
        }
        // i now stands on the last byte of the replaced sign; going on would append that stray
        // byte to the key.
        if (replaced) continue;
        const char c = t[i];
        if (c == ' ' || c == '_' || c == '.' || c == '\t') continue;
        // The cast matters for bytes above 127: tolower is undefined for a negative value other
        // than EOF, which a signed char could give.
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

// Units as lowerKey leaves them, so "kOhm" and "KOHM" both meet "kohm". A bracket holding one of
// these words is split off even without a blank before it, so adding a word here also changes
// which bracketed names stay whole.
constexpr std::string_view kUnitWords[] = {
    "hz",
    "khz",
    "mhz",
    "ghz",
    "ohm",
    "ohms",
    "kohm",
    "mohm",
    "gohm",
    "\xce\xa9",
    "k\xce\xa9",
    "m\xce\xa9",
    "\xe2\x84\xa6",
    "k\xe2\x84\xa6",
    "m\xe2\x84\xa6",
    "deg",
    "degree",
    "degrees",
    "\xc2\xb0",
    "rad",
    "radian",
    "radians",
    "a",
    "b",
    "s",
    "ohmcm2",
    "ohm*cm2",
    "ohm*cm^2",
    "ohmcm^2",
    "-",
    // Units of the other quantities beside an impedance: "DCpot(V)", "Time(sec)".
    "v",
    "mv",
    "ma",
    "\xc2\xb5"
    "a",
    "ua",
    "na",
    "sec",
    "ms",
    "min",
    "h",
    "mah",
};

// A trailing "(...)" or "[...]" is a unit when a blank stands before it or it holds a unit word;
// the Z of "Re(Z)" and the Zce of "Re(Zce)" are names, not units.
bool splitBracketUnit(std::string_view& name, std::string& unit)
{
    if (name.empty()) return false;
    const char close = name.back();
    // The last character decides which opening bracket to look for; a name that ends in none of
    // the four closing brackets has no bracket unit.
    const char open = close == ')' ? '(' : close == ']' ? '[' : close == '}' ? '{' : close == '>' ? '<' : '\0';
    if (open == '\0') return false;
    const std::size_t at = name.rfind(open);
    // A bracket at the very start would leave an empty name, so "(Hz)" on its own stays a name.
    if (at == std::string_view::npos || at == 0) return false;
    // The 2 stands for the two brackets: in "DCpot(V)" the size is 8 and the bracket is at 5,
    // which leaves one character, "V".
    const std::string_view inside = trim(name.substr(at + 1, name.size() - at - 2));
    const std::string inner = lowerKey(inside);
    bool unitWord = false;
    for (std::string_view w : kUnitWords) unitWord = unitWord || inner == w;
    // "Re(Z)" stops here: "z" is no unit word and an "e" stands before the bracket. "Z' (raw)"
    // passes because of its blank.
    if (!unitWord && name[at - 1] != ' ') return false;
    // Replaces a unit found earlier. Since splitUnit works from the right, "Z (Ohm) (raw)" first
    // gives "raw" and then "Ohm", so the leftmost bracket taken off has the last word.
    unit = std::string(inside);
    name = trim(name.substr(0, at));
    return true;
}

// Takes a heading apart from the outside in: quotes, the unit after a slash, bracketed units, then
// a one-character label. "-Im(Z)/Ohm" gives the unit "Ohm" and the key "-im(z)", because the
// bracket around Z is no unit.
Split splitUnit(std::string_view heading)
{
    std::string_view name = unquote(heading);
    std::string unit;
    // "freq/Hz", "Re(Z)/Ohm": the unit after the last slash.
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos && slash > 0) {
        unit = std::string(trim(name.substr(slash + 1)));
        name = trim(name.substr(0, slash));
    }
    // Each successful pass shortens the name by at least a bracket pair, so the loop ends.
    while (splitBracketUnit(name, unit)) {}
    Split split{lowerKey(name), unit, {}, false};
    // Searched in name rather than in the key, because lowerKey has already dropped the
    // underscores there.
    const std::size_t underscore = name.rfind('_');
    // The difference of 2 means exactly one character after the underscore: "Z_E" has size 3 and
    // its underscore at 1. "Z_img" gives 4 and keeps its whole name.
    if (underscore != std::string_view::npos && underscore > 0 && name.size() - underscore == 2) {
        const std::string_view label = name.substr(underscore + 1);
        const bool shortLabel = !label.empty() && std::all_of(label.begin(), label.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0;
        });
        if (shortLabel) {
            split.base = lowerKey(name.substr(0, underscore));
            split.suffixed = true;
        }
    }
    return split;
}

// Names in the form lowerKey gives, so an entry with a capital, blank, underscore or point would
// never match. Forms with a leading minus are not listed, as roleOfKey derives them from the plain
// name.
constexpr std::pair<std::string_view, ColumnRole> kNames[] = {
    {"f", ColumnRole::frequency},
    {"freq", ColumnRole::frequency},
    {"frequency", ColumnRole::frequency},
    {"frequencies", ColumnRole::frequency},
    {"fr", ColumnRole::frequency},
    {"frq", ColumnRole::frequency},
    {"frequenz", ColumnRole::frequency},
    {"freq(hz)", ColumnRole::frequency},
    {"z'", ColumnRole::real},
    {"zre", ColumnRole::real},
    {"zreal", ColumnRole::real},
    {"re(z)", ColumnRole::real},
    {"real(z)", ColumnRole::real},
    {"re", ColumnRole::real},
    {"real", ColumnRole::real},
    {"zr", ColumnRole::real},
    {"z'real", ColumnRole::real},
    {"datareal", ColumnRole::real},
    {"realpart", ColumnRole::real},
    {"rez", ColumnRole::real},
    {"zrel", ColumnRole::real},
    {"realz", ColumnRole::real},
    {"z'(ohm)", ColumnRole::real},
    {"realteil", ColumnRole::real},
    {"zreal'", ColumnRole::real},
    {"zprime", ColumnRole::real},
    {"r", ColumnRole::real},
    {"resistance", ColumnRole::real},
    {"z''", ColumnRole::imag},
    {"z\"", ColumnRole::imag},
    {"zim", ColumnRole::imag},
    {"zimag", ColumnRole::imag},
    {"zimg", ColumnRole::imag},
    {"im(z)", ColumnRole::imag},
    {"imag(z)", ColumnRole::imag},
    {"im", ColumnRole::imag},
    {"imag", ColumnRole::imag},
    {"imaginary", ColumnRole::imag},
    {"zi", ColumnRole::imag},
    {"zimaginary", ColumnRole::imag},
    {"dataimag", ColumnRole::imag},
    {"imaginarypart", ColumnRole::imag},
    {"imz", ColumnRole::imag},
    {"imagz", ColumnRole::imag},
    {"imaginaryz", ColumnRole::imag},
    {"imaginärteil", ColumnRole::imag},
    {"zbis", ColumnRole::imag},
    {"x", ColumnRole::imag},
    {"reactance", ColumnRole::imag},
    {"|z|", ColumnRole::magnitude},
    {"z", ColumnRole::magnitude},
    {"zmod", ColumnRole::magnitude},
    {"mod(z)", ColumnRole::magnitude},
    {"modulus", ColumnRole::magnitude},
    {"magnitude", ColumnRole::magnitude},
    {"zmag", ColumnRole::magnitude},
    {"abs(z)", ColumnRole::magnitude},
    {"|z|mag", ColumnRole::magnitude},
    {"impedance", ColumnRole::magnitude},
    {"zabs", ColumnRole::magnitude},
    {"phase", ColumnRole::phase},
    {"phase(z)", ColumnRole::phase},
    {"zphz", ColumnRole::phase},
    {"phz", ColumnRole::phase},
    {"phi", ColumnRole::phase},
    {"theta", ColumnRole::phase},
    {"zphase", ColumnRole::phase},
    {"angle", ColumnRole::phase},
    {"arg(z)", ColumnRole::phase},
    {"phaseangle", ColumnRole::phase},
    // Sweep numbers: cycle number, loop_index, Segment #, scan, sweep, VersaStudio's ActionId.
    {"cyclenumber", ColumnRole::cycle},
    {"cycle", ColumnRole::cycle},
    {"cycleno", ColumnRole::cycle},
    {"cycle#", ColumnRole::cycle},
    {"cycleindex", ColumnRole::cycle},
    {"cycles", ColumnRole::cycle},
    {"loop", ColumnRole::cycle},
    {"loopindex", ColumnRole::cycle},
    {"loopnumber", ColumnRole::cycle},
    {"loop#", ColumnRole::cycle},
    {"loopno", ColumnRole::cycle},
    {"segment", ColumnRole::cycle},
    {"segment#", ColumnRole::cycle},
    {"segmentnumber", ColumnRole::cycle},
    {"segmentno", ColumnRole::cycle},
    {"scan", ColumnRole::cycle},
    {"scan#", ColumnRole::cycle},
    {"scannumber", ColumnRole::cycle},
    {"scanno", ColumnRole::cycle},
    {"sweep", ColumnRole::cycle},
    {"sweep#", ColumnRole::cycle},
    {"sweepnumber", ColumnRole::cycle},
    {"sweepno", ColumnRole::cycle},
    {"actionid", ColumnRole::cycle},
};

// Compares whole keys, never parts: "freq" is found, "freq2" is not.
ColumnRole roleOf(const std::string& key)
{
    for (const auto& [name, role] : kNames)
        if (key == name) return role;
    return ColumnRole::none;
}

// Only the real part, the imaginary part and the phase have a negated role. A minus before a
// frequency, magnitude or cycle name therefore yields none, and the column is ignored.
ColumnRole negated(ColumnRole role)
{
    if (role == ColumnRole::real) return ColumnRole::negReal;
    if (role == ColumnRole::imag) return ColumnRole::negImag;
    if (role == ColumnRole::phase) return ColumnRole::negPhase;
    return ColumnRole::none;
}

/// The role of a key, a minus before it negating it; "Im(-Z)" and "Z''(-)" name -Z'' too,
/// "Re(-Z)" and "Z'(-)" -Z'.
ColumnRole roleOfKey(const std::string& key)
{
    ColumnRole role = roleOf(key);
    // The full key is tried first, and the minus is taken off only when that fails: "-z''" is not
    // in kNames, but "z''" is imag, which becomes negImag.
    if (role == ColumnRole::none && !key.empty() && key.front() == '-') role = negated(roleOf(key.substr(1)));
    if (role == ColumnRole::none && (key == "im(-z)" || key == "-im(z)" || key == "z''(-)")) role = ColumnRole::negImag;
    if (role == ColumnRole::none && (key == "re(-z)" || key == "z'(-)")) role = ColumnRole::negReal;
    return role;
}

// The names of an imaginary part that writers use for Z'' and for -Z'' alike; Z'', Im(Z) and
// Zbis are the signed imaginary part by their notation.
constexpr std::string_view kSignOpenNames[] = {
    "zim",      "zimag",     "zimg",       "im",
    "imag",     "imaginary", "zi",         "zimaginary",
    "dataimag", "imz",       "imagz",      "imaginarypart",
    "x",        "reactance", "imaginaryz", "imagin\xc3\xa4rteil",
};

// A key with a minus, such as "-zim", is not in the list: the heading has then stated its sign.
bool signOpen(const std::string& key)
{
    for (std::string_view n : kSignOpenNames)
        if (key == n) return true;
    return false;
}

// Units of quantities other than an impedance: current, potential, time, charge, temperature.
// Compared with their case: "S" is the siemens of an admittance, "s" the second.
constexpr std::string_view kOtherUnits[] = {"A",
                                            "mA",
                                            "\xc2\xb5"
                                            "A",
                                            "uA",
                                            "nA",
                                            "V",
                                            "mV",
                                            "s",
                                            "ms",
                                            "sec",
                                            "min",
                                            "h",
                                            "C",
                                            "mAh",
                                            "Sec",
                                            "\xc2\xb0"
                                            "C"};

// The prefix of a unit of hertz or ohm: "kHz" is 1000, "mOhm" 0.001, "MΩ" 1e6.
double unitScale(std::string_view unit)
{
    std::string u(trim(unit));
    // A single character cannot hold both a prefix and a unit.
    if (u.size() < 2) return 1.0;
    // Only the first byte keeps its case, since it alone decides the factor; "MOhm" and "MOHM"
    // both leave "ohm".
    const std::string rest = lowerKey(std::string_view(u).substr(1));
    const bool known = rest == "hz" || rest == "ohm" || rest == "ohms" || rest == "\xce\xa9" || rest == "\xe2\x84\xa6";
    // Without this check the first letter of an unrelated unit would count as a prefix: "mV" would
    // scale by 0.001. Plain "Hz" and "Ohm" also leave here with 1, as "z" and "hm" are no units.
    if (!known) return 1.0;
    switch (u[0]) {
    case 'k':
    case 'K': return 1e3;
    case 'M': return 1e6;
    case 'G': return 1e9;
    case 'm': return 1e-3;
    default: return 1.0;
    }
}

}  // namespace

// Turns a heading into role, sign, scale and phase unit. A heading whose name is unknown still
// returns its scale with the role none, so callers must look at the role first.
ColumnName ClassifyColumn(std::string_view heading)
{
    // Headings in an 8-bit Windows code page ("Imagin\xE4rteil") compare as UTF-8.
    const std::string utf8 = LineToUtf8(heading);
    const Split split = splitUnit(utf8);
    ColumnName result;
    if (split.name.empty()) return result;
    ColumnRole role = roleOfKey(split.name);
    // "Z_E", "Phase_E": a name with the short label of an electrode or channel after it.
    if (role == ColumnRole::none && split.suffixed) role = roleOfKey(split.base);
    // The key that actually gave the role. For "X_E" the full key "xe" has no role and base "x" is
    // the imaginary part; testing "xe" in signOpen would lose the fact that its sign is open.
    const std::string& key =
        role != ColumnRole::none && roleOfKey(split.name) == ColumnRole::none ? split.base : split.name;
    result.role = role;
    result.signOpen = role == ColumnRole::imag && signOpen(key);
    result.scale = unitScale(split.unit);
    // Lowered so that "Rad" and "rad" count alike. A phase without a unit is left as not in
    // radians.
    const std::string unit = lowerKey(split.unit);
    result.radians = unit == "rad" || unit == "radian" || unit == "radians";
    return result;
}

// Looks at the unit alone, compared with its case: "Ewe/V" and "Time(s)" are true, while "Y/S" is
// false because "S" is not listed.
bool HasOtherQuantityUnit(std::string_view heading)
{
    const Split split = splitUnit(LineToUtf8(heading));
    const std::string_view unit = trim(split.unit);
    for (std::string_view u : kOtherUnits)
        if (unit == u) return true;
    return false;
}

// Cycle columns are left out: with frequency, Z' and Z'' in fields 0 to 2 and a cycle in field 9
// the result is 2. It is -1 when none of the five quantities was found.
int ColumnMap::lastField() const
{
    return std::max({freq, re, im, mag, phase});
}

std::optional<ColumnMap> MapColumns(const std::vector<std::string_view>& headings)
{
    ColumnMap m = HeadingColumns(headings);
    if (m.freq < 0) return std::nullopt;
    // One complete pair is enough. A row with Z' but no Z'' still passes when it has magnitude and
    // phase, so callers must ask cartesian() and not just look at re.
    if (m.cartesian() || (m.mag >= 0 && m.phase >= 0)) return m;
    return std::nullopt;
}

// Walks the headings from left to right and fills a slot only while it is still -1, so the first
// column of a kind wins. Cycle columns are the exception and are all collected.
ColumnMap HeadingColumns(const std::vector<std::string_view>& headings)
{
    ColumnMap m;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        const ColumnName c = ClassifyColumn(headings[i]);
        const int at = static_cast<int>(i);
        switch (c.role) {
        case ColumnRole::frequency:
            // Index and scale are set together. With "freq/Hz" before "Frequency/kHz" the second
            // is skipped whole, so its 1000 cannot reach the first column's values.
            if (m.freq < 0) {
                m.freq = at;
                m.freqScale = c.scale;
            }
            break;
        case ColumnRole::real:
        case ColumnRole::negReal:
            // Z' and -Z' share this slot, and whichever comes first also fixes negRe.
            if (m.re < 0) {
                m.re = at;
                m.reScale = c.scale;
                m.negRe = c.role == ColumnRole::negReal;
            }
            break;
        case ColumnRole::imag:
        case ColumnRole::negImag:
            if (m.im < 0) {
                m.im = at;
                m.imScale = c.scale;
                m.negIm = c.role == ColumnRole::negImag;
                m.imSignOpen = c.signOpen;
                // Copied from the heading as passed in, not from the key, so case and unit
                // survive: "Zim/Ohm" stays as it is.
                m.imHeading = std::string(unquote(headings[i]));
            }
            break;
        case ColumnRole::magnitude:
            if (m.mag < 0) {
                m.mag = at;
                m.magScale = c.scale;
            }
            break;
        case ColumnRole::phase:
        case ColumnRole::negPhase:
            // No scale is taken for a phase; its unit matters only through radians.
            if (m.phase < 0) {
                m.phase = at;
                m.negPhase = c.role == ColumnRole::negPhase;
                m.radians = c.radians;
            }
            break;
        // The indexes are appended in rising order, because the loop follows the row.
        case ColumnRole::cycle: m.cycles.push_back(at); break;
        case ColumnRole::none: break;
        }
    }
    return m;
}

}  // namespace norvane

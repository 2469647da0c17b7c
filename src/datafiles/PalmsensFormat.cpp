// PalmSens session file: one JSON document, usually UTF-16 little-endian with a byte-order mark
// and without line ends. Each measurement lists its spectra under "EISDataList"; a spectrum's data
// set holds arrays ("Values") told apart by their unit type: "PalmSens.Units.Hertz" for the
// frequency, "...ZRe" for Z' and "...ZIm" for -Z'' (the session stores the negated imaginary
// part, as its phase and capacitance arrays show), each as a list of {"V": value} objects.
#include <nlohmann/json.hpp>

#include <string>

#include "core/Messages.h"
#include "datafiles/SpectrumFormats.h"

namespace norvane {

namespace {

using nlohmann::json;

/// The type names of the session's objects; pretty-printed files have blanks around the colon.
constexpr std::string_view SessionType = "PalmSens.";
constexpr std::size_t SignatureSpan = 500;

std::string_view jsonText(const TextLines& t)
{
    std::string_view text = TrimBlanks(t.text);
    // Some writers put a second byte-order mark or blanks after the document.
    const std::size_t close = text.rfind('}');
    return close == std::string_view::npos ? std::string_view{} : text.substr(0, close + 1);
}

bool recognize(const TextLines& t)
{
    const std::string_view text = TrimBlanks(t.text);
    return text.starts_with('{') && text.substr(0, SignatureSpan).find(SessionType) != std::string_view::npos;
}

/// The unit type of an array ("PalmSens.Units.ZRe"), or one made from its description when the
/// unit says nothing.
std::string unitType(const json& values)
{
    const json* unit = values.contains("Unit") ? &values["Unit"] : nullptr;
    if (unit && unit->is_object() && unit->contains("Type") && (*unit)["Type"].is_string())
        return (*unit)["Type"].get<std::string>();
    if (!values.contains("Description") || !values["Description"].is_string()) return {};
    const std::string d = values["Description"].get<std::string>();
    return d == "Frequency" ? "PalmSens.Units.Hertz" : "PalmSens.Units." + d;
}

/// The numbers of one array; empty when an entry has no number.
std::optional<std::vector<double>> arrayValues(const json& values)
{
    if (!values.contains("DataValues") || !values["DataValues"].is_array()) return std::nullopt;
    std::vector<double> out;
    for (const json& v : values["DataValues"]) {
        if (!v.is_object() || !v.contains("V") || !v["V"].is_number()) return std::nullopt;
        out.push_back(v["V"].get<double>());
    }
    return out;
}

std::optional<Spectrum> spectrumOf(const json& eis)
{
    if (!eis.is_object() || !eis.contains("DataSet") || !eis["DataSet"].is_object()) return std::nullopt;
    const json& set = eis["DataSet"];
    if (!set.contains("Values") || !set["Values"].is_array()) return std::nullopt;
    std::optional<std::vector<double>> f, re, negIm;
    for (const json& values : set["Values"]) {
        if (!values.is_object()) continue;
        const std::string type = unitType(values);
        if (type == "PalmSens.Units.Hertz" && !f) f = arrayValues(values);
        else if (type == "PalmSens.Units.ZRe" && !re) re = arrayValues(values);
        else if (type == "PalmSens.Units.ZIm" && !negIm) negIm = arrayValues(values);
    }
    if (!f || !re || !negIm || f->size() != re->size() || f->size() != negIm->size()) return std::nullopt;
    Spectrum s;
    for (std::size_t i = 0; i < f->size(); ++i) s.add((*f)[i], (*re)[i], -(*negIm)[i]);
    return s;
}

std::string stringAt(const json& object, const char* key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string()) return {};
    return InfoLine(object[key].get<std::string>());
}

SpectrumRead read(const TextLines& t)
{
    const std::string_view text = jsonText(t);
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Refusal(0, 0, std::string(msg::SessionNotJson));
    if (!doc.contains("Measurements") || !doc["Measurements"].is_array())
        return Refusal(0, 0, std::string(msg::SessionNoMeasurements));
    SpectrumRead r;
    for (const json& m : doc["Measurements"]) {
        if (!m.is_object() || !m.contains("EISDataList") || !m["EISDataList"].is_array()) continue;
        for (const json& eis : m["EISDataList"]) {
            if (std::optional<Spectrum> s = spectrumOf(eis)) {
                if (r.file.spectra.empty())
                    r.file.info = {stringAt(m, "Title"), stringAt(eis, "Title"), stringAt(m, "DeviceSerial"), {},
                                   std::string(msg::PalmsensFileInfo)};
                r.file.spectra.push_back(std::move(*s));
            }
        }
    }
    if (r.file.spectra.empty()) return Refusal(0, 0, std::string(msg::SessionNoSpectrum));
    return r;
}

}  // namespace

const SpectrumFormat PalmsensFormat{DataFormat::palmsens, recognize, read};

}  // namespace norvane

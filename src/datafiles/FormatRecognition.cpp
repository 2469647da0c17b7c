// The table of first-line signatures, tried in a fixed order, and the names of the formats.
#include "datafiles/FormatRecognition.h"

#include <array>
#include <utility>

#include "core/Messages.h"
#include "core/SharedState.h"

namespace norvane {

namespace {

// The order matters only where one signature could begin another; it is kept as instruments
// and stored files expect it.
constexpr std::array<std::pair<std::string_view, DataFormat>, 10> kSignatures = {{
    {msg::ZPlotWSignature, DataFormat::zplotw},
    {msg::ZViewSignature, DataFormat::zplotw},
    {msg::ZPlot2Signature, DataFormat::zplot2},
    {msg::AutolabSignature, DataFormat::autolab},
    {FileTag3, DataFormat::ninecolumn},
    {msg::Version6Signature, DataFormat::version6},
    {msg::Version8Signature, DataFormat::version8},
    {msg::ResavedSignature, DataFormat::resaved},
    {msg::NumberedSignature, DataFormat::numbered},
    {msg::AcmSignature, DataFormat::acm},
}};

}  // namespace

DataFormat RecognizeFormat(std::string_view firstLine)
{
    for (const auto& [signature, format] : kSignatures)
        if (firstLine.starts_with(signature)) return format;
    return DataFormat::generic;
}

std::string_view FormatName(DataFormat format)
{
    switch (format) {
    case DataFormat::generic: return "generic";
    case DataFormat::zplotw: return "zplotw";
    case DataFormat::zplot2: return "zplot2";
    case DataFormat::autolab: return "autolab";
    case DataFormat::ninecolumn: return "ninecolumn";
    case DataFormat::version6: return "version6";
    case DataFormat::version8: return "version8";
    case DataFormat::resaved: return "resaved";
    case DataFormat::numbered: return "numbered";
    case DataFormat::acm: return "acm";
    case DataFormat::biologic: return "biologic";
    case DataFormat::gamry: return "gamry";
    case DataFormat::ivium: return "ivium";
    case DataFormat::palmsens: return "palmsens";
    case DataFormat::versastudio: return "versastudio";
    case DataFormat::delimited: return "delimited";
    case DataFormat::columns: return "columns";
    case DataFormat::mpr: return "mpr";
    case DataFormat::ism: return "ism";
    }
    return "generic";
}

}  // namespace norvane

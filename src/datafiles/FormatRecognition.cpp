// The names of the formats, as the batch checker prints them. The first-line signatures stand in
// the dispatcher's table of readers (FormatDispatch.cpp).
#include "datafiles/FormatRecognition.h"

namespace norvane {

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

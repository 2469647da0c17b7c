// The state's data set as a view.
#include "core/DataView.h"

#include "core/SharedState.h"

namespace norvane {

DataView::DataView(const SharedState& s)
    : FreqData(s.FreqData), ZReData(s.ZReData), ZImData(s.ZImData), WeightRe(s.WeightRe), WeightIm(s.WeightIm),
      Excluded(s.Excluded), NumPoints(s.NumPoints)
{}

}  // namespace norvane

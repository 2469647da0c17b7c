// Stable insertion sort of the five point arrays by frequency.
#include "datafiles/SortByFrequency.h"

#include <algorithm>
#include <array>

namespace norvane {

void SortByFrequency(SharedState& s, int count)
{
    const std::array<PointArray*, 5> columns = {&s.FreqData, &s.ZReData, &s.ZImData, &s.WeightRe, &s.WeightIm};
    count = std::min<int>(count, MaxPoints);
    for (int i = 2; i <= count; ++i) {
        std::array<double, 5> taken{};
        for (std::size_t c = 0; c < columns.size(); ++c) taken[c] = (*columns[c])[i];
        int j = i - 1;
        // Strictly greater keeps points of equal frequency in file order.
        while (j >= 1 && s.FreqData[j] > taken[0]) {
            for (PointArray* column : columns) (*column)[j + 1] = (*column)[j];
            --j;
        }
        for (std::size_t c = 0; c < columns.size(); ++c) (*columns[c])[j + 1] = taken[c];
    }
}

}  // namespace norvane

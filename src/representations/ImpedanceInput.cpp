// Turning the two value columns of a generic data file into impedance.
#include <algorithm>
#include <cstddef>

#include "representations/Representations.h"

namespace norvane {

namespace {

// The divisor of the inverting formats: the sum of squares is formed in extended precision and
// rounded to a double only as the divisor.
double divisor(long double a, long double b, long double scale)
{
    return static_cast<double>((a * a + b * b) * scale);
}

bool dividesByZero(const SharedState& s, TRepresentation format, std::size_t i)
{
    const double a = s.ZReData[i];
    const double b = s.ZImData[i];
    switch (format) {
    case TRepresentation::repAdmittance: return divisor(a, b, 1.0L) == 0.0;
    case TRepresentation::repCapacitance: return divisor(a, b, s.FreqData[i]) == 0.0;
    case TRepresentation::repDielectric:
        return divisor(a, b, static_cast<long double>(s.FreqData[i]) * s.SystemSettings.GeomCap) == 0.0;
    default: return false;
    }
}

void convertPoint(SharedState& s, TRepresentation format, std::size_t i)
{
    const double a = s.ZReData[i];
    const double b = s.ZImData[i];
    const double f = s.FreqData[i];
    const double g = s.SystemSettings.GeomCap;
    double re = a;
    double im = b;
    switch (format) {
    case TRepresentation::repImpedance: break;
    case TRepresentation::repNegImpedance: im = -b; break;
    case TRepresentation::repAdmittance: {
        const double m = divisor(a, b, 1.0L);
        re = a / m;
        im = -b / m;
        break;
    }
    case TRepresentation::repCapacitance: {
        // The file's first column goes into the imaginary part here, unlike the dielectric row.
        const double m = divisor(a, b, f);
        re = b / m;
        im = -a / m;
        break;
    }
    case TRepresentation::repDielectric: {
        const double m = divisor(a, b, static_cast<long double>(f) * g);
        re = a / m;
        im = -b / m;
        break;
    }
    case TRepresentation::repModulus:
        re = b * f * g;
        im = -a * f * g;
        break;
    }
    s.ZReData[i] = re;
    s.ZImData[i] = im;
}

}  // namespace

std::uint16_t ConvertToImpedance(SharedState& s, TRepresentation format)
{
    const std::size_t count = std::min<std::size_t>(s.NumPoints, MaxPoints);
    // A point that would divide by zero refuses the whole file before anything is changed, so
    // the caller never sees a half-converted data set.
    for (std::size_t i = 1; i <= count; ++i)
        if (dividesByZero(s, format, i)) return static_cast<std::uint16_t>(i);
    for (std::size_t i = 1; i <= count; ++i) convertPoint(s, format, i);
    return 0;
}

}  // namespace norvane

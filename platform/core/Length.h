#pragma once

#include <cmath>

// A length on the report, held in tenths of a millimetre as the layout stores it. Pixels and
// device units are the same thing at different resolutions (dots per inch).
class Length {
public:
    constexpr Length() = default;

    static constexpr Length fromTenths(double tenths) { return Length(tenths); }
    static constexpr Length fromMillimetres(double mm) { return Length(mm * 10.0); }
    static constexpr Length fromPixels(double pixels, double dpi)
    {
        return Length(pixels * kTenthsPerInch / dpi);
    }

    constexpr double tenths() const { return tenths_; }
    constexpr double millimetres() const { return tenths_ / 10.0; }
    // Pixels at a screen resolution, as fractions.
    constexpr double toPixels(double dpi) const { return tenths_ * dpi / kTenthsPerInch; }
    // Whole pixels, as the controls hold their positions.
    int toWholePixels(double dpi) const { return static_cast<int>(std::lround(toPixels(dpi))); }
    // Units of a painter's device at its resolution.
    constexpr double toDevice(double deviceDpi) const { return toPixels(deviceDpi); }

    constexpr Length operator+(Length other) const { return Length(tenths_ + other.tenths_); }
    constexpr bool operator==(const Length&) const = default;

private:
    static constexpr double kTenthsPerInch = 254.0;
    constexpr explicit Length(double tenths) : tenths_(tenths) {}
    double tenths_ = 0.0;
};

/*
 * Resamples a QImage to a new size with a chosen separable filter, one axis at a time. FilterOf
 * maps the enum to a weight function and the radius past which it is zero. Contributions
 * precomputes, for each target pixel along one axis, its first source index and normalised
 * weights. Pass applies those weights along rows or columns in premultiplied ARGB.
 * NaxResampleImage converts the picture, then runs the horizontal pass to the target width at the
 * source height, and the vertical pass to the target height.
 */
#include "NAX_ImageResample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// weight takes a distance in source pixels (already divided by the stretch); support is the radius
// beyond which that weight is zero.
struct TFilter {
    double (*weight)(double x);
    double support;
};

double Box(double x)
{
    return x > -0.5 && x <= 0.5 ? 1.0 : 0.0;
}

double Triangle(double x)
{
    x = std::abs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

double Hermite(double x)
{
    x = std::abs(x);
    // Equals 2|x|³ − 3|x|² + 1, so it is 1 at 0 and 0 at 1, with zero slope at both ends.
    return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
}

double Bell(double x)
{
    x = std::abs(x);
    if (x < 0.5)
        return 0.75 - x * x;
    if (x < 1.5)
        return 0.5 * (x - 1.5) * (x - 1.5);
    return 0.0;
}

double Spline(double x)
{
    x = std::abs(x);
    if (x < 1.0)
        return 0.5 * x * x * x - x * x + 2.0 / 3.0;
    if (x < 2.0) {
        x = 2.0 - x;
        return x * x * x / 6.0;
    }
    return 0.0;
}

double Sinc(double x)
{
    // Guards the 0/0 at the centre, where the limit of sin(πx)/πx is 1.
    if (x == 0.0)
        return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double Lanczos3(double x)
{
    x = std::abs(x);
    // A sinc windowed by a sinc three times wider, cut off at the window's edge.
    return x < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}

double Mitchell(double x)
{
    // Mitchell–Netravali cubic with B = C = 1/3.
    constexpr double b = 1.0 / 3.0;
    constexpr double c = 1.0 / 3.0;
    x = std::abs(x);
    if (x < 1.0)
        return ((12.0 - 9.0 * b - 6.0 * c) * x * x * x + (-18.0 + 12.0 * b + 6.0 * c) * x * x + (6.0 - 2.0 * b)) / 6.0;
    if (x < 2.0)
        return ((-b - 6.0 * c) * x * x * x + (6.0 * b + 30.0 * c) * x * x + (-12.0 * b - 48.0 * c) * x + (8.0 * b + 24.0 * c))
               / 6.0;
    return 0.0;
}

TFilter FilterOf(TNaxResampleFilter filter)
{
    switch (filter) {
    case TNaxResampleFilter::Box:
        return {Box, 0.5};
    case TNaxResampleFilter::Triangle:
        return {Triangle, 1.0};
    case TNaxResampleFilter::Hermite:
        return {Hermite, 1.0};
    case TNaxResampleFilter::Bell:
        return {Bell, 1.5};
    case TNaxResampleFilter::Spline:
        return {Spline, 2.0};
    case TNaxResampleFilter::Lanczos3:
        return {Lanczos3, 3.0};
    case TNaxResampleFilter::Mitchell:
        // Falls out of the switch, so Mitchell also serves any value not listed above.
        break;
    }
    return {Mitchell, 2.0};
}

// The source pixels of each target pixel along one axis and their weights, summing to one.
struct TContributions {
    // first[t] is the source index that weights[t][0] applies to; weights[t][k] applies to source
    // first[t] + k.
    std::vector<int> first;
    std::vector<std::vector<double>> weights;
};

TContributions Contributions(int sourceLength, int targetLength, const TFilter& filter)
{
    TContributions result;
    result.first.resize(targetLength);
    result.weights.resize(targetLength);
    const double scale = double(targetLength) / sourceLength;
    // A reduction widens the filter so that every source pixel counts; an enlargement keeps it.
    const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;
    const double support = filter.support * stretch;
    for (int target = 0; target < targetLength; ++target) {
        // Maps the target pixel's centre into source coordinates, e.g. halving 4 → 2 gives centre
        // 0.5 for target 0, midway between sources 0 and 1.
        const double centre = (target + 0.5) / scale - 0.5;
        // Taps past either edge are dropped rather than mirrored; the normalisation below then
        // gives the remaining taps the full weight.
        const int left = std::max(0, int(std::floor(centre - support)));
        const int right = std::min(sourceLength - 1, int(std::ceil(centre + support)));
        std::vector<double> weights;
        double sum = 0.0;
        for (int source = left; source <= right; ++source) {
            const double weight = filter.weight((source - centre) / stretch);
            weights.push_back(weight);
            sum += weight;
        }
        if (sum == 0.0) {
            // A box narrower than a pixel can miss every sample: take the nearest.
            weights.assign(weights.size(), 0.0);
            weights[std::clamp(int(std::lround(centre)) - left, 0, int(weights.size()) - 1)] = 1.0;
            sum = 1.0;
        }
        // E.g. Triangle, 4 → 2, target 0: stretch 2, support 2, taps 0..3 weigh 0.75, 0.75, 0.25,
        // 0, sum 1.75, giving 0.43, 0.43, 0.14, 0.
        for (double& weight : weights)
            weight /= sum;
        result.first[target] = left;
        result.weights[target] = std::move(weights);
    }
    return result;
}

int Channel(double value)
{
    // Negative lobes of Lanczos3 or Mitchell can push a sum outside 0..255; e.g. 255.6 rounds to
    // 256 and clamps to 255.
    return std::clamp(int(std::lround(value)), 0, 255);
}

// One pass along rows (horizontal) or columns, in premultiplied ARGB.
QImage Pass(const QImage& source, const QSize& size, const TFilter& filter, bool horizontal)
{
    // The source must already be Format_ARGB32_Premultiplied, since its scan lines are read as
    // QRgb directly.
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    const TContributions contributions = horizontal ? Contributions(source.width(), size.width(), filter)
                                                    : Contributions(source.height(), size.height(), filter);
    for (int y = 0; y < size.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The weights depend only on the position along the pass's axis, so every row (or
            // column) reuses the same table.
            const int index = horizontal ? x : y;
            const std::vector<double>& weights = contributions.weights[index];
            double a = 0, r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < weights.size(); ++k) {
                const int at = contributions.first[index] + int(k);
                const QRgb pixel = horizontal ? reinterpret_cast<const QRgb*>(source.constScanLine(y))[at]
                                              : reinterpret_cast<const QRgb*>(source.constScanLine(at))[x];
                a += weights[k] * qAlpha(pixel);
                r += weights[k] * qRed(pixel);
                g += weights[k] * qGreen(pixel);
                b += weights[k] * qBlue(pixel);
            }
            const int alpha = Channel(a);
            // Premultiplied channels never exceed their alpha.
            out[x] = qRgba(std::min(Channel(r), alpha), std::min(Channel(g), alpha), std::min(Channel(b), alpha), alpha);
        }
    }
    return target;
}

} // namespace

QImage NaxResampleImage(const QImage& picture, const QSize& size, TNaxResampleFilter filter)
{
    // A null picture or an empty target size yields a null QImage.
    if (picture.isNull() || size.isEmpty())
        return {};
    const TFilter chosen = FilterOf(filter);
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage wide = Pass(source, QSize(size.width(), source.height()), chosen, true);
    return Pass(wide, size, chosen, false);
}

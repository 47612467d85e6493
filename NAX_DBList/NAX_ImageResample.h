#pragma once

#include <QImage>

// The filters of the high-quality reduction, in the order of the thumbnail menu.
enum class TNaxResampleFilter : int { Box = 0, Triangle, Hermite, Bell, Spline, Lanczos3, Mitchell };
constexpr int kNaxResampleFilterCount = 7;

// The picture resampled to the size with the filter, one axis after the other: each target
// pixel is the filter-weighted mean of the source pixels under the filter stretched by the
// reduction. Qt offers only a bilinear reduction, and no Debian library offers all seven.
QImage NaxResampleImage(const QImage& picture, const QSize& size, TNaxResampleFilter filter);

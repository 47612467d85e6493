#pragma once

#include "ZyDebugWindow.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

// The one comparison of metadata names (tables, fields, keys): Norwegian order, without
// regard to case. Ordering and look-ups use the same one, so that a name found by look-up is
// where the order puts it.
int NaxCompareNames(const QString& a, const QString& b);
inline bool NaxSameName(const QString& a, const QString& b)
{
    return NaxCompareNames(a, b) == 0;
}

// Where a list of named objects kept in name order takes a new one: after those that
// compare equal.
template <typename T>
auto NaxSortedPosition(std::vector<std::unique_ptr<T>>& list, const QString& name)
{
    return std::upper_bound(list.begin(), list.end(), name, [](const QString& value, const std::unique_ptr<T>& item) {
        return NaxCompareNames(value, item->GetName()) < 0;
    });
}

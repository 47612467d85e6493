#pragma once

// Matchers for a call that throws one of the project's exceptions, by its message: the whole
// text (Raises) or a part of it (RaisesWith).

#include "NaxException.h"

#include <QString>
#include <gmock/gmock.h>

namespace NaxTest {

template <class E = Exception>
auto Raises(const QString& message)
{
    return ::testing::ThrowsMessage<E>(::testing::StrEq(message.toStdString()));
}

template <class E = Exception>
auto RaisesWith(const QString& part)
{
    return ::testing::ThrowsMessage<E>(::testing::HasSubstr(part.toStdString()));
}

} // namespace NaxTest

#pragma once

#include "NaxException.h"

// An assertion that says in words which assumption broke, where the condition alone would
// tell a user nothing; like NAX_ASSERT it names the source file and line.
#define NAX_ASSERT_TEXT(condition, text)                                             \
    do {                                                                             \
        if (!(condition))                                                            \
            throw EAssertionFailed(QStringLiteral(text), __FILE__, __LINE__);        \
    } while (false)

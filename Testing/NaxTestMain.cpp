#include "NaxApplication.h"

#include <gmock/gmock.h>

// Every test program runs inside the program's own application object, on the offscreen
// platform unless the caller chose another.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleMock(&argc, argv);
    NaxApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

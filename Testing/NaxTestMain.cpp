#include "NaxApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

// Every test program runs inside the program's own application object, on the offscreen
// platform unless the caller chose another, and with a settings folder of its own: the
// settings of the user who runs the tests (a photo studio's develop folder, the registry's
// keys) must neither steer a test nor be changed by one.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    const QTemporaryDir settings;
    if (!settings.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    ::testing::InitGoogleMock(&argc, argv);
    NaxApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

#pragma once

#include "NAX_DOADBServices_Imp.h"
#include "OracleTestSupport.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

// The photo code's suites: the curator's database services on the suite's database, a
// folder for the local files, and pictures written there.
class FotoDatabaseTest : public OracleTest::OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        services = std::make_shared<TNAXDOADBServices>(LogOn().release(), true);
    }

    // A value of the curator's session, which sees its own uncommitted work.
    QString Value(const QString& sql) { return services->SelectString(sql, QStringLiteral("<null>")); }

    // A picture of the format written to a file of the folder.
    QString PictureFile(const char* format, QSize size = QSize(40, 30), const QString& baseName = QStringLiteral("bilde"))
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString name = folder.filePath(baseName + QLatin1Char('.') + QLatin1StringView(format));
        QImageWriter writer(name, format);
        EXPECT_TRUE(writer.write(picture)) << qPrintable(writer.errorString());
        return name;
    }
    static QByteArray Bytes(const QString& fileName)
    {
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(fileName);
        return file.readAll();
    }

    std::shared_ptr<TNAXDOADBServices> services;
    QTemporaryDir folder;
};

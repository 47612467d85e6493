#pragma once

#include "NAX_DOADBServices_Imp.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "OracleSession.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The photo code's suites: the curator's database services on a fresh database, a folder
// for the local files, and pictures written there.
class FotoDatabaseTest : public NaxTest::DatabaseTest {
public:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
    }
    static void TearDownTestSuite()
    {
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    static inline const QString kService = QStringLiteral("nax_foto_test");

    void SetUp() override { services = Services(NaxTest::kCurator); }

    static std::shared_ptr<TNAXDOADBServices> Services(const QString& user)
    {
        auto* session = new TOracleSession;
        session->SetLogonUsername(user);
        session->SetLogonDatabase(kService);
        auto result = std::make_shared<TNAXDOADBServices>(session, true);
        session->LogOn();
        return result;
    }

    // A statement as the superuser, who sees only what is committed; the first value.
    static QString Superuser(const QString& sql)
    {
        NaxTest::Connection connection(database().asSuperuser());
        const auto result = connection.execute(sql);
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        return result.rows.isEmpty() ? QString() : result.rows.front().front();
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

    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    std::shared_ptr<TNAXDOADBServices> services;
    QTemporaryDir folder;
};

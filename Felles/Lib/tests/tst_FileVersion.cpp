/*
 * Tests the reading of version data from built binaries. FileVersionToString formats a packed
 * 64-bit version, GetFileVersion64 reads one from a file, GetFileVersionInfoLines lists its
 * fields, and GetNeededLibraries lists the libraries that a binary depends on. A probe library
 * built by the project, found through NAX_VERSION_PROBE, carries a known version. copyOf writes
 * damaged copies of the probe, which shows what makes a file count as -1.
 */
#include "NAX_FileVersion.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The build system supplies the probe's path.
const QString kProbe = QStringLiteral(NAX_VERSION_PROBE);

// Failures to open are reported through EXPECT, but the target path is still returned, so the call
// under test sees a missing or partial file.
QString copyOf(const QString& fileName, const QString& target, const std::function<void(QByteArray&)>& change)
{
    QFile source(fileName);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    change(bytes);
    QFile copy(target);
    EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    return target;
}

} // namespace

TEST(FileVersionTest, VersionToStringTable)
{
    // The value holds four 16-bit fields, high to low: 0x0001000200030004 gives 1.2.3.4.
    // 0xFFFF00000000FFFE gives 65535.0.0.65534, so each field is read unsigned even though the
    // qint64 is negative.
    EXPECT_EQ(FileVersionToString(0x0001000200030004), QStringLiteral("1.2.3.4"));
    EXPECT_EQ(FileVersionToString(qint64(0xFFFF00000000FFFEull)), QStringLiteral("65535.0.0.65534"));
    EXPECT_EQ(FileVersionToString(0), QStringLiteral("0.0.0.0"));
}

TEST(FileVersionTest, BinariesBuiltByTheProjectCarryTheirVersion)
{
    // The test executable itself carries the project's version.
    const qint64 own = GetFileVersion64(QCoreApplication::applicationFilePath());
    EXPECT_EQ(FileVersionToString(own), QStringLiteral(NAX_PROJECT_VERSION));

    EXPECT_EQ(GetFileVersion64(kProbe), 0x0001000200030004);
    // The old line is gone afterwards, so the list is replaced, not appended to. The path comes
    // first, then "Key: value" lines, with the quote and backslash of the description kept
    // literally.
    QStringList lines{QStringLiteral("gammel linje")};
    GetFileVersionInfoLines(kProbe, lines);
    EXPECT_EQ(lines, QStringList({kProbe, "ProductName: NAX", "ProductVersion: 1.2.3.4", "FileVersion: 1.2.3.4",
                                  "FileDescription: Versjon \"prøve\" \\ 1", "InternalName: tst_version_probe",
                                  "OriginalFileName: tst_version_probe.so"}));
}

TEST(FileVersionTest, FilesWithoutAReadableBlockCountAsMinusOne)
{
    QTemporaryDir dir;
    const auto without = [&](const QString& name, const std::function<void(QByteArray&)>& change) {
        return GetFileVersion64(copyOf(kProbe, dir.filePath(name), change));
    };
    EXPECT_EQ(GetFileVersion64(dir.filePath(QStringLiteral("mangler"))), -1);
    EXPECT_EQ(without("tom", [](QByteArray& b) { b.clear(); }), -1);
    EXPECT_EQ(without("tekst", [](QByteArray& b) { b = "#!/bin/sh\necho hei\n"; }), -1);
    EXPECT_EQ(without("avkortet", [](QByteArray& b) { b.truncate(100); }), -1);
    EXPECT_EQ(without("uten", [](QByteArray& b) { b.replace(".note.nax.version", ".note.nax.versioX"); }), -1);
    EXPECT_EQ(without("kopi", [](QByteArray&) {}), 0x0001000200030004);

    QStringList lines;
    GetFileVersionInfoLines(dir.filePath(QStringLiteral("mangler")), lines);
    EXPECT_EQ(lines, QStringList({dir.filePath(QStringLiteral("mangler")), QStringLiteral("???")}));
}

TEST(FileVersionTest, TheLibrariesAFileNeedsAreReadFromItsDynamicSection)
{
    const QStringList own = GetNeededLibraries(QCoreApplication::applicationFilePath());
    // The test binary links against Qt 6 Core. On failure, the joined list is printed.
    EXPECT_TRUE(std::any_of(own.cbegin(), own.cend(), [](const QString& name) { return name.startsWith("libQt6Core.so"); }))
        << own.join(' ').toStdString();
    QTemporaryDir dir;
    // A missing or truncated file gives an empty list, not an error.
    EXPECT_TRUE(GetNeededLibraries(dir.filePath(QStringLiteral("mangler"))).isEmpty());
    EXPECT_TRUE(GetNeededLibraries(copyOf(kProbe, dir.filePath(QStringLiteral("avkortet")),
                                          [](QByteArray& b) { b.truncate(100); }))
                    .isEmpty());
}


// The restart helper: started by the program just before it ends after an upgrade, with the
// restart request as its one argument. It speaks in message boxes when there is a display,
// else on standard error (where it cannot ask, it gives up).

#include "NaxInitRun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTextStream>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("NaxInit");

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The program writes this helper and its request into a private folder that nothing else
// removes: once the request is carried out (or reported as undone) the helper takes the folder
// away, itself included. A request that lies anywhere else is left where it is.
void RemoveOwnFolder(const QString& requestFile)
{
    const QString helper = QCoreApplication::applicationFilePath();
    const QString folder = QFileInfo(helper).absolutePath();
    if (requestFile.isEmpty() || QFileInfo(requestFile).absolutePath() != folder)
        return;
    QFile::remove(requestFile);
    QFile::remove(helper);
    QDir().rmdir(folder);
}

} // namespace

int main(int argc, char** argv)
{
    const bool withBoxes = haveDisplay();
    std::unique_ptr<QCoreApplication> application =
        withBoxes ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);

    TNaxInitEnvironment environment;
    environment.inform = [withBoxes](const QString& text) {
        if (withBoxes)
            QMessageBox::information(nullptr, kCaption, text);
        else
            QTextStream(stderr) << kCaption << ": " << text << Qt::endl;
    };
    environment.askRetry = [withBoxes](const QString& text) {
        if (!withBoxes) {
            QTextStream(stderr) << kCaption << ": " << text << Qt::endl;
            return false;
        }
        return QMessageBox::warning(nullptr, kCaption, text, QMessageBox::Retry | QMessageBox::Cancel)
            == QMessageBox::Retry;
    };
    environment.start = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    const int result = RunNaxInit(application->arguments(), environment);
    RemoveOwnFolder(application->arguments().value(1).trimmed());
    return result;
}

// The restart helper: started by the program just before it ends after an upgrade, with the
// restart request as its one argument. It speaks in message boxes when there is a display,
// else on standard error (where it cannot ask, it gives up).

#include "NaxInitRun.h"

#include <QApplication>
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
    return RunNaxInit(application->arguments(), environment);
}

#pragma once

#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

// The About box: the program with its version on the first page, and the version information
// of every module of the process that carries one (the program and its viewer packages) on
// the second, filled each time the box is shown.
class TFormVersionInfo final : public QDialog {
    Q_OBJECT
public:
    static inline const QString kDownloadPage = QStringLiteral("https://nax.example.org/nedlasting");

    explicit TFormVersionInfo(QWidget* parent = nullptr);

    QTabWidget* PageControl = nullptr;
    QLabel* LblApplicationName = nullptr;
    QLabel* LblVersion = nullptr;
    QLabel* LblHttpLink = nullptr;
    QPlainTextEdit* VersionInfo = nullptr;
    QAction* ActionCopy = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ActionCopyExecute();
    void LblHttpLinkClick(const QString& address);
};

// The files of the modules loaded in this process that carry a version block, the program
// first.
QStringList NaxLoadedModuleFiles();

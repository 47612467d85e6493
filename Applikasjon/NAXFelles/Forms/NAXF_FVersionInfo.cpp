/*
 * The About dialog builds its two tabs in the constructor and fills the module page again on every
 * show. To fill it, it walks the shared objects loaded in the process with dl_iterate_phdr and
 * keeps those for which GetFileVersion64 finds a version. It then writes each module's version
 * lines with a dashed rule between them. A context-menu action copies the whole text, and the link
 * label opens the download page through the desktop.
 */
#include "NAXF_FVersionInfo.h"

#include "NAXF_ProgramPictures.h"
#include "NAX_FileVersion.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <link.h>

// The program's path goes first. dl_iterate_phdr calls the lambda once per loaded object, and
// returning 0 lets the walk go on to the next object.
QStringList NaxLoadedModuleFiles()
{
    QStringList files{QCoreApplication::applicationFilePath()};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& found = *static_cast<QStringList*>(data);
            const QString file = QString::fromLocal8Bit(info->dlpi_name);
            // The program itself comes with an empty name, the kernel's helper object
            // without a file.
            if (!file.isEmpty() && QFileInfo(file).isFile() && GetFileVersion64(file) != -1)
                found << QFileInfo(file).canonicalFilePath();
            return 0;
        },
        &files);
    // Keeps the first of equal entries, so an object reached under two names is listed once.
    files.removeDuplicates();
    return files;
}

TFormVersionInfo::TFormVersionInfo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QApplication::applicationDisplayName());
    PageControl = new QTabWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);

    auto* application = new QWidget;
    auto* applicationLayout = new QHBoxLayout(application);
    auto* image = new QLabel;
    image->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    image->setPixmap(AboutPicture());
    applicationLayout->addWidget(image);
    auto* texts = new QVBoxLayout;
    LblApplicationName = new QLabel(kNaxProductName);
    QFont bold = LblApplicationName->font();
    bold.setBold(true);
    // Twice the label's default size, for example 9 points becomes 18.
    bold.setPointSize(bold.pointSize() * 2);
    LblApplicationName->setFont(bold);
    LblVersion = new QLabel(ProgramVersionText());
    // The address fills both %1 places: it is the link target and the shown text.
    LblHttpLink = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(kDownloadPage));
    connect(LblHttpLink, &QLabel::linkActivated, this, &TFormVersionInfo::LblHttpLinkClick);
    texts->addWidget(LblApplicationName);
    texts->addWidget(LblVersion);
    texts->addStretch();
    texts->addWidget(LblHttpLink);
    applicationLayout->addLayout(texts);
    PageControl->addTab(application, QStringLiteral("Applikasjon"));

    VersionInfo = new QPlainTextEdit;
    VersionInfo->setReadOnly(true);
    VersionInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    VersionInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    VersionInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ActionCopy = new QAction(QStringLiteral("Kopier"), this);
    connect(ActionCopy, &QAction::triggered, this, &TFormVersionInfo::ActionCopyExecute);
    // A right click shows the widget's own actions, here only Kopier.
    VersionInfo->setContextMenuPolicy(Qt::ActionsContextMenu);
    VersionInfo->addAction(ActionCopy);
    PageControl->addTab(VersionInfo, QStringLiteral("Programmoduler"));
}

void TFormVersionInfo::showEvent(QShowEvent* event)
{
    // Refilled on each show, so modules loaded since the last show appear.
    VersionInfo->clear();
    QStringList lines;
    for (const QString& file : NaxLoadedModuleFiles()) {
        QStringList moduleLines;
        GetFileVersionInfoLines(file, moduleLines);
        // Each module's lines are followed by a blank line, a dashed rule and another blank line.
        lines << moduleLines << QString() << QStringLiteral("--------------") << QString();
    }
    VersionInfo->setPlainText(lines.join(QLatin1Char('\n')));
    QDialog::showEvent(event);
}

void TFormVersionInfo::ActionCopyExecute()
{
    // Highlights the text for the user. The clipboard gets the whole text whatever was selected
    // before.
    VersionInfo->selectAll();
    QApplication::clipboard()->setText(VersionInfo->toPlainText());
}

void TFormVersionInfo::LblHttpLinkClick(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}

#include "F_ApplicationInfo.h"

#include "NAX_ApplicationInfo.h"
#include "NAX_ExternalLinks.h"
#include "NAX_MetaDataTable.h"
#include "NaxException.h"

#include <QTextBrowser>
#include <QVBoxLayout>

struct TfraApplicationInfo::Parts {
    QTextBrowser* HTMLViewer = nullptr;
    std::shared_ptr<INaxDBServices> services;
    TNaxMetaData_Table* table = nullptr;
    int platformId = 0;
    int applicationId = -1;
};

namespace {

// White paper with a serif text and Courier New for preformatted text, whatever the
// desktop's colours and fonts are.
QTextBrowser* NewHTMLViewer(QWidget* parent)
{
    auto* viewer = new QTextBrowser(parent);
    viewer->setObjectName(QStringLiteral("HTMLViewer"));
    QPalette palette = viewer->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    viewer->setPalette(palette);
    viewer->document()->setDefaultFont(QFont(QStringLiteral("Times New Roman")));
    viewer->document()->setDefaultStyleSheet(
        QStringLiteral("pre, tt, code, kbd, samp { font-family: 'Courier New'; }"));
    viewer->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The view never follows a link itself, so it keeps its text and has no history.
    viewer->setOpenLinks(false);
    QObject::connect(viewer, &QTextBrowser::anchorClicked, viewer, [](const QUrl& url) { OpenExternalWebLink(url); });
    return viewer;
}

} // namespace

TfraApplicationInfo::TfraApplicationInfo(QWidget* parent)
    : QWidget(parent)
    , m_parts(std::make_unique<Parts>())
{
    resize(427, 372);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_parts->HTMLViewer = NewHTMLViewer(this);
    layout->addWidget(m_parts->HTMLViewer);
}

TfraApplicationInfo::~TfraApplicationInfo() = default;

void TfraApplicationInfo::Init(std::shared_ptr<INaxDBServices> services, TNaxMetaData_Table* table, int platformId,
    int applicationId)
{
    NAX_ASSERT(services);
    NAX_ASSERT(table);
    m_parts->services = std::move(services);
    m_parts->table = table;
    m_parts->platformId = platformId;
    m_parts->applicationId = applicationId;
}

void TfraApplicationInfo::LoadInfo()
{
    NAX_ASSERT(m_parts->services);
    NAX_ASSERT(m_parts->table);
    // Fetched before the view is touched: when the server refuses, the view stays as it was.
    const QString text = GetApplicationInfoText(m_parts->services, m_parts->table->GetTableID(),
        m_parts->applicationId, m_parts->platformId);
    m_parts->HTMLViewer->setHtml(text);
}

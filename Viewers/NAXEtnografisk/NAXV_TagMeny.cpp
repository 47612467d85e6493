#include "NAXV_TagMeny.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleFieldLinks.h"
#include "NaxApplication.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

namespace {

QPointer<TTagPopupMenu> g_menu;

// The link that binds the memo to a dataset's field; none for a memo of no dataset.
const TOracleMemoLink* MemoLink(const QPlainTextEdit* memo)
{
    return memo ? memo->findChild<TOracleMemoLink*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

TTagPopupMenu& TTagPopupMenu::Instance()
{
    if (!g_menu) {
        g_menu = new TTagPopupMenu;
        // A widget outlives no application: the menu goes while the application still stands.
        qAddPostRoutine([] { delete g_menu.data(); });
    }
    return *g_menu;
}

TTagPopupMenu::TTagPopupMenu()
{
    setObjectName(QStringLiteral("TagPopupMenu"));
}

void TTagPopupMenu::Attach(QPlainTextEdit* memo, const std::shared_ptr<INaxDBServices>& services)
{
    NAX_ASSERT(memo);
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo, &QWidget::customContextMenuRequested, this,
            [this, memo, weak = std::weak_ptr<INaxDBServices>(services)](const QPoint& pos) {
                NaxApplication::RunUserAction([&] {
                    PrepareFor(memo, weak.lock());
                    popup(memo->mapToGlobal(pos));
                });
            });
    connect(memo, &QObject::destroyed, this, [this, memo] {
        if (m_memo == memo)
            m_memo = nullptr;
    });
}

void TTagPopupMenu::PrepareFor(QPlainTextEdit* memo, const std::shared_ptr<INaxDBServices>& services)
{
    if (!m_loaded)
        Load(services);
    m_memo = memo;
    // A memo that may not be written gets no tags.
    const TOracleMemoLink* link = MemoLink(memo);
    const bool writable = link && link->DataSet() && !link->DataSet()->ReadOnly() && !memo->isReadOnly()
        && memo->isEnabled();
    for (QAction* item : actions())
        item->setEnabled(writable);
}

void TTagPopupMenu::Load(const std::shared_ptr<INaxDBServices>& services)
{
    NAX_ASSERT(!m_loaded);
    NAX_ASSERT(services);
    const std::unique_ptr<TOracleDataSet> tags = services->OpenDataSet(
        QStringLiteral("SELECT navn, beskrivelse from nax_etno_gjenstand_o.kommentar_tag order by sorteringsnr"));
    for (tags->First(); !tags->Eof(); tags->Next()) {
        const QString caption = tags->FieldByName(QStringLiteral("NAVN"))->AsString();
        QAction* item = addAction(caption);
        const QString hint = tags->FieldByName(QStringLiteral("BESKRIVELSE"))->AsString();
        item->setToolTip(hint);
        item->setStatusTip(hint);
        connect(item, &QAction::triggered, this,
                [this, item] { NaxApplication::RunUserAction([&] { Tag(item->text()); }); });
    }
    setToolTipsVisible(true);
    m_loaded = true;
}

void TTagPopupMenu::Tag(const QString& caption)
{
    // Only a memo that shows a dataset's field takes a tag: the tag is part of what is saved.
    if (!MemoLink(m_memo))
        RaiseInternalError(QStringLiteral("Trodde at Screen.ActiveControl måtte være en TDBMemo her"));
    QString tag = caption;
    tag.remove(QLatin1Char('&'));
    QTextCursor cursor = m_memo->textCursor();
    // The selection's line breaks come as paragraph separators.
    const QString selected = cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // The memo's link puts its dataset into edit at the change, as typing would.
    cursor.insertText(QStringLiteral("<%1>%2</%1>").arg(tag, selected));
    m_memo->setTextCursor(cursor);
}

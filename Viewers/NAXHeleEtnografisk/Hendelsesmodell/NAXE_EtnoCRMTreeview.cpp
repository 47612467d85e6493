/*
 * Keeps one object-tree dialog for the whole program, made on first use. The dialog is deleted by
 * a Qt post routine when the application shuts down. VisObjekt builds the tree through Bygg only
 * when there is none yet or the caller's services differ. It then sets the root node's id to the
 * object, reloads its children, and runs the dialog modally. The tree and the services it was
 * built on are kept together, so a later call with the same services reuses the tree.
 */
#include "NAXE_EtnoCRMTreeview.h"

#include "Fra_MetaTreeview.h"
#include "NAX_Dialogs.h"
#include "NAX_Treeview.h"
#include "NaxException.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTreeviewSystem = QStringLiteral("nax_museum");
const QString kRotnodetype = QStringLiteral("Etnografisk#Objekt");

QPointer<TfrmEtnoCRMTreeview>& Dialog()
{
    // A QPointer turns null if the dialog is deleted, so EtnoCRMTreeview then makes a new one.
    static QPointer<TfrmEtnoCRMTreeview> dialog;
    return dialog;
}

} // namespace

TfrmEtnoCRMTreeview::TfrmEtnoCRMTreeview(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEtnoCRMTreeview"));
    setWindowTitle(objectName());
    resize(520, 560);
    auto* layout = new QVBoxLayout(this);
    fraTreeview = TfraMetaTreeview::CreateWithName(this, QStringLiteral("fraTreeview"));
    layout->addWidget(fraTreeview, 1);
    auto* panel = new QHBoxLayout;
    panel->addStretch();
    btnLukk = new QPushButton(QStringLiteral("&Lukk"), this);
    btnLukk->setObjectName(QStringLiteral("btnLukk"));
    connect(btnLukk, &QPushButton::clicked, this, &QDialog::accept);
    panel->addWidget(btnLukk);
    layout->addLayout(panel);
}

void TfrmEtnoCRMTreeview::VisObjekt(const std::shared_ptr<INaxDBServices>& services, const QString& gjenstandId)
{
    NAX_ASSERT(services);
    // Services are compared by pointer identity, not by the session they wrap.
    if (!m_treeview || services != m_services)
        Bygg(services);
    m_gjenstandId = gjenstandId;
    const INaxTreeNodePtr root = m_treeview->GetRootNode();
    NAX_ASSERT(root);
    root->SetID(gjenstandId);
    root->ReloadChildren();
    RunNaxDialog(*this);
}

void TfrmEtnoCRMTreeview::Bygg(const std::shared_ptr<INaxDBServices>& services)
{
    // A failed build leaves no tree behind, so that the next call tries again.
    m_treeview.reset();
    m_services.reset();
    // Both are set only after the whole build succeeded.
    auto treeview = fraTreeview->CreateTreeview(services, kTreeviewSystem);
    NAX_ASSERT(treeview);
    treeview->SetRootNodeType(GetNaxTreeViewSystem()->FindNodeTypeByName(kRotnodetype, true));
    m_treeview = std::move(treeview);
    m_services = services;
}

TfrmEtnoCRMTreeview& EtnoCRMTreeview()
{
    if (!Dialog()) {
        Dialog() = new TfrmEtnoCRMTreeview;
        // The routine deletes whichever dialog the pointer holds at shutdown, and does nothing if
        // it is already gone.
        qAddPostRoutine([] { delete Dialog().data(); });
    }
    return *Dialog();
}

void VisObjektTreeview(const std::shared_ptr<INaxDBServices>& services, const QString& gjenstandId)
{
    EtnoCRMTreeview().VisObjekt(services, gjenstandId);
}

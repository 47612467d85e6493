#pragma once

// The suite of a viewer of events (the accession viewer, the event viewer) on the demo data
// of the test cluster: the suite's model with the tree views installed, the viewer docked on
// a session of the user, what is stored and what the session sees, and the framework's
// dialogs answered.

#include "NAX_Dialogs.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataServices.h"
#include "NAX_Treeview.h"
#include "NaxCuratorModelTest.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "NaxViewerHost.h"
#include "OracleDataSet.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <deque>
#include <memory>

namespace NaxTest {

// Answers the framework's dialogs: the role chooser with the row to pick (-1: Cancel), the
// button dialogs by caption, in order ("&Avbryt" when none is left); writes down each title.
class Dialogs {
public:
    Dialogs()
        : m_previous(SetNaxDialogHook([this](QDialog& dialog) {
            asked << dialog.windowTitle();
            if (auto* roles = dialog.findChild<QListWidget*>(QStringLiteral("listboxRoller"))) {
                for (int row = 0; row < roles->count(); ++row)
                    offered << roles->item(row)->text();
                const int pick = picks.empty() ? -1 : picks.front();
                if (!picks.empty())
                    picks.pop_front();
                if (pick < 0) {
                    dialog.reject();
                    return;
                }
                roles->setCurrentRow(pick);
                dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                return;
            }
            const QString caption = answers.empty() ? QStringLiteral("&Avbryt") : answers.front();
            if (!answers.empty())
                answers.pop_front();
            if (auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox")))
                box->setChecked(remember);
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == caption) {
                    button->click();
                    return;
                }
            dialog.reject();
        }))
    {
    }
    ~Dialogs() { SetNaxDialogHook(m_previous); }

    std::deque<int> picks;
    std::deque<QString> answers;
    bool remember = false;
    QStringList asked;
    QStringList offered;

private:
    TNaxDialogHook m_previous;
};

// The locale of the museum's users while it lives: dates are typed as they write them.
class NorwegianLocale {
public:
    NorwegianLocale() { QLocale::setDefault(QLocale(QStringLiteral("nb_NO"))); }
    ~NorwegianLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// The suite sets up its model with SetUpViewerModel from its SetUpTestSuite.
template <class Viewer>
class HendelsesviewerTest : public CuratorModelTest {
public:
    static void TearDownTestSuite()
    {
        NaxMetaDataServiceFactories() = {};
        CuratorModelTest::TearDownTestSuite();
    }

protected:
    // The suite's service with its case rows, for the viewers of the table.
    static void SetUpViewerModel(const QString& service, int tableId, const char* caseRows)
    {
        s_service = service;
        s_tableId = tableId;
        NaxInstallGraphicSymbols();
        NaxInstallTreeViews();
        SetUpCuratorModel(service, -1, QString::fromUtf8(caseRows));
    }

    void SetUp() override
    {
        SetNaxGraphicSymbolProvider(metaData->GetGraphicSymbolProvider());
        SetNaxTreeViewSystem(metaData->GetTreeViewSystem());
    }
    void TearDown() override
    {
        if (viewer)
            viewer->GetDBServices()->Rollback();
        viewer.reset();
    }

    // The viewer on a session of the user, as the search window docks it.
    Viewer& Open(const QString& user = kCurator)
    {
        viewer = NewViewer(user);
        return *viewer;
    }
    // Another viewer on a session of its own, as a second window of the user docks it.
    static std::unique_ptr<Viewer> NewViewer(const QString& user = kCurator)
    {
        auto services = ViewerServices(s_service, user, *metaData->FindTableByID(s_tableId));
        services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
        auto made = std::make_unique<Viewer>(nullptr, ViewerMetaController(), s_tableId);
        made->SetBrowser(std::make_shared<ServicesBrowser>(services));
        return made;
    }

    // What is committed, as the superuser reads it.
    static QString Stored(const QString& sql)
    {
        return Connection(database().asSuperuser()).value("set search_path = nax_etno_gjenstand_o, nax_felles; " + sql);
    }
    // What the viewer's session sees, its open transaction included.
    QString Seen(const QString& sql) { return viewer->GetDBServices()->SelectString(sql, QString()); }

    // The viewer's row, made writable here, posted with a case number: the server refuses a
    // user without the right.
    static void ExpectSaksnrRefused(TOracleDataSet* row)
    {
        row->SetReadOnly(false);
        EXPECT_THROW(
            {
                row->Edit();
                row->FieldByName("saksnr")->SetAsString("gjest");
                row->Post();
            },
            Exception);
    }

    static QStringList Captions(const INaxTreeNodePtr& node)
    {
        QStringList captions;
        for (int i = 0; node && i < node->GetChildCount(); ++i)
            captions << node->GetChild(i)->GetCaption();
        return captions;
    }

    // The suite's service, for sessions of the program's own windows.
    static const QString& Service() { return s_service; }

    std::unique_ptr<Viewer> viewer;
    MessageRecorder messages;

private:
    static inline QString s_service;
    static inline int s_tableId = -1;
};

} // namespace NaxTest

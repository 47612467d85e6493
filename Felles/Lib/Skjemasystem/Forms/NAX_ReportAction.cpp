/*
 * Builds the report entries of a menu and runs them. AddReportMenuItems makes one action per
 * report, format and row choice. When triggered, an action fills an object-id list from the
 * selection source and runs the report's block on a reusable clone of the table's services. It
 * reads the writer's buffer back and, for XHTML with a stylesheet, has the server transform it
 * before the print preview shows it. NaxReportSQL turns the stored block into SQL whose bind names
 * match the variables RunReport declares.
 */
#include "NAX_ReportAction.h"

#include "F_NAX_HTMLPrint.h"
#include "NAX_DBServices.h"
#include "NAX_MetaDataTable.h"
#include "NAX_Reports_Imp.h"
#include "NAX_TableObjects.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "OracleLob.h"
#include "OracleObject.h"
#include "OracleQuery.h"
#include "ZyDebugWindow.h"

#include <QMenu>

namespace {

// Server object types and variable names used by RunReport. The variable names must match the
// binds NaxReportSQL writes, and the buffer is the writer attribute read back after the run.
const QString kWriterType = QStringLiteral("NAX_Metadata.nax_writer_t");
const QString kIdListType = QStringLiteral("NAX_Metadata.objekt_id_liste_t");
const QString kWriterVariable = QStringLiteral("ResultatObjekt");
const QString kIdListVariable = QStringLiteral("ObjektIDListe");
const QString kBuffer = QStringLiteral("RESULTATBUFFER");

} // namespace

QString NaxReportSQL(const QString& implementation, int tableId)
{
    QString sql = implementation;
    // Example: with tableId 42, "[%objekttypeid%]" becomes "42" and "[%OBJEKTIDLISTE%]" becomes
    // ":ObjektIDListe". The table id is put into the text, not bound.
    sql.replace(QStringLiteral("[%ObjektIDListe%]"), QStringLiteral(":ObjektIDListe"), Qt::CaseInsensitive);
    sql.replace(QStringLiteral("[%Resultatobjekt%]"), QStringLiteral(":ResultatObjekt"), Qt::CaseInsensitive);
    sql.replace(QStringLiteral("[%ObjektTypeID%]"), QString::number(tableId), Qt::CaseInsensitive);
    return sql;
}

QString NaxReportCaption(INaxReport& report, INaxReportFormat& format, INaxReportStylesheet* stylesheet, bool allRows)
{
    // Example: with no display name, a format stylesheet "Liste", format "XHTML" and marked rows,
    // the caption is "Title  [Liste, XHTML]  (markerte)".
    QString stylesheetName = stylesheet ? stylesheet->GetDisplayName() : QString();
    if (stylesheetName.isEmpty())
        stylesheetName = format.GetStylesheetName();
    return report.GetTitle() + QStringLiteral("  [") + stylesheetName + QStringLiteral(", ") + format.GetFormatName()
        + QStringLiteral("]  ") + (allRows ? QStringLiteral("(alle)") : QStringLiteral("(markerte)"));
}

void AddReportMenuItems(const std::shared_ptr<INaxReportsForObjectType>& reports, QMenu& parent,
                        const std::shared_ptr<INaxTableObjectIteratorProvider>& source)
{
    NAX_ASSERT(reports);
    if (reports->GetCount() == 0)
        return;
    parent.menuAction()->setVisible(true);
    // Makes two passes over the same reports: first for the marked rows, then, after a separator,
    // for all rows.
    for (const bool allRows : {false, true}) {
        if (allRows)
            parent.addSeparator();
        for (int r = 0; r < reports->GetCount(); ++r) {
            const std::shared_ptr<INaxReport> report = reports->GetItem(r);
            const std::shared_ptr<INaxReportFormats> formats = report->GetFormats();
            for (int f = 0; f < formats->GetCount(); ++f) {
                // The menu owns the action, and the action is the context of its own connection,
                // so both go when the menu does. Execution runs inside
                // NaxApplication::RunUserAction.
                auto* action = new TNaxReportAction(&parent, report, formats->GetItem(f), allRows,
                                                    report->GetObjectType()->GetDBServices(), source);
                QObject::connect(action, &QAction::triggered, action, [action] { NaxApplication::RunUserAction([action] { action->Execute(); }); });
                parent.addAction(action);
            }
        }
    }
}

TNaxReportAction::TNaxReportAction(QObject* owner, std::shared_ptr<INaxReport> report, std::shared_ptr<INaxReportFormat> format,
                                   bool allRows, std::shared_ptr<INaxDBServices> services,
                                   std::shared_ptr<INaxTableObjectIteratorProvider> source)
    : QAction(owner)
    , m_report(std::move(report))
    , m_format(std::move(format))
    , m_allRows(allRows)
    , m_services(std::move(services))
    , m_source(std::move(source))
{
    NAX_ASSERT(m_report && m_format && m_services && m_source);
    // Looked up once, at construction. The catalogue caches each name, so many actions with the
    // same stylesheet ask the server only once.
    m_stylesheet = GetCurrentReports()->GetStylesheets()->FindStylesheet(m_format->GetStylesheetName());
    setText(NaxReportCaption(*m_report, *m_format, m_stylesheet.get(), m_allRows));
}

void TNaxReportAction::Execute()
{
    TNaxTraceSection trace(QStringLiteral("Execute report"));
    ShowResult(MakeHTML());
}

QString TNaxReportAction::MakeHTML()
{
    const QString buffer = RunReport();
    // Only XHTML passes, compared without regard to case. An empty stylesheet name means the
    // buffer already is the HTML.
    if (m_format->GetFormatName().compare(QStringLiteral("XHTML"), Qt::CaseInsensitive) != 0) {
        throw Exception(QStringLiteral("Rapportsystemet er ikke ferdig i denne versjonen av applikasjonen, formatet: ")
                        + m_format->GetFormatName()
                        + QStringLiteral(" er ennå ikke støttet. Muligens hjelper det å oppgradere til nyere versjon av "
                                         "applikasjonen."));
    }
    if (m_format->GetStylesheetName().isEmpty())
        return buffer;
    // The transformation runs on the catalogue's session, which holds the XML meanwhile.
    const std::unique_ptr<TLOBLocator> xml(TLOBLocator::CreateTemporary(&GetCurrentReportsInternal().GetSession(), otCLOB));
    xml->SetAsString(buffer);
    return NaxTransformWithStylesheet(*xml, m_format->GetStylesheetName());
}

QString TNaxReportAction::RunReport()
{
    // A session of its own, so that the report sees what is committed and nothing of the
    // window's open edits; it ends with the clone. The clone of the last run, reset, spares
    // each run a new logon and a server process with cold caches.
    const std::shared_ptr<INaxDBServices> clone = m_services->ReusableClone();
    // Asserts an Oracle-backed clone with a session. The clone is held until the method returns,
    // which covers the query's execution.
    auto* oracle = dynamic_cast<INaxOracleDOADBServices*>(clone.get());
    NAX_ASSERT(oracle && oracle->GetSession());
    TOracleSession* session = oracle->GetSession();
    const QString sql = NaxReportSQL(m_report->GetImplementation(), m_report->GetObjectType()->GetTableID());

    TOracleQuery query;
    query.SetSession(session);
    ZyDebugWindow().Print(QStringLiteral("create writer"));
    TOracleObject writer(session, kWriterType);
    ZyDebugWindow().Print(QStringLiteral("create liste"));
    TOracleObject ids(session, kIdListType);
    // The buffer is set to an empty text before the run, and the writer is then asserted to be
    // non-null.
    writer.SetAttr(kBuffer, QString());
    NAX_ASSERT(!writer.IsNull());

    NAX_ASSERT(ids.IsCollection());
    // Kind 1 asks for every row and 0 for the selected rows. Ids are stored at 0, 1, 2 and so on
    // in the iterator's order. With no rows the list stays empty and the block still runs.
    const std::shared_ptr<INaxTableObjectIterator> iterator = m_source->GetTableObjectIterator(m_allRows ? 1 : 0);
    NAX_ASSERT(iterator);
    ids.Clear();
    NAX_ASSERT(ids.ElementCount() == 0);
    int index = 0;
    for (iterator->First(); !iterator->Eof(); iterator->Next())
        ids.SetElement(index++, iterator->GetObjectID());

    query.SetSQL(sql);
    query.DeclareVariable(kWriterVariable, otObject);
    query.DeclareVariable(kIdListVariable, otObject);
    query.SetVariable(kWriterVariable, QVariant::fromValue(&writer));
    query.SetVariable(kIdListVariable, QVariant::fromValue(&ids));
    {
        TNaxTraceSection execution(QStringLiteral("executing report query"));
        query.Execute();
    }
    // The block's result comes back through the writer object's buffer attribute, not as a
    // returned value.
    return writer.GetAttr(kBuffer).toString();
}

void TNaxReportAction::ShowResult(const QString& html)
{
    const std::shared_ptr<INaxHTMLPrintArgs> args = CreateHTMLPrintArgs();
    args->SetHTML(html);
    args->SetTopMargin(0.5);
    // Without a stylesheet the printer keeps the orientation it has.
    if (m_stylesheet)
        args->SetOrientation(m_stylesheet->IsLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    PrintHTML(args);
}

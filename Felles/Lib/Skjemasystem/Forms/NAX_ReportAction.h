#pragma once

#include "NAX_Reports.h"

#include <QAction>
#include <memory>

class INaxTableObjectIteratorProvider;
class QMenu;

// One entry of a "Rapporter" menu: a report in one format, for the marked rows or for all
// rows of the selection source. Running it makes the report on a session of its own,
// transforms it on the server and shows the HTML in the print preview.
class TNaxReportAction final : public QAction {
public:
    TNaxReportAction(QObject* owner, std::shared_ptr<INaxReport> report, std::shared_ptr<INaxReportFormat> format,
                     bool allRows, std::shared_ptr<INaxDBServices> services,
                     std::shared_ptr<INaxTableObjectIteratorProvider> source);

    // The stylesheet of the format; none when the catalogue has none of its name.
    const std::shared_ptr<INaxReportStylesheet>& Stylesheet() const { return m_stylesheet; }
    bool AllRows() const { return m_allRows; }

    // Runs the report and shows it.
    void Execute();
    // Runs the report and gives its HTML; raises the message of a format not supported.
    QString MakeHTML();

private:
    // The server's result: the XML, or without a stylesheet the HTML itself.
    QString RunReport();
    void ShowResult(const QString& html);

    std::shared_ptr<INaxReport> m_report;
    std::shared_ptr<INaxReportFormat> m_format;
    bool m_allRows;
    std::shared_ptr<INaxDBServices> m_services;
    std::shared_ptr<INaxTableObjectIteratorProvider> m_source;
    std::shared_ptr<INaxReportStylesheet> m_stylesheet;
};

// The report's block with its placeholders replaced (case-insensitive, every occurrence):
// [%ObjektIDListe%] and [%Resultatobjekt%] become the binds :ObjektIDListe and
// :ResultatObjekt, [%ObjektTypeID%] the table's id.
QString NaxReportSQL(const QString& implementation, int tableId);

// "Title  [stylesheet, format]  (alle)" or "(markerte)"; the stylesheet by its display
// name, or by the format's name for it when it has none.
QString NaxReportCaption(INaxReport& report, INaxReportFormat& format, INaxReportStylesheet* stylesheet, bool allRows);

// Fills the menu with the table's reports, for the marked rows, a separator, and for all
// rows, and shows it; leaves it alone when the table has no reports.
void AddReportMenuItems(const std::shared_ptr<INaxReportsForObjectType>& reports, QMenu& parent,
                        const std::shared_ptr<INaxTableObjectIteratorProvider>& source);

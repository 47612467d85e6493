/*
 * Implements the metadata model's report catalogue and the per-table report lists, reading
 * everything from tables in the NAX_METADATA schema. NaxInstallReports registers factories that
 * make a TNaxReports for the catalogue and a TNaxReportsForObjectType per table. Initialize gives
 * the catalogue its stylesheet cache and the transformation package on the given services'
 * connection. Load reads a table's reports and each report's formats at once. A report's block is
 * read on the first GetImplementation, and NaxTransformWithStylesheet sends XML through
 * APPLY_STYLESHEET1 on the catalogue's session.
 */
#include "NAX_Reports_Imp.h"

#include "NAX_DBServices.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataServices.h"
#include "NAX_MetaDataTable.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleLob.h"
#include "ZyDBMisc.h"
#include "ZyDebugWindow.h"

namespace {

// The stylesheet name that skips the server transformation; it is compared without regard to case.
const QString kIdentity = QStringLiteral("Identitet");

} // namespace

TNaxRapport::TNaxRapport(QObject* parent)
    : TOracleCustomPackage(QStringLiteral("NAX_METADATA"), QStringLiteral("NAX_RAPPORT"), parent)
{
}

// The out CLOB is the third parameter, so index 2 in TakeClob must stay in step with the list's
// order. Its text is copied into the caller's locator.
void TNaxRapport::APPLY_STYLESHEET1(TLOBLocator& xml, const QString& stylesheetUrl, TLOBLocator& result)
{
    std::vector<TPackageParameter> parameters{InClob(QStringLiteral("I_XML"), &xml),
                                              In(QStringLiteral("I_STYLESHEETURL"), TPlsqlType::String, stylesheetUrl),
                                              OutClob(QStringLiteral("O_RESULT"))};
    CallProcedure(QStringLiteral("APPLY_STYLESHEET1"), parameters);
    const std::unique_ptr<TLOBLocator> transformed = TakeClob(parameters[2]);
    result.SetAsString(transformed->AsString());
}

TNaxReportStylesheet::TNaxReportStylesheet(QString name, QString displayName, QString url, bool landscape)
    : m_name(std::move(name))
    , m_displayName(std::move(displayName))
    , m_url(std::move(url))
    , m_landscape(landscape)
{
}

TNaxReportStylesheets::TNaxReportStylesheets(std::shared_ptr<INaxDBServices> services)
    : m_services(std::move(services))
{
    NAX_ASSERT(m_services);
}

std::shared_ptr<INaxReportStylesheet> TNaxReportStylesheets::FindStylesheet(const QString& name)
{
    // Example: FindStylesheet("Liste") followed by FindStylesheet("LISTE") share the key "liste".
    // The second call is answered from the cache, and the stylesheet keeps the name as it was
    // first asked.
    const QString key = name.toLower();
    if (const auto known = m_index.constFind(key); known != m_index.cend())
        return *known < 0 ? nullptr : m_stylesheets[size_t(*known)];
    const std::unique_ptr<TOracleDataSet> dataSet = m_services->OpenDataSet(
        QStringLiteral("select display_navn, url, landskap from nax_metadata.rapport__stylesheet where lower(navn)=lower(:NAVN)"),
        {{QStringLiteral("NAVN"), name}});
    if (dataSet->Eof()) {
        m_index.insert(key, -1);
        return nullptr;
    }
    // The landscape flag is true only for the field text "1"; any other text gives false.
    m_stylesheets.push_back(std::make_shared<TNaxReportStylesheet>(name, ZyFieldText(*dataSet, "DISPLAY_NAVN"),
                                                                   ZyFieldText(*dataSet, "URL"),
                                                                   ZyFieldText(*dataSet, "LANDSKAP") == u"1"));
    // The index is recorded after push_back, so it is the new element's position.
    m_index.insert(key, int(m_stylesheets.size()) - 1);
    return m_stylesheets.back();
}

TNaxReports::TNaxReports() = default;
TNaxReports::~TNaxReports() = default;

std::shared_ptr<INaxReportStylesheets> TNaxReports::GetStylesheets()
{
    return m_stylesheets;
}

void TNaxReports::Initialize(const std::shared_ptr<INaxDBServices>& services)
{
    NAX_ASSERT(services);
    // Initialize runs once per catalogue; a second call is an assertion failure.
    NAX_ASSERT(!m_package);
    m_stylesheets = std::make_shared<TNaxReportStylesheets>(services);
    m_package = std::make_unique<TNaxRapport>();
    // The package takes its connection from the services, and GetSession later returns that
    // package's session.
    services->AssignConnectionTo(m_package.get());
}

TNaxRapport& TNaxReports::GetRapportPackage()
{
    NAX_ASSERT(m_package);
    return *m_package;
}

TOracleSession& TNaxReports::GetSession()
{
    TOracleSession* session = GetRapportPackage().Session();
    NAX_ASSERT(session);
    return *session;
}

TNaxReportFormat::TNaxReportFormat(QString formatName, QString stylesheetName)
    : m_formatName(std::move(formatName))
    , m_stylesheetName(std::move(stylesheetName))
{
}

std::shared_ptr<INaxReportFormat> TNaxReportFormats::GetItem(int index)
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    return m_formats[size_t(index)];
}

void TNaxReportFormats::LoadFromQuery(INaxDBServices& services, const QString& sql)
{
    LoadFromQuery(services, sql, {});
}

void TNaxReportFormats::LoadFromQuery(INaxDBServices& services, const QString& sql, const TZyBindValues& binds)
{
    const std::unique_ptr<TOracleDataSet> dataSet = services.OpenDataSet(sql, binds);
    // Formats are appended in the query's row order, after any already loaded, so loading twice
    // repeats them.
    for (; !dataSet->Eof(); dataSet->Next()) {
        m_formats.push_back(
            std::make_shared<TNaxReportFormat>(ZyFieldText(*dataSet, "FORMATNAVN"), ZyFieldText(*dataSet, "STYLESHEETNAVN")));
    }
}

TNaxReport::TNaxReport(TNaxMetaData_Table* table, QString name, QString title)
    : m_table(table)
    , m_name(std::move(name))
    , m_title(std::move(title))
{
}

TNaxMetaData_Table* TNaxReport::GetObjectType()
{
    NAX_ASSERT(m_table);
    return m_table;
}

QString TNaxReport::GetImplementation()
{
    // Read once. Later calls return the stored text without asking the server, whatever the first
    // read gave.
    if (!m_implementationRead) {
        const std::shared_ptr<INaxDBServices> services = GetObjectType()->GetDBServices();
        NAX_ASSERT(services);
        m_implementation = services->SelectString(
            QStringLiteral("select implementasjon from nax_metadata.rapport__rapport where rapportnavn=:RAPPORTNAVN"),
            {{QStringLiteral("RAPPORTNAVN"), m_name}}, QString());
        m_implementationRead = true;
    }
    return m_implementation;
}

void TNaxReport::LoadFormats()
{
    const std::shared_ptr<INaxDBServices> services = GetObjectType()->GetDBServices();
    NAX_ASSERT(services);
    // Ordered by the format table's sorting number, so menus list a report's formats in that
    // order.
    m_formats->LoadFromQuery(*services,
                             QStringLiteral("select f.formatnavn, rf.stylesheetnavn from nax_metadata.rapport__rapport_med_format rf, "
                                            "nax_metadata.rapport__format f  where rf.rapportnavn=:RAPPORTNAVN and "
                                            "rf.formatnavn=f.formatnavn order by f.sorteringsnr"),
                             {{QStringLiteral("RAPPORTNAVN"), m_name}});
}

TNaxReportsForObjectType::TNaxReportsForObjectType(TNaxMetaData_Table* table)
    : m_table(table)
{
    NAX_ASSERT(table);
}

void TNaxReportsForObjectType::Load()
{
    const std::shared_ptr<INaxDBServices> services = m_table->GetDBServices();
    NAX_ASSERT(services);
    const std::unique_ptr<TOracleDataSet> dataSet = services->OpenDataSet(
        QStringLiteral("select t.rapportnavn, t.tittel from nax_metadata.rapport__rapport t, "
                       "nax_metadata.rapport__rapport_objekttype rop where t.rapportnavn=rop.rapportnavn and rop.tabell_id=:TABELL_ID"),
        {{QStringLiteral("TABELL_ID"), m_table->GetTableID()}});
    // Each report loads its formats at once, making one more query per report. The report query
    // itself has no order by.
    for (; !dataSet->Eof(); dataSet->Next()) {
        auto report = std::make_shared<TNaxReport>(m_table, ZyFieldText(*dataSet, "RAPPORTNAVN"), ZyFieldText(*dataSet, "TITTEL"));
        report->LoadFormats();
        m_reports.push_back(std::move(report));
    }
}

std::shared_ptr<INaxReport> TNaxReportsForObjectType::GetItem(int index)
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    return m_reports[size_t(index)];
}

std::shared_ptr<INaxReports> GetCurrentReports()
{
    const std::shared_ptr<INAXMetaData> metaData = NaxCurrentMetaData();
    NAX_ASSERT(metaData);
    std::shared_ptr<INaxReports> reports = metaData->GetReports();
    NAX_ASSERT(reports);
    return reports;
}

INaxReports_Internal& GetCurrentReportsInternal()
{
    // The cast requires the catalogue to implement INaxReports_Internal as well, as TNaxReports
    // does.
    auto* internal = dynamic_cast<INaxReports_Internal*>(GetCurrentReports().get());
    NAX_ASSERT(internal);
    return *internal;
}

QString NaxTransformWithStylesheet(TLOBLocator& xml, const QString& stylesheetName)
{
    // Identitet returns the XML text as it is, without looking up the stylesheet or calling the
    // server.
    if (stylesheetName.compare(kIdentity, Qt::CaseInsensitive) == 0)
        return xml.AsString();
    TNaxTraceSection trace(QStringLiteral("NaxTransformWithStylesheet: ") + stylesheetName);
    const std::shared_ptr<INaxReportStylesheet> stylesheet = GetCurrentReports()->GetStylesheets()->FindStylesheet(stylesheetName);
    if (!stylesheet)
        throw Exception(QStringLiteral("Intern feil, fant ikke stylesheet for denne rapporten: ") + stylesheetName);
    INaxReports_Internal& reports = GetCurrentReportsInternal();
    xml.seek(0);
    // The result locator is temporary on the catalogue's session and is freed once its text has
    // been taken.
    const std::unique_ptr<TLOBLocator> result(TLOBLocator::CreateTemporary(&reports.GetSession(), otCLOB));
    reports.GetRapportPackage().APPLY_STYLESHEET1(xml, stylesheet->GetURL(), *result);
    return result->AsString();
}

void NaxInstallReports()
{
    TNaxMetaDataServiceFactories& factories = NaxMetaDataServiceFactories();
    factories.reports = [] { return std::make_shared<TNaxReports>(); };
    // Each factory call makes a new object. The table is kept as a raw pointer, so it must outlive
    // its report list.
    factories.reportsForObjectType = [](TNaxMetaData_Table& table) { return std::make_shared<TNaxReportsForObjectType>(&table); };
}

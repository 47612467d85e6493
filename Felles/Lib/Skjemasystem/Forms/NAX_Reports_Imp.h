#pragma once

#include "NAX_Reports.h"

#include "OraclePackage.h"
#include "ZyBindValues.h"

#include <QHash>

#include <QStringList>
#include <vector>

class INaxOracleDOADBServices;
class TLOBLocator;
class TOracleSession;

// The server's transformation of report XML (package NAX_METADATA.NAX_RAPPORT).
class TNaxRapport final : public TOracleCustomPackage {
public:
    explicit TNaxRapport(QObject* parent = nullptr);
    // The XML transformed with the stylesheet at the URL, into the result's locator.
    void APPLY_STYLESHEET1(TLOBLocator& xml, const QString& stylesheetUrl, TLOBLocator& result);
};

// The catalogue's inside: the transformation package and its session, both made by Initialize.
class INaxReports_Internal {
public:
    virtual ~INaxReports_Internal() = default;
    virtual TNaxRapport& GetRapportPackage() = 0;
    virtual TOracleSession& GetSession() = 0;
};

class TNaxReportStylesheet final : public INaxReportStylesheet {
public:
    TNaxReportStylesheet(QString name, QString displayName, QString url, bool landscape);
    QString GetName() override { return m_name; }
    QString GetDisplayName() override { return m_displayName; }
    QString GetURL() override { return m_url; }
    bool IsLandscape() override { return m_landscape; }

private:
    QString m_name;
    QString m_displayName;
    QString m_url;
    bool m_landscape;
};

// The stylesheets read so far: each name is asked of the server once for the catalogue's
// life, found or not.
class TNaxReportStylesheets final : public INaxReportStylesheets {
public:
    explicit TNaxReportStylesheets(std::shared_ptr<INaxDBServices> services);
    std::shared_ptr<INaxReportStylesheet> FindStylesheet(const QString& name) override;

private:
    std::shared_ptr<INaxDBServices> m_services;
    std::vector<std::shared_ptr<INaxReportStylesheet>> m_stylesheets;
    // Lower-case name -> position in m_stylesheets; -1 for a name without a row.
    QHash<QString, int> m_index;
};

class TNaxReports final : public INaxReports, public INaxReports_Internal {
public:
    TNaxReports();
    ~TNaxReports() override;
    std::shared_ptr<INaxReportStylesheets> GetStylesheets() override;
    void Initialize(const std::shared_ptr<INaxDBServices>& services) override;
    TNaxRapport& GetRapportPackage() override;
    TOracleSession& GetSession() override;

private:
    std::shared_ptr<INaxReportStylesheets> m_stylesheets;
    std::unique_ptr<TNaxRapport> m_package;
};

class TNaxReportFormat final : public INaxReportFormat {
public:
    TNaxReportFormat(QString formatName, QString stylesheetName);
    QString GetFormatName() override { return m_formatName; }
    QString GetStylesheetName() override { return m_stylesheetName; }

private:
    QString m_formatName;
    QString m_stylesheetName;
};

class TNaxReportFormats final : public INaxReportFormats {
public:
    int GetCount() override { return int(m_formats.size()); }
    std::shared_ptr<INaxReportFormat> GetItem(int index) override;
    void LoadFromQuery(INaxDBServices& services, const QString& sql) override;
    void LoadFromQuery(INaxDBServices& services, const QString& sql, const TZyBindValues& binds);

private:
    std::vector<std::shared_ptr<INaxReportFormat>> m_formats;
};

class TNaxReport final : public INaxReport {
public:
    TNaxReport(TNaxMetaData_Table* table, QString name, QString title);
    QString GetName() override { return m_name; }
    QString GetTitle() override { return m_title; }
    QString GetImplementation() override;
    std::shared_ptr<INaxReportFormats> GetFormats() override { return m_formats; }
    TNaxMetaData_Table* GetObjectType() override;
    // Reads the report's formats, in their order.
    void LoadFormats();

private:
    TNaxMetaData_Table* m_table;
    QString m_name;
    QString m_title;
    QString m_implementation;
    bool m_implementationRead = false;
    std::shared_ptr<TNaxReportFormats> m_formats = std::make_shared<TNaxReportFormats>();
};

class TNaxReportsForObjectType final : public INaxReportsForObjectType {
public:
    explicit TNaxReportsForObjectType(TNaxMetaData_Table* table);
    TNaxMetaData_Table* GetObjectType() override { return m_table; }
    void Load() override;
    int GetCount() override { return int(m_reports.size()); }
    std::shared_ptr<INaxReport> GetItem(int index) override;

private:
    TNaxMetaData_Table* m_table;
    std::vector<std::shared_ptr<INaxReport>> m_reports;
};

// The catalogue of the current metadata model; it must have one.
std::shared_ptr<INaxReports> GetCurrentReports();
INaxReports_Internal& GetCurrentReportsInternal();

// The HTML of the report's XML in the locator, through the named stylesheet; "Identitet"
// gives the text unchanged.
QString NaxTransformWithStylesheet(TLOBLocator& xml, const QString& stylesheetName);

// Makes the metadata model build its report catalogue and the tables' reports.
void NaxInstallReports();

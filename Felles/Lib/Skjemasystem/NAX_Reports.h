#pragma once

#include <QString>
#include <memory>

class INaxDBServices;
class TNaxMetaData_Table;

// The reports of the metadata: a report belongs to tables, is offered in formats, and a
// format names the stylesheet that turns the report's XML into HTML on the server. The
// catalogue hangs on the model (see TNaxMetaDataServiceFactories); the forms library
// implements it and runs the reports.

class INaxReportStylesheet {
public:
    virtual ~INaxReportStylesheet() = default;
    // As it was asked for.
    virtual QString GetName() = 0;
    virtual QString GetDisplayName() = 0;
    virtual QString GetURL() = 0;
    virtual bool IsLandscape() = 0;
};

class INaxReportStylesheets {
public:
    virtual ~INaxReportStylesheets() = default;
    // Case-insensitive; none when the catalogue has no stylesheet of the name.
    virtual std::shared_ptr<INaxReportStylesheet> FindStylesheet(const QString& name) = 0;
};

class INaxReportFormat {
public:
    virtual ~INaxReportFormat() = default;
    virtual QString GetFormatName() = 0;
    // May be empty: the report then writes its result as it is shown.
    virtual QString GetStylesheetName() = 0;
};

class INaxReportFormats {
public:
    virtual ~INaxReportFormats() = default;
    virtual int GetCount() = 0;
    virtual std::shared_ptr<INaxReportFormat> GetItem(int index) = 0;
    // Appends a format per row of the SQL's columns FORMATNAVN and STYLESHEETNAVN.
    virtual void LoadFromQuery(INaxDBServices& services, const QString& sql) = 0;
};

class INaxReport {
public:
    virtual ~INaxReport() = default;
    virtual QString GetName() = 0;
    virtual QString GetTitle() = 0;
    // The report's block, read on first use.
    virtual QString GetImplementation() = 0;
    virtual std::shared_ptr<INaxReportFormats> GetFormats() = 0;
    virtual TNaxMetaData_Table* GetObjectType() = 0;
};

// The reports of one table.
class INaxReportsForObjectType {
public:
    virtual ~INaxReportsForObjectType() = default;
    virtual TNaxMetaData_Table* GetObjectType() = 0;
    virtual void Load() = 0;
    virtual int GetCount() = 0;
    virtual std::shared_ptr<INaxReport> GetItem(int index) = 0;
};

class INaxReports {
public:
    virtual ~INaxReports() = default;
    virtual std::shared_ptr<INaxReportStylesheets> GetStylesheets() = 0;
    virtual void Initialize(const std::shared_ptr<INaxDBServices>& services) = 0;
};

#pragma once

#include <QDialog>
#include <QHash>
#include <memory>
#include <vector>

class QAbstractItemDelegate;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableView;
class TNaxModuleVersionControl;
class TNaxResultGrid;
class TOracleDataSet;
class TOracleDataSetModel;

// "Applikasjonsvedlikahald": the stored versions of the program and of its packages with
// their access roles, registration of new versions, the viewers the packages offer and which
// viewers serve which tables. Everything works on the version control's session; each change
// is committed as it is posted.
class TVersionControlDlg final : public QDialog {
    Q_OBJECT
public:
    TVersionControlDlg(QWidget* owner, TNaxModuleVersionControl& versionControl);
    ~TVersionControlDlg() override;

    // Refreshes and shows the window modally; true when closed with OK.
    bool Execute();
    // Reopens every list (the packages by the radio buttons).
    void RefreshAll();
    // "Registrer &pakker" once the files are chosen: each package with the packages it needs,
    // and the viewers it offers, in one transaction; then the lists again.
    void RegisterPackageFiles(const QStringList& files);

    TOracleDataSet& DataSet(const QString& name) const;
    QTabWidget* Pages() const { return m_pages; }

private:
    TOracleDataSet* NewDataSet(const QString& name, const QString& sql, TOracleDataSet* master = nullptr,
                               const QString& fields = {});
    QTableView* NewGrid(TOracleDataSet* dataSet, const QList<std::pair<const char*, const char*>>& columns,
                        const QStringList& editable, QHash<QString, QAbstractItemDelegate*> delegates = {});
    // A list that is only read, in the result grid with its group panel shown, so that it
    // can be grouped by any of its columns.
    TNaxResultGrid* NewGroupingGrid(TOracleDataSet* dataSet, const QList<std::pair<const char*, const char*>>& columns);
    QWidget* CreateApplicationPage();
    QWidget* CreatePackagesPage();
    QWidget* CreateViewersPage();
    void SetUpApplyHandlers();
    // The package list: the packages that offer viewers, or all of them.
    QString PackageListSql() const;
    void RefreshPackages();
    void Commit();
    void RegisterApplication();
    void RegisterPackages();
    void ChooseBplDirectory();
    void SynchronisePackages();
    // Runs the registration, commits and tells so; rolls back what failed.
    void RunRegistration(const std::function<void()>& registration);

    TNaxModuleVersionControl& m_versionControl;
    std::vector<std::unique_ptr<TOracleDataSet>> m_dataSets;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_bplDirectory = nullptr;
    QRadioButton* m_packagesWithViewers = nullptr;
    QRadioButton* m_allPackages = nullptr;
    // Where the package dialog opens next: the folder of the last chosen file.
    QString m_packageFolder;
};

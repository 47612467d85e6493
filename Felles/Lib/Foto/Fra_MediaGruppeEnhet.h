#pragma once

#include "NAX_ObjectViewerFrame.h"

#include <QString>
#include <QTableView>
#include <memory>
#include <optional>

class INaxCaptureOne;
class INaxDBServices;
class INaxPhotoDevelopDirectoryListener;
class INaxPhotoUploading_ExternalObjectViewer;
class INaxPhotoUploadingHandler;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolBar;
class QToolButton;
class TMediaFileUtilities;
class TNaxMetaData_Table;
class TNaxSearchDialog;
class TNaxTableObjectsDragObject;
class TOracleDataSet;
class TOracleDataSetModel;

// Ties one person grid of the media-group frame, its dataset and a person search together:
// the name cell's button, or a name typed into it, opens the search with the cell's text;
// the chosen person goes to the link row's person id (and its name to the name field). "Ny
// Person" registers a person of the museum and puts it into the row the same way.
class TNaxPersonGridDatasetAndSearchDialogController {
public:
    // processRoles: the grid's persons take part in the recording process (the photographer,
    // say), not in what the picture is of; a new row's role is the first of its kind.
    TNaxPersonGridDatasetAndSearchDialogController(std::shared_ptr<INaxDBServices> services, TNaxSearchDialog* dialog,
                                                   QTableView* grid, TOracleDataSet* dataSet, QString idField,
                                                   QString nameField, int museumId, QString column, bool processRoles);
    ~TNaxPersonGridDatasetAndSearchDialogController();
    TNaxPersonGridDatasetAndSearchDialogController(const TNaxPersonGridDatasetAndSearchDialogController&) = delete;
    TNaxPersonGridDatasetAndSearchDialogController& operator=(const TNaxPersonGridDatasetAndSearchDialogController&) = delete;

    // Searches with the text, and on OK writes the chosen person into the current row.
    void PickPerson(const QString& searchText);
    // Searches, and only for a person chosen (or registered) adds a row with the default role,
    // posted at once; a cancelled search leaves no row. A person already there in that role
    // is refused.
    void AddPerson();

    static inline const QString kRoleField = QStringLiteral("PERSONROLLE_ID");

private:
    struct TPerson {
        qint64 id;
        QString name;
    };
    // The person chosen, or registered with "Ny Person"; none when the search was cancelled.
    std::optional<TPerson> Search(const QString& searchText);
    void SetPerson(const TPerson& person);
    qint64 DefaultRole() const;
    TOracleDataSetModel* Model() const;

    std::shared_ptr<INaxDBServices> m_services;
    TNaxSearchDialog* m_dialog;
    QTableView* m_grid;
    TOracleDataSet* m_dataSet;
    QString m_idField;
    QString m_nameField;
    int m_museumId;
    QString m_column;
    bool m_processRoles;
    std::optional<TPerson> m_registered;
};

// The grid of media groups, which drags the selected groups as objects of the media-group
// table (onto a record's stamp picture, for one).
class TNaxMediaGroupGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    // The drag of the selected rows; none when no row is selected.
    TNaxTableObjectsDragObject* CreateDragObject();
    TNaxMetaData_Table* SourceTable = nullptr;
    using QTableView::edit;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    // A cell editor puts its row into edit at the first key typed, so that a save from
    // anywhere (the host's question, say) posts what is typed, not only what was left.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Esc in the editor gives the record up too when nothing of it was written: the record
    // went into edit with the first key typed there.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private Q_SLOTS:
    void EditCurrentRecord();

private:
    TOracleDataSet* DataSet() const;
};

// The photographs of a record: its media groups with their stamp pictures and, for the
// current group, its files and versions, the recording, the persons of the recording and of
// the version, and an analog original. Titles, film numbers and persons are edited in place
// and saved with "Lagre"; the toolbar sets the record's default photograph, removes a link,
// deletes a photograph and shows a file, leaving those calls for the host to save. On a
// studio workstation it starts the developing program and, while bound to a photo-sheet
// package, takes developed photographs in for the record shown.
//
// Hosted by a record viewer it shows the groups linked to the record (original-source
// mode); as a viewer of the media-group table it shows one group.
class TfraMediaGruppeEnhet_Enkel : public TNaxObjectViewerFrame {
    Q_OBJECT
public:
    static inline const QString kUnsavedQuestion
        = QStringLiteral("Ønsker du å lagre endringene du nettopp har foretatt på skjemaet?");
    static inline const QString kMediagruppeTable = QStringLiteral("FELLES__MEDIAGRUPPE_ENHET");
    static inline const QString kEditRole = QStringLiteral("naxr_etnografisk_rediger");

    // The owner is the host's page, or the owner of a registered viewer; the table is the
    // media-group table.
    TfraMediaGruppeEnhet_Enkel(QObject* owner, TNAX_MetaController* metaController, int tableId);
    ~TfraMediaGruppeEnhet_Enkel() override;

    // The services (none: the browser's), the table of the records whose photographs are
    // shown, the mode, and for hosts the handler of "Nytt Foto" and the record viewer.
    void Init(std::shared_ptr<INaxDBServices> services, TNaxMetaData_Table* recordTable, bool originalSourceMode,
              std::shared_ptr<INaxPhotoUploadingHandler> handler,
              std::shared_ptr<INaxPhotoUploading_ExternalObjectViewer> hostViewer);
    // The photo sheets that developed photographs are taken in as, and the package that
    // makes them; called before Init, which starts the take-in.
    void SetPhotoPackage(TNaxMetaData_Table* photoCardTable, std::shared_ptr<INaxPhotoUploadingHandler> photoPackage);
    // The link to the developing program; the process's by default. Before Init.
    void SetCaptureOne(std::shared_ptr<INaxCaptureOne> captureOne);
    // The photographs of the record with this id.
    void ShowMediaGroup(const QString& id);

    void ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument = {}) override;
    void ClearObject(bool createNew) override;
    void CloseViewer(int& closeAction) override;
    std::shared_ptr<INaxDBServices> GetDBServices() override;

    // Asks to save pending changes: Yes saves, No drops them, Cancel aborts.
    void SaveChangesQuery();
    // "Lagre": commits, and a host shows its record again.
    void Save();
    // The toolbar's commands.
    void NewPhoto();
    void SetDefaultPhoto();
    void RemoveLink();
    void DeletePhoto();
    void ShowCurrentMediaFile();
    // "Kamera": only checks that a record is shown.
    void Camera();
    void StartDevelopProgram();
    void EditSettings();
    // A picture file chosen by the user; aborts silently when none is chosen.
    virtual void SelectImageFile(QString& fileName);

    bool HasListener() const { return bool(m_listener); }
    INaxPhotoDevelopDirectoryListener* Listener() const { return m_listener.get(); }
    TMediaFileUtilities& MediaFilePackage();
    TOracleDataSet* Master() const { return m_master; }
    QString ShownId() const { return m_shownId; }

    TOracleDataSet* dsetOriginalKilde;
    TOracleDataSet* dsetEnkeltGruppe;
    TOracleDataSet* dsetMediagruppeEnhet;
    TOracleDataSet* dsetMediagruppePerson;
    TOracleDataSet* dsetOpptak_Mediaobjekt;
    TOracleDataSet* dsetOpptak;
    TOracleDataSet* dsetOpptakPerson;
    TOracleDataSet* dsetMediaObjekt;
    TOracleDataSet* dsetMediaObjektPerson;
    TOracleDataSet* dsetAnalogtFoto;
    TOracleDataSet* dsetPersonRolle;

    QToolBar* tbVerktoy;
    QAction* acNyttFoto;
    QAction* acKamera;
    QAction* acFremkalling;
    QAction* acLagre;
    QAction* acSettDefault;
    QAction* acFjernKobling;
    QAction* acSlettFoto;
    QAction* acVisMediafil;
    QAction* acInstillinger;
    TNaxMediaGroupGrid* grdMediagruppeEnheter;
    QTableView* grdMediafiler;
    QTableView* grdOpptakPersoner;
    QTableView* grdMediaObjektPersoner;
    // "Ny" beside each person grid: a person is added by choosing one.
    QToolButton* btnNyOpptakPerson;
    QToolButton* btnNyMediaObjektPerson;
    QTabWidget* pcSider;
    QWidget* tsOpptaksdata;
    QWidget* tsMediaobjektdata;
    QWidget* tsAnalog;
    QWidget* inspAnalog;
    QCheckBox* chkFargebilde;
    QCheckBox* chkPositiv;
    QCheckBox* chkReflekskopi;
    QComboBox* cboFilmformat;
    QComboBox* cboBasemateriale;
    QComboBox* cboBildeform;
    QLineEdit* edFilmopplysninger;
    TNaxSearchDialog* OpptakPersonSearchDialog;
    TNaxSearchDialog* MediaObjektPersonSearchDialog;

protected:
    void InitViewer() override;

private:
    void CreateDataSets();
    void CreateScreen();
    void ConfigureCameraLink();
    void UpdateActions();
    void UpdateAnalogPage();
    void ApplyEditRight();
    // The current media group; 0 when the master is empty.
    qint64 CurrentMediaGroup() const;
    QString RecordId() const;
    // The current media group and the host's record id, for the link commands; raises
    // without a group.
    qint64 LinkedGroup(QString& recordId) const;
    // The records other than this one that the group is linked to, named as their tables
    // are, with their ids: "Slett Foto" takes the photograph from them too.
    QStringList OtherLinkedRecords(qint64 group, const QString& recordId) const;
    void RequireInit() const;
    // Posts the pending edits and commits the session.
    void Commit();

    std::shared_ptr<INaxDBServices> m_services;
    TNaxMetaData_Table* m_mediagruppeTable = nullptr;
    TNaxMetaData_Table* m_recordTable = nullptr;
    bool m_originalSourceMode = false;
    bool m_initialised = false;
    bool m_editRight = false;
    std::unique_ptr<TMediaFileUtilities> m_package;
    QString m_shownId;
    std::unique_ptr<TNaxPersonGridDatasetAndSearchDialogController> m_opptakPersoner;
    std::unique_ptr<TNaxPersonGridDatasetAndSearchDialogController> m_mediaObjektPersoner;
    std::shared_ptr<INaxPhotoUploadingHandler> m_handler;
    std::shared_ptr<INaxPhotoUploading_ExternalObjectViewer> m_hostViewer;
    TNaxMetaData_Table* m_photoCardTable = nullptr;
    std::shared_ptr<INaxPhotoUploadingHandler> m_photoPackage;
    std::shared_ptr<INaxCaptureOne> m_captureOne;
    std::shared_ptr<INaxPhotoDevelopDirectoryListener> m_listener;
    TOracleDataSet* m_master = nullptr;
    TOracleDataSetModel* m_groupModel = nullptr;
};

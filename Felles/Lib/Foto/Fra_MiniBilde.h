#pragma once

#include <QFrame>
#include <memory>

class INaxDBServices;
class INaxPhotoUploading_ExternalObjectViewer;
class QLabel;
class TMediaFileUtilities;
class TNaxMetaData_Table;
class TOracleDataSet;

// The stamp-size picture of a record's media group. A double click shows the group's
// display copy in "Medium bilde"; photographs (media groups) dropped on it are linked to
// the record the host viewer shows.
class TfraMiniBilde : public QFrame {
    Q_OBJECT
public:
    explicit TfraMiniBilde(QWidget* parent = nullptr);
    ~TfraMiniBilde() override;

    // The host viewer may be none: the frame then only shows pictures.
    void Init(std::shared_ptr<INaxDBServices> services, TNaxMetaData_Table* table,
              INaxPhotoUploading_ExternalObjectViewer* hostViewer);
    // The media group whose id is in the field of the dataset's current row; the
    // placeholder when the field is null.
    void ShowFromDatasetField(TOracleDataSet& dataSet, const QString& fieldName);
    void ShowMediagruppe(qint64 mediagruppeId);

    QLabel* Thumbnail() const { return imgThumbnail; }
    // Links the dragged media groups to the shown record, after asking and after the host
    // has settled its unsaved changes; each link is committed on its own, so a failure keeps
    // the links made before it.
    void LinkMediagrupper(const QStringList& mediagruppeIds);
    void ShowMediumImageOfGroup();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowPlaceholder();
    // The media groups a drag carries, when it may be dropped here.
    QStringList DroppableIds(const QDropEvent& event) const;
    // The ones of the media groups that the record has already.
    QStringList LinkedMediagrupper(const QStringList& mediagruppeIds, qint64 rowId) const;

    QLabel* imgThumbnail;
    TOracleDataSet* dsetMediagruppeEnhet;
    std::shared_ptr<INaxDBServices> m_services;
    std::shared_ptr<INaxDBServices> m_clone;
    TNaxMetaData_Table* m_table = nullptr;
    INaxPhotoUploading_ExternalObjectViewer* m_hostViewer = nullptr;
    std::unique_ptr<TMediaFileUtilities> m_mediaFileUtilities;
};

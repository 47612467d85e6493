/*
 * Shows the stamp picture of one media group and links dragged media groups to the record the host
 * viewer shows. The picture query runs on the host's session, while the links and the medium-image
 * lookup run on a cloned session made in Init. Init must come before any drop or double click. A
 * drop goes from dragMoveEvent's acceptance test (DroppableIds) to dropEvent and LinkMediagrupper.
 * LinkMediagrupper asks the user, settles the host's unsaved changes, commits each link on the
 * clone, then refreshes the host and reports groups that were linked already.
 */
#include "Fra_MiniBilde.h"

#include "F_MediumBildeViser.h"
#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_ImageLoader.h"
#include "NAX_MediaFileUtilities.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoUploader.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyDBMisc.h"
#include "ZyDebugWindow.h"
#include "ZyStrings.h"

#include <QDropEvent>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QString kMediagruppeTable = QStringLiteral("FELLES__MEDIAGRUPPE_ENHET");

} // namespace

// The label and dataset are created in the initialiser list, so the layout and SQL setup below can
// use them.
TfraMiniBilde::TfraMiniBilde(QWidget* parent)
    : QFrame(parent), imgThumbnail(new QLabel), dsetMediagruppeEnhet(new TOracleDataSet(this))
{
    setObjectName(QStringLiteral("fraMiniBilde"));
    imgThumbnail->setObjectName(QStringLiteral("imgThumbnail"));
    imgThumbnail->setAlignment(Qt::AlignCenter);
    imgThumbnail->setScaledContents(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imgThumbnail);
    setAcceptDrops(true);

    dsetMediagruppeEnhet->setObjectName(QStringLiteral("dsetMediagruppeEnhet"));
    dsetMediagruppeEnhet->SetSQL(QStringLiteral(
        "select mg.frimerkebilde.Getbfile() frimerkebilde, tittel, FREMVISNINGS_MEDIAFIL_ID  "
        "from nax_felles.felles__mediagruppe_enhet mg where MEDIAGRUPPE_ENHETS_ID=:MEDIAGRUPPE_ENHETS_ID"));
    dsetMediagruppeEnhet->DeclareVariable(QStringLiteral("MEDIAGRUPPE_ENHETS_ID"), otInteger);
    // Until a group is shown, the frame shows the unknown picture rather than an empty label.
    ShowPlaceholder();
}

TfraMiniBilde::~TfraMiniBilde() = default;

void TfraMiniBilde::Init(std::shared_ptr<INaxDBServices> services, TNaxMetaData_Table* table,
                         INaxPhotoUploading_ExternalObjectViewer* hostViewer)
{
    NAX_ASSERT(services);
    NAX_ASSERT(table);
    m_hostViewer = hostViewer;
    m_table = table;
    m_services = std::move(services);
    // The links are made and committed on a session of the frame's own, so that a drop never
    // commits what the user has left unsaved in the host viewer.
    m_clone = m_services->Clone();
    // The frame's own datasets, among them dsetMediagruppeEnhet, read through the host's session.
    // Only the link writes and the medium-image lookup go through the clone.
    m_services->AssignConnectionToAll(this);
    m_mediaFileUtilities = std::make_unique<TMediaFileUtilities>();
    m_clone->AssignConnectionTo(m_mediaFileUtilities.get());
}

void TfraMiniBilde::ShowFromDatasetField(TOracleDataSet& dataSet, const QString& fieldName)
{
    const TOracleField* field = dataSet.FieldByName(fieldName);
    // A null field maps to 0, which ShowMediagruppe treats as "no group".
    ShowMediagruppe(field->IsNull() ? 0 : field->AsInteger());
}

void TfraMiniBilde::ShowMediagruppe(qint64 mediagruppeId)
{
    // The dataset is closed before the id test, so a zero or negative id leaves no previous row
    // behind. After ShowMediagruppe(0), a double click finds the dataset inactive, gets media file
    // 0, and raises "Ingen mediafil tilgjengelig."
    dsetMediagruppeEnhet->Close();
    if (mediagruppeId <= 0) {
        ShowPlaceholder();
        return;
    }
    try {
        dsetMediagruppeEnhet->SetVariable(QStringLiteral("MEDIAGRUPPE_ENHETS_ID"), mediagruppeId);
        // Both an empty result and a picture the loader cannot read fall through to the
        // placeholder.
        dsetMediagruppeEnhet->Open();
        QImage picture;
        if (!dsetMediagruppeEnhet->IsEmpty()
            && LoadPictureFromBlobField(*dsetMediagruppeEnhet->FieldByName(QStringLiteral("FRIMERKEBILDE")), picture))
            imgThumbnail->setPixmap(QPixmap::fromImage(picture));
        else
            ShowPlaceholder();
    } catch (const std::exception& error) {
        // The previous record's picture must not stand for this one.
        ZyDebugWindow().Warning(QStringLiteral("Exception: Lasting av minibilde: ") + QString::fromUtf8(error.what()));
        ShowPlaceholder();
    }
}

void TfraMiniBilde::ShowPlaceholder()
{
    imgThumbnail->setPixmap(QPixmap::fromImage(NaxUnknownPicture()));
}

void TfraMiniBilde::ShowMediumImageOfGroup()
{
    // Reads the display media file of the row the last ShowMediagruppe opened. An inactive or
    // empty dataset gives 0.
    const qint64 mediaFileId = dsetMediagruppeEnhet->Active() && !dsetMediagruppeEnhet->IsEmpty()
                                   ? dsetMediagruppeEnhet->FieldByName(QStringLiteral("FREMVISNINGS_MEDIAFIL_ID"))->AsInteger()
                                   : 0;
    if (mediaFileId == 0)
        throw Exception(QStringLiteral("Ingen mediafil tilgjengelig."));
    // The clone session is used here, so the lookup sees committed data only.
    ShowMediumImage(*m_clone, mediaFileId);
}

void TfraMiniBilde::mouseDoubleClickEvent(QMouseEvent*)
{
    ShowMediumImageOfGroup();
}

QStringList TfraMiniBilde::DroppableIds(const QDropEvent& event) const
{
    // Without a host viewer, or with no record shown, nothing can be linked, so every drag is
    // refused.
    if (!m_hostViewer || !m_hostViewer->HasObject())
        return {};
    auto* dragObject = dynamic_cast<TNaxTableObjectsDragObject*>(TNaxDragControlObject::FromMimeData(event.mimeData()));
    // Only drags of table objects whose source is the media-group table are accepted. The schema
    // is stripped from the name before comparing.
    if (!dragObject || !dragObject->GetSourceTable() || !ZySameText(dragObject->GetSourceTable()->GetNameWithoutSchema(), kMediagruppeTable))
        return {};
    return dragObject->GetObjectIDs();
}

void TfraMiniBilde::dragEnterEvent(QDragEnterEvent* event)
{
    // A QDragEnterEvent is a QDragMoveEvent, so entering runs the same acceptance test as moving.
    dragMoveEvent(event);
}

void TfraMiniBilde::dragMoveEvent(QDragMoveEvent* event)
{
    TNaxDragControlObject* source = TNaxDragControlObject::FromMimeData(event->mimeData());
    if (!source) {
        event->ignore();
        return;
    }
    source->SetDropTarget(this);
    // The drag object decides how to show acceptance. The frame only says whether this drag
    // carries any droppable ids.
    source->DragOver(*event, !DroppableIds(*event).isEmpty());
}

void TfraMiniBilde::dropEvent(QDropEvent* event)
{
    const QStringList ids = DroppableIds(*event);
    // A refused drop is left unaccepted and nothing is linked.
    if (ids.isEmpty())
        return;
    // The drop is accepted before linking. Exceptions raised while linking (for example unsaved
    // changes or a failing link) still propagate out of dropEvent.
    event->acceptProposedAction();
    LinkMediagrupper(ids);
}

void TfraMiniBilde::LinkMediagrupper(const QStringList& mediagruppeIds)
{
    NAX_ASSERT(m_mediaFileUtilities);
    NAX_ASSERT(m_table);
    NAX_ASSERT(m_hostViewer);
    const QString recordId = m_hostViewer->GetObjectID();
    NAX_ASSERT(!recordId.isEmpty());
    // The host's object id is the row id of the record in m_table, the table the links are made
    // for.
    const qint64 rowId = ZyStrToInt64(recordId);
    const QString question =
        mediagruppeIds.size() == 1
            ? QStringLiteral("Er du sikker på at du ønsker å koble dette fotografiet til dette kortet?")
            : QStringLiteral("Er du sikker på at du ønsker å koble de %1 fotografiene til dette kortet?").arg(mediagruppeIds.size());
    // Cancel ends the drop with the silent abort.
    if (!ConfirmYesNoCancel(question))
        return;
    // The record's first photograph becomes its default, a write of the record's row, which
    // would wait for ever for the host's lock while the host's session holds unsaved changes:
    // the host settles them first, offering to save them, and a drop onto a record whose
    // changes stay open is refused rather than left waiting.
    if (m_services->HasPendingChanges(this, true)) {
        // RefreshObject lets the host settle its pending changes. Only if they are still pending
        // afterwards is the drop refused.
        m_hostViewer->RefreshObject();
        if (m_services->HasPendingChanges(this, true))
            throw Exception(QStringLiteral("Kortet har endringer som ikke er lagret. Lagre eller forkast dem før du "
                                           "kobler fotografier til kortet."));
    }
    // Taken before any link is made, so the groups added by this drop are not counted as ones the
    // record already had.
    const QStringList linkedBefore = LinkedMediagrupper(mediagruppeIds, rowId);
    {
        const INaxWait wait = NaxWaitManager().CreateWait();
        try {
            for (const QString& id : mediagruppeIds) {
                m_mediaFileUtilities->ADD_MEDIAGRUPPE_TIL_EOBJEKT(m_table->GetTableID(), rowId, ZyStrToInt64(id));
                // Each link is committed on its own. With three ids, a failure at the third keeps
                // the first two.
                m_clone->Commit();
            }
        } catch (...) {
            // Only the link that failed is still uncommitted on the clone, so only that one is
            // rolled back.
            m_clone->Rollback();
            // The links made before the failure are stored: the record shows them.
            m_hostViewer->RefreshObject();
            throw;
        }
    }
    m_hostViewer->RefreshObject();
    // Linking a photograph twice changes nothing: the user is told, rather than left to look
    // for a change that never came, and told how a linked photograph becomes the stamp, which
    // is what a drop of one onto the stamp asks for.
    if (linkedBefore.isEmpty())
        return;
    const QString makeDefault = QStringLiteral(" Et koblet fotografi blir kortets standardfotografi når det er markert på "
                                               "siden «Fotografier» og «Sett Default Foto» og «Lagre» trykkes.");
    // Example: ids {5, 7, 9} where 7 was already linked gives linkedBefore {7}. Since 1 < 3, the
    // message reads "1 av de 3 fotografiene…".
    if (linkedBefore.size() < mediagruppeIds.size())
        ShowMessage(QStringLiteral("%1 av de %2 fotografiene var allerede koblet til dette kortet; de andre er koblet nå.")
                        .arg(linkedBefore.size())
                        .arg(mediagruppeIds.size())
                    + makeDefault);
    else
        ShowMessage((mediagruppeIds.size() == 1 ? QStringLiteral("Fotografiet er allerede koblet til dette kortet.")
                                                : QStringLiteral("Fotografiene er allerede koblet til dette kortet."))
                    + makeDefault);
}

QStringList TfraMiniBilde::LinkedMediagrupper(const QStringList& mediagruppeIds, qint64 rowId) const
{
    // Queried on the clone, so only committed links count, including those an earlier drop
    // committed.
    const std::unique_ptr<TOracleDataSet> links = m_clone->OpenDataSet(
        QStringLiteral("select mediagruppe_enhets_id from nax_felles.v_mediagruppe_eksterntobjekt "
                       "where tabell_id_beskrivelse = :tabell and rad_id_beskrivelse = :rad"),
        {{QStringLiteral("tabell"), m_table->GetTableID()}, {QStringLiteral("rad"), rowId}});
    QSet<qint64> linked;
    for (links->First(); !links->Eof(); links->Next())
        linked << links->FieldByName(QStringLiteral("MEDIAGRUPPE_ENHETS_ID"))->AsInteger();
    // The result follows the order of mediagruppeIds. An id given twice and linked appears twice.
    QStringList ids;
    for (const QString& id : mediagruppeIds)
        if (linked.contains(ZyStrToInt64(id)))
            ids << id;
    return ids;
}

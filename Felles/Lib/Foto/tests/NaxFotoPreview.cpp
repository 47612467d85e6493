// Shows the picture viewers and the photo registration window over the local demo database,
// to look at them until the screens that open them are there; no part of the program. Logs
// on as kurator/@nax_demo (the password from the libpq password file) and rolls back whatever
// the session left open (the registration window commits its uploads itself, as it does in
// the program).
//
//   nax_foto_preview fremviser [media-file ids]      "Bildefremviser" (the first catalogue cards without ids)
//   nax_foto_preview medium <media-file id>          "Medium bilde"
//   nax_foto_preview minibilde <gjenstandid>         the object's stamp; a double click shows it larger
//   nax_foto_preview mediagruppe <gjenstandid>       the object's photographs in the media-group frame
//   nax_foto_preview bildeinnlegging <gjenstandid>   "Bildeinnlegging" for photographs of the object
//   nax_foto_preview fotoarkdata                     a batch's motif and place, from demo sheet 1's ("Vis Stedvelger")
//   nax_foto_preview stedvelger                      "Stedvelger"; the places chosen are printed

#include "F_BildeInnlegging.h"
#include "F_FotoArkCustomData.h"
#include "F_ImageViewer.h"
#include "F_MediumBildeViser.h"
#include "F_StedVelger.h"
#include "Fra_MediaGruppeEnhet.h"
#include "Fra_MiniBilde.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_FotoPakkeWrapper.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoUploader.h"
#include "NaxApplication.h"
#include "NAX_Filename.h"
#include "NaxException.h"
#include "OracleSession.h"

#include <QStringList>
#include <cstdio>
#include <functional>

namespace {

// The object as a host viewer shows it: refreshing shows the object's photographs again in
// whichever frame the preview opened.
class TPreviewObject final : public INaxPhotoUploading_ExternalObjectViewer {
public:
    TPreviewObject(QString objectId, std::function<void(const QString&)> show)
        : m_objectId(std::move(objectId)), m_show(std::move(show)) {}
    void RefreshObject() override { m_show(m_objectId); }
    bool HasObject() override { return true; }
    QString GetObjectID() override { return m_objectId; }
    void SaveObject() override {}

private:
    QString m_objectId;
    std::function<void(const QString&)> m_show;
};

// The objects' side of the registration window with a fixed object: which object already
// carries a photograph of a file's name (its film number). The program's handlers belong to
// the photo-sheet schemas; new records are none of the preview's business.
class TPreviewObjectPhotos final : public INaxPhotoUploadingHandler {
public:
    void MediaFileUploaded(const INaxMediaFileUploadedArgs&) override {}
    void NewPhotoRecord(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>&,
                        const std::shared_ptr<void>&, QString&) override
    {
        throw Exception(QStringLiteral("Forhåndsvisningen oppretter ingen nye kort."));
    }
    void FindPhotoRecordByFileName(const std::shared_ptr<INaxDBServices>& services, const std::shared_ptr<INAXFilename>& file,
                                   int& count, QString& recordId) override
    {
        QStringList objects;
        services->FillStrings(QStringLiteral("select distinct e.rad_id from nax_felles.felles__mediagruppe_eobjekt e "
                                             "join nax_felles.felles__mediagruppe_enhet g using (mediagruppe_enhets_id) "
                                             "where e.tabell_id = :tabell and g.filmnr_negativnr = :navn order by 1"),
                              {{QStringLiteral("tabell"), 1}, {QStringLiteral("navn"), file->GetNameWithoutExtension()}},
                              objects, nullptr, 0);
        count = int(objects.size());
        recordId = objects.value(0);
    }
};

int Usage()
{
    std::fprintf(stderr, "bruk: nax_foto_preview fremviser [id ...] | medium <id> | minibilde <gjenstandid> | "
                         "bildeinnlegging <gjenstandid> | mediagruppe <gjenstandid> | fotoarkdata | stedvelger\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    NaxApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return Usage();
    auto* session = new TOracleSession;
    session->SetLogonUsername(QStringLiteral("kurator"));
    session->SetLogonDatabase(QStringLiteral("nax_demo"));
    auto services = std::make_shared<TNAXDatabaseConnection>(session, true);
    session->LogOn();

    const QString mode = arguments.first();
    std::unique_ptr<TfraMiniBilde> frame;
    std::shared_ptr<TNAXMetaData> metaData;
    std::unique_ptr<TfraMediaGruppeEnhet_Enkel> mediaFrame;
    std::shared_ptr<TPreviewObject> object;
    if (mode == QLatin1String("fremviser")) {
        QString ids;
        for (const QString& id : arguments.mid(1))
            ids += id + QLatin1Char('#');
        if (ids.isEmpty()) {
            QStringList first;
            services->FillStrings(QStringLiteral("select mediafil_id from nax_felles.media_fil where bilde is not null "
                                                 "order by mediafil_id fetch first 4 rows only"),
                                  first, nullptr, 0);
            ids = first.join(QLatin1Char('#')) + QLatin1Char('#');
        }
        ShowMediaFileList(services, ids);
    } else if (mode == QLatin1String("medium") && arguments.size() == 2) {
        ShowMediumImage(*services, arguments.at(1).toLongLong());
    } else if (mode == QLatin1String("minibilde") && arguments.size() == 2) {
        metaData = TNAXMetaData::Create();
        metaData->BuildFromDatabaseConnection(services, -1); // the demo application
        frame = std::make_unique<TfraMiniBilde>();
        object = std::make_shared<TPreviewObject>(arguments.at(1), [&](const QString& id) {
            frame->ShowMediagruppe(services->SelectInteger(
                QStringLiteral("select mediagruppe_enhets_id from nax_etno_gjenstand_o.gjenstand where gjenstandid = :id"),
                {{QStringLiteral("id"), id.toLongLong()}}, 0));
        });
        frame->Init(services, metaData->FindTableByName(QStringLiteral("GJENSTAND"), QString()), object.get());
        frame->setWindowTitle(QStringLiteral("Minibilde ") + arguments.at(1));
        frame->resize(200, 160);
        frame->show();
        object->RefreshObject();
    } else if (mode == QLatin1String("mediagruppe") && arguments.size() == 2) {
        metaData = TNAXMetaData::Create();
        metaData->BuildFromDatabaseConnection(services, -1);
        TNaxMetaData_Table* groups = metaData->FindFirstTableByName(TfraMediaGruppeEnhet_Enkel::kMediagruppeTable, QString());
        static int controller;
        mediaFrame = std::make_unique<TfraMediaGruppeEnhet_Enkel>(nullptr, reinterpret_cast<TNAX_MetaController*>(&controller),
                                                                  groups->GetTableID());
        object = std::make_shared<TPreviewObject>(arguments.at(1), [&](const QString& id) { mediaFrame->ShowMediaGroup(id); });
        mediaFrame->Init(services, metaData->FindTableByName(QStringLiteral("GJENSTAND"), QString()), true, nullptr, object);
        mediaFrame->setWindowTitle(QStringLiteral("Fotografier ") + arguments.at(1));
        mediaFrame->resize(900, 700);
        mediaFrame->show();
        object->RefreshObject();
    } else if ((mode == QLatin1String("fotoarkdata") || mode == QLatin1String("stedvelger")) && arguments.size() == 1) {
        // The roles the program enables at its start, which decide what the windows offer.
        services->ExecSQL(QStringLiteral("begin nax_metadata.nax_role_admin.enable_roles_for_meta_appl; end;"), false);
        if (mode == QLatin1String("stedvelger")) {
            ShowPlacePicker(services, [](qint64 id) {
                std::printf("%lld\n", id);
                std::fflush(stdout);
            });
            services->Rollback();
            return 0;
        }
        const QVariant sheet = services->SelectRow(
            QStringLiteral("select motivbeskrivelse, sted_id from nax_zorvafotoadm.fotoark where fotoark_id = 1"));
        const QVariantList values = sheet.toList();
        std::shared_ptr<INaxPhotoSheetCustomData> edited;
        ShowPhotoSheetCustomDataDialog(services,
                                       values.isEmpty() ? nullptr
                                                        : std::make_shared<TFotoArk1_PhotoUploaderCustomData>(
                                                              values.at(0).toString(), values.at(1).toLongLong()),
                                       edited);
        if (edited)
            std::printf("%s | %lld\n", qPrintable(edited->GetDescription()), edited->GetPlaceID());
        services->Rollback();
        return 0;
    } else if (mode == QLatin1String("bildeinnlegging") && arguments.size() == 2) {
        metaData = TNAXMetaData::Create();
        metaData->BuildFromDatabaseConnection(services, -1);
        TfrmBildeInnlegging window(nullptr, services, metaData->FindTableByID(1),
                                   std::make_shared<TPreviewObjectPhotos>(), arguments.at(1));
        window.exec();
        services->Rollback();
        return 0;
    } else {
        return Usage();
    }
    const int result = app.exec();
    services->Rollback();
    return result;
}

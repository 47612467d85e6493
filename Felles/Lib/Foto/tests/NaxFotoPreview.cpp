// Shows the picture viewers over the local demo database, to look at them until the screens
// that open them are there; no part of the program. Logs on as kurator/@nax_demo (the
// password from the libpq password file) and rolls back whatever the session did.
//
//   nax_foto_preview fremviser [media-file ids]   "Bildefremviser" (the first catalogue cards without ids)
//   nax_foto_preview medium <media-file id>       "Medium bilde"
//   nax_foto_preview minibilde <gjenstandid>      the object's stamp; a double click shows it larger

#include "F_ImageViewer.h"
#include "F_MediumBildeViser.h"
#include "Fra_MiniBilde.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_MetaData.h"
#include "NAX_PhotoUploader.h"
#include "NaxApplication.h"
#include "OracleSession.h"

#include <QStringList>
#include <cstdio>

namespace {

// The object as a host viewer shows it: its id and its default photograph.
class TPreviewObject final : public INaxPhotoUploading_ExternalObjectViewer {
public:
    TPreviewObject(INaxDBServices& services, TfraMiniBilde& frame, QString objectId)
        : m_services(services), m_frame(frame), m_objectId(std::move(objectId)) {}
    void RefreshObject() override
    {
        m_frame.ShowMediagruppe(m_services.SelectInteger(
            QStringLiteral("select mediagruppe_enhets_id from nax_etno_gjenstand_o.gjenstand where gjenstandid = :id"),
            {{QStringLiteral("id"), m_objectId.toLongLong()}}, 0));
    }
    bool HasObject() override { return true; }
    QString GetObjectID() override { return m_objectId; }
    void SaveObject() override {}

private:
    INaxDBServices& m_services;
    TfraMiniBilde& m_frame;
    QString m_objectId;
};

int Usage()
{
    std::fprintf(stderr, "bruk: nax_foto_preview fremviser [id ...] | medium <id> | minibilde <gjenstandid>\n");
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
    std::unique_ptr<TPreviewObject> object;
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
        object = std::make_unique<TPreviewObject>(*services, *frame, arguments.at(1));
        frame->Init(services, metaData->FindTableByName(QStringLiteral("GJENSTAND"), QString()), object.get());
        frame->setWindowTitle(QStringLiteral("Minibilde ") + arguments.at(1));
        frame->resize(200, 160);
        frame->show();
        object->RefreshObject();
    } else {
        return Usage();
    }
    const int result = app.exec();
    services->Rollback();
    return result;
}

// Another client on a develop folder, in a process of its own: logs on to the service as the
// login and makes one pass of the take-in over the folders for the object, as the photographs
// page of that client would, and prints what that page's status line would tell. Its
// arguments: the service, the login, the develop, raw and transferred folders, the raw files'
// extension, the upload script and the object's id.
#include "NAX_DOADBServices_Imp.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoDevelopListener.h"
#include "NAX_PhotoUploader.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

#include <QApplication>
#include <QTextStream>

namespace {

class TShownObject : public INaxPhotoUploading_ExternalObjectViewer {
public:
    explicit TShownObject(QString id) : m_id(std::move(id)) {}
    void RefreshObject() override {}
    bool HasObject() override { return true; }
    QString GetObjectID() override { return m_id; }
    void SaveObject() override {}

private:
    QString m_id;
};

class TNoSheets : public INaxPhotoUploadingHandler {
public:
    void MediaFileUploaded(const INaxMediaFileUploadedArgs&) override {}
    void NewPhotoRecord(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>&,
                        const std::shared_ptr<void>&, QString&) override
    {
    }
    void FindPhotoRecordByFileName(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>&, int&,
                                   QString&) override
    {
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 9)
        return 2;
    QTextStream out(stdout);
    try {
        auto* session = new TOracleSession;
        session->SetLogonDatabase(arguments[1]);
        session->SetLogonUsername(arguments[2]);
        session->LogOn();
        const auto services = std::make_shared<TNAXDOADBServices>(session, true);
        TNaxMetaData_Table objects(nullptr, QStringLiteral("GJENSTAND"));
        TNaxMetaData_Table sheets(nullptr, QStringLiteral("FOTOARK"));
        for (auto [table, id] : {std::pair(&objects, 1), std::pair(&sheets, 50)})
            table->LoadFromDataset(
                *services->OpenDataSet(QStringLiteral("select * from nax_metadata.skjema__tabell where tabell_id = %1").arg(id)));
        TNaxPhotoDevelopDirectoryListener listener(std::make_shared<TShownObject>(arguments[8]), std::make_shared<TNoSheets>(),
                                                   services, &objects, &sheets, arguments[7],
                                                   {arguments[3], arguments[4], arguments[5], arguments[6]});
        listener.Report = [&out](const QString& message) { out << message << Qt::endl; };
        listener.ProcessDevelopDirectory(arguments[8]);
    } catch (const Exception& error) {
        out << error.message() << Qt::endl;
        return 1;
    }
    return 0;
}

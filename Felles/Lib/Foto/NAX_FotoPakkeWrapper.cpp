/*
 * Gives the uploader, the custom-data window and the sheet viewers one object for a schema's photo
 * sheets. The constructor asks the schema for the name of its photo package and builds two clients
 * for it, one with the schema in front and one without. It attaches them and a media-file package
 * to the services' session. New sheets are made through the qualified client, and every other
 * package call goes through the unqualified one. Custom data pass through as untyped shared
 * pointers and are converted back to sheet data where they are used.
 */
#include "NAX_FotoPakkeWrapper.h"

#include "F_FotoArkCustomData.h"
#include "NAX_DBServices.h"
#include "NAX_Filename.h"
#include "NAX_MediaFileUtilities.h"
#include "NAX_MetaDataTable.h"

#include <QRegularExpression>

NAX_PACKAGE_TABLE(TFotoArkPakke, NAX_FOTOARK_PAKKE_ROUTINES)

TFotoArkPakke::TFotoArkPakke(const QString& schema, const QString& package, QObject* parent)
    : TOracleCustomPackage(schema, package, Table(), parent)
{
}

std::shared_ptr<void> ToCustomData(const std::shared_ptr<INaxPhotoSheetCustomData>& data)
{
    // The conversion to an untyped pointer keeps ownership shared, and an empty pointer stays
    // empty.
    return data;
}

std::shared_ptr<INaxPhotoSheetCustomData> FromCustomData(const std::shared_ptr<void>& data)
{
    // Only ToCustomData fills the untyped value that the uploader hands on.
    return std::static_pointer_cast<INaxPhotoSheetCustomData>(data);
}

TFotoPakkeWrapper::TFotoPakkeWrapper(std::shared_ptr<INaxDBServices> services, const TNaxMetaData_Table* table)
    : m_services(std::move(services))
    , m_table(table)
{
    NAX_ASSERT(m_services && m_table);
    const QString schema = m_table->GetSchemaName();
    // The name comes from a function of the photo-card table's schema. A schema without that
    // function makes this select fail on the server.
    m_packageName = m_services->SelectString(QStringLiteral("select ") + schema + QStringLiteral(".GET_PHOTO_PACKAGE_NAME from dual"),
                                             QString());
    if (m_packageName.isEmpty())
        throw EAssertionFailed(QStringLiteral("Metoden GET_PHOTO_PACKAGE_NAME må implementeres i skjemaet: ") + schema,
                               __FILE__, __LINE__);
    // The name goes into the text of every call: only a plain identifier may.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    // The name is put into call text, so anything but a letter followed by letters, digits, "_",
    // "$" or "#" is refused; "FOTO PAKKE" fails on the space.
    if (!plain.match(m_packageName).hasMatch())
        throw Exception(QStringLiteral("Skjemaet %1 oppgir et ugyldig navn på fotopakken: \"%2\". "
                                       "GET_PHOTO_PACKAGE_NAME må gi navnet på en pakke i skjemaet.")
                            .arg(schema, m_packageName));
    m_qualified = std::make_unique<TFotoArkPakke>(schema, m_packageName);
    m_package = std::make_unique<TFotoArkPakke>(QString(), m_packageName);
    m_mediaFiles = std::make_unique<TMediaFileUtilities>();
    // All three clients work on the services' own session, so nothing they do is committed until
    // Commit.
    m_services->AssignConnectionTo(m_qualified.get());
    m_services->AssignConnectionTo(m_package.get());
    m_services->AssignConnectionTo(m_mediaFiles.get());
}

TFotoPakkeWrapper::~TFotoPakkeWrapper() = default;

void TFotoPakkeWrapper::EditCustomData(const std::shared_ptr<void>& current, std::shared_ptr<void>& edited)
{
    std::shared_ptr<INaxPhotoSheetCustomData> data;
    // The dialog gets the current data typed and fills data, which is passed back untyped, empty
    // if the dialog leaves it so.
    ShowPhotoSheetCustomDataDialog(m_services, FromCustomData(current), data);
    edited = ToCustomData(data);
}

void TFotoPakkeWrapper::MediaFileUploaded(const INaxMediaFileUploadedArgs& args)
{
    const QVariant mediaFile(args.GetMediaFileID());
    // The row id arrives as text; text that is not a number gives 0.
    const QVariant sheet(args.GetRowID().toLongLong());
    const QVariant name(args.GetFile() ? args.GetFile()->GetFileName() : QString());
    m_package->MEDIAFIL_LAGT_TIL_KORT(mediaFile, sheet, name);
}

void TFotoPakkeWrapper::NewPhotoRecord(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>& file,
                                       const std::shared_ptr<void>& customData, QString& recordId)
{
    QVariant sheet;
    const QVariant name(file ? file->GetFileName() : QString());
    // The sheet is made with the schema in front, so it lands in the photo-card table's schema
    // even when the session's current schema is another.
    m_qualified->NEW_EMPTY_FOTOARK(sheet, name);
    NAX_ASSERT(!sheet.isNull());
    recordId = sheet.toString();
    // The package takes only the file's name; the batch's motif and place are the sheet's
    // own columns, written in the same transaction as the sheet.
    if (const std::shared_ptr<INaxPhotoSheetCustomData> data = FromCustomData(customData)) {
        m_services->ExecSQL(QStringLiteral("update ") + m_table->GetSchemaName()
                                + QStringLiteral(".FOTOARK set MOTIVBESKRIVELSE = :motiv, STED_ID = :sted where FOTOARK_ID = :id"),
                            {{QStringLiteral("motiv"), data->GetDescription()},
                             {QStringLiteral("sted"), data->GetPlaceID() > 0 ? QVariant(data->GetPlaceID()) : QVariant()},
                             {QStringLiteral("id"), sheet.toLongLong()}},
                            false);
    }
}

void TFotoPakkeWrapper::FindPhotoRecordByFileName(const std::shared_ptr<INaxDBServices>&,
                                                  const std::shared_ptr<INAXFilename>& file, int& count, QString& recordId)
{
    const QVariant name(file ? file->GetFileName() : QString());
    QVariant found;
    const QVariant sheet = m_package->FINN_KORT_MED_FILNAVN(name, found);
    // A null result means no sheet carries the name, which becomes an empty id; a null count
    // becomes 0.
    recordId = sheet.isNull() ? QString() : QString::number(sheet.toLongLong());
    count = found.toInt();
}

void TFotoPakkeWrapper::Commit()
{
    m_services->Commit();
}

void TFotoPakkeWrapper::AddMediaGroupToObject(qint64 rowId, qint64 mediaGroupId)
{
    // The media group is linked to the row of the photo-card table, given by its table id.
    m_mediaFiles->ADD_MEDIAGRUPPE_TIL_EOBJEKT(QVariant(m_table->GetTableID()), QVariant(rowId), QVariant(mediaGroupId));
}

void TFotoPakkeWrapper::JoinPhotoCards(qint64 fromSheet, qint64 toSheet)
{
    m_package->KOBLE_SAMMEN_ARKIVKORT(QVariant(fromSheet), QVariant(toSheet));
}

void TFotoPakkeWrapper::RemovePhotoCard(qint64 sheetId)
{
    m_package->FJERN_ARKIVKORT(QVariant(sheetId));
}

void TFotoPakkeWrapper::GetPhotoCardHTML(qint64 sheetId, QString& html)
{
    QVariant text;
    m_package->FOTOARK_RAPP_HTML(QVariant(sheetId), text);
    html = text.toString();
}

/*
 * Works on one image-object column of one table through SQL text built from the table and column
 * names, all run on the services' session. Changes to the object go through a PL/SQL block. The
 * block locks the row, reads the image into a variable, runs one statement on it and writes it
 * back. Bytes move between a local file and the content through a LOB locator in 1 MiB blocks.
 * Every public step validates the id first. Loading calls InitImage before taking the locator,
 * because a null image has no content to write into.
 */
#include "NAX_OracleOrdImage.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_DOADBServices_Imp.h"
#include "NaxException.h"
#include "OracleLob.h"
#include "OracleQuery.h"
#include "OracleSqlTokenizer.h"

#include <QFile>

namespace {

const QLatin1StringView kNewLine("\r\n");

// The bytes go to the server in blocks of this size: the file is never held whole.
constexpr qint64 kCopyBlock = 1 << 20;

} // namespace

TNaxOracleOrdImage::TNaxOracleOrdImage(std::shared_ptr<INaxDBServices> services, const QString& table,
                                       const QString& idColumn, const QString& imageColumn)
    : m_services(std::move(services))
    , m_table(table)
    , m_idColumn(idColumn)
    , m_imageColumn(imageColumn)
{
    NAX_ASSERT(m_services);
}

void TNaxOracleOrdImage::CheckID(const QVariant& id) const
{
    // "" and an unset variant fail, and "A7" passes as text. 12 passes and -1 fails as a number; a
    // value that cannot become a double fails too.
    bool valid = id.isValid() && !id.isNull();
    if (valid && id.typeId() == QMetaType::QString)
        valid = !id.toString().isEmpty();
    else if (valid)
        valid = id.canConvert<double>() && id.toDouble() >= 0;
    if (!valid)
        RaiseInternalError(QStringLiteral("Manglende ID"), QStringLiteral("TNaxOracleOrdImage.CheckID"));
}

QString TNaxOracleOrdImage::SqlId(const QVariant& id)
{
    // A text id is quoted; any other id goes in as its integer, e.g. 42 gives 42.
    if (id.typeId() == QMetaType::QString)
        return OracleStringLiteral(id.toString());
    return QString::number(id.toLongLong());
}

QString TNaxOracleOrdImage::RowCondition(const QVariant& id) const
{
    return m_idColumn + QLatin1Char('=') + SqlId(id);
}

bool TNaxOracleOrdImage::IsImageNull(const QVariant& id)
{
    // The row is selected only when its image is set, so an empty answer means a null image or no
    // row; both count as null.
    const QString sql = QStringLiteral("select ") + m_idColumn + QStringLiteral(" from ") + m_table + QStringLiteral(" where ")
        + m_imageColumn + QStringLiteral(" is not null and ") + RowCondition(id);
    return m_services->SelectString(sql, QString()).trimmed().isEmpty();
}

void TNaxOracleOrdImage::InitImage(const QVariant& id)
{
    CheckID(id);
    if (!IsImageNull(id))
        return;
    // The empty BLOB with local flag 1 gives the object content to write into, and SYSDATE becomes
    // the source's update time.
    m_services->ExecSQL(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" set ") + m_imageColumn
                            + QStringLiteral("=ORDSYS.ORDImage(ORDSYS.ORDSource(empty_blob(), NULL,NULL,NULL,SYSDATE,1), "
                                             "NULL,NULL,NULL,NULL,NULL,NULL,NULL) WHERE ")
                            + RowCondition(id),
                        true);
}

QString TNaxOracleOrdImage::ImageBlock(const QVariant& id, const QString& statement) const
{
    // The statement changes only the variable, so the block's closing UPDATE is what stores it;
    // for id 7 both conditions read "<id column>=7".
    return QStringLiteral("DECLARE \r\nl_image ORDSYS.ORDImage;\r\nBEGIN\r\nSELECT ") + m_imageColumn + QStringLiteral(" INTO l_image FROM ")
        + m_table + QStringLiteral(" WHERE ") + RowCondition(id) + QStringLiteral(" FOR UPDATE;") + kNewLine + statement + kNewLine
        + QStringLiteral("Update ") + m_table + QStringLiteral(" SET ") + m_imageColumn + QStringLiteral(" = l_image WHERE ")
        + RowCondition(id) + QLatin1Char(';') + kNewLine + QStringLiteral("END;");
}

void TNaxOracleOrdImage::LoadFromFile(const QVariant& id, const QString& fileName)
{
    CheckID(id);
    const INaxWait wait = NaxWaitManager().CreateWait();
    // Done before the locator is taken, so the content is not null; the locator query then locks
    // the row for the write.
    InitImage(id);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Kan ikke åpne filen %1: %2").arg(fileName, file.errorString()));
    std::unique_ptr<INaxOracleQueryHolder> holder;
    TLOBLocator* locator = GetLobLocator(id.toLongLong(), holder, true);
    if (!locator)
        throw Exception(QStringLiteral("Klarte ikke laste bildet fra fil fordi bildet=NULL.\r\nFil: ") + fileName);
    if (!locator->open(QIODevice::ReadWrite) || !locator->seek(0))
        throw Exception(QStringLiteral("Klarte ikke skrive bildet: ") + locator->errorString());
    qint64 written = 0;
    while (!file.atEnd()) {
        const QByteArray block = file.read(kCopyBlock);
        // An empty block raises only when the file reports an error.
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            throw Exception(QStringLiteral("Kan ikke lese filen %1: %2").arg(fileName, file.errorString()));
        if (locator->write(block) != block.size())
            throw Exception(QStringLiteral("Klarte ikke skrive bildet: ") + locator->errorString());
        written += block.size();
    }
    // written counts the bytes copied, e.g. 2.5 MiB as blocks of 1, 1 and 0.5, and is passed to
    // Trim. setProperties then has the server read the new picture's properties.
    locator->Trim(written);
    m_services->ExecSQL(ImageBlock(id, QStringLiteral("l_image.setProperties;")), true);
}

void TNaxOracleOrdImage::InsertFromFile(const QVariant& id, const QString& fileName)
{
    CheckID(id);
    m_services->ExecSQL(QStringLiteral("INSERT INTO ") + m_table + QLatin1Char('(') + m_idColumn + QStringLiteral(") VALUES(")
                            + SqlId(id) + QLatin1Char(')'),
                        true);
    LoadFromFile(id, fileName);
}

QString TNaxOracleOrdImage::LobSelect(const QVariant& id) const
{
    // Oracle reaches an object column's methods only through a table alias, hence T: "select
    // T.BILDE.getBFile() lobColumn from <table> T WHERE <id column>=7".
    return QStringLiteral("select T.") + m_imageColumn + QLatin1Char('.')
        + (m_useBFile ? QStringLiteral("getBFile()") : QStringLiteral("getContent()")) + QStringLiteral(" lobColumn from ") + m_table
        + QStringLiteral(" T WHERE ") + RowCondition(id);
}

void TNaxOracleOrdImage::SaveToFile(const QVariant& id, const QString& fileName)
{
    CheckID(id);
    const INaxWait wait = NaxWaitManager().CreateWait();
    // Saving thus also gives a row with a null image an empty image object, on the same session.
    InitImage(id);
    const std::unique_ptr<INaxOracleQueryHolder> holder = OpenQuery(LobSelect(id));
    TOracleQuery* query = holder->GetQuery();
    if (query->Eof() || query->FieldIsNull(QStringLiteral("lobColumn")))
        throw Exception(QStringLiteral("Klarte ikke lagre bildet til fil fordi bildet=NULL.\r\nFil: ") + fileName + kNewLine
                        + QStringLiteral("(ID=") + QString::number(id.toLongLong()) + QLatin1Char(')'));
    TLOBLocator locator(query->Session(), otBLOB);
    locator.SetFromServer(QByteArray::number(query->FieldAsInteger(QStringLiteral("lobColumn"))));
    if (!locator.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Klarte ikke lese bildet: ") + locator.errorString());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Kan ikke skrive filen %1: %2").arg(fileName, file.errorString()));
    while (!locator.atEnd()) {
        const QByteArray block = locator.read(kCopyBlock);
        // An empty block before the end counts as a failure, so the loop cannot spin.
        if (block.isEmpty() || file.write(block) != block.size())
            throw Exception(QStringLiteral("Kan ikke skrive filen %1: %2").arg(fileName, file.errorString()));
    }
    if (!file.flush())
        throw Exception(QStringLiteral("Kan ikke skrive filen %1: %2").arg(fileName, file.errorString()));
}

void TNaxOracleOrdImage::Process(const QVariant& id, const QString& command)
{
    CheckID(id);
    const INaxWait wait = NaxWaitManager().CreateWait();
    // The command is a value: quoted, so that a quote in it ends nothing.
    m_services->ExecSQL(ImageBlock(id, QStringLiteral("l_image.process(") + OracleStringLiteral(command) + QStringLiteral(");")),
                        true);
}

void TNaxOracleOrdImage::LoadFromFileAndProcess(const QVariant& id, const QString& fileName, const QString& command)
{
    CheckID(id);
    LoadFromFile(id, fileName);
    Process(id, command);
}

void TNaxOracleOrdImage::ProcessCopy(const QVariant& id, const QString& command, const QString& destinationColumn)
{
    CheckID(id);
    const INaxWait wait = NaxWaitManager().CreateWait();
    // A second object on the destination column gives it an empty image object when null, as
    // processCopy writes into an existing one.
    TNaxOracleOrdImage(m_services, m_table, m_idColumn, destinationColumn).InitImage(id);
    const QString condition = RowCondition(id);
    // Both images are read under one row lock, and only the destination is written back, so the
    // source stays as it was.
    m_services->ExecSQL(QStringLiteral("DECLARE \r\nl_sourceImage ORDSYS.ORDImage;\r\nl_destImage ORDSYS.ORDImage;\r\nBEGIN\r\nSELECT ")
                            + m_imageColumn + QStringLiteral(", ") + destinationColumn
                            + QStringLiteral(" INTO l_sourceImage, l_destImage FROM ") + m_table + QStringLiteral(" WHERE ") + condition
                            + QStringLiteral(" FOR UPDATE;") + kNewLine + QStringLiteral("l_sourceImage.processCopy(")
                            + OracleStringLiteral(command) + QStringLiteral(", l_destImage);") + kNewLine + QStringLiteral("Update ")
                            + m_table + QStringLiteral(" SET ") + destinationColumn + QStringLiteral(" = l_destImage WHERE ")
                            + condition + QLatin1Char(';') + kNewLine + QStringLiteral("END;"),
                        true);
}

std::unique_ptr<INaxOracleQueryHolder> TNaxOracleOrdImage::OpenQuery(const QString& sql)
{
    auto query = std::make_unique<TOracleQuery>();
    m_services->AssignConnectionTo(query.get());
    query->SetSQL(sql);
    query->Execute();
    return std::make_unique<TNaxOracleQueryHolder>(std::move(query));
}

TLOBLocator* TNaxOracleOrdImage::GetLobLocator(qint64 id, std::unique_ptr<INaxOracleQueryHolder>& holder, bool forUpdate)
{
    CheckID(id);
    const INaxWait wait = NaxWaitManager().CreateWait();
    // With forUpdate the row stays locked until the session ends its transaction.
    holder = OpenQuery(LobSelect(id) + (forUpdate ? QStringLiteral(" for update") : QString()));
    TOracleQuery* query = holder->GetQuery();
    // The holder keeps the open query even when null is returned.
    if (query->Eof() || query->FieldIsNull(QStringLiteral("lobColumn")))
        return nullptr;
    // The query owns the locator, so that it lives as long as the holder.
    auto* locator = new TLOBLocator(query->Session(), otBLOB, query);
    locator->SetFromServer(QByteArray::number(query->FieldAsInteger(QStringLiteral("lobColumn"))));
    return locator;
}

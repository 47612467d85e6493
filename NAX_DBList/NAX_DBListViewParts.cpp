/*
 * Builds the pieces of the list window that need no window: the thumbnail settings and sizes, the
 * statements that find a list's tables, read its objects and fetch one object's picture, and the
 * choice of what a drop does. NaxMakeThumbnail gets its size from NaxThumbnailSize, then either
 * stretches the picture with a painter or hands it to NaxResampleImage. NaxDBListContentSQL starts
 * from the table's list query, or from a generated select keyed on :liste_objekt. JoinList splices
 * the list's columns and table into it, and the placeholder is then replaced by the condition of
 * the list's kind. No function keeps state between calls.
 */
#include "NAX_DBListViewParts.h"

#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_QueryValues.h"

#include <QPainter>
#include <QRegularExpression>
#include <cmath>

void TNaxDBThumbProperties::SetMaxWidth(int value)
{
    // The bounds are inclusive, so 32 and 1024 are taken; 20 or 2000 leave the current width as it
    // was.
    if (value >= kMinSize && value <= kMaxSize)
        m_maxWidth = value;
}

void TNaxDBThumbProperties::SetMaxHeight(int value)
{
    if (value >= kMinSize && value <= kMaxSize)
        m_maxHeight = value;
}

QSize NaxThumbnailSize(const QSize& picture, const QSize& box, bool drawCanvas)
{
    // The factor only ever shrinks. For a 200x100 picture in a 64x64 box it is min(0.32, 0.64) =
    // 0.32, which gives 64x32.
    double factor = 1.0;
    if (picture.height() > box.height() || picture.width() > box.width())
        factor = std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    QSize size(int(std::lround(picture.width() * factor)), int(std::lround(picture.height() * factor)));
    // The frame is taken after the fit, so a picture that already fits still loses it: 50x30 in a
    // 64x64 box becomes 46x26.
    if (drawCanvas)
        size -= QSize(4, 4);
    return size;
}

QImage NaxMakeThumbnail(const QImage& picture, const TNaxDBThumbProperties& properties)
{
    if (picture.isNull())
        return {};
    const QSize size =
        NaxThumbnailSize(picture.size(), QSize(properties.GetMaxWidth(), properties.GetMaxHeight()), properties.DrawCanvas);
    // A side that ends at zero or below gives a null image, and the caller shows the table icon in
    // its place. One case is a picture 4 pixels high with the frame on.
    if (size.isEmpty())
        return {};
    // With the frame on the size is always 4 smaller, so the picture comes back as it is only when
    // DrawCanvas is off and it already fits.
    if (size == picture.size())
        return picture;
    if (!properties.QuickStretch)
        return NaxResampleImage(picture, size, properties.StretchFilter);
    // The quick path paints the picture scaled into a transparent premultiplied ARGB image, so
    // transparent parts of the picture stay clear.
    QImage stretched(size, QImage::Format_ARGB32_Premultiplied);
    stretched.fill(Qt::transparent);
    QPainter painter(&stretched);
    painter.drawImage(QRect(QPoint(), size), picture);
    return stretched;
}

QString NaxDBListTableIdsSQL(int listId)
{
    const QString id = QString::number(listId);
    // The first select finds the tables of the list's members and the second the list's own table;
    // union drops duplicates, so each table id appears once.
    return QStringLiteral("select distinct tabell_id from lister__listedata where liste_id = ") + id + QStringLiteral(" ")
           + QStringLiteral("union ") + QStringLiteral("select tabell_id ") + QStringLiteral("from lister__liste ")
           + QStringLiteral("where liste_id = ") + id;
}

namespace {

bool IsImageField(TNaxMetaData_Field& field)
{
    // The type name must match exactly, case included; only these columns are read through
    // GetBFile and left out of the generated select.
    return field.GetDataTypeName() == QLatin1String("ORDIMAGE");
}

// The table's list query on one line, or a select of its fields by the key bound as
// :liste_objekt. The select names the fields by the table's name and reads it from its
// schema; pictures are left out, as the window shows no large objects in its columns.
QString ListQueryOf(const TNaxMetaData_Table& table)
{
    QString query = table.GetListQuery();
    // CRLF first becomes CR and then a space; a lone CR becomes a space, but a lone LF is removed,
    // so "a\nb" becomes "ab".
    query.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    query.remove(QLatin1Char('\n'));
    // A stored list query wins; only a table without one gets a generated select.
    if (!query.isEmpty())
        return query;
    const QString name = table.GetNameWithoutSchema();
    QStringList fields;
    for (int index = 0; index < table.GetFieldCount(); ++index) {
        TNaxMetaData_Field* field = table.GetField(index);
        if (!IsImageField(*field))
            fields << name + QLatin1Char('.') + field->GetName();
    }
    // FROM uses the schema-qualified name only when the table has a schema, while the fields and
    // the key are always prefixed with the bare name.
    const QString from = table.GetSchemaName().isEmpty() ? table.GetName() : table.GetSchemaQualifiedName();
    return QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from
           + QStringLiteral(" WHERE ") + name + QLatin1Char('.') + table.PrimaryKeyFieldName() + QStringLiteral(" = :liste_objekt");
}

// The columns go before the first FROM and the joined table right after it.
void JoinList(QString& query, const QString& columns, const QString& table)
{
    const QString from = QStringLiteral(" FROM ");
    // Only the first " FROM ", found case-insensitively, is used; a query without one is returned
    // unchanged.
    const int at = query.indexOf(from, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    // The table goes in first, after FROM, because inserting the columns at `at` first would shift
    // the place it needs. For example, "select a from t" becomes "select a, <columns> from
    // <table>, t".
    query.insert(at + from.size(), table);
    query.insert(at, columns);
}

} // namespace

QString NaxDBListContentSQL(const TNaxMetaData_Table& table, int listKind, int listId, const QString& idStatement)
{
    QString query = ListQueryOf(table);
    const QString list = QString::number(listId);
    if (listKind == 0) {
        JoinList(query,
                 QStringLiteral(", lister__listedata.liste_id liste#liste_id, lister__listedata.objekt_id liste#objekt_id, "
                                "lister__listedata.tabell_id liste#tabell_id, lister__listedata.usr liste#usr, "
                                "lister__listedata.gruppe_id liste#gruppe_id, lister__listedata.modus liste#modus, "
                                "lister__listedata.sortering liste#sortering, lister__listedata.xpos liste#xpos, "
                                "lister__listedata.ypos liste#ypos"),
                 QStringLiteral("lister__listedata, "));
        // The placeholder becomes "lister__listedata.objekt_id and ... liste_id = <list>". The "="
        // before it now compares the key with the member's object id, and the join to the list's
        // rows for this table follows.
        query.replace(QStringLiteral(":liste_objekt"),
                      QStringLiteral("lister__listedata.objekt_id and lister__listedata.tabell_id = ")
                          + QString::number(table.GetTableID()) + QStringLiteral(" and lister__listedata.liste_id = ") + list,
                      Qt::CaseInsensitive);
        return query;
    }
    // The other kinds match ids against one key column, so the table must have a single primary
    // key.
    TNaxMetaData_Field& keyField = *table.MustGetSinglePrimaryKeyField(QStringLiteral("NaxDBListContentSQL"));
    const QString key = keyField.GetName();
    QString ids = idStatement;
    // Each ".*" becomes the key column, so "select t.* from t ..." turns into "select t.<key> from
    // t ...", and the sub-query yields only ids.
    ids.replace(QStringLiteral(".*"), QLatin1Char('.') + key, Qt::CaseInsensitive);
    // The text another user stored stays within its brackets.
    ids = NaxBracketedSubQuery(keyField, ids);
    JoinList(query,
             QStringLiteral(", lister__liste.liste_id liste#liste_id, ") + key + QStringLiteral(" liste#objekt_id, ")
                 + QStringLiteral("lister__liste.tabell_id liste#tabell_id, lister__liste.usr liste#usr, ")
                 + QStringLiteral("lister__liste.gruppe_id liste#gruppe_id, lister__liste.modus liste#modus, -1 "
                                  "liste#sortering, -1 liste#xpos, -1 liste#ypos"),
             QStringLiteral("lister__liste, "));
    // Here the whole "= :liste_objekt", spaces included, becomes "in <bracketed ids>". A query
    // without the placeholder keeps its own condition.
    query.replace(QRegularExpression(QStringLiteral("=\\s*:liste_objekt"), QRegularExpression::CaseInsensitiveOption),
                  QStringLiteral("in ") + ids);
    // The list's own row is tied in by a condition appended after the table's filter.
    return query + QStringLiteral(" and lister__liste.liste_id = ") + list;
}

QString NaxDBListThumbnailSQL(const TNaxMetaData_Table& table)
{
    // Only the first field with image info is used. For an ORDIMAGE field PIC the select reads
    // "T.PIC.GetBFile() PIC"; any other field is read as the plain column.
    for (int index = 0; index < table.GetFieldCount(); ++index) {
        TNaxMetaData_Field* field = table.GetField(index);
        if (!field->GetImageInfo())
            continue;
        const QString column = IsImageField(*field) ? QStringLiteral("T.") + field->GetName() + QStringLiteral(".GetBFile() ")
                                                          + field->GetName()
                                                    : QStringLiteral("T.") + field->GetName();
        const QString from = table.GetSchemaName().isEmpty() ? table.GetName() : table.GetSchemaQualifiedName();
        return QStringLiteral("select ") + column + QStringLiteral(" from ") + from + QStringLiteral(" T where T.")
               + table.PrimaryKeyFieldName() + QStringLiteral(" = :objectId");
    }
    return {};
}

TNaxDBListDrop NaxDBListDropDecision(const TNaxDBListDropCase& drop)
{
    // The window's own items are only arranged, whatever the list.
    if (drop.fromThisView)
        return TNaxDBListDrop::MoveItems;
    // Search and user-defined lists have no members to add to; a list the user may not
    // change would refuse them on the server.
    if (drop.fromSameList || drop.listKind != 0 || !drop.listWritable)
        return TNaxDBListDrop::Refuse;
    // This test runs after the own-view check, so arranging works in any list. A single-table list
    // (say 12) refuses objects of another table and of several tables (0 ≠ 12); a list of several
    // tables (0) takes any.
    if (drop.listTableId != 0 && drop.sourceTableId != drop.listTableId)
        return TNaxDBListDrop::Refuse;
    return TNaxDBListDrop::AddObjects;
}

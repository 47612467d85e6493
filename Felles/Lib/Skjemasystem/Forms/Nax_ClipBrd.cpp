/*
 * Turns per-table lists of object ids into lines and carries them through Qt MIME data or the
 * system clipboard. The Add and Get methods edit and read the lines. ToBlock and LoadFromBlock
 * convert between the lines and the sized byte block. The MIME and clipboard methods wrap those
 * two under the CF_NaxTableObjects format.
 */
#include "Nax_ClipBrd.h"

#include "NaxException.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtEndian>

const QString CF_NaxTableObjects = QStringLiteral("NaxTableObjectsClipboardObject");

namespace {

const int kSizeFieldBytes = 4;
const QChar kSeparator = u'#';

QClipboard& Clipboard()
{
    // qGuiApp is null when no QGuiApplication exists, so a call outside a GUI application raises
    // instead of dereferencing null.
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        throw Exception(QStringLiteral("Kan ikke åpne utklippstavlen"));
    return *clipboard;
}

} // namespace

void TNaxTableObjectsClipboardObject::AddObject(int tableID, const QString& objectID)
{
    int line = FindTableLine(tableID);
    if (line < 0) {
        // Object ids are appended as given, so adding the same id twice lists it twice. Ids must
        // not contain '#' or a line break, because reading splits on them.
        m_lines.append(QString::number(tableID) + kSeparator);
        line = m_lines.size() - 1;
    }
    m_lines[line] += objectID + kSeparator;
}

void TNaxTableObjectsClipboardObject::AddObjects(int tableID, const QStringList& objectIDs)
{
    for (const QString& objectID : objectIDs)
        AddObject(tableID, objectID);
}

void TNaxTableObjectsClipboardObject::GetObjects(int tableID, QStringList& objectIDs) const
{
    objectIDs.clear();
    const int line = FindTableLine(tableID);
    if (line < 0)
        return;
    // Example: "12#5#7#" splits into 12, 5, 7 and an empty tail. The tail and the leading table id
    // are dropped, leaving 5 and 7. A line "12#" yields no ids.
    objectIDs = m_lines[line].split(kSeparator);
    if (!objectIDs.isEmpty() && objectIDs.last().isEmpty())
        objectIDs.removeLast();
    objectIDs.removeFirst();
}

QStringList TNaxTableObjectsClipboardObject::GetObjects(int tableID) const
{
    QStringList objectIDs;
    GetObjects(tableID, objectIDs);
    return objectIDs;
}

int TNaxTableObjectsClipboardObject::FindTableLine(int tableID) const
{
    const QString id = QString::number(tableID);
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].section(kSeparator, 0, 0) == id)
            return i;
    return -1;
}

QList<int> TNaxTableObjectsClipboardObject::TableIDs() const
{
    QList<int> ids;
    for (const QString& line : m_lines) {
        bool ok = false;
        const int id = line.section(kSeparator, 0, 0).toInt(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

QByteArray TNaxTableObjectsClipboardObject::ToBlock() const
{
    QByteArray text;
    for (const QString& line : m_lines)
        text += line.toLatin1() + "\r\n";
    QByteArray block(kSizeFieldBytes, '\0');
    // Example: one line "12#5#" gives seven bytes of text with CR LF, so the size field holds 11.
    qToLittleEndian<quint32>(quint32(kSizeFieldBytes + text.size()), block.data());
    return block + text;
}

void TNaxTableObjectsClipboardObject::LoadFromBlock(const QByteArray& block)
{
    m_lines.clear();
    if (block.size() <= kSizeFieldBytes)
        return;
    // The size counts the used bytes only; a block longer than that carries padding, and a
    // size beyond the block is cut to what is there.
    const qint64 used = qFromLittleEndian<quint32>(block.constData());
    const qint64 end = qMin<qint64>(used, block.size());
    if (end <= kSizeFieldBytes)
        return;
    // The bytes are read as Latin-1, the same encoding ToBlock writes.
    const QString text = QString::fromLatin1(block.mid(kSizeFieldBytes, end - kSizeFieldBytes));
    // Lines end in CR LF; a lone CR or LF ends a line as well.
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    m_lines = normalised.split(u'\n');
    // Drops the empty piece after the final line break. Empty lines inside the text are kept.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

void TNaxTableObjectsClipboardObject::WriteToMimeData(QMimeData& data) const
{
    data.setData(CF_NaxTableObjects, ToBlock());
}

void TNaxTableObjectsClipboardObject::ReadFromMimeData(const QMimeData* data)
{
    m_lines.clear();
    if (HasObjects(data))
        LoadFromBlock(data->data(CF_NaxTableObjects));
}

bool TNaxTableObjectsClipboardObject::HasObjects(const QMimeData* data)
{
    return data && data->hasFormat(CF_NaxTableObjects);
}

void TNaxTableObjectsClipboardObject::WriteToClipboard(const QString& text) const
{
    QClipboard& clipboard = Clipboard();
    auto data = std::make_unique<QMimeData>();
    WriteToMimeData(*data);
    if (!text.isEmpty())
        data->setText(text);
    // The clipboard takes ownership of the MIME data here. Until then, unique_ptr frees it if
    // building it throws.
    clipboard.setMimeData(data.release());
}

void TNaxTableObjectsClipboardObject::ReadFromClipboard()
{
    m_lines.clear();
    ReadFromMimeData(Clipboard().mimeData());
}

bool TNaxTableObjectsClipboardObject::HasClipboardObjects()
{
    return HasObjects(Clipboard().mimeData());
}

/*
 * Loads named pictures from the metadata database into one image list per format, and keeps the
 * process-wide provider. The four data sets from SelectsToLoad are consumed by LoadFrom in a fixed
 * order. Formats come first, because every image list is built from a format that must already be
 * known. Pictures follow, then the small and the large table icons. Symbols are made on demand and
 * keyed by their case-folded name, taking ids from a counter shared by the whole run. Each image
 * list maps those ids to its own picture indices through a growable integer array.
 * NaxInstallGraphicSymbols registers a factory, so each new provider also becomes the current one.
 */
#include "NAX_GraphicSymbols_Imp.h"

#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_Graphics.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyDBMisc.h"
#include "ZyDebugWindow.h"

#include <QBuffer>
#include <QCoreApplication>
#include <algorithm>

namespace {

const QString kLobColumn = QStringLiteral("LOBCOLUMN");

int NextSymbolID()
{
    // The counter is a function-local static, so every provider in the run shares it: ids start at
    // 1 and keep rising across models.
    static int lastId = 0;
    return ++lastId;
}

std::shared_ptr<INaxGraphicSymbolProvider>& CurrentProvider()
{
    static std::shared_ptr<INaxGraphicSymbolProvider> provider;
    return provider;
}

void ClearCurrentProvider()
{
    // This is registered with qAddPostRoutine, so the provider is released when the application
    // object goes, not during static destruction.
    CurrentProvider().reset();
}

// The first item whose name is the given one, compared without regard to case; none when
// there is none.
template <typename T>
std::shared_ptr<T> FirstNamed(const std::vector<std::shared_ptr<T>>& items, const QString& name,
                              QString (T::*nameOf)() const)
{
    // The search is linear in insertion order. When two items have names that differ only in case,
    // the one added first is returned.
    const auto found = std::find_if(items.begin(), items.end(), [&](const std::shared_ptr<T>& item) {
        return ((*item).*nameOf)().compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == items.end() ? nullptr : *found;
}

// The bitmap whose bytes the current row holds (the large object read in the select itself,
// so that every picture comes in the one round trip of its select); false when the column is
// missing, null or empty.
bool LoadBitmapFromBlobColumn(const TOracleDataSet& dataSet, QImage& bitmap)
{
    // A missing column gives false rather than an exception, so a select without LOBCOLUMN yields
    // no picture.
    const TOracleField* column = dataSet.FindField(kLobColumn);
    if (!column)
        return false;
    QByteArray bytes = column->Value().toByteArray();
    if (bytes.isEmpty())
        return false;
    // QBuffer reads the bytes in place, and both objects live in this frame until
    // LoadPictureFromStream returns.
    QBuffer content(&bytes);
    content.open(QIODevice::ReadOnly);
    return LoadPictureFromStream(content, bitmap);
}

} // namespace

TNaxGraphicSymbol::TNaxGraphicSymbol(const QString& name) : m_name(name), m_id(NextSymbolID()) {}

void TNaxIntToIntMapping::SetValue(int key, int value)
{
    NAX_ASSERT(key >= 0);
    // The array grows at least by doubling, and the new slots are -1, so keys that were never set
    // still read as missing. For example, with 4 slots, key 10 gives max(8, 11) = 11 slots, while
    // key 5 gives max(8, 6) = 8.
    if (size_t(key) >= m_values.size())
        m_values.resize(std::max(m_values.size() * 2, size_t(key) + 1), -1);
    m_values[size_t(key)] = value;
}

int TNaxIntToIntMapping::GetValue(int key) const
{
    NAX_ASSERT(key >= 0);
    // A key beyond the array answers -1 without growing it, so lookups never change the mapping.
    return size_t(key) < m_values.size() ? m_values[size_t(key)] : -1;
}

// m_images is sized from m_format, which is declared before it. The format passed in must
// therefore be non-null.
TNaxImageList::TNaxImageList(std::shared_ptr<INAXGraphicFormat> format)
    : m_format(std::move(format)), m_images(m_format->GetWidth(), m_format->GetHeight())
{
}

int TNaxImageList::FindImageIndex(const std::shared_ptr<INAXGraphicSymbol>& symbol, bool mustExist) const
{
    NAX_ASSERT(symbol);
    // Symbol ids are run-wide, so a symbol that has no picture in this format reads -1 here.
    const int index = m_indexOfSymbol.GetValue(symbol->GetID());
    if (index < 0 && mustExist)
        RaiseInternalError(QStringLiteral("Klarte ikke finne imageindex for: %1 i formatet: %2")
                               .arg(symbol->GetName(), GetFormatName()),
                           QStringLiteral("TNaxImageList.FindImageIndex"));
    return index;
}

void TNaxImageList::AddImage(const std::shared_ptr<INAXGraphicSymbol>& symbol, const QImage& bitmap)
{
    NAX_ASSERT(symbol);
    // Any Exception raised while adding is rethrown with the symbol's name in front, so the
    // message says which icon failed; other exception types pass through unchanged.
    try {
        NAX_ASSERT(!bitmap.isNull());
        const int index = m_images.Add(bitmap, NaxTransparentColourMask(bitmap));
        // The mapping is set only after Add succeeds, so a failed add leaves it unchanged. A
        // second picture for the same symbol is appended, and the mapping then points to the newer
        // index.
        m_indexOfSymbol.SetValue(symbol->GetID(), index);
    } catch (const Exception& error) {
        throw Exception(QStringLiteral("Metadata problem med å legge til ikon: ") + symbol->GetName()
                        + QStringLiteral("\r\n\r\n") + error.message());
    }
}

std::vector<TZySelect> TNaxGraphicSymbolProvider::SelectsToLoad(INAXMetaData& metaData) const
{
    // %1 is filled with the icon column, used both in the read and in the not-null filter. The
    // application id is bound as the APPLIKASJON_ID parameter.
    const auto iconsSelect = [&](const QString& column) {
        return TZySelect{QStringLiteral("select Tabell_ID, lo_get(%1) lobColumn from NAX_METADATA.skjema__tabell T where %1 "
                                        "is not null and tabell_id in (SELECT TABELL_ID FROM MA_SKJEMA__TABELL_FOR_APPL "
                                        "WHERE APPLIKASJON_ID = :APPLIKASJON_ID)")
                             .arg(column),
                         {{QStringLiteral("APPLIKASJON_ID"), metaData.GetApplicationID()}}};
    };
    // The order of this list is the order in which LoadFrom reads dataSets: 0 formats, 1 pictures,
    // 2 small icons, 3 large icons.
    return {{QStringLiteral("SELECT * FROM NAX_METADATA.NAX__IMAGE_FORMAT"), {}},
            // In format order, so that the image list changes only where the format does.
            {QStringLiteral("select Name, Format, lo_get(T.IMAGE.getContent()) lobColumn from NAX_METADATA.NAX__IMAGE T order "
                            "by format"),
             {}},
            iconsSelect(QStringLiteral("ikon_lite")), iconsSelect(QStringLiteral("ikon_stort"))};
}

void TNaxGraphicSymbolProvider::LoadFrom(std::span<TOracleDataSet* const> dataSets, INAXMetaData& metaData)
{
    // Four is the number of selects that SelectsToLoad returns.
    NAX_ASSERT(dataSets.size() == 4);
    // The wait object is held for the whole load and released at the end of scope, including when
    // a step throws.
    const INaxWait wait = NaxWaitManager().CreateWait();
    // Formats must come first, because GetImageList looks a format up with mustExist.
    LoadFormats(*dataSets[0]);
    LoadPictures(*dataSets[1]);
    LoadTableIcons(*dataSets[2], metaData, QStringLiteral("16x16"));
    LoadTableIcons(*dataSets[3], metaData, QStringLiteral("32x32"));
    ZyDebugWindow().Print(QStringLiteral("Grafiske symboler lest: %1 symboler i %2 formater")
                              .arg(m_symbols.size())
                              .arg(m_formats.size()));
}

void TNaxGraphicSymbolProvider::LoadFormats(TOracleDataSet& formats)
{
    // Reading starts at the data set's current row, so the set is expected to be opened at its
    // first row.
    for (; !formats.Eof(); formats.Next())
        AddGraphicFormat(formats.FieldByName(QStringLiteral("NAME"))->AsString(),
                         int(formats.FieldByName(QStringLiteral("HEIGHT"))->AsInteger()),
                         int(formats.FieldByName(QStringLiteral("WIDTH"))->AsInteger()));
}

void TNaxGraphicSymbolProvider::LoadPictures(TOracleDataSet& pictures)
{
    std::shared_ptr<INaxImageList> imageList;
    for (; !pictures.Eof(); pictures.Next()) {
        const QString name = pictures.FieldByName(QStringLiteral("NAME"))->AsString();
        const QString formatName = pictures.FieldByName(QStringLiteral("FORMAT"))->AsString();
        QImage bitmap;
        if (!LoadBitmapFromBlobColumn(pictures, bitmap)) {
            MessageDlg(QStringLiteral("Intern feil: Ikke noe bilde for bilderaden: %1 i tabellen NAX__Image").arg(name),
                       TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
            continue;
        }
        // The rows arrive sorted by format, so the list is looked up again only when the format
        // changes. For example, the formats 16x16, 16x16, 32x32 give two lookups.
        if (!imageList || imageList->GetFormatName().compare(formatName, Qt::CaseInsensitive) != 0)
            imageList = GetImageList(formatName);
        imageList->AddImage(GetSymbol(name), bitmap);
    }
}

void TNaxGraphicSymbolProvider::LoadTableIcons(TOracleDataSet& icons, INAXMetaData& metaData, const QString& formatName)
{
    // The format must exist even when no table has an icon of it: the table-icon lists
    // take both.
    const std::shared_ptr<INaxImageList> imageList = GetImageList(formatName);
    for (; !icons.Eof(); icons.Next()) {
        const TNaxMetaData_Table* table =
            metaData.FindTableByID(int(icons.FieldByName(QStringLiteral("TABELL_ID"))->AsInteger()));
        // The select keeps only the application's tables, so every row's table is expected in the
        // model.
        NAX_ASSERT(table);
        QImage bitmap;
        if (LoadBitmapFromBlobColumn(icons, bitmap))
            imageList->AddImage(GetSymbol(table->GetSymbolName()), bitmap);
    }
}

std::shared_ptr<INAXGraphicSymbol> TNaxGraphicSymbolProvider::FindSymbol(const QString& name, bool mustExist)
{
    // QHash::value returns a null pointer for a missing key without inserting one, so a failed
    // find leaves the map unchanged.
    const std::shared_ptr<INAXGraphicSymbol> symbol = m_symbols.value(name.toCaseFolded());
    if (!symbol && mustExist)
        RaiseInternalError(QStringLiteral("Klarte ikke finne grafisk symbol med navn: ") + name,
                           QStringLiteral("TNaxGraphicSymbolProvider.FindSymbol"));
    return symbol;
}

std::shared_ptr<INAXGraphicSymbol> TNaxGraphicSymbolProvider::GetSymbol(const QString& name)
{
    // operator[] inserts an empty entry that is filled at once, so the map never keeps a null
    // symbol.
    std::shared_ptr<INAXGraphicSymbol>& symbol = m_symbols[name.toCaseFolded()];
    if (!symbol)
        symbol = std::make_shared<TNaxGraphicSymbol>(name);
    return symbol;
}

std::shared_ptr<INaxImageList> TNaxGraphicSymbolProvider::FindImageList(const QString& formatName, bool mustExist)
{
    const std::shared_ptr<INaxImageList> list = FirstNamed(m_imageLists, formatName, &INaxImageList::GetFormatName);
    if (!list && mustExist)
        RaiseInternalError(QStringLiteral("Klarte ikke å finne imagelist med navn: ") + formatName,
                           QStringLiteral("TNaxGraphicSymbolProvider.FindImageList"));
    return list;
}

std::shared_ptr<INAXGraphicFormat> TNaxGraphicSymbolProvider::FindGraphicFormat(const QString& name, bool mustExist)
{
    const std::shared_ptr<INAXGraphicFormat> format = FirstNamed(m_formats, name, &INAXGraphicFormat::GetName);
    if (!format && mustExist)
        RaiseInternalError(QStringLiteral("Klarte ikke finne \"grafikk-format\" med navn: ") + name,
                           QStringLiteral("TNaxGraphicSymbolProvider.FindGraphicFormat"));
    return format;
}

std::shared_ptr<INaxImageList> TNaxGraphicSymbolProvider::GetImageList(const QString& formatName)
{
    // An existing list is reused, so the pictures and the table icons of one format land in the
    // same list.
    if (std::shared_ptr<INaxImageList> existing = FindImageList(formatName, false))
        return existing;
    m_imageLists.push_back(std::make_shared<TNaxImageList>(FindGraphicFormat(formatName, true)));
    return m_imageLists.back();
}

void TNaxGraphicSymbolProvider::AddGraphicFormat(const QString& name, int height, int width)
{
    m_formats.push_back(std::make_shared<TNAXGraphicFormat>(name, height, width));
}

std::shared_ptr<INaxGraphicSymbolProvider> NaxGraphicSymbolProvider()
{
    return CurrentProvider();
}

void SetNaxGraphicSymbolProvider(const std::shared_ptr<INaxGraphicSymbolProvider>& provider)
{
    // The lambda runs once per process, so the post routine is registered once however many
    // providers are set.
    static const bool clearedAtShutdown = [] {
        qAddPostRoutine(ClearCurrentProvider);
        return true;
    }();
    Q_UNUSED(clearedAtShutdown);
    CurrentProvider() = provider;
}

void NaxInstallGraphicSymbols()
{
    // This replaces any earlier factory. Each model's build gets a fresh provider that becomes
    // current before the build loads it.
    NaxMetaDataServiceFactories().graphicSymbolProvider = [] {
        auto provider = std::make_shared<TNaxGraphicSymbolProvider>();
        SetNaxGraphicSymbolProvider(provider);
        return provider;
    };
}

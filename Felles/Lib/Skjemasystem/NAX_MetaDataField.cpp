/*
 * Reads a field's full metadata row, turning coded settings into checked values, and answers each
 * attribute read only after the owning table has loaded its full field rows. The loaded state is
 * the table's flag, not the field's, so all of a table's fields count as loaded together or none
 * do. A field starts with only its table and name. The optional image settings are owned by the
 * field and made on demand.
 */
#include "NAX_MetaDataField.h"

#include "NAX_MetaDataTable.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyDBMisc.h"

namespace {

const TOracleField& Column(const TOracleDataSet& dataSet, const char* name)
{
    return *dataSet.FieldByName(QLatin1String(name));
}

bool Flag(const TOracleDataSet& dataSet, const char* name)
{
    return ZyFieldAsBoolean(&Column(dataSet, name), false);
}

// The settings below come from fixed value lists; a value outside its list is a fault of
// the metadata that must be seen, not mapped to a guess.
[[noreturn]] void FailValue(const QString& text)
{
    // The file and line reported are always this function's, not the caller's; the text names the
    // column at fault.
    throw EAssertionFailed(text, __FILE__, __LINE__);
}

int CharCase(qint64 value)
{
    // Accepts only the range of the char-case enum, 0 to 2. For example, 1 (upper) is kept and 3
    // throws.
    if (value < kNaxCharCaseNormal || value > kNaxCharCaseLower)
        FailValue(QStringLiteral("unknown charcase (BOKSTAV_TYPE)"));
    return int(value);
}

int DefaultSearchType(qint64 value)
{
    // Stored codes 0 and 1 both become 0, and 2 and 3 become 1 and 2. Example: DEFAULT_SOEKE_TYPE
    // 3 gives 2, and 4 or -1 throws. The default branch needs no return because FailValue never
    // returns.
    switch (value) {
    case 0:
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        FailValue(QStringLiteral("unknown default search type. (DEFAULT_SOEKE_TYPE)"));
    }
}

int PopupType(qint64 value)
{
    // Codes 0 to 2 are kept unchanged; any other code throws.
    if (value < 0 || value > 2)
        FailValue(QStringLiteral("unknown popup type (POPUP_TYPE)"));
    return int(value);
}

} // namespace

void TNaxMetaData_ImageInfoForField::LoadFromDataset(const TOracleDataSet& dataSet)
{
    m_format = Column(dataSet, "FORMAT").AsString();
    m_maxWidth = int(Column(dataSet, "MAKS_BREDDE").AsInteger());
    m_maxHeight = int(Column(dataSet, "MAKS_HOYDE").AsInteger());
}

bool TNaxMetaData_ImageInfoForField::IsFormat(const QString& name) const
{
    return m_format.compare(name, Qt::CaseInsensitive) == 0;
}

TNaxMetaData_Field::TNaxMetaData_Field(TNaxMetaData_Table* table, const QString& name) : m_table(table), m_name(name)
{
}

TNaxMetaData_Field::~TNaxMetaData_Field() = default;

TFieldType TNaxMetaData_Field::GetFieldType()
{
    // Every attribute getter goes through EnsureLoaded. The first read on any field of a table
    // therefore loads them all, and later reads cost only the flag check.
    EnsureLoaded();
    return m_fieldType;
}

QString TNaxMetaData_Field::GetDataTypeName()
{
    EnsureLoaded();
    return m_dataTypeName;
}

int TNaxMetaData_Field::GetDefaultWidth()
{
    EnsureLoaded();
    return m_defaultWidth;
}

QString TNaxMetaData_Field::GetDisplayName()
{
    EnsureLoaded();
    return m_displayName;
}

bool TNaxMetaData_Field::GetIgnore()
{
    EnsureLoaded();
    return m_ignore;
}

int TNaxMetaData_Field::GetDataLength()
{
    EnsureLoaded();
    return m_dataLength;
}

bool TNaxMetaData_Field::IsContextField()
{
    EnsureLoaded();
    return m_isContext;
}

bool TNaxMetaData_Field::GetIncludeInCopy()
{
    EnsureLoaded();
    return m_includeInCopy;
}

bool TNaxMetaData_Field::GetMandatory()
{
    EnsureLoaded();
    return m_mandatory;
}

QString TNaxMetaData_Field::GetShortDescription()
{
    EnsureLoaded();
    return m_shortDescription;
}

int TNaxMetaData_Field::GetCharCase()
{
    EnsureLoaded();
    return m_charCase;
}

int TNaxMetaData_Field::GetDefaultSearchType()
{
    EnsureLoaded();
    return m_defaultSearchType;
}

QString TNaxMetaData_Field::GetPopupQuery()
{
    EnsureLoaded();
    return m_popupQuery;
}

int TNaxMetaData_Field::GetPopupType()
{
    EnsureLoaded();
    return m_popupType;
}

int TNaxMetaData_Field::GetSortNumber()
{
    EnsureLoaded();
    return m_sortNumber;
}

bool TNaxMetaData_Field::IsTextField()
{
    // Goes through GetFieldType, so this also triggers the load.
    return ZyIsStringFieldType(GetFieldType());
}

QString TNaxMetaData_Field::GetSearchTypeSuffix()
{
    // The context check comes first, so a context field that is also a text field gets "(K)".
    if (IsContextField())
        return QStringLiteral("(K)");
    if (IsTextField())
        return QStringLiteral("(%)");
    return {};
}

QString TNaxMetaData_Field::GetCaption()
{
    const QString suffix = GetSearchTypeSuffix();
    // Example: a text field named "Navn" gives "Navn (%)". A field that is neither context nor
    // text gives just "Navn", with no trailing blank.
    return suffix.isEmpty() ? GetDisplayName() : GetDisplayName() + QLatin1Char(' ') + suffix;
}

bool TNaxMetaData_Field::IsFullyLoaded() const
{
    // The back pointer given to the constructor must not be null; the loaded state is read through
    // it.
    NAX_ASSERT(m_table);
    return m_table->GetFieldsLoaded();
}

void TNaxMetaData_Field::EnsureLoaded()
{
    // Loading goes through the table, so one call fills every field of that table, not only this
    // one.
    if (!IsFullyLoaded())
        m_table->LoadFieldMetadata();
}

TNaxMetaData_ImageInfoForField* TNaxMetaData_Field::CreateImageInfo()
{
    // The assignment destroys any earlier settings, so a pointer returned by a previous call no
    // longer points to a live object.
    m_imageInfo = std::make_unique<TNaxMetaData_ImageInfoForField>();
    return m_imageInfo.get();
}

void TNaxMetaData_Field::LoadFromDataset(const TOracleDataSet& dataSet)
{
    // Overwrites the id set during the build with the row's FELT_ID.
    m_defaultWidth = int(Column(dataSet, "DEFAULT_BREDDE").AsInteger());
    m_displayName = Column(dataSet, "DISPLAY_NAVN").AsString();
    m_fieldId = int(Column(dataSet, "FELT_ID").AsInteger());
    m_dataTypeName = Column(dataSet, "DATA_TYPE").AsString();
    // IGNORER is compared as text with exactly "1". Anything else, such as "0", an empty value or
    // " 1", gives false. This differs from the flags below, which go through ZyFieldAsBoolean.
    m_ignore = Column(dataSet, "IGNORER").AsString() == QLatin1String("1");
    m_dataLength = int(Column(dataSet, "DATA_LENGDE").AsInteger());
    // The type is derived from the DATA_TYPE text read just above, so the two always agree.
    m_fieldType = ZyFieldTypeNameToFieldType(m_dataTypeName);
    m_isContext = Flag(dataSet, "ER_KONTEKST_FELT");
    m_includeInCopy = Flag(dataSet, "INKLUDER_I_KOPIERING");
    m_mandatory = Flag(dataSet, "ER_OBLIGATORISK");
    m_shortDescription = Column(dataSet, "BESKRIVELSE_KORT").AsString();
    // An out-of-range code here or in the next lines throws after the earlier members have already
    // been assigned, so the field is left partly updated.
    m_charCase = CharCase(Column(dataSet, "BOKSTAV_TYPE").AsInteger());
    m_defaultSearchType = DefaultSearchType(Column(dataSet, "DEFAULT_SOEKE_TYPE").AsInteger());
    m_popupQuery = Column(dataSet, "POPUP_QUERY").AsString();
    m_popupType = PopupType(Column(dataSet, "POPUP_TYPE").AsInteger());
    m_sortNumber = int(Column(dataSet, "SORTERINGSNR").AsInteger());
}

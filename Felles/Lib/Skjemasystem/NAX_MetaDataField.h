#pragma once

#include "OracleDataSetField.h"

#include <QString>
#include <memory>

class TNaxMetaData_Table;
class TOracleDataSet;

// The picture settings of an image field, from SKJEMA__BILDE_FELT.
class TNaxMetaData_ImageInfoForField {
public:
    void LoadFromDataset(const TOracleDataSet& dataSet);
    // The format has that name, ignoring case.
    bool IsFormat(const QString& name) const;
    const QString& GetFormat() const { return m_format; }
    int GetMaxWidth() const { return m_maxWidth; }
    int GetMaxHeight() const { return m_maxHeight; }

private:
    QString m_format;
    int m_maxWidth = 0;
    int m_maxHeight = 0;
};

// The edit controls' character case.
enum : int { kNaxCharCaseNormal = 0, kNaxCharCaseUpper = 1, kNaxCharCaseLower = 2 };

// One field of a table. Its id and name come with the model's build; every other attribute
// is read from the table's full field rows on first use (TNaxMetaData_Table::LoadFieldMetadata).
class TNaxMetaData_Field {
public:
    TNaxMetaData_Field(TNaxMetaData_Table* table, const QString& name);
    ~TNaxMetaData_Field();
    TNaxMetaData_Field(const TNaxMetaData_Field&) = delete;
    TNaxMetaData_Field& operator=(const TNaxMetaData_Field&) = delete;

    int GetFieldID() const { return m_fieldId; }
    void SetFieldID(int fieldId) { m_fieldId = fieldId; }
    const QString& GetName() const { return m_name; }
    TNaxMetaData_Table* GetTable() const { return m_table; }

    // The attributes of the full row; each reading loads the table's full rows first.
    TFieldType GetFieldType();
    QString GetDataTypeName();
    int GetDefaultWidth();
    QString GetDisplayName();
    bool GetIgnore();
    int GetDataLength();
    // Indexed for free-text search.
    bool IsContextField();
    bool GetIncludeInCopy();
    bool GetMandatory();
    QString GetShortDescription();
    int GetCharCase();
    // 0, 1 or 2.
    int GetDefaultSearchType();
    QString GetPopupQuery();
    int GetPopupType();
    int GetSortNumber();

    bool HasDefaultWidth() { return GetDefaultWidth() > 0; }
    bool IsTextField();
    // "(K)" for a context field, "(%)" for a text field, else empty.
    QString GetSearchTypeSuffix();
    // The display name and, after a blank, the search-type suffix.
    QString GetCaption();

    bool IsFullyLoaded() const;
    void EnsureLoaded();

    // None for fields that are no image fields.
    TNaxMetaData_ImageInfoForField* GetImageInfo() const { return m_imageInfo.get(); }
    // Replaces the present settings with new, empty ones.
    TNaxMetaData_ImageInfoForField* CreateImageInfo();

    // Reads one full row of SKJEMA__FELT.
    void LoadFromDataset(const TOracleDataSet& dataSet);

private:
    TNaxMetaData_Table* m_table;
    int m_fieldId = 0;
    QString m_name;
    int m_defaultWidth = 0;
    QString m_displayName;
    QString m_dataTypeName;
    bool m_ignore = false;
    int m_dataLength = 0;
    TFieldType m_fieldType = ftUnknown;
    bool m_isContext = false;
    bool m_includeInCopy = false;
    bool m_mandatory = false;
    QString m_shortDescription;
    int m_charCase = kNaxCharCaseNormal;
    int m_defaultSearchType = 0;
    QString m_popupQuery;
    int m_popupType = 0;
    int m_sortNumber = 0;
    std::unique_ptr<TNaxMetaData_ImageInfoForField> m_imageInfo;
};

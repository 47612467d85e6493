#pragma once

#include <QString>
#include <memory>
#include <vector>

class INAXMetaData;
class TNaxMetaData_Field;
class TNaxMetaData_ForeignKey;
class TNaxMetaData_Table;

// A path expression names a node of a query tree by the way there: a table name, then steps
// that are either "." and a foreign-key field of the table reached so far (to the table the
// field refers to), or "->" and a table name (over the one key between the two tables).
// For instance "GJENSTAND.MAAL_HID" or "STED->FOTOARK"; ">" alone reads as "->".

// One step of a compiled path.
class TNAXPathExpressionAtom {
public:
    enum TKind : int { kFieldStep = 0, kTableStep = 1 };

    // The first step: the table the path starts at.
    static TNAXPathExpressionAtom StartStep(const QString& name, TNaxMetaData_Table* table);
    // A step over the key of the field to the key's to-table.
    static TNAXPathExpressionAtom FieldStep(const QString& name, TNaxMetaData_Field* field, TNaxMetaData_ForeignKey* key);
    // A step over the key to the table.
    static TNAXPathExpressionAtom TableStep(const QString& name, TNaxMetaData_Table* table, TNaxMetaData_ForeignKey* key);

    // The token as written.
    const QString& GetName() const { return m_name; }
    TKind GetKind() const { return m_kind; }
    // The table the step reaches.
    TNaxMetaData_Table* GetTable() const { return m_table; }
    // None but for field steps.
    TNaxMetaData_Field* GetField() const { return m_field; }
    // The key crossed to reach the table; none for the first step.
    TNaxMetaData_ForeignKey* GetForeignKey() const { return m_foreignKey; }

private:
    TNAXPathExpressionAtom(const QString& name, TKind kind, TNaxMetaData_Table* table);

    QString m_name;
    TKind m_kind;
    TNaxMetaData_Table* m_table;
    TNaxMetaData_Field* m_field = nullptr;
    TNaxMetaData_ForeignKey* m_foreignKey = nullptr;
};

class TNAXPathExpression {
public:
    int GetCount() const { return int(m_atoms.size()); }
    const TNAXPathExpressionAtom& GetAtom(int index) const;
    void AddAtom(TNAXPathExpressionAtom atom) { m_atoms.push_back(std::move(atom)); }

private:
    std::vector<TNAXPathExpressionAtom> m_atoms;
};

// Compiles path texts against the tables and keys of a model. A text ending in a separator
// is taken without its last step; every other text that does not resolve raises, naming
// the text.
class TNAXPathExpressionCompiler {
public:
    explicit TNAXPathExpressionCompiler(std::shared_ptr<INAXMetaData> metaData);
    TNAXPathExpression Compile(const QString& path) const;

private:
    std::shared_ptr<INAXMetaData> m_metaData;
};

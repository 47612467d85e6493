#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// A named value.
class INaxProperty {
public:
    virtual ~INaxProperty() = default;
    virtual QString GetName() const = 0;
    virtual QVariant GetValue() const = 0;
    // The value is null or unassigned.
    virtual bool IsNull() const = 0;
    virtual void SetValue(const QVariant& value) = 0;
};

// A bag of named values; names match without regard to case.
class INaxProperties {
public:
    virtual ~INaxProperties() = default;
    // Null for a name that is missing.
    virtual QVariant GetValue(const QString& name) const = 0;
    // Adds the property when it is missing.
    virtual void SetValue(const QString& name, const QVariant& value) = 0;
    // True also for a name that is missing.
    virtual bool IsNull(const QString& name) const = 0;
};

class TNaxSimpleVariantProperty : public INaxProperty {
public:
    TNaxSimpleVariantProperty(const QString& name, const QVariant& value) : m_name(name), m_value(value) {}
    QString GetName() const override { return m_name; }
    QVariant GetValue() const override { return m_value; }
    bool IsNull() const override { return m_value.isNull(); }
    void SetValue(const QVariant& value) override { m_value = value; }

private:
    QString m_name;
    QVariant m_value;
};

// The properties in the order they were added, held by value in one block: a tree node
// keeps a bag of these per row of its child query, so thousands of them are made at once.
class TNaxProperties : public INaxProperties {
public:
    QVariant GetValue(const QString& name) const override;
    void SetValue(const QString& name, const QVariant& value) override;
    bool IsNull(const QString& name) const override;

    // Room for this many properties in all, so that adding them allocates once.
    void Reserve(qsizetype count) { m_properties.reserve(count); }
    // The first property of the name, valid until the next one is added; nothing when there
    // is none, or with mustExist the internal error.
    const INaxProperty* FindProperty(const QString& name, bool mustExist) const;

private:
    qsizetype IndexOf(const QString& name) const;

    QList<TNaxSimpleVariantProperty> m_properties;
};

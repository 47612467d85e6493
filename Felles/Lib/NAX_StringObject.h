#pragma once

#include <QString>

// One text as the object of a string-list entry.
class TNaxStringObject {
public:
    explicit TNaxStringObject(const QString& value) : m_value(value) {}
    const QString& Value() const { return m_value; }

private:
    QString m_value;
};

#pragma once

#include <QString>

// A full local file name as a value that the photo code hands around.
class INAXFilename {
public:
    virtual ~INAXFilename() = default;
    // The name without its folder.
    virtual QString GetFileName() const = 0;
    virtual QString GetFullName() const = 0;
    // The name without its folder and without its last extension.
    virtual QString GetNameWithoutExtension() const = 0;
    virtual void SetFullName(const QString& fullName) = 0;
};

class TNAXFilename : public INAXFilename {
public:
    explicit TNAXFilename(const QString& fullName = {})
        : m_fullName(fullName)
    {
    }

    QString GetFileName() const override;
    QString GetFullName() const override { return m_fullName; }
    QString GetNameWithoutExtension() const override;
    void SetFullName(const QString& fullName) override { m_fullName = fullName; }

private:
    QString m_fullName;
};

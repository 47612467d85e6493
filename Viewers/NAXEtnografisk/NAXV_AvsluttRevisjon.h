#pragma once

#include "NAX_MetaDataOperations.h"
#include "NAX_QueryConstraints.h"

#include <QList>

#include <functional>
#include <memory>

class INaxDBServices;
class TGyldigrevitapakke;

// Closes the storage revisions of the chosen objects at once and commits, on a session of
// its own: all or none of them, after the user confirmed the operation and the number of
// objects (unless the user agreed to it on every row of a result already). Whoever shows
// one of the objects is told which were closed.
class TAvsluttMagasinRevisjonOperasjon : public TNaxOperationBase {
public:
    using TClosed = std::function<void(const QList<qint64>& objects)>;
    explicit TAvsluttMagasinRevisjonOperasjon(std::shared_ptr<INaxDBServices> services, TClosed closed = {});
    ~TAvsluttMagasinRevisjonOperasjon() override;

    void Execute(INaxOperationArguments& arguments) override;

private:
    std::shared_ptr<INaxDBServices> m_services;
    TClosed m_closed;
    // Made at the first run.
    std::shared_ptr<INaxDBServices> m_clone;
    std::unique_ptr<TGyldigrevitapakke> m_pakke;
};

// A search value on a column of the storage-revision view, looked up in the classification
// warehouse, whose texts hold several values separated by "/": the value matches as the
// whole text or as any of its parts; a building or a box must be named with its place type.
// Letter case is ignored and "%" is a wildcard. Only saved queries make these.
class TMagasinRevConstraint : public TNaxSimpleStringConstraint {
public:
    using TNaxSimpleStringConstraint::TNaxSimpleStringConstraint;
    QString GetSQLConstraint() const override;
    QString GetTypeName() const override { return QStringLiteral("MagasinRev"); }
};

class TMagasinRevConstraintReader : public TNaxSimpleStringConstraintReader {
public:
    QString GetTypeName() const override { return QStringLiteral("MagasinRev"); }

protected:
    std::shared_ptr<INaxQueryConstraint> CreateConstraint(std::shared_ptr<INaxTableNode> node, TNaxMetaData_Field* field,
                                                          const QString& value) const override;
};

#include "NAX_QuerySystem.h"

#include "NAX_MetaDataField.h"
#include "NAX_QueryConstraints.h"
#include "NaxException.h"

#include <vector>

namespace {

class TNAXQueryConstraintReaders final : public INaxQueryConstraintReaders {
public:
    void AddReader(const std::shared_ptr<INaxQueryConstraintReader>& reader) override
    {
        NAX_ASSERT(reader);
        if (FindReader(reader->GetTypeName()))
            throw EAssertionFailed(QStringLiteral("Readerens type har samme navn som en annen readers type."), __FILE__,
                                   __LINE__);
        m_readers.push_back(reader);
    }

    std::shared_ptr<INaxQueryConstraintReader> FindReader(const QString& typeName) const override
    {
        for (const auto& reader : m_readers)
            if (reader->GetTypeName().compare(typeName, Qt::CaseInsensitive) == 0)
                return reader;
        return nullptr;
    }

private:
    std::vector<std::shared_ptr<INaxQueryConstraintReader>> m_readers;
};

class TNAXQueryConstraintHandlers final : public INaxQueryConstraintHandlers {
public:
    std::shared_ptr<INaxQueryConstraintHandler> FindBestHandler(const INaxNodeField& nodeField,
                                                                const QString& value) const override
    {
        int bestScore = -1000;
        std::shared_ptr<INaxQueryConstraintHandler> best;
        for (const auto& handler : m_handlers) {
            const int score = handler->GetScore(nodeField, value);
            if (score > bestScore) {
                bestScore = score;
                best = handler;
            }
        }
        return best;
    }

    void AddHandler(const std::shared_ptr<INaxQueryConstraintHandler>& handler) override
    {
        NAX_ASSERT(handler);
        m_handlers.push_back(handler);
    }

private:
    std::vector<std::shared_ptr<INaxQueryConstraintHandler>> m_handlers;
};

void RegisterBuiltInReaders(INaxQueryConstraintReaders& readers)
{
    const auto add = [&](const char* typeName, TNaxConstraintFactory factory) {
        readers.AddReader(std::make_shared<TNaxSimpleQueryConstraintReader>(QString::fromLatin1(typeName), std::move(factory)));
    };
    add("Range", NaxConstraintFactory<TNaxSimpleRangeConstraint>());
    add("Context", NaxConstraintFactory<TNaxContextConstraint>());
    add("String", NaxConstraintFactory<TNaxSimpleStringConstraint>());
    add("InSubQuery", NaxConstraintFactory<TNaxInSubQueryConstraint>());
    add("Normal", NaxConstraintFactory<TNaxSimpleNormalConstraint>());
    add("NULL", NaxConstraintFactory<TNaxNullConstraint>());
}

void RegisterBuiltInHandlers(INaxQueryConstraintHandlers& handlers)
{
    const auto add = [&](TNaxQueryConstraintHandler::TScore score, TNaxConstraintFactory factory) {
        handlers.AddHandler(std::make_shared<TNaxQueryConstraintHandler>(std::move(score), std::move(factory)));
    };
    add([](TNaxMetaData_Field& field, const QString&) { return field.IsContextField() ? 40 : 0; },
        NaxConstraintFactory<TNaxContextConstraint>());
    add([](TNaxMetaData_Field& field, const QString&) { return field.IsTextField() ? 30 : 0; },
        NaxConstraintFactory<TNaxSimpleStringConstraint>());
    add([](TNaxMetaData_Field& field, const QString& value) {
            return !field.IsTextField() && value.contains(QStringLiteral("..")) ? 30 : 0;
        },
        NaxConstraintFactory<TNaxSimpleRangeConstraint>());
    add([](TNaxMetaData_Field&, const QString&) { return 10; }, NaxConstraintFactory<TNaxSimpleNormalConstraint>());
    add([](TNaxMetaData_Field&, const QString& value) {
            // ASCII upper case only, so that no locale turns another text into the marker.
            return value.toLatin1().toUpper() == "#NULL" ? 45 : 0;
        },
        NaxConstraintFactory<TNaxNullConstraint>());
}

} // namespace

// The registries are never destroyed: viewer packages register handlers and readers of
// their own, whose code may be gone by the time static objects are destroyed at exit.
INaxQueryConstraintReaders& NaxQueryConstraintReaders()
{
    static TNAXQueryConstraintReaders* const readers = [] {
        auto* made = new TNAXQueryConstraintReaders;
        RegisterBuiltInReaders(*made);
        return made;
    }();
    return *readers;
}

INaxQueryConstraintHandlers& NaxQueryConstraintHandlers()
{
    static TNAXQueryConstraintHandlers* const handlers = [] {
        auto* made = new TNAXQueryConstraintHandlers;
        RegisterBuiltInHandlers(*made);
        return made;
    }();
    return *handlers;
}

void NaxRegisterConstraintReader(const std::shared_ptr<INaxQueryConstraintReader>& reader)
{
    NAX_ASSERT(reader);
    NaxQueryConstraintReaders().AddReader(reader);
}

void NaxRegisterConstraintHandler(const std::shared_ptr<INaxQueryConstraintHandler>& handler)
{
    NAX_ASSERT(handler);
    NaxQueryConstraintHandlers().AddHandler(handler);
}

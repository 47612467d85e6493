#include "NAX_QuerySystem.h"

#include "NAX_QueryConstraints.h"
#include "NaxException.h"

// The registries are never destroyed: viewer packages register handlers and readers of
// their own, whose code may be gone by the time static objects are destroyed at exit.
INaxQueryConstraintReaders& NaxQueryConstraintReaders()
{
    static TNAXQueryConstraintReaders* const readers = [] {
        auto* made = new TNAXQueryConstraintReaders;
        NaxAddBuiltInReaders(*made);
        return made;
    }();
    return *readers;
}

INaxQueryConstraintHandlers& NaxQueryConstraintHandlers()
{
    static TNAXQueryConstraintHandlers* const handlers = [] {
        auto* made = new TNAXQueryConstraintHandlers;
        NaxAddBuiltInHandlers(*made);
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

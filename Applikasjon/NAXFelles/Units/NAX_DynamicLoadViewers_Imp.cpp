/*
 * Keeps a package's viewer classes and operation handlers in two vectors. Viewer lookups for
 * HasViewer and CreateViewer go through one case-insensitive search, and RegisterOperationHandlers
 * hands the stored handlers to the application. The unload checks read shared-owner counts: of the
 * package through weak_from_this, and of each handler directly.
 */
#include "NAX_DynamicLoadViewers_Imp.h"

#include "NAX_Application.h"
#include "NaxException.h"
#include "ZyDebugWindow.h"

#include <QStringList>

TNaxDynamicLoadPackage::~TNaxDynamicLoadPackage()
{
    // The log line names the classes the package still lists, which shows which package is being
    // destroyed.
    ZyDebugWindow().Print(QStringLiteral("Sletter dynamisk pakke ") + GetViewerClassNames());
}

const TNaxViewerFrameClass* TNaxDynamicLoadPackage::FindViewerClass(const QString& viewerClassName) const
{
    // Linear search where the first match wins, so "MyViewer" and "MYVIEWER" find the same entry.
    for (const auto& viewerClass : m_viewerClasses)
        if (viewerClass.className.compare(viewerClassName, Qt::CaseInsensitive) == 0)
            return &viewerClass;
    return nullptr;
}

INAXObjectViewer* TNaxDynamicLoadPackage::CreateViewer(const QString& viewerClassName,
                                                       const INaxLoadablePackageViewerData& data)
{
    const TNaxViewerFrameClass* viewerClass = FindViewerClass(viewerClassName);
    // A class the package does not offer gives a null viewer, not an error.
    if (!viewerClass)
        return nullptr;
    return viewerClass->create(data.GetOwner(), data.GetMetaController(), data.GetTableId());
}

bool TNaxDynamicLoadPackage::HasViewer(const QString& viewerClassName) const
{
    return FindViewerClass(viewerClassName) != nullptr;
}

QString TNaxDynamicLoadPackage::GetViewerClassNames() const
{
    QStringList names;
    for (const auto& viewerClass : m_viewerClasses)
        names << viewerClass.className;
    return names.join(QStringLiteral(", "));
}

int TNaxDynamicLoadPackage::AddViewerClass(const TNaxViewerFrameClass& viewerClass)
{
    // A name already listed with the same letter case returns its existing index, and the new
    // constructor is dropped.
    for (size_t index = 0; index < m_viewerClasses.size(); ++index)
        if (m_viewerClasses[index].className == viewerClass.className)
            return int(index);
    // Only a class with a constructor is added; the assertion stops an empty one.
    NAX_ASSERT(viewerClass.create && "Klarte ikkje å legge viewer til viewerliste");
    m_viewerClasses.push_back(viewerClass);
    return int(m_viewerClasses.size()) - 1;
}

int TNaxDynamicLoadPackage::AddOperationHandler(const QString& operationName,
                                                std::shared_ptr<INaxOperationHandler> handler)
{
    NAX_ASSERT(!operationName.isEmpty());
    NAX_ASSERT(handler);
    // Repeats are not checked, so one operation name can carry several handlers, each with its own
    // index.
    m_operationHandlers.push_back({operationName, std::move(handler)});
    return int(m_operationHandlers.size()) - 1;
}

void TNaxDynamicLoadPackage::RegisterOperationHandlers(INaxApplication& application)
{
    // RegisterOperationHandler's false for an unknown name is not looked at, so a handler whose
    // operation is missing stays unattached without an error.
    for (const auto& connection : m_operationHandlers)
        application.RegisterOperationHandler(connection.operationName, connection.handler);
}

bool TNaxDynamicLoadPackage::CanUnload() const
{
    // The weak pointer's use_count is the number of shared owners. Two or more means someone
    // besides a single holder keeps the package: the init unit plus one caller gives 2, so false.
    if (weak_from_this().use_count() >= 2)
        return false;
    for (const auto& connection : m_operationHandlers)
        if (connection.handler.use_count() > 1)
            return false;
    return true;
}

void TNaxDynamicLoadPackage::CheckReleased() const
{
    // With no shared owner at all the count is 0, which fails this check too.
    const long count = weak_from_this().use_count();
    if (count != 1)
        throw EAssertionFailed(QStringLiteral("Reference count for object %1, classname %2, is %3")
                                   .arg(QString::asprintf("%p", static_cast<const void*>(this)),
                                        QStringLiteral("TNaxDynamicLoadPackage"), QString::number(count)),
                               __FILE__, __LINE__);
}

/*
 * Declares the package object behind the extended package interface. It derives from
 * enable_shared_from_this so that its unload checks can count the shared pointers that hold it.
 */
#pragma once

#include "NAX_DynamicLoadViewers.h"

#include <vector>

// The package object every viewer package makes at its start: the viewer classes its viewer
// units add and the operation handlers it attaches to the metadata's operations.
class TNaxDynamicLoadPackage final : public INAXDynamicLoadPackageEx,
                                     public std::enable_shared_from_this<TNaxDynamicLoadPackage> {
public:
    TNaxDynamicLoadPackage() = default;
    ~TNaxDynamicLoadPackage() override;
    // Copying is deleted, so holders share the one package object rather than copies of it.
    TNaxDynamicLoadPackage(const TNaxDynamicLoadPackage&) = delete;
    TNaxDynamicLoadPackage& operator=(const TNaxDynamicLoadPackage&) = delete;

    INAXObjectViewer* CreateViewer(const QString& viewerClassName, const INaxLoadablePackageViewerData& data) override;
    bool HasViewer(const QString& viewerClassName) const override;
    QString GetViewerClassNames() const override;
    int AddViewerClass(const TNaxViewerFrameClass& viewerClass) override;
    int AddOperationHandler(const QString& operationName, std::shared_ptr<INaxOperationHandler> handler) override;
    void RegisterOperationHandlers(INaxApplication& application) override;
    bool CanUnload() const override;
    void CheckReleased() const override;

private:
    // Pairs an operation name with its handler; the handler's shared-pointer count is what
    // CanUnload checks.
    struct TNaxOperationNameHandlerConnection {
        QString operationName;
        std::shared_ptr<INaxOperationHandler> handler;
    };

    const TNaxViewerFrameClass* FindViewerClass(const QString& viewerClassName) const;

    // Kept in the order added, which is the order GetViewerClassNames lists them in.
    std::vector<TNaxViewerFrameClass> m_viewerClasses;
    // May hold several handlers under the same operation name.
    std::vector<TNaxOperationNameHandlerConnection> m_operationHandlers;
};

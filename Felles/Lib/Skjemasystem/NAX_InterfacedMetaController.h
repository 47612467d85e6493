#pragma once

#include <QPointer>
#include <QString>
#include <memory>

class INAXObjectViewerArgument;
class INaxBrowseTableArguments;
class INaxDBList;
class TNAXGUIController;
class TNAX_MetaController;
class TNaxMetaData_Table;
class TNaxPlatformImageList;

// The meta controller as viewer packages and the rest of the program reach it. Each
// operation forwards to the controller.
class INAXMetaController {
public:
    virtual ~INAXMetaController() = default;
    virtual bool GetActive() = 0;
    virtual void SetActive(bool value) = 0;
    virtual TNAXGUIController* GetGUIController() = 0;
    // The controller's next browse goes through the new GUI controller.
    virtual void SetGUIController(TNAXGUIController* controller) = 0;
    virtual TNaxPlatformImageList& GetSmallTableImages() = 0;
    virtual TNaxPlatformImageList& GetLargeTableImages() = 0;
    virtual void BrowseTable(std::shared_ptr<INaxBrowseTableArguments> arguments) = 0;
    virtual void BrowseTableByName(const QString& name, const QString& schema) = 0;
    virtual void BrowseObject(TNaxMetaData_Table* table, const QString& objectId,
                              std::shared_ptr<INAXObjectViewerArgument> argument) = 0;
    virtual void ShowList(std::shared_ptr<INaxDBList> list) = 0;
};

class INAXMetaControllerEx : public INAXMetaController {
public:
    virtual TNAX_MetaController* GetMetaController() = 0;
    virtual void SetMetaController(TNAX_MetaController* controller) = 0;
};

// Hands a meta controller out by interface. It never owns the controller, and every
// forwarding operation asserts that one is bound.
class TNAXInterfacedMetaController : public INAXMetaControllerEx {
public:
    bool GetActive() override;
    void SetActive(bool value) override;
    TNAXGUIController* GetGUIController() override;
    void SetGUIController(TNAXGUIController* controller) override;
    TNaxPlatformImageList& GetSmallTableImages() override;
    TNaxPlatformImageList& GetLargeTableImages() override;
    void BrowseTable(std::shared_ptr<INaxBrowseTableArguments> arguments) override;
    void BrowseTableByName(const QString& name, const QString& schema) override;
    void BrowseObject(TNaxMetaData_Table* table, const QString& objectId,
                      std::shared_ptr<INAXObjectViewerArgument> argument) override;
    void ShowList(std::shared_ptr<INaxDBList> list) override;
    TNAX_MetaController* GetMetaController() override;
    void SetMetaController(TNAX_MetaController* controller) override;

private:
    // The bound controller; an assertion failure without one.
    TNAX_MetaController& Controller() const;

    QPointer<TNAX_MetaController> m_metaController;
};

#pragma once

#include <QString>
#include <memory>
#include <span>
#include <vector>

class INAXMetaData;
class INaxDBServices;
class QImage;
class TNaxPlatformImageList;
class TOracleDataSet;
struct TZySelect;

// Named pictures from the metadata database: a symbol is a name, and each graphic format
// ("16x16", "32x32") has one image list that maps symbols to its pictures. Screens ask for
// the image index of a named symbol in a named format. Table icons are the symbols
// "ObjectType:" + the table's qualified name (TNaxMetaData_Table::GetSymbolName).
// Main thread only.

class INAXGraphicFormat {
public:
    virtual ~INAXGraphicFormat() = default;
    virtual QString GetName() const = 0;
    virtual int GetHeight() const = 0;
    virtual int GetWidth() const = 0;
};

class INAXGraphicSymbol {
public:
    virtual ~INAXGraphicSymbol() = default;
    virtual QString GetName() const = 0;
    // Unique in the run: the first symbol made has 1, and no id is given twice.
    virtual int GetID() const = 0;
};

// The pictures of one graphic format.
class INaxImageList {
public:
    virtual ~INaxImageList() = default;
    virtual QString GetFormatName() const = 0;
    virtual TNaxPlatformImageList& GetImageList() = 0;
    // The symbol's image index; -1 when the list has no picture of it, or with mustExist an
    // internal error.
    virtual int FindImageIndex(const std::shared_ptr<INAXGraphicSymbol>& symbol, bool mustExist) const = 0;
    // Appends the bitmap, transparent where it has the colour of its lower-left pixel, as
    // the symbol's picture; a symbol added twice has the later picture.
    virtual void AddImage(const std::shared_ptr<INAXGraphicSymbol>& symbol, const QImage& bitmap) = 0;
};

// The symbols, formats and image lists of one metadata model. With mustExist a missing item
// is an internal error; without, it is none.
class INaxGraphicSymbolProvider {
public:
    virtual ~INaxGraphicSymbolProvider() = default;
    // The provider's own loading step, called once by the model's build, in two steps: the
    // selects it reads, which the build opens together with the model's own, and the load
    // from their data sets, opened, in the same order.
    virtual std::vector<TZySelect> SelectsToLoad(INAXMetaData& metaData) const = 0;
    virtual void LoadFrom(std::span<TOracleDataSet* const> dataSets, INAXMetaData& metaData) = 0;
    // Names are compared without regard to case.
    virtual std::shared_ptr<INAXGraphicSymbol> FindSymbol(const QString& name, bool mustExist) = 0;
    // The symbol of the name, made when there is none.
    virtual std::shared_ptr<INAXGraphicSymbol> GetSymbol(const QString& name) = 0;
    virtual std::shared_ptr<INaxImageList> FindImageList(const QString& formatName, bool mustExist) = 0;
    virtual std::shared_ptr<INAXGraphicFormat> FindGraphicFormat(const QString& name, bool mustExist) = 0;
};

// The provider of the newest metadata model that has one: every new model's provider takes
// the place. None before the first; cleared when the application object goes.
std::shared_ptr<INaxGraphicSymbolProvider> NaxGraphicSymbolProvider();
void SetNaxGraphicSymbolProvider(const std::shared_ptr<INaxGraphicSymbolProvider>& provider);

// From now on every new metadata model has a graphic-symbol provider, which its build loads
// and which becomes the process-wide one. The program calls it once at start-up.
void NaxInstallGraphicSymbols();

#pragma once

#include "NAX_GraphicSymbols.h"
#include "NAX_PlatformImageList.h"

#include <QHash>
#include <vector>

class TOracleDataSet;

class TNAXGraphicFormat final : public INAXGraphicFormat {
public:
    TNAXGraphicFormat(const QString& name, int height, int width) : m_name(name), m_height(height), m_width(width) {}
    QString GetName() const override { return m_name; }
    int GetHeight() const override { return m_height; }
    int GetWidth() const override { return m_width; }

private:
    QString m_name;
    int m_height;
    int m_width;
};

class TNaxGraphicSymbol final : public INAXGraphicSymbol {
public:
    // Takes the next id of the run.
    explicit TNaxGraphicSymbol(const QString& name);
    QString GetName() const override { return m_name; }
    int GetID() const override { return m_id; }

private:
    QString m_name;
    int m_id;
};

// A growable array of integers by key; keys never set answer -1.
class TNaxIntToIntMapping {
public:
    void SetValue(int key, int value);
    int GetValue(int key) const;

private:
    std::vector<int> m_values;
};

class TNaxImageList final : public INaxImageList {
public:
    explicit TNaxImageList(std::shared_ptr<INAXGraphicFormat> format);
    QString GetFormatName() const override { return m_format->GetName(); }
    TNaxPlatformImageList& GetImageList() override { return m_images; }
    int FindImageIndex(const std::shared_ptr<INAXGraphicSymbol>& symbol, bool mustExist) const override;
    void AddImage(const std::shared_ptr<INAXGraphicSymbol>& symbol, const QImage& bitmap) override;

private:
    std::shared_ptr<INAXGraphicFormat> m_format;
    TNaxPlatformImageList m_images;
    TNaxIntToIntMapping m_indexOfSymbol;
};

class TNaxGraphicSymbolProvider : public INaxGraphicSymbolProvider {
public:
    // Reads the formats, the pictures (in format order), and the small and large icons of
    // the application's tables, and takes them in that order, under the hourglass. A picture
    // row without content is reported and skipped; a picture of an unknown format, a missing
    // "16x16" or "32x32" format and a picture that cannot be added end the load.
    std::vector<TZySelect> SelectsToLoad(INAXMetaData& metaData) const override;
    void LoadFrom(std::span<TOracleDataSet* const> dataSets, INAXMetaData& metaData) override;
    std::shared_ptr<INAXGraphicSymbol> FindSymbol(const QString& name, bool mustExist) override;
    std::shared_ptr<INAXGraphicSymbol> GetSymbol(const QString& name) override;
    std::shared_ptr<INaxImageList> FindImageList(const QString& formatName, bool mustExist) override;
    std::shared_ptr<INAXGraphicFormat> FindGraphicFormat(const QString& name, bool mustExist) override;

    // The image list of the format, made when the format has none yet; the format must exist.
    std::shared_ptr<INaxImageList> GetImageList(const QString& formatName);
    void AddGraphicFormat(const QString& name, int height, int width);

private:
    void LoadFormats(TOracleDataSet& formats);
    void LoadPictures(TOracleDataSet& pictures);
    void LoadTableIcons(TOracleDataSet& icons, INAXMetaData& metaData, const QString& formatName);

    std::vector<std::shared_ptr<INAXGraphicFormat>> m_formats;
    std::vector<std::shared_ptr<INaxImageList>> m_imageLists;
    // By the name folded to one case.
    QHash<QString, std::shared_ptr<INAXGraphicSymbol>> m_symbols;
};

#pragma once

#include <QWidget>
#include <memory>

class INaxDBServices;
class TNaxMetaData_Table;

// Shows a table's descriptive text from the server as HTML. The text is fetched only by
// LoadInfo, so a page that holds the frame can make it when the page is first shown.
class TfraApplicationInfo final : public QWidget {
    Q_OBJECT
public:
    explicit TfraApplicationInfo(QWidget* parent = nullptr);
    ~TfraApplicationInfo() override;

    void Init(std::shared_ptr<INaxDBServices> services, TNaxMetaData_Table* table, int platformId, int applicationId);
    void LoadInfo();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

#pragma once

#include <QMenu>
#include <memory>

class INaxDBServices;
class QPlainTextEdit;

// The popup menu of the comment memos: one item per comment tag of the collection. An item
// wraps the memo's selected text in the tag ("<tag>text</tag>"), or puts an empty pair at
// the caret. The tags are read once per process, when the menu first pops up; every memo
// it is attached to shares it.
class TTagPopupMenu : public QMenu {
    Q_OBJECT
public:
    // The process's menu, made on first use.
    static TTagPopupMenu& Instance();

    // The memo's popup menu is this one from now on; the memo must show a dataset's field,
    // and the tags are read with the services of the memo's viewer.
    void Attach(QPlainTextEdit* memo, const std::shared_ptr<INaxDBServices>& services);
    // Readies the menu for the memo (reading the tags the first time) without showing it:
    // its items act on that memo.
    void PrepareFor(QPlainTextEdit* memo, const std::shared_ptr<INaxDBServices>& services);
    bool IsLoaded() const { return m_loaded; }

private:
    TTagPopupMenu();
    void Load(const std::shared_ptr<INaxDBServices>& services);
    void Tag(const QString& caption);

    QPlainTextEdit* m_memo = nullptr;
    bool m_loaded = false;
};

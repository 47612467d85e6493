#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The operations message an administrator sends to every running client. Enter cancels:
// only the "Send" button sends.
class TBroadcastMessageDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TBroadcastMessageDialog(QWidget* parent = nullptr);

    // The message without leading and trailing blanks.
    QString GetMessageText() const;

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Message = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
};

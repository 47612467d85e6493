#pragma once

#include <QDialog>

class INaxCaptureOne;
class QComboBox;
class QLineEdit;

// "Innstillinger" of the developing program: the program, the raw files' extension and the
// three folders. Shows the link's values; StoreInto hands what the user typed back.
class TfrmCaptureOneProperties : public QDialog {
public:
    explicit TfrmCaptureOneProperties(INaxCaptureOne& link, QWidget* parent = nullptr);

    void StoreInto(INaxCaptureOne& link) const;

    QLineEdit* txtCaptureOneFilename;
    QComboBox* cboRawExtension;
    QLineEdit* txtRawPath;
    QLineEdit* txtDevelopPath;
    QLineEdit* txtTransferredPath;

private:
    void browseProgram();
};

#pragma once

#include <QDialog>

#include <memory>

class INaxDBServices;
class INaxPhotoSheetCustomData;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// What a batch of new photo sheets shares: the motif description and the place, chosen in
// the place picker and shown as its address.
class TfrmFotoArk1_PhotoUploaderCustomData : public QDialog {
public:
    TfrmFotoArk1_PhotoUploaderCustomData(QWidget* owner, std::shared_ptr<INaxDBServices> services);

    qint64 PlaceID() const { return m_placeId; }
    // 0 for none, which shows no text and asks the server nothing.
    void SetPlaceID(qint64 placeId);
    // The place's address parts as one line, as the label shows it.
    static QString PlaceTextSQL();

    QPlainTextEdit* memMotivBeskrivelse;
    QLabel* lblStedSomTekst;
    QPushButton* btnVisStedvelger;
    QPushButton* btnIkkeSted;
    QPushButton* btnOK;
    QPushButton* btnAvbryt;

private:
    std::shared_ptr<INaxDBServices> m_services;
    qint64 m_placeId = 0;
};

// Lets the user edit the custom data: edited is a new value on OK, the current one (none
// included) on cancel.
void ShowPhotoSheetCustomDataDialog(const std::shared_ptr<INaxDBServices>& services,
                                    const std::shared_ptr<INaxPhotoSheetCustomData>& current,
                                    std::shared_ptr<INaxPhotoSheetCustomData>& edited);

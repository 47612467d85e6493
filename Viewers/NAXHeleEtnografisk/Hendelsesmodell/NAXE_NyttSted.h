#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TLaghendelser;

// Asks for the name of a place that a look-up did not find, and finds or registers it.
class TFrm_nyttsted : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_nyttsted(QWidget* parent = nullptr);

    // Finds or registers the place of the typed name and type through the package client,
    // in its session's open transaction, and returns its id; PlaceName gets the typed name
    // once the dialog is closed with OK and the name is not empty. Cancel is the silent
    // abort, with nothing sent; an empty name, or an id of 0 or less from the server,
    // raises "Det må registreres et nytt sted.".
    static qint64 Execute(const QString& placeType, TLaghendelser* laghendelser, QString& placeName);

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

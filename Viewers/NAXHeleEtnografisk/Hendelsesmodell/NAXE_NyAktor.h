#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TLaghendelser;

// Asks for a new actor that a look-up did not find (name, address and phone; only the name
// for an organisation) and registers it without linking it to any event.
class Tfrm_nyaktor : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_nyaktor(QWidget* parent = nullptr);

    // Only the name is asked when the actor type is exactly "organisasjon".
    void AskNameOnly();

    // Registers the actor of the given type through the package client, in its session's
    // open transaction, and returns its id; ActorName gets the typed name once the dialog is
    // closed with OK and the name is not empty. Cancel is the silent abort, with nothing
    // sent; an empty name, or an id of 0 or less from the server, raises "Det må registreres
    // en ny aktør.". A name of blanks is a name: it is sent as typed.
    static qint64 Execute(const QString& actorType, TLaghendelser* laghendelser, QString& actorName);

    QLabel* l_navn;
    QLabel* l_adr;
    QLabel* l_tlf;
    QLineEdit* e_navn;
    QLineEdit* E_adresse;
    QLineEdit* e_tlf;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

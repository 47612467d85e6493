#pragma once

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class QDialogButtonBox;
class QListWidget;

// A role's name and id, as the event viewer's query lists them.
using TRolleValg = std::pair<QString, int>;

// The dialog in which the user picks the role with which dropped objects are linked to an
// event, when the event's type allows more than one.
class Tfrm_rollevelger : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_rollevelger(QWidget* parent = nullptr);

    // Shows the roles in the order given and returns the id of the one picked. Cancel or
    // closing the dialog is the silent abort; OK without a pick is refused with a message.
    // The dialog is made for the call and released after it.
    static int Execute(const std::vector<TRolleValg>* roller);

    QListWidget* listboxRoller;
    QDialogButtonBox* knapper;
};

/*
 * Tests Tfrm_rollevelger::Execute by installing a dialog hook that stands in for the user: it
 * records the dialog's title, its list rows and a pointer to the dialog, then picks a row and
 * accepts, rejects or closes. Accepting returns the picked role's number. Rejecting or closing
 * throws EAbort. Accepting with no row picked throws Exception with a message, and a null list
 * fails an assertion. Each run also checks that the dialog was destroyed afterwards.
 */
#include "NAX_Dialogs.h"
#include "NaxException.h"
#include "rolleVelger.h"

#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>
#include <gmock/gmock.h>

namespace {

enum class Svar { Ok, Avbryt, Lukk };

// Runs the chooser with a dialog hook that picks a row (-1: none) and answers; returns what
// the dialog showed, and whether it was released afterwards.
struct Kjoring {
    QString caption;
    QStringList shown;
    // Becomes null once the dialog is destroyed, which is how release is checked.
    QPointer<QDialog> dialog;
};

int Velg(const std::vector<TRolleValg>& roller, int row, Svar svar, Kjoring& kjoring)
{
    const TNaxDialogHook previous = SetNaxDialogHook([&](QDialog& dialog) {
        kjoring.dialog = &dialog;
        kjoring.caption = dialog.windowTitle();
        // Found by object name, so renaming the list box in the dialog breaks this hook.
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listboxRoller"));
        for (int i = 0; i < list->count(); ++i)
            kjoring.shown << list->item(i)->text();
        if (row >= 0)
            list->setCurrentRow(row);
        if (svar == Svar::Ok)
            dialog.accept();
        else if (svar == Svar::Avbryt)
            dialog.reject();
        else
            dialog.close();
    });
    // Restores the earlier hook even when Execute throws, so later tests never inherit this one.
    const auto restore = qScopeGuard([&] { SetNaxDialogHook(previous); });
    return Tfrm_rollevelger::Execute(&roller);
}

TEST(RolleVelger, ReturnsThePickedRoleOrAbortsAndIsReleasedEveryTime)
{
    const std::vector<TRolleValg> roller = {{"Utlånt", 191}, {"Deponert", 58}, {"Avhendet", 113}};
    {
        Kjoring k;
        // Row 1 is "Deponert", so its number 58 comes back.
        EXPECT_EQ(Velg(roller, 1, Svar::Ok, k), 58);
        EXPECT_EQ(k.caption, "Velg rolle ");
        EXPECT_EQ(k.shown, QStringList({"Utlånt", "Deponert", "Avhendet"})) << "in the order given";
        EXPECT_TRUE(k.dialog.isNull());
    }
    for (const Svar svar : {Svar::Avbryt, Svar::Lukk}) {
        Kjoring k;
        EXPECT_THROW(Velg(roller, 2, svar, k), EAbort);
        EXPECT_TRUE(k.dialog.isNull());
    }
    {
        Kjoring k;
        EXPECT_THAT([&] { Velg(roller, -1, Svar::Ok, k); },
                    ::testing::ThrowsMessage<Exception>(::testing::StrEq("Det må velges en rolle.")));
        EXPECT_TRUE(k.dialog.isNull());
    }
    EXPECT_THROW(Tfrm_rollevelger::Execute(nullptr), EAssertionFailed);
}

} // namespace

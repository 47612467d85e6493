/*
 * Shows the framework's question and button dialogs, and remembers the answers to questions the
 * user chose to hide. ShowMessageDialogEx first builds a signature of the question and looks it up
 * under the registry key. On a match it returns the stored button without showing anything.
 * Otherwise it builds and runs a TNaxButtonDialog, storing the pressed index if the box was
 * ticked. Every run goes through RunNaxDialog, which hands the dialog to the process-wide hook or
 * runs it modally.
 */
#include "NAX_Dialogs.h"

#include "NAX_Format.h"
#include "NAX_Registry.h"
#include "NaxActiveWindowKeeper.h"
#include "NaxException.h"
#include "NaxQuestionKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int kMargin = 10;
constexpr int kQuestionWidth = 450;
constexpr int kMinimumButtonWidth = 60;
constexpr int kMinimumButtonDialogWidth = 200;
// Only values named with this prefix and a number, such as Msg3, count as remembered questions.
const QString kMessagePrefix = QStringLiteral("Msg");
// A remembered question ends with this mark and the index of the button that was pressed;
// entries written before the answer was kept hold the bare signature.
const QString kAnswerMark = QStringLiteral("#=");

// A function-local static built on first use; it stays empty, which means modal runs, until a hook
// is set.
TNaxDialogHook& currentHook()
{
    static TNaxDialogHook hook;
    return hook;
}

// A dialog that ends only through its buttons; Esc presses the cancel button, if any.
class TNaxButtonDialog : public QDialog {
public:
    // A cancel index outside the buttons becomes -1, so Esc then does nothing. The window flags
    // ask for a title bar only, leaving the buttons as the way out.
    TNaxButtonDialog(const QString& caption, const QStringList& buttonCaptions, int defaultIndex, int cancelIndex)
        : QDialog(QApplication::activeWindow(),
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
        , m_cancelIndex(cancelIndex >= 0 && cancelIndex < buttonCaptions.size() ? cancelIndex : -1)
    {
        setWindowTitle(caption);
        // Each button gets the width of the widest caption, without its mnemonic ampersand, plus a
        // margin, and at least 60 pixels.
        int width = kMinimumButtonWidth;
        for (const QString& buttonCaption : buttonCaptions)
            width = std::max(width, fontMetrics().horizontalAdvance(QString(buttonCaption).remove(QLatin1Char('&')))
                                        + kMargin);
        m_buttonRow = new QHBoxLayout;
        m_buttonRow->setSpacing(kMargin);
        m_buttonRow->addStretch();
        for (qsizetype i = 0; i < buttonCaptions.size(); ++i) {
            auto* button = new QPushButton(buttonCaptions[i], this);
            button->setObjectName(QStringLiteral("Button%1").arg(i));
            button->setFixedWidth(width);
            // Otherwise a focused button would act as default and Enter would press it; now Enter
            // presses only defaultIndex's button, or none.
            button->setAutoDefault(false);
            button->setDefault(i == defaultIndex);
            // Shifted by one because done(0) is Rejected, kept for ending with no button; run
            // subtracts the one again, so button 0 gives 0 and no button -1.
            connect(button, &QPushButton::clicked, this, [this, i] { done(int(i) + 1); });
            m_buttonRow->addWidget(button);
        }
        m_buttonRow->addStretch();
        // Three buttons 60 wide give 3 × 70 = 210, the figure ShowButtonDialog sizes its dialog
        // from.
        m_buttonRowWidth = int(buttonCaptions.size()) * (width + kMargin);
    }

    // Runs the dialog and returns the index of the pressed button, -1 when none was.
    int run()
    {
        // The width is fixed by the caller; the height follows the wrapped text.
        setFixedHeight(layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : layout()->totalSizeHint().height());
        const TNaxQuestionKeys keys(*this);
        return RunNaxDialog(*this) - 1;
    }

    // Esc and other rejections land here; without a cancel button nothing happens and the dialog
    // stays open.
    void reject() override
    {
        if (m_cancelIndex >= 0)
            done(m_cancelIndex + 1);
    }

    QHBoxLayout* buttonRow() const { return m_buttonRow; }
    int buttonRowWidth() const { return m_buttonRowWidth; }

private:
    QHBoxLayout* m_buttonRow;
    int m_buttonRowWidth;
    int m_cancelIndex;
};

QVBoxLayout* newColumn(QDialog* dialog)
{
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kMargin);
    return column;
}

std::optional<QStyle::StandardPixmap> iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError: return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation: return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtCustom: break;
    }
    return std::nullopt;
}

// Joins the unformatted parts with '#': caption C, type 2, message M, buttons Ja and Nei, default
// 0, cancel 1 give C#2#M#Ja#Nei#0#1. The arguments are left out, so other filled-in values still
// match.
QString MessageDialogSignature(const QString& caption, TMsgDlgType dialogType, const QString& message,
                               const QStringList& buttonCaptions, int defaultIndex, int cancelIndex)
{
    QString signature = caption + QLatin1Char('#') + QString::number(int(dialogType)) + QLatin1Char('#') + message
        + QLatin1Char('#');
    for (const QString& buttonCaption : buttonCaptions)
        signature += buttonCaption + QLatin1Char('#');
    return signature + QString::number(defaultIndex) + QLatin1Char('#') + QString::number(cancelIndex);
}

// Msg12 counts; Msg alone or MsgX does not, because toInt then fails and leaves isNumber false.
bool isMessageValueName(const QString& name)
{
    bool isNumber = false;
    if (name.startsWith(kMessagePrefix))
        name.mid(kMessagePrefix.size()).toInt(&isNumber);
    return isNumber;
}

// The remembered answer to the question, or -1 when it is not hidden.
int rememberedAnswer(const QString& registryKey, const QString& signature, int defaultIndex, qsizetype buttonCount)
{
    // A bare signature returns the default index; one followed by the mark, as
    // C#2#M#Ja#Nei#0#1#=1, returns 1. A stored index that is no number or not below buttonCount is
    // passed over and the scan goes on.
    const auto registry = OpenUserRegistry();
    registry->beginGroup(RegistryKeyToSettingsGroup(registryKey));
    for (const QString& name : registry->childKeys()) {
        if (!isMessageValueName(name))
            continue;
        const QString data = registry->value(name).toString();
        if (data == signature)
            return defaultIndex;
        bool isNumber = false;
        const int answer = data.startsWith(signature + kAnswerMark)
            ? data.mid(signature.size() + kAnswerMark.size()).toInt(&isNumber)
            : -1;
        if (isNumber && answer >= 0 && answer < buttonCount)
            return answer;
    }
    return -1;
}

void rememberAnswer(const QString& registryKey, const QString& signature, int answer)
{
    const auto registry = OpenUserRegistry();
    registry->beginGroup(RegistryKeyToSettingsGroup(registryKey));
    // Takes the lowest free number: with Msg1 and Msg2 present the answer goes into Msg3, with
    // only Msg2 present into Msg1.
    int number = 1;
    while (registry->contains(kMessagePrefix + QString::number(number)))
        ++number;
    registry->setValue(kMessagePrefix + QString::number(number), signature + kAnswerMark + QString::number(answer));
}

} // namespace

int ShowMessageDialogEx(const QString& caption, TMsgDlgType dialogType, const QString& message,
                        const QStringList& arguments, const QStringList& buttonCaptions, int defaultIndex,
                        int cancelIndex, const QString& registryKey, const std::function<void(QDialog&)>& starting)
{
    const QString signature =
        MessageDialogSignature(caption, dialogType, message, buttonCaptions, defaultIndex, cancelIndex);
    if (!registryKey.isEmpty()) {
        const int answer = rememberedAnswer(registryKey, signature, defaultIndex, buttonCaptions.size());
        if (answer >= 0)
            return answer;
    }

    TNaxButtonDialog dialog(caption, buttonCaptions, defaultIndex, cancelIndex);
    dialog.setFixedWidth(kQuestionWidth);
    auto* column = newColumn(&dialog);
    auto* messageRow = new QHBoxLayout;
    messageRow->setSpacing(kMargin + kMargin);
    if (const auto icon = iconOf(dialogType)) {
        auto* image = new QLabel(&dialog);
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(dialog.style()->standardIcon(*icon, nullptr, &dialog).pixmap(32, 32));
        image->setFixedSize(32, 32);
        messageRow->addWidget(image, 0, Qt::AlignTop);
    }
    // Only the shown text is formatted; the signature keeps the raw message.
    auto* text = new QLabel(NaxFormat(message, arguments), &dialog);
    text->setObjectName(QStringLiteral("Message"));
    // Messages carry texts from the server and from other users, never markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    messageRow->addWidget(text, 1);
    column->addLayout(messageRow);
    QCheckBox* hide = nullptr;
    if (!registryKey.isEmpty()) {
        hide = new QCheckBox(QStringLiteral("&Ikke vis denne meldingen igjen"), &dialog);
        hide->setObjectName(QStringLiteral("CheckBox"));
        column->addWidget(hide);
    }
    column->addLayout(dialog.buttonRow());

    if (starting)
        starting(dialog);
    const int answer = dialog.run();
    // A dialog ended with no button returns -1 and is not remembered, even with the box ticked.
    if (hide && hide->isChecked() && answer >= 0)
        rememberAnswer(registryKey, signature, answer);
    return answer;
}

void ResetHiddenMessages(const QString& registryKey)
{
    // Every name is checked before anything is removed, so an unknown one throws and leaves the
    // questions hidden.
    const auto registry = OpenUserRegistry();
    const QString group = RegistryKeyToSettingsGroup(registryKey);
    registry->beginGroup(group);
    for (const QString& name : registry->childKeys()) {
        if (!isMessageValueName(name))
            throw Exception(NaxFormat(QStringLiteral("Ukjent registernøkkel [%s]"), {name}));
    }
    // remove takes a name relative to the current group, so the group is left first and then
    // removed whole.
    registry->endGroup();
    registry->remove(group);
}

int ShowButtonDialog(const QString& caption, const QString& text, const QStringList& buttonCaptions, int cancelIndex)
{
    return ShowButtonDialog(caption, text, buttonCaptions, -1, cancelIndex);
}

int ShowButtonDialog(const QString& caption, const QString& text, const QStringList& buttonCaptions, int defaultIndex,
                     int cancelIndex)
{
    TNaxButtonDialog dialog(caption, buttonCaptions, defaultIndex, cancelIndex);
    auto* column = newColumn(&dialog);
    auto* label = new QLabel(text, &dialog);
    label->setObjectName(QStringLiteral("Message"));
    label->setTextFormat(Qt::PlainText);
    // At least 200 pixels; the 210 above gives 210 + 20 = 230.
    const int width = std::max(dialog.buttonRowWidth() + 2 * kMargin, kMinimumButtonDialogWidth);
    dialog.setFixedWidth(width);
    // A text wider than the dialog wraps; a short one stands centred on one line.
    if (dialog.fontMetrics().horizontalAdvance(text) > width - 2 * kMargin)
        label->setWordWrap(true);
    else
        label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addLayout(dialog.buttonRow());
    return dialog.run();
}

int RunNaxDialog(QDialog& dialog)
{
    const TNaxActiveWindowKeeper keeper;
    // An empty std::function tests false, so without a hook exec runs the dialog modally.
    if (const auto& hook = currentHook()) {
        // Shown without a local event loop; the result is read once the hook returns, and a dialog
        // the hook left unanswered keeps result 0, which run turns into -1.
        dialog.show();
        hook(dialog);
        return dialog.result();
    }
    return dialog.exec();
}

TNaxDialogHook SetNaxDialogHook(TNaxDialogHook hook)
{
    // std::exchange installs the new hook and hands back the old one, so a test can put it back.
    return std::exchange(currentHook(), std::move(hook));
}

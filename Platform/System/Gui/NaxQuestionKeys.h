#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QCoreApplication;
class QEvent;
class QWidget;

// A question the program raises by itself while the user types (a photograph taken in while a
// title is written, from a timer or the server's answer) would take the keys that follow,
// which were meant for the window typed in: a space presses its focused button. While it
// lives, the question takes no key as long as the user goes on typing: only once the keyboard
// has been quiet for a moment after it showed do its keys (Enter, Esc, Space, its letters)
// answer it. A question that the user's own key or click raised (a refusal after Enter), or
// that comes when the user was not typing, takes keys at once. Clicks always answer it.
//
// A time of quiet, not the moment the question showed, decides: keys typed before it showed
// reach it only once it is up, and the user cannot have read it before then either.
class TNaxQuestionKeys final : public QObject {
public:
    static constexpr std::chrono::milliseconds kQuietTime{600};

    // Made just before the question shows.
    explicit TNaxQuestionKeys(QWidget& question);
    ~TNaxQuestionKeys() override;
    TNaxQuestionKeys(const TNaxQuestionKeys&) = delete;
    TNaxQuestionKeys& operator=(const TNaxQuestionKeys&) = delete;

    // Follows the user's input (whether the last was a key typed outside a question); the
    // application object installs it at start.
    static void WatchInput(QCoreApplication& application);

    // Made by the application object around each event it delivers, so that a question knows
    // whether the user's input (a key, a click) or the program's own wake-up (a timer, a
    // queued call, a socket) set off the work that raised it. The events that the work sends
    // meanwhile (a focus leaving, a paint) leave the cause as it is.
    class TDelivery {
    public:
        explicit TDelivery(const QEvent& event);
        ~TDelivery();
        TDelivery(const TDelivery&) = delete;
        TDelivery& operator=(const TDelivery&) = delete;

    private:
        int m_previous;
    };

    // Whether the question swallows the key event; a key swallowed starts the quiet anew.
    bool Swallows(QEvent& event);
    const QWidget& Question() const { return m_question; }

private:
    QWidget& m_question;
    QTimer m_quiet;
};

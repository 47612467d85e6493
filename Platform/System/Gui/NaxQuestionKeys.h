#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QCoreApplication;
class QWidget;

// A question of the program that comes up while the user types (a photograph taken in while a
// title is written) would take the keys that follow, which were meant for the window typed in:
// a space presses its focused button. While it lives, the question takes no key as long as the
// user goes on typing: only once the keyboard has been quiet for a moment after it showed do
// its keys (Enter, Esc, Space, its letters) answer it. A question that comes after a click, or
// when the user was not typing, takes keys at once. Clicks always answer it.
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

    // Whether the question swallows the key event; a key swallowed starts the quiet anew.
    bool Swallows(QEvent& event);
    const QWidget& Question() const { return m_question; }

private:
    QWidget& m_question;
    QTimer m_quiet;
};

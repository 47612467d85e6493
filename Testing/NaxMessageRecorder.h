#pragma once

#include "MessageDlg.h"

#include <QStringList>
#include <deque>

namespace NaxTest {

// Answers message boxes instead of showing them, for as long as it lives: records each
// request and gives the queued answers in turn (mrOk when none is left).
class MessageRecorder {
public:
    MessageRecorder()
        : m_previous(SetMessageDlgHook([this](const TMessageDlgRequest& request) {
            requests.push_back(request);
            texts.push_back(request.text);
            if (answers.empty())
                return mrOk;
            const TModalResult answer = answers.front();
            answers.pop_front();
            return answer;
        }))
    {
    }
    ~MessageRecorder() { SetMessageDlgHook(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::deque<TModalResult> answers;
    std::vector<TMessageDlgRequest> requests;
    QStringList texts;

private:
    TMessageDlgHook m_previous;
};

} // namespace NaxTest

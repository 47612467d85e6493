#pragma once

#include <QString>

// How long a message told in passing stays on the status line, in milliseconds.
constexpr int kNaxPassingMessageTime = 8000;

// The program's status line: where work that ends without a dialog says what came of it. The
// main window installs the reporter it holds; the widgets here reach it without knowing that
// window.
class INaxStatusLine {
public:
    virtual ~INaxStatusLine() = default;
    // Shows the message for kNaxPassingMessageTime: the user reads it now, and it does not stay
    // on as news later.
    virtual void TellInPassing(const QString& message) = 0;
};

// Installs the status line (nullptr: none), which must live while it is installed; returns the
// one installed before.
INaxStatusLine* NaxSetStatusLine(INaxStatusLine* line);

// Tells the message on the installed status line in passing; without one it says nothing.
void NaxTellInPassing(const QString& message);

// Says on the status line where a file the user asked for was written.
void NaxTellFileWritten(const QString& path);

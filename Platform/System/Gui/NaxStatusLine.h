#pragma once

#include <QString>

class QStatusBar;

// The program's status line: the status bar of its main window (the first top-level main
// window that has one). Work that ends without a dialog says there what came of it.
QStatusBar* NaxStatusLine();

// How long a message told in passing stays on the status line, in milliseconds.
constexpr int kNaxPassingMessageTime = 8000;

// Says on the status line where a file the user asked for was written, for a while; without
// a main window it says nothing.
void NaxTellFileWritten(const QString& path);

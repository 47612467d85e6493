#pragma once

#include <functional>

// Runs what a user's input started; an error is shown as the event loop would show it
// (the silent abort shows nothing), so that it never unwinds through Qt's own code.
// Returns whether it ran through.
bool OracleRunUserAction(const std::function<void()>& action);

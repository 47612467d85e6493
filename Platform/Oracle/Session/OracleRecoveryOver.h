#pragma once

#include <functional>

// Called at the end of TOracleSession::RecoverConnection on the thread that called it,
// outside the reconnect handlers it ran: where the program tells the user once about every
// session that one lost connection took. Set on the GUI thread before sessions are used.
void SetOnOracleRecoveryOver(std::function<void()> handler);

#pragma once

#include "OracleSqlTokenizer.h"

#include <optional>

// Statements that change the session rather than data: ALTER SESSION, SET ROLE and the
// module name of dbms_application_info. The session journals them (TOracleStatementKind::
// SessionControl) and applies them again after a rollback.
TSqlTokens TranslateSessionStatement(const TSqlTokens& tokens, TSqlArena& arena);

// A block or CALL that does nothing but dbms_application_info.set_module: the module name
// becomes the connection's application_name. Empty for anything else.
std::optional<TSqlTokens> TranslateApplicationInfoCall(const TSqlTokens& tokens, TSqlArena& arena);

#pragma once

#include "OracleSqlTokenizer.h"
#include "OracleSqlTranslator.h"

// The uncached translation of one statement; the catalogue may be null.
TTranslatedStatement TranslateOracleStatement(const QString& oracleSql, const TOracleCatalogSnapshot* catalog);

// What a statement does, from its leading key words.
TOracleStatementKind ClassifyOracleStatement(const TSqlTokens& tokens);

// The PostgreSQL text of the tokens, binds numbered $1 .. $n by first appearance.
void RenderPostgresSql(const TSqlTokens& tokens, TTranslatedStatement& statement);

#pragma once

#include "OracleSqlTokenizer.h"

class TOracleCatalogSnapshot;
struct TTranslatedStatement;

// An anonymous PL/SQL block (BEGIN ... END or DECLARE ... BEGIN ... END) as PostgreSQL runs
// it, without creating anything in the catalogue:
// - the package call a generated package client sends (one call with NAME => :NAME
//   arguments, booleans passed through sys.diutil) becomes CALL package.procedure(...) or
//   SELECT package.function(...) AS result with real parameters; OUT parameters come back
//   as the columns of its one row, named like their binds; likewise a procedure called
//   with binds by position, whose OUT and IN OUT values come back in parameter order;
// - any other block becomes the body of a DO block (statement.runsAsDo): its binds become
//   the local variables nax_b1 .. nax_bn, which the caller declares with the IN values
//   written in, and the ones the block assigns are handed back through the settings
//   nax.out_1 .. nax.out_n (numbered like the binds) at its end.
// Raises ESqlTranslationError for PL/SQL it does not translate (loops, cursors).
void TranslateOracleBlock(const TSqlTokens& tokens, const QString& oracleSql, const TOracleCatalogSnapshot* catalog,
                          TSqlArena& arena, TTranslatedStatement& statement);

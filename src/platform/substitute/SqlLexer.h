#pragma once

#include "SqlToken.h"

#include <vector>

// Splits an Oracle statement into tokens. Comments (including program tags such as
// "/*PRG#8466*/") are dropped; "(+)" is one symbol. Throws DatabaseError on an unterminated
// literal or a character Oracle SQL does not use.
class SqlLexer
{
public:
    static std::vector<SqlToken> tokenize(const QString& sql);
};

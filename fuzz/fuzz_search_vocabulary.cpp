// The search dialogs' vocabulary fed with what a user types and what a caller's query holds.
// The first byte picks an operator entry (or a text that is none); the rest is the search text,
// then the query. Whatever the text, the predicate lexes as exactly one string literal after its
// operator, so a search can never change the statement's meaning; the captions read from a
// query are distinct and hold no double quote, and removing them never makes the query longer.

#include "ColumnList.h"
#include "DatabaseError.h"
#include "FuzzCheck.h"
#include "QueryCaptions.h"
#include "SearchOperators.h"
#include "SqlLexer.h"

#include <QSet>

namespace {

void checkPredicate(const QString& entry, const QString& text)
{
    const QString predicate = SearchOperators::Predicado(entry, text);
    std::vector<SqlToken> tokens;
    try {
        tokens = SqlLexer::tokenize(QStringLiteral("x ") + predicate);
    } catch (const DatabaseError&) {
        FuzzCheck::require(false, "the predicate lexes", predicate);
    }
    // x, the operator (LIKE or one or two symbols), the literal, the end.
    int literal = -1;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].type == SqlToken::Type::String) {
            FuzzCheck::require(literal < 0, "one literal only", predicate);
            literal = int(i);
        }
    }
    FuzzCheck::require(literal >= 2 && literal <= 3, "a literal right after the operator", predicate);
    FuzzCheck::require(tokens.size() == size_t(literal) + 1 || tokens[size_t(literal) + 1].type == SqlToken::Type::End,
                       "nothing after the literal", predicate);
    FuzzCheck::require(predicate.endsWith(QLatin1Char(' ')), "one blank at the end", predicate);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QStringList& entries = SearchOperators::entries();
    const QString entry = data[0] < entries.size() ? entries[data[0]] : QStringLiteral("Contendo ");
    const QString rest = FuzzCheck::text(data + 1, size - 1);
    const int split = rest.indexOf(QChar(0));
    const QString text = split < 0 ? rest : rest.left(split);
    const QString sql = split < 0 ? rest : rest.mid(split + 1);

    if (entries.contains(entry))
        checkPredicate(entry, text);

    const QueryCaptions::Result captions = QueryCaptions::ExtraiCampos(sql);
    FuzzCheck::require(captions.Select.size() <= sql.size(), "the query never grows", captions.Select);
    QSet<QString> seen;
    for (const QString& caption : captions.Campos) {
        FuzzCheck::require(!caption.contains(QLatin1Char('"')), "no double quote in a caption", caption);
        FuzzCheck::require(!seen.contains(caption), "each caption once", caption);
        seen.insert(caption);
    }

    const ColumnList::Result columns = ColumnList::build(captions.Campos, int(size % 7) - 1);
    FuzzCheck::require(columns.selected >= -1 && columns.selected < columns.entries.size(), "the selection is an entry");
    FuzzCheck::require(columns.entries.size() + (columns.rowid >= 0 ? 1 : 0) == captions.Campos.size(),
                       "only the ROWID entry is dropped");
    return 0;
}

#pragma once

#include "ServerForms.h"

// How a statement translated for the substitute's SQLite database writes Oracle's forms: mostly
// calls of the functions the substitute installs on its handle, under the names given here.
class SqliteForms : public ServerForms
{
public:
    static const SqliteForms& instance();
    // The SQLite function the substitute installs, or SQLite's own, for a row of the table.
    static const char* functionName(OracleFunctions::Id id);

    QString call(OracleFunctions::Id id, const QStringList& args) const override;
    QString procedureCall(const QStringList& oracleParts, const QStringList& args) const override;
    QString textLiteral(const QString& text) const override;
    QString dateLiteral(const QString& day) const override;
    QString textArgument(const QString& sql, ServerColumn::Kind kind) const override;
    QString concatOperand(const QString& sql, ServerColumn::Kind kind) const override;
    QString like(const QString& value, ServerColumn::Kind kind, const QString& pattern, const QString& escape,
                 bool negated) const override;
    QString nvl(const QStringList& args) const override;
    QString sameOrBothNull(const QString& a, const QString& b) const override;
    QString round(const QString& number, const QString& places) const override;
    QString greater(const QString& a, const QString& b) const override;
    QString rowid(const QString& quotedAlias) const override;
    QString innerJoin() const override;
    bool havingMakesOneGroup() const override;
    QString binaryOrder(const QString& sql, ServerColumn::Kind kind) const override;
};

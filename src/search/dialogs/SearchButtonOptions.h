#pragma once

#include "Connection.h"
#include "ParamList.h"
#include "Persistent.h"
#include "RowSet.h"
#include "TOperador.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <Qt>
#include <vector>

class QEvent;
class TqvPesquisa;

// The settings and the search state of a search button: the query and its parameters, the
// connection, the edit that receives the chosen code and whose typed code is looked up, the
// label that shows the description, and the result columns of both.
class TQuorvane : public Persistent
{
public:
    // The owner is the button that creates the options and outlives them.
    explicit TQuorvane(TqvPesquisa* AOwner);
    ~TQuorvane() override;
    TQuorvane(const TQuorvane&) = delete;
    TQuorvane& operator=(const TQuorvane&) = delete;

    // From another TQuorvane copies SQL (rebuilding Params), Connection, Default, PacketRecords,
    // Description and Operator; Return, Result, ResultDesc, MsgNotFound, Width and Params stay.
    // Any other source, or none, is the platform's cannot-assign error.
    void Assign(const Persistent* Source) override;
    QObject* GetOwner() const override;
    QString ClassName() const override { return QStringLiteral("TQuorvane"); }

    // A test switch: setting it runs the stored SQL once, as written, and tells that it ran
    // ("SQL Executado com Sucesso !"); an error passes on. It always reads false.
    bool Active() const { return false; }
    void setActive(bool value);

    // -1 loads every row into the dialog and searches them there; any other value is the packet
    // size, and searches and sorting run on the server.
    int PacketRecords() const { return FPacketRecords; }
    void setPacketRecords(int value) { FPacketRecords = value; }
    ::Connection* Connection() const { return FConexao; }
    void setConnection(::Connection* value) { FConexao = value; }
    const QString& MsgNotFound() const { return FMsgNotFound; }
    void setMsgNotFound(const QString& value) { FMsgNotFound = value; }
    // The edit that receives the chosen value. Assigning an edit hooks its exit (a typed code is
    // looked up) and its key-down (F3 searches); an edit assigned before keeps its hooks. The
    // pointer clears itself when the edit is destroyed.
    QLineEdit* Return() const { return FRetorno; }
    void setReturn(QLineEdit* value);
    // The query, one entry per line; assigning it rebuilds Params from its marks.
    const QStringList& SQL() const { return FSql; }
    void setSQL(const QStringList& value);
    // 1-based result column returned into Return; also the key column of a typed code's lookup.
    int Result() const { return FResult; }
    void setResult(int value) { FResult = value; }
    // 1-based position, in the dialog's column list, of the column searched by default.
    int Default() const { return FDefault; }
    void setDefault(int value) { FDefault = value; }
    TOperador Operator() const { return FOperador; }
    void setOperator(TOperador value) { FOperador = value; }
    // The label that shows the description or MsgNotFound; clears itself when destroyed.
    QLabel* Description() const { return FDescricao; }
    void setDescription(QLabel* value) { FDescricao = value; }
    // 1-based result column shown as the description.
    int ResultDesc() const { return FResultDesc; }
    void setResultDesc(int value) { FResultDesc = value; }
    // The search dialog's width in pixels.
    int Width() const { return FFrmWidth; }
    void setWidth(int value) { FFrmWidth = value; }
    // One parameter per ":name" mark of SQL; the form sets them, usually in OnParam.
    ParamList& Params() { return FParametro; }
    const ParamList& Params() const { return FParametro; }

    // The query as one text: every line followed by a carriage return and a line feed.
    QString sqlText() const;
    // Appends one parameter per ":name" mark of the text, in order; a name written twice gives
    // two parameters.
    void CriaParametros(const QString& text);
    // The text with each typed parameter's value written in place of its mark.
    QString TrocaParametros(const QString& text) const;

    // The description of the code in Return: looked up on the server when PesquisaBanco is set
    // (a typed code), otherwise read from the dialog's reopened result (a chosen code).
    void BuscaDescricao();
    // The Return edit's hooks. Leaving: the lookup, then the edit's own exit handler (FOnExit),
    // both only when the edit holds a code. A key: after the edit's own handling of it.
    void RetornoExit(QObject* Sender);
    void RetornoKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // Runs the hooks for an event of a hooked edit; true when the event was dealt with.
    bool hookedEvent(QLineEdit* edit, QEvent* event);
    // The message for a column setting (Result, ResultDesc) outside the result's columns.
    static QString columnOutOfRange(const QString& property, int value, int count);

    // Search state.
    QPointer<RowSet> FClientDataSet; // the result rows of the newest dialog
    QVariant Codigo;                 // the value chosen in the last search
    bool PesquisaBanco = true;       // the next description lookup asks the server

private:
    void hookExit(QLineEdit* edit);
    void lookUpOnServer();
    void readChosenRow();
    void showNotFound();

    TqvPesquisa* FAOwner;
    int FPacketRecords = -1;
    QPointer<::Connection> FConexao;
    QString FMsgNotFound = QStringLiteral("...Não Encontrado");
    QPointer<QLineEdit> FRetorno;
    std::function<void(QObject*)> FOnExit; // the Return edit's exit handler the hook replaced
    QStringList FSql;
    int FResult = 0;
    int FDefault = 1;
    TOperador FOperador = TOperador::Contendo;
    QPointer<QLabel> FDescricao;
    int FResultDesc = 0;
    int FFrmWidth = 468;
    ParamList FParametro;
    std::vector<QPointer<QLineEdit>> m_hooked; // every edit ever assigned to Return
    QEvent* m_resent = nullptr;                // an event handed back to its edit's own handling
};

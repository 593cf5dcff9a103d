#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

class QDialog;
class SearchDialog;
class SubstituteDatabase;

// What the search dialogs' tests share: the destinations a person searches, the statements the
// server receives, the modal showing as a person meets it, and the steps of a person's use as
// the tests' tables write them.
class SearchScript
{
public:
    // Seven destinations (CHINA, Chile, HONG KONG, D'AVILA, ABCD, xabcx, 50% OFF), and lots
    // "LOTE 100" to "LOTE 100+lots-1" after them.
    static void loadDestinos(SubstituteDatabase& db, int lots = 0);

    // A statement of a search as the server receives it: the query in its marked sections.
    static QString marked(const QString& sql, const QString& where = QString(), const QString& order = QString(),
                          const QString& opening = QStringLiteral("SELECT * FROM ("), const QString& closing = QStringLiteral(")"));

    // The statements the server receives while it lives.
    class Trace
    {
    public:
        Trace();
        ~Trace();
        Trace(const Trace&) = delete;
        Trace& operator=(const Trace&) = delete;
        // Complete once the searches that sent them have ended.
        QStringList statements;

    private:
        std::mutex m_mutex;
    };

    // What the person saw when the scenario ended.
    struct Seen
    {
        bool shown = false;
        bool open = false; // still shown when the scenario ended
        int rows = -1;
        int currentRow = -1;
        QString focus;
    };

    // The modal showing of a dialog, for ScopedInteraction::onModal: shown and active, the
    // scenario run as the person, whatever is left open cancelled; returns the dialog's result.
    static int showModal(QDialog* shown, SearchDialog& dialog, Seen& seen, const std::function<void()>& scenario);

    // One step of a person's use: "type:TEXT", "key:NAME" (Return, Enter, Escape, F3, Backspace,
    // Down, Up, Left, Space), "selectall", "click:OBJECT", "column:ENTRY" (picked in the column
    // list), "list:OBJECT" (a drop-down list opened with the mouse), "listkey:NAME" (a key while
    // a list is open, delivered as X11 does), "title:N", "ctrltitle:N",
    // "row:N" and "dclick:N" (a click and a double click on grid row N).
    static void perform(SearchDialog& dialog, const QString& step);

    // Enter and Esc in the open drop-down lists, as the key reaches the list and as X11 hands it
    // to the box, then Esc in the search box once the person is back in it.
    struct ListKeys
    {
        QString picked;             // the operator Enter picked in the open list
        bool openAfterList = false; // the dialog still up, the lists closed, after the list keys
        bool backInDialog = false;  // the dialog active again before the last Esc
    };
    static ListKeys pressKeysInOpenLists(SearchDialog& dialog);
};

#pragma once

#include "SearchButtonOptions.h"

#include <QToolButton>
#include <functional>
#include <memory>

class TF_PesquisaGlobal_qv;

// A flat search button that sits beside a code edit. A click, or F3 in the edit, opens the
// search dialog over the options' query and writes the chosen row's code into the edit and its
// description into a label; leaving the edit after typing a code looks the code up on the server
// and shows its description, or says that it was not found.
class TqvPesquisa : public QToolButton
{
    Q_OBJECT

public:
    explicit TqvPesquisa(QWidget* parent = nullptr);
    ~TqvPesquisa() override;

    TQuorvane* QuorvaneOptions() const { return FQuorvane.get(); }
    // Copies the given options into the button's own (TQuorvane::Assign).
    void setQuorvaneOptions(const Persistent* options);

    // OnParam: runs before every search and every lookup so that the form can fill Params; what
    // it raises ends that search or lookup.
    std::function<void(QObject* Sender)> OnParam;
    virtual void Param();
    void ValidaParam();

    // The search: OnParam, a new dialog owned by the button over the query with its parameters
    // written in, and for a confirmed row with a code, the code into Return, the description
    // into Description and the focus into Return. Then afterClick, also after a cancel.
    void Click();
    // Dialogs made by the searches so far, newest last; all go with the button.
    QList<TF_PesquisaGlobal_qv*> dialogs() const;

    // The picture the button shows: a magnifying glass.
    static QIcon searchPicture();

Q_SIGNALS:
    // The button's ordinary click event, run after the search.
    void afterClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeReturn(const QVariant& value);

    std::unique_ptr<TQuorvane> FQuorvane;
};

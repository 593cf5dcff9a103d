#include "TqvDBEdit.h"

#include "FormatSettings.h"
#include "Interaction.h"

TqvDBEdit::TqvDBEdit(QWidget* parent)
    : DBEdit(parent)
    , FQuorvane(std::make_unique<Tquorvane>(this))
{
}

TqvDBEdit::~TqvDBEdit() = default;

void TqvDBEdit::setQuorvaneOptions(const Persistent* options)
{
    FQuorvane->Assign(options);
}

QChar TqvDBEdit::KeyPress(QChar key)
{
    key = DBEdit::KeyPress(key);
    if (!FQuorvane->Number())
        return key;
    const ushort code = key.unicode();
    const bool numeric = code == 8 || code == 13 || key == QLatin1Char(',') || key == QLatin1Char('.')
        || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
    if (!numeric)
        return QChar();
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = FormatSettings::decimalSeparator();
    if (key == FormatSettings::decimalSeparator() && text().contains(key))
        return QChar();
    return key;
}

bool TqvDBEdit::CheckDocument()
{
    if (!FQuorvane->Validate())
        return true;
    QString message;
    if (FQuorvane->Types() == TTipo::Cnpj && !Tquorvane::ValidaCNPJ(text()))
        message = QStringLiteral("O CNPJ Informado é Inválido !");
    else if (FQuorvane->Types() == TTipo::Cpf && !Tquorvane::ValidaCPF(text()))
        message = QStringLiteral("O CPF Informado é Inválido !");
    else
        return true;
    {
        TakingFocusBack takingBack;
        Interaction::current().warning(this, message);
    }
    selectAll();
    takeFocusBack();
    return false;
}

void TqvDBEdit::DoExit()
{
    CheckDocument();
    DBEdit::DoExit();
}

// The registration number rules of the document edit and its options object, without widgets.

#include "ConversionError.h"
#include "DocumentEditOptions.h"

#include <QtTest>

Q_DECLARE_METATYPE(TTipo)

namespace {

// The rule as the tax authority publishes it: weights counting down to 2, a remainder below 2
// gives 0, otherwise 11 minus the remainder.
int publishedDigit(const QString& digits, const QList<int>& weights)
{
    int sum = 0;
    for (int i = 0; i < weights.size(); ++i)
        sum += (digits[i].unicode() - '0') * weights[i];
    const int remainder = sum % 11;
    return remainder < 2 ? 0 : 11 - remainder;
}

QString withPublishedDigits(QString base, const QList<int>& first, const QList<int>& second)
{
    base += QChar('0' + publishedDigit(base, first));
    base += QChar('0' + publishedDigit(base, second));
    return base;
}

class Other : public Persistent
{
public:
    QString ClassName() const override { return QStringLiteral("TOutro"); }
};

} // namespace

class DocumentRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<TTipo>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        const TTipo cpf = TTipo::Cpf;
        const TTipo cnpj = TTipo::Cnpj;
        QTest::newRow("CPF formatted") << cpf << "123.456.789-09" << true;
        QTest::newRow("CPF bare") << cpf << "11144477735" << true;
        QTest::newRow("CPF with blanks around") << cpf << " 111.444.777-35 " << true;
        QTest::newRow("CPF wrong second digit") << cpf << "123.456.789-00" << false;
        QTest::newRow("CPF wrong first digit, bare") << cpf << "12345678919" << false;
        QTest::newRow("CPF with / although the digits are right") << cpf << "123.456.789/09" << false;
        QTest::newRow("CPF empty") << cpf << "" << true;
        QTest::newRow("CPF mask punctuation only") << cpf << "   .   .   -  " << true;
        QTest::newRow("CPF ten digits") << cpf << "1234567890" << false;
        QTest::newRow("CPF twelve digits") << cpf << "123.456.789-091" << false;
        QTest::newRow("CPF eleven zeros") << cpf << "000.000.000-00" << true;
        QTest::newRow("CPF eleven ones") << cpf << "11111111111" << true;
        QTest::newRow("CPF with a letter") << cpf << "123.456.789-0X" << false;
        QTest::newRow("CPF with digits of another script") << cpf << QString::fromUtf8("١٢٣٤٥٦٧٨٩٠٩") << false;
        QTest::newRow("CNPJ formatted") << cnpj << "11.222.333/0001-81" << true;
        QTest::newRow("CNPJ bare") << cnpj << "11444777000161" << true;
        QTest::newRow("CNPJ wrong second digit") << cnpj << "11.222.333/0001-82" << false;
        QTest::newRow("CNPJ wrong first digit, bare") << cnpj << "11222333000191" << false;
        QTest::newRow("CNPJ empty") << cnpj << "" << true;
        QTest::newRow("CNPJ mask punctuation only") << cnpj << "  .   .   /    -  " << true;
        QTest::newRow("CNPJ thirteen digits") << cnpj << "11.222.333/0001-8" << false;
        QTest::newRow("CNPJ fifteen digits") << cnpj << "11.222.333/0001-811" << false;
        QTest::newRow("CNPJ a valid CPF's eleven digits") << cnpj << "123.456.789-09" << false;
        QTest::newRow("CNPJ fourteen zeros") << cnpj << "00000000000000" << true;
        QTest::newRow("CNPJ with a letter") << cnpj << "11.222.333/0001-8l" << false;
        QTest::newRow("CNPJ with a comma") << cnpj << "11,222,333/0001-81" << false;
    }

    void rules()
    {
        QFETCH(TTipo, kind);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(kind == TTipo::Cpf ? Tquorvane::ValidaCPF(text) : Tquorvane::ValidaCNPJ(text), valid);
    }

    // Check digits from the published rule are accepted, and a wrong last digit is refused.
    void sameAnswersAsThePublishedRule()
    {
        quint32 seed = 12345;
        const auto nextDigits = [&seed](int count) {
            QString digits;
            for (int i = 0; i < count; ++i) {
                seed = seed * 1103515245u + 12345u;
                digits += QChar('0' + int((seed >> 16) % 10));
            }
            return digits;
        };
        for (int n = 0; n < 3000; ++n) {
            const QString cpf = withPublishedDigits(nextDigits(9), {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
            QVERIFY2(Tquorvane::ValidaCPF(cpf), qPrintable(cpf));
            QString wrong = cpf;
            wrong[10] = QChar('0' + (cpf[10].unicode() - '0' + 1) % 10);
            QVERIFY2(!Tquorvane::ValidaCPF(wrong), qPrintable(wrong));

            const QString cnpj = withPublishedDigits(nextDigits(12), {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                                                     {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
            QVERIFY2(Tquorvane::ValidaCNPJ(cnpj), qPrintable(cnpj));
            wrong = cnpj;
            wrong[12] = QChar('0' + (cnpj[12].unicode() - '0' + 1) % 10);
            QVERIFY2(!Tquorvane::ValidaCNPJ(wrong), qPrintable(wrong));
        }
    }

    void optionsStartEmptyAndKnowTheirOwner()
    {
        QObject edit;
        const Tquorvane options(&edit);
        QCOMPARE(options.GetOwner(), &edit);
        QCOMPARE(options.Types(), TTipo::Normal);
        QVERIFY(!options.Number());
        QVERIFY(!options.Validate());
        QCOMPARE(int(TTipo::Cpf), 1);
        QCOMPARE(int(TTipo::Cnpj), 2);
    }

    void assignCopiesTypeAndNumberButNotValidate()
    {
        QObject owner;
        Tquorvane source(&owner);
        source.setTypes(TTipo::Cnpj);
        source.setNumber(true);
        source.setValidate(true);
        QObject otherOwner;
        Tquorvane target(&otherOwner);
        target.Assign(&source);
        QCOMPARE(target.Types(), TTipo::Cnpj);
        QVERIFY(target.Number());
        QVERIFY(!target.Validate());
        QCOMPARE(target.GetOwner(), &otherOwner);
    }

    void assignFromAnythingElseIsRefused_data()
    {
        QTest::addColumn<bool>("none");
        QTest::addColumn<QString>("message");
        QTest::newRow("another kind of options") << false << "Cannot assign a TOutro to a Tquorvane";
        QTest::newRow("no source") << true << "Cannot assign a nil to a Tquorvane";
    }

    void assignFromAnythingElseIsRefused()
    {
        QFETCH(bool, none);
        QFETCH(QString, message);
        QObject owner;
        Tquorvane target(&owner);
        target.setTypes(TTipo::Cpf);
        const Other other;
        try {
            target.Assign(none ? nullptr : &other);
            QFAIL("no error");
        } catch (const ConversionError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QCOMPARE(target.Types(), TTipo::Cpf);
    }
};

QTEST_GUILESS_MAIN(DocumentRulesTest)
#include "tst_document_rules.moc"

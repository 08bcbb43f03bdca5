// Sales orders through `caixa` as a script drives them: one order end to end, and bad input
// answered with its message and exit status 1.
#include "ApoioCaixa.h"
#include "ApoioMesas.h"
#include "EstacaoTeste.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Each test starts from a new EstacaoTeste made in init and dropped in cleanup. Every command goes
// through admin, so it runs as the admin user in the station's folder. Successes are read through
// ok, and failures through the raw Execucao.
class TestCaixaPedidos : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTeste> m_estacao;
    // Path of the station's database as returned by banco(). It is kept so that fechaComandas can
    // open its own connection to the same database the commands use.
    QString m_banco;

    Execucao admin(const QStringList& argumentos)
    {
        // Prepends --usuario admin to every argument list. The Execucao comes back untouched, with
        // its status, standard output and error text, for tests that expect a failure.
        return RodaCaixa(m_estacao->pasta(), QStringList{QStringLiteral("--usuario"), QStringLiteral("admin")} + argumentos);
    }
    // Runs and demands success; the first line printed.
    QString ok(const QStringList& argumentos)
    {
        const Execucao t = admin(argumentos);
        // A failing command is logged with its arguments, status and error text, so the comparison
        // that fails next can be traced to its cause.
        if (t.status != 0)
            qWarning() << argumentos << t.status << t.erro;
        // Only the first line is returned, such as the order number from pedido novo. A failed run
        // returns <falhou>, which no expected value in these tests matches.
        return t.status == 0 ? t.saida.section(u'\n', 0, 0) : QStringLiteral("<falhou>");
    }
    QJsonObject mostra(const QString& pedido)
    {
        const Execucao t = admin({QStringLiteral("--json"), QStringLiteral("pedido"), QStringLiteral("mostrar"), pedido});
        // Invalid or empty output parses to a null document, whose object() is empty. The lookups
        // that follow then give empty strings and zeros, so the comparisons fail rather than
        // crash.
        return QJsonDocument::fromJson(t.saida.toUtf8()).object();
    }

private slots:
    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        m_banco = m_estacao->banco();
        m_estacao->configura(m_banco);
        // The file is closed when f leaves scope at the end of init, before any command runs.
        // CAIXA=001 here is the value pedidoCompleto later finds in the order's CAIXA field.
        QFile f(m_estacao->arquivo(QStringLiteral("ArqVerifica.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[PAFECF]\r\nCAIXA=001\r\n[GERAL]\r\nDECIMAIS=2\r\n");
    }
    void cleanup() { m_estacao.reset(); }

    void pedidoCompleto()
    {
        // Customer 1 gives the CONSUMIDOR FINAL client checked in the header below.
        const QString pedido = ok({"pedido", "novo", "--cliente", "1", "--classificacao", "1"});
        QVERIFY(pedido.toInt() > 0);
        // Two units of product 109 total 117,80, which is the second word of the reply. That makes
        // 58,90 a unit, the price fechaComandas also uses for 109.
        QCOMPARE(ok({"pedido", "item", pedido, "109", "2"}).section(u' ', 1, 1), QStringLiteral("117,80"));
        // By bar code, a decimal comma in the discount.
        QCOMPARE(ok({"pedido", "item", pedido, "7898357001060", "3", "--desconto", "1,50", "--preco", "11.90"}).section(u' ', 1, 1),
                 QStringLiteral("34,20"));
        // A cash payment of 200 covers 117,80 + 34,20 = 152,00, where 34,20 is 3 x 11,90 - 1,50.
        // That leaves the 48,00 change checked just below.
        QVERIFY(!ok({"pedido", "pagamento", pedido, "1", "200", "--descricao", "DINHEIRO"}).isEmpty());
        QCOMPARE(ok({"pedido", "totalizar", pedido}), QStringLiteral("a pagar 0,00"));
        // totalizar's first line is only the amount still due. The change appears further down, so
        // the command is run again without ok to read all of its output.
        const Execucao t = admin({"pedido", "totalizar", pedido});
        QVERIFY2(t.saida.contains(QStringLiteral("troco 48,00")), qPrintable(t.saida));
        // The order discount of 10 is echoed with a decimal comma. After ratear, the items'
        // DESCONTO fields must add up to the same 10, as the loop below checks.
        QCOMPARE(ok({"pedido", "desconto", pedido, "10"}), QStringLiteral("10,00"));
        QCOMPARE(ok({"pedido", "ratear", pedido}), QStringLiteral("desconto rateado"));
        QCOMPARE(ok({"pedido", "estoque", pedido}), QStringLiteral("estoque movimentado"));
        // selar answers with a 32-character string. Only its length is checked.
        QCOMPARE(ok({"pedido", "selar", pedido}).size(), 32);

        const QJsonObject o = mostra(pedido);
        const QJsonObject cab = o.value("pedido").toObject();
        QCOMPARE(cab.value("CLIENTE").toString(), QStringLiteral("CONSUMIDOR FINAL"));
        QCOMPARE(cab.value("CAIXA").toString(), QStringLiteral("001"));
        QCOMPARE(cab.value("DESCONTO").toDouble(), 10.0);
        const QJsonArray itens = o.value("itens").toArray();
        QCOMPARE(itens.size(), 2);
        double descontos = 0;
        for (const QJsonValue& i : itens)
            descontos += i.toObject().value("DESCONTO").toDouble();
        // QCOMPARE on doubles compares fuzzily, so small rounding in the summed shares does not
        // fail the check.
        QCOMPARE(descontos, 10.0);
        QCOMPARE(itens[1].toObject().value("CST").toString(), QStringLiteral("010"));
        QCOMPARE(o.value("pagamentos").toArray().size(), 1);
        QCOMPARE(o.value("pagamentos").toArray()[0].toObject().value("VALOR").toDouble(), 200.0);

        // Taxes with the delivery state's rates.
        QVERIFY(ok({"pedido", "tributos", pedido, "--cst", "000", "--cfop", "5102"}).startsWith(QStringLiteral("ICMS")));
        // The plain listing names every column.
        const Execucao texto = admin({"pedido", "mostrar", pedido});
        // The plain listing prints NAME: value lines. The newline on each side makes
        // STATUS_CONTING_SRV match a whole line, not a longer field name.
        QVERIFY(texto.saida.contains(QStringLiteral("\nSTATUS_CONTING_SRV: P\n")));
        QVERIFY(texto.saida.contains(QStringLiteral("item 2 EAN13: 7898357001060")));
    }

    // Under Simples Nacional a sale of situation 00 goes out as 041 with no ICMS.
    void regimeSimples()
    {
        QCOMPARE(ok({"empresa", "regime", "simples"}), QStringLiteral("Simples Nacional (CRT 0)"));
        // The regime set above is a company setting that persists between commands. It applies to
        // this new order without any option.
        const QString pedido = ok({"pedido", "novo"});
        QVERIFY(ok({"pedido", "item", pedido, "109", "1"}) != QStringLiteral("<falhou>"));
        QJsonObject item = mostra(pedido).value("itens").toArray()[0].toObject();
        QCOMPARE(item.value("CST").toString(), QStringLiteral("041"));
        QCOMPARE(item.value("VALOR_ICMS").toDouble(), 0.0);
        QCOMPARE(ok({"empresa", "regime", "normal"}), QStringLiteral("regime normal (CRT 3)"));
        QVERIFY(ok({"pedido", "item", pedido, "109", "1"}) != QStringLiteral("<falhou>"));
        // itens[1] is the unit added after switching back to the normal regime. Its 10,60 ICMS is
        // 18% of the 58,90 unit price of product 109.
        item = mostra(pedido).value("itens").toArray()[1].toObject();
        QCOMPARE(item.value("CST").toString(), QStringLiteral("000"));
        QCOMPARE(item.value("VALOR_ICMS").toDouble(), 10.60);
    }

    void preVendaEAtacado()
    {
        const QString pedido = ok({"pedido", "novo", "--classificacao", "2"});
        // Classification 2 gives the order a NUMPV of exactly 10 characters.
        QCOMPARE(mostra(pedido).value("pedido").toObject().value("NUMPV").toString().size(), 10);
        QVERIFY(ok({"pedido", "item", pedido, "345", "12"}) != QStringLiteral("<falhou>"));
        QCOMPARE(ok({"pedido", "atacado", pedido}), QStringLiteral("6,00"));   // 12 x (7,00 - 6,50)
    }

    void entradaRuim_data()
    {
        // A $P in a row is replaced in entradaRuim by the number of a freshly created order. Rows
        // without it try an unknown or malformed order. Each message is matched as a substring of
        // standard error.
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("produto inexistente") << QStringList{"item", "$P", "99999", "1"} << "Produto não encontrado";
        QTest::newRow("quantidade 0") << QStringList{"item", "$P", "109", "0"} << "O desconto deve ser menor que o preço total!";
        QTest::newRow("quantidade abc") << QStringList{"item", "$P", "109", "abc"} << "Quantidade: valor inválido";
        QTest::newRow("desconto negativo") << QStringList{"item", "$P", "109", "1", "--desconto", "-1"} << "Não é permitido valores negativos!!!";
        QTest::newRow("pedido inexistente") << QStringList{"item", "987654", "109", "1"} << "Pedido 987654 não encontrado.";
        // A quantity of 10^12 and a price written as 1e12 are both refused with the same limit
        // message.
        QTest::newRow("valor de 10^12") << QStringList{"item", "$P", "109", "1000000000000"} << "fora do limite";
        QTest::newRow("preço 1e12") << QStringList{"item", "$P", "109", "1", "--preco", "1e12"} << "fora do limite";
        QTest::newRow("pagamento negativo") << QStringList{"pagamento", "$P", "1", "-5"} << "Não é permitido valores negativos!!!";
        QTest::newRow("desconto do pedido negativo") << QStringList{"desconto", "$P", "-2"} << "Não é permitido valores negativos!!!";
        QTest::newRow("pedido não numérico") << QStringList{"totalizar", "abc"} << "Pedido: valor inválido";
        QTest::newRow("número com numeração sequencial") << QStringList{"novo", "--numero", "45"} << "sequência";
        QTest::newRow("classificação inexistente") << QStringList{"novo", "--classificacao", "77"} << "Classificação 77 não encontrada.";
    }
    void entradaRuim()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensagem);
        // An empty order is made for every row. The last check can then show that the rejected
        // command added no item to it.
        const QString pedido = ok({"pedido", "novo"});
        argumentos.replaceInStrings(QStringLiteral("$P"), pedido);
        const Execucao t = admin(QStringList{QStringLiteral("pedido")} + argumentos);
        // Status 1 marks rejected values. uso shows that malformed command lines give 2 instead.
        QCOMPARE(t.status, 1);
        QVERIFY2(t.erro.contains(mensagem), qPrintable(t.erro));
        // A rejected command prints nothing on standard output, not even a partial result.
        QVERIFY(t.saida.isEmpty());
        QCOMPARE(mostra(pedido).value("itens").toArray().size(), 0);
    }

    void fechaComandas()
    {
        {
            // A separate connection named comandas writes two open tabs straight into the
            // database. The inner block ends it before caixa runs.
            auto c = BancoTeste::conecta(m_banco, QStringLiteral("comandas"));
            apoio::abreMesa(*c, QStringLiteral("12"), {{109, 1, 58.90}, {123, 1, 39.90}}, 98.80);
            apoio::abreMesa(*c, QStringLiteral("13"), {{109, 2, 58.90}}, 117.80);
        }
        const QString feito = ok({"comanda", "fechar", "12", "13"});
        // Tab 12 holds 98,80 and tab 13 holds 117,80, so the merged order totals 216,60. The first
        // word of the reply is the new order number.
        QCOMPARE(feito.section(u' ', 1), QStringLiteral("216,60"));
        const QJsonObject o = mostra(feito.section(u' ', 0, 0));
        QCOMPARE(o.value("itens").toArray().size(), 3);
        QCOMPARE(o.value("pedido").toObject().value("VALOR_TOTAL").toDouble(), 216.60);
        // Settled: no longer open.
        const Execucao de_novo = admin({"comanda", "fechar", "12"});
        QCOMPARE(de_novo.status, 1);
        QVERIFY2(de_novo.erro.contains(QStringLiteral("A comanda 12 não está aberta.")), qPrintable(de_novo.erro));

        // Importing tab 40 from a database file that does not exist gives status 1 and names the
        // sales database that could not be opened.
        const Execucao importa = admin({"comanda", "importar", "40", "--banco", m_estacao->arquivo("Dados/NAO_EXISTE.FDB")});
        QCOMPARE(importa.status, 1);
        QVERIFY2(importa.erro.contains(QStringLiteral("Não foi possível abrir o banco de vendas")), qPrintable(importa.erro));
    }

    void uso()
    {
        // Usage errors exit with 2. Too few arguments print the usage line of pedido item, and an
        // unknown option is named in the message.
        const Execucao t = admin({"pedido", "item", "1"});
        QCOMPARE(t.status, 2);
        QVERIFY(t.erro.contains(QStringLiteral("uso: caixa pedido item")));
        const Execucao o = admin({"pedido", "estoque", "1", "--nada"});
        QCOMPARE(o.status, 2);
        QVERIFY(o.erro.contains(QStringLiteral("opção desconhecida: --nada")));
    }
};

// Builds a QCoreApplication, with no GUI, and runs every private slot in turn.
QTEST_GUILESS_MAIN(TestCaixaPedidos)
#include "test_caixa_pedidos.moc"

// `caixa` as a script runs it: a station folder with its connection file and database, the
// password in the environment, the exit status and what it prints.
#include "ApoioCaixa.h"
#include "ApoioMesas.h"
#include "EstacaoTeste.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace apoio;

// Each test function gets a fresh station, seeds its tabs through `m_con` and then runs the
// `caixa` executable against that station's folder. The connection must be closed before a run and
// reopened with `abre()` before any check that reads back from the database.
class TestCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTeste> m_estacao;
    // Path of the station's database, as returned by `EstacaoTeste::banco()`. `init()` writes it
    // into the station's connection file through `configura`.
    QString m_banco;
    std::unique_ptr<ConexaoBD> m_con;
    // Three products read in `init()`; the tests index them 0 to 2 as item products.
    QVector<Produto> m_produtos;

    // The default password "1234" is the one that every accepted run relies on. With `comSenha`
    // false, `RodaCaixa` leaves `CM_SENHA` out of the environment altogether, since it removes any
    // inherited value first.
    Execucao caixa(const QStringList& argumentos, const QString& senha = QStringLiteral("1234"), bool comSenha = true)
    {
        return RodaCaixa(m_estacao->pasta(), argumentos, senha, comSenha);
    }
    // Prefixes `--usuario admin`, so the caller passes only the command and its operands.
    Execucao admin(const QStringList& argumentos) { return caixa(QStringList{QStringLiteral("--usuario"), QStringLiteral("admin")} + argumentos); }

    // Item id by position on the tab. In `cancelaETransfere`, ordem 1 is the 6.0 item, the second
    // one given to `abreMesa`: the destination total moves from 1.0 to 7.0.
    int itemDe(int idMesaAberta, int ordem = 0) { return itemDaMesa(*m_con, idMesaAberta, ordem); }
    QVariant campoItem(int idItem, const QString& campo) { return apoio::campoItem(*m_con, idItem, campo); }

private slots:
    // The connection is opened only after `configura` has pointed the station at the same database
    // file.
    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        m_banco = m_estacao->banco();
        m_estacao->configura(m_banco);
        m_con = BancoTeste::conecta(m_banco);
        m_produtos = produtos(*m_con, 3);
    }
    // The connection is dropped before the station, so nothing in this process still holds the
    // database when the station is torn down.
    void cleanup()
    {
        m_con.reset();   // the embedded engine lets one process at a time hold the file
        m_estacao.reset();
    }

    // Tab 12 gets 2 × 5.0 CHOPP and 1 × 7.5 PORÇÃO flagged "S", which the command reports as
    // "cancelado". The expected total is 10,00 = 2 × 5.00, so the cancelled 7.50 is left out.
    void listaOsItens()
    {
        const int mesa = abreMesa(*m_con, QStringLiteral("12"),
                                  {{m_produtos[0].id, 2, 5.0, QStringLiteral("N"), QStringLiteral("CHOPP")},
                                   {m_produtos[1].id, 1, 7.5, QStringLiteral("S"), QStringLiteral("PORÇÃO")}});
        m_con->fecha();
        const Execucao t = admin({QStringLiteral("comanda"), QStringLiteral("itens"), QStringLiteral("12")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QVERIFY(t.saida.contains(QStringLiteral("CHOPP")));
        QVERIFY(t.saida.contains(QStringLiteral("PORÇÃO")));
        QVERIFY(t.saida.contains(QStringLiteral("cancelado")));
        QVERIFY2(t.saida.contains(QStringLiteral("Total: R$ 10,00")), qPrintable(t.saida));

        // `--json` goes before the command. The object's id is the one `abreMesa` returned, and
        // the items come back in the order they were given, so index 1 is the cancelled PORÇÃO.
        const Execucao j = admin({QStringLiteral("--json"), QStringLiteral("comanda"), QStringLiteral("itens"), QStringLiteral("12")});
        QCOMPARE(j.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(j.saida.toUtf8()).object();
        QCOMPARE(o.value(QStringLiteral("id")).toInt(), mesa);
        QCOMPARE(o.value(QStringLiteral("total")).toDouble(), 10.0);
        const QJsonArray itens = o.value(QStringLiteral("itens")).toArray();
        QCOMPARE(itens.size(), 2);
        QCOMPARE(itens[1].toObject().value(QStringLiteral("descricao")).toString(), QStringLiteral("PORÇÃO"));
        QVERIFY(itens[1].toObject().value(QStringLiteral("cancelado")).toBool());
    }

    void cancelaETransfere()
    {
        // Tab 12 holds 4.0 + 6.0 with total 10.0; tab 13 holds a single 1.0 item.
        const int mesa = abreMesa(*m_con, QStringLiteral("12"), {{m_produtos[0].id, 1, 4.0}, {m_produtos[1].id, 1, 6.0}}, 10.0);
        const int destino = abreMesa(*m_con, QStringLiteral("13"), {{m_produtos[2].id, 1, 1.0}}, 1.0);
        const int primeiro = itemDe(mesa), segundo = itemDe(mesa, 1);
        m_con->fecha();

        // Cancelling the same item twice: the first run exits 0, the second exits 1 with the
        // refusal on standard error.
        Execucao t = admin({QStringLiteral("comanda"), QStringLiteral("cancelar"), QStringLiteral("12"), QString::number(primeiro)});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        t = admin({QStringLiteral("comanda"), QStringLiteral("cancelar"), QStringLiteral("12"), QString::number(primeiro)});
        QCOMPARE(t.status, 1);
        QVERIFY(t.erro.contains(QStringLiteral("O item selecionado já esta cancelado!")));
        // An item of another tab is refused: a typo must not touch it.
        t = admin({QStringLiteral("comanda"), QStringLiteral("transferir"), QStringLiteral("13"), QString::number(segundo),
                   QStringLiteral("12")});
        QCOMPARE(t.status, 1);
        // The same item moved from its real tab 12 to tab 13 succeeds.
        t = admin({QStringLiteral("comanda"), QStringLiteral("transferir"), QStringLiteral("12"), QString::number(segundo),
                   QStringLiteral("13")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));

        QVERIFY(m_con->abre());
        QCOMPARE(campoItem(primeiro, QStringLiteral("cancelado")).toString().trimmed(), QStringLiteral("S"));
        // The moved item points at the destination tab and keeps "12" as its original tab number.
        QCOMPARE(campoItem(segundo, QStringLiteral("id_mesa")).toInt(), destino);
        QCOMPARE(campoItem(segundo, QStringLiteral("numero_mesa_orig")).toString(), QStringLiteral("12"));
        QCOMPARE(campoMesa(*m_con, destino, QStringLiteral("valor")).toDouble(), 7.0);
        // Only the cancelled item is left: the tab keeps its row and total 0.
        QCOMPARE(campoMesa(*m_con, mesa, QStringLiteral("valor")).toDouble(), 0.0);
        // A tab left with only cancelled items keeps status 0 here, while `recontar` gives status
        // 2 to a tab with no items at all.
        QCOMPARE(campoMesa(*m_con, mesa, QStringLiteral("status")).toInt(), 0);
    }

    void recontaAsComandas()
    {
        // Tab 8 has no items. Tab 9 has 3 × 2.0, but its stored value is passed as 0.0 so the
        // recount has something to correct.
        const int vazia = abreMesa(*m_con, QStringLiteral("8"), {});
        const int cheia = abreMesa(*m_con, QStringLiteral("9"), {{m_produtos[0].id, 3, 2.0}}, 0.0);
        m_con->fecha();
        const Execucao t = admin({QStringLiteral("comandas"), QStringLiteral("recontar")});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QVERIFY(t.saida.contains(QStringLiteral("Comandas abertas: 1")));
        QVERIFY(m_con->abre());
        QCOMPARE(campoMesa(*m_con, vazia, QStringLiteral("status")).toInt(), 2);
        // After `recontar`, the value is recomputed from the items: 3 × 2.0 = 6.0.
        QCOMPARE(campoMesa(*m_con, cheia, QStringLiteral("valor")).toDouble(), 6.0);
    }

    // Usage errors exit 2: no `CM_SENHA`, a password on the command line, no `--usuario`, an
    // unknown command, or too few operands. Refusals decided against the data exit 1: a wrong
    // password, an unknown number, or a tab that is not open.
    void recusasEUso_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("comSenha");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensagem");
        const QStringList itens{QStringLiteral("--usuario"), QStringLiteral("admin"), QStringLiteral("comanda"), QStringLiteral("itens")};
        QTest::newRow("senha errada") << (itens + QStringList{QStringLiteral("12")}) << "errada" << true << 1
                                      << "Usuário ou senha inválidos. Verifique!!!";
        QTest::newRow("sem senha") << (itens + QStringList{QStringLiteral("12")}) << "" << false << 2 << "CM_SENHA";
        // A password given as `--senha` is refused even while `CM_SENHA` is set, and the message
        // points to the variable.
        QTest::newRow("senha na linha") << QStringList{QStringLiteral("--senha"), QStringLiteral("1234"), QStringLiteral("comanda"),
                                                       QStringLiteral("itens"), QStringLiteral("12")}
                                        << "1234" << true << 2 << "CM_SENHA";
        QTest::newRow("sem usuario") << QStringList{QStringLiteral("comanda"), QStringLiteral("itens"), QStringLiteral("12")}
                                     << "1234" << true << 2 << "--usuario";
        QTest::newRow("comando desconhecido") << QStringList{QStringLiteral("--usuario"), QStringLiteral("admin"), QStringLiteral("mesa")}
                                              << "1234" << true << 2 << "comando desconhecido";
        // `itens` without the tab number, so the usage line of that subcommand is expected.
        QTest::newRow("argumentos a menos") << itens << "1234" << true << 2 << "uso: caixa comanda itens NUMERO";
        QTest::newRow("numero nao cadastrado") << (itens + QStringList{QStringLiteral("9999")}) << "1234" << true << 1
                                               << "Não foi localizdo a comando para o numero informado";
        QTest::newRow("comanda fechada") << (itens + QStringList{QStringLiteral("77")}) << "1234" << true << 1 << "não está aberta";
    }
    void recusasEUso()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, senha);
        QFETCH(bool, comSenha);
        QFETCH(int, status);
        QFETCH(QString, mensagem);
        // The connection is closed first because the child process needs the database. On every
        // refusal, standard output stays empty and only standard error speaks.
        m_con->fecha();
        const Execucao t = caixa(argumentos, senha, comSenha);
        QCOMPARE(t.status, status);
        QVERIFY2(t.erro.contains(mensagem), qPrintable(t.erro));
        QVERIFY(t.saida.isEmpty());
    }

    void semBanco()
    {
        m_con->fecha();
        // Repoints the connection file at a database that does not exist. That failure has its own
        // status, 3, apart from 1 and 2.
        m_estacao->configura(m_estacao->arquivo(QStringLiteral("Dados/NAO_EXISTE.FDB")));
        const Execucao t = admin({QStringLiteral("comanda"), QStringLiteral("itens"), QStringLiteral("12")});
        QCOMPARE(t.status, 3);
        QVERIFY(!t.erro.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCaixa)
#include "test_caixa.moc"

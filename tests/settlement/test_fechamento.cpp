// Tabs settled into sales orders on a real database: what is carried and at which price, several
// tabs in one order, all or nothing, the register's recount and the import of an external sale.
#include "ApoioMesas.h"
#include "ApoioPedidos.h"
#include "FechamentoMesas.h"

#include "DadosMesas.h"

#include <QtTest>

using apoio::Instalacao;
using apoio::Item;

// Before every test function, init builds a new Instalacao and a FechamentoMesas over its p();
// cleanup resets them in the reverse order.
class TestFechamento : public QObject {
    Q_OBJECT
    std::unique_ptr<Instalacao> m_i;
    // Built from m_i->p() in init, so cleanup resets it before m_i.
    std::unique_ptr<FechamentoMesas> m_f;
    Instalacao& i() { return *m_i; }
    ConexaoBD& c() { return m_i->c(); }
    FechamentoMesas& f() { return *m_f; }

    // Counts every row of pedido, not only those of one tab, so a 0 shows that a refused
    // settlement wrote no order at all.
    int contaPedidos() { return i().valor("select count(*) from pedido").toInt(); }
    // Reads the tab's row in mesas_abertas. The tests expect 0 for a tab still open, 1 after
    // FechaComandas and 2 for an empty tab after the recount.
    int status(int tab) { return i().campo("mesas_abertas", tab, "status").toInt(); }

private slots:
    void init()
    {
        m_i = std::make_unique<Instalacao>();
        m_f = std::make_unique<FechamentoMesas>(m_i->p());
    }
    void cleanup()
    {
        m_f.reset();
        m_i.reset();
    }

    // Settles one tab by RegistraFechamentoMesa. The item opened with "S" is carried with
    // cancelado 'S' in its num_item place but is left out of the value: 58.90 + 30.0 = 88.90.
    void tresItensUmCancelado()
    {
        const int tab = apoio::abreMesa(c(), "12", {{109, 1, 58.90}, {116, 2, 70.0, "S"}, {123, 1, 30.0}}, 88.90);
        const int pedido = f().RegistraFechamentoMesa(tab);
        QVERIFY(pedido > 0);
        QCOMPARE(i().colunaItens(pedido, "idproduto"), (QList<double>{109, 116, 123}));
        QStringList cancelados;
        // q is a reference returned by executa; finish() releases its result before the next query
        // runs.
        QSqlQuery& q = c().executa(QStringLiteral("select cancelado, sincronizado from pedido_itens where idpedido = :p order by num_item"), {{"p", pedido}});
        while (q.next()) {
            cancelados << q.value(0).toString().trimmed();
            QCOMPARE(q.value(1).toString().trimmed(), QStringLiteral("S"));
        }
        q.finish();
        QCOMPARE(cancelados, (QStringList{"N", "S", "N"}));
        QCOMPARE(i().campo("pedido", pedido, "valor").toDouble(), 88.90);
        QCOMPARE(i().campo("pedido", pedido, "valor_total").toDouble(), 88.90);
        QCOMPARE(i().campo("pedido", pedido, "id_mesa").toInt(), tab);
        QCOMPARE(i().campo("pedido", pedido, "cliente").toString(), QStringLiteral("CONSUMIDOR FINAL"));
        // The approximate tax burden of the NCM rows (13.45 % for dishes).
        QVERIFY(i().campo("pedido", pedido, "valor_carga_trib").toDouble() > 0);
        // RegistraFechamentoMesa leaves the status at 0, whereas FechaComandas in
        // duasComandasNumPedido sets it to 1.
        QCOMPARE(status(tab), 0);   // the status is the front end's to change
    }

    // The tab's price is carried, whatever the product costs today (even nothing).
    void precoDaComanda_data()
    {
        QTest::addColumn<double>("precoProduto");
        QTest::newRow("produto mais caro") << 99.0;
        QTest::newRow("produto sem preço") << 0.0;
    }
    // The item keeps its unit price of 4.50 from the tab and a total of 2 × 4.50 = 9.00, whether
    // PRECO_VENDA is 99 or 0.
    void precoDaComanda()
    {
        QFETCH(double, precoProduto);
        const int prod = i().produto({{"PRECO_VENDA", precoProduto}});
        const int tab = apoio::abreMesa(c(), "20", {{prod, 2, 4.50}}, 9.0);
        const int pedido = f().RegistraFechamentoMesa(tab);
        QCOMPARE(i().colunaItens(pedido, "valor"), QList<double>{4.50});
        QCOMPARE(i().colunaItens(pedido, "valor_total"), QList<double>{9.00});
        QCOMPARE(i().colunaItens(pedido, "quantidade"), QList<double>{2});
    }

    // Items of both tabs go into one order, numbered 1 to 3 in the order the ids are passed. The
    // order's id_mesa is b, the last tab. The total is 128.90 + 30.0 = 158.90, and both tabs end
    // with status 1.
    void duasComandasNumPedido()
    {
        const int a = apoio::abreMesa(c(), "3", {{109, 1, 58.90}, {116, 1, 70.0}}, 128.90);
        const int b = apoio::abreMesa(c(), "4", {{123, 1, 30.0}}, 30.0);
        const FechamentoMesas::Fechamento feito = f().FechaComandas({a, b}, 1);
        QCOMPARE(i().colunaItens(feito.idPedido, "num_item"), (QList<double>{1, 2, 3}));
        QCOMPARE(i().colunaItens(feito.idPedido, "idproduto"), (QList<double>{109, 116, 123}));
        QCOMPARE(i().campo("pedido", feito.idPedido, "id_mesa").toInt(), b);
        QCOMPARE(feito.total, 158.90);
        QCOMPARE(i().campo("pedido", feito.idPedido, "valor_total").toDouble(), 158.90);
        QCOMPARE(status(a), 1);
        QCOMPARE(status(b), 1);
        QCOMPARE(contaPedidos(), 1);
    }

    // The tab's id_vendedor of 2 is not copied: the order gets 1 and its item rows get null.
    void vendedorNaoPassa()
    {
        const int tab = apoio::abreMesa(c(), "9", {{109, 1, 58.90}}, 58.90);
        c().executa(QStringLiteral("update mesas_abertas set id_vendedor = 2 where id = :t"), {{"t", tab}}).finish();
        const int pedido = f().RegistraFechamentoMesa(tab);
        QCOMPARE(i().campo("pedido", pedido, "id_vendedor").toInt(), 1);   // the company's default
        QVERIFY(i().valor("select id_vendedor from pedido_itens where idpedido = :p", {{"p", pedido}}).isNull());
    }

    // An item the rules refuse: the settlement writes nothing and says which item.
    void tudoOuNada()
    {
        // With estoqueNegativo set to "N", the product with ESTOQUE 0 is refused. The error must
        // name it by description, give the rule's text and say that nothing was written. Tab a is
        // left open too, although its own item was acceptable.
        i().p().config.estoqueNegativo = QStringLiteral("N");
        const int semEstoque = i().produto({{"ESTOQUE", 0.0}, {"DESCRICAO", "VINHO TINTO"}});
        const int a = apoio::abreMesa(c(), "5", {{i().produto(), 1, 58.90}}, 58.90);
        const int b = apoio::abreMesa(c(), "6", {{semEstoque, 1, 80.0, "N", "VINHO TINTO"}}, 80.0);
        try {
            f().FechaComandas({a, b}, 1);
            QFAIL("a comanda com o item recusado foi fechada");
        } catch (const ErroBanco& e) {
            QVERIFY2(e.mensagem().contains(QStringLiteral("VINHO TINTO")), qPrintable(e.mensagem()));
            QVERIFY(e.mensagem().contains(QStringLiteral("O produto não pode fica com estoque negativo. Verifique!!!")));
            QVERIFY(e.mensagem().contains(QStringLiteral("Nada foi gravado")));
        }
        QCOMPARE(contaPedidos(), 0);
        QCOMPARE(i().valor("select count(*) from pedido_itens").toInt(), 0);
        QCOMPARE(status(a), 0);
        QCOMPARE(status(b), 0);
    }

    // An id with no tab makes both RegistraFechamentoMesa and RegistraFechamentoMultiMesas return
    // 0 rather than throw. For a tab opened with the extra argument 1, FechaComandas throws and
    // writes no order.
    void comandaInexistenteOuFechada()
    {
        QCOMPARE(f().RegistraFechamentoMesa(987654), 0);
        QCOMPARE(f().RegistraFechamentoMultiMesas(987654), 0);
        const int tab = apoio::abreMesa(c(), "7", {{109, 1, 58.90}}, 58.90, 1);
        QVERIFY_THROWS_EXCEPTION(ErroBanco, f().FechaComandas({tab}, 1));
        QCOMPARE(contaPedidos(), 0);
    }

    // The stored 999.0 is replaced by 20.0 = 2 × 10.0, because the item flagged "S" is not
    // counted. The tab with no items gets status 2, while the one with items stays at 0.
    void recontagemDoCaixa()
    {
        const int cheia = apoio::abreMesa(c(), "8", {{109, 2, 10.0}, {116, 1, 5.0, "S"}}, 999.0);
        const int vazia = apoio::abreMesa(c(), "10", {}, 0.0);
        QVERIFY(f().RecalculaTotalMesaCaixa());
        QCOMPARE(i().campo("mesas_abertas", cheia, "valor").toDouble(), 20.0);
        QCOMPARE(status(cheia), 0);
        QCOMPARE(status(vazia), 2);
    }

    // VerificaComandaEmitida reports false after settlement until the order's confirmada is 'S'.
    // ApagaRegistroItem then deletes the order's single item row by its id.
    void comandaEmitidaEApagaItem()
    {
        const int tab = apoio::abreMesa(c(), "11", {{109, 1, 58.90}}, 58.90);
        const int pedido = f().RegistraFechamentoMesa(tab);
        QVERIFY(!f().VerificaComandaEmitida(tab));
        c().executa(QStringLiteral("update pedido set confirmada = 'S' where id = :p"), {{"p", pedido}}).finish();
        QVERIFY(f().VerificaComandaEmitida(tab));
        const int item = i().valor("select id from pedido_itens where idpedido = :p", {{"p", pedido}}).toInt();
        f().ApagaRegistroItem(item);
        QCOMPARE(i().valor("select count(*) from pedido_itens").toInt(), 0);
    }

    void importacao_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("achado");
        // Prefix "20" + five-digit code + price part: the product of code 00109.
        QTest::newRow("balança: código após o prefixo") << "2000109005890" << true;
        // With a letter after the prefix, the string is looked up whole, finds no product and only
        // item 116 is imported.
        QTest::newRow("com X: o código inteiro") << "20X0109005890" << false;
        // At 12 characters the string is looked up whole, as in the row above.
        QTest::newRow("12 caracteres: o código inteiro") << "200109005890" << false;
        QTest::newRow("código comum completado a 13") << "109" << true;
    }
    void importacao()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, achado);
        // The external sales database: two tables of another program.
        QTemporaryDir pasta;
        // The external base is a copy of the demo inside the temporary folder, connected under the
        // name "externa", so it exists only while pasta lives.
        auto externa = BancoTeste::conecta(BancoTeste::copiaDemo(pasta.path()), QStringLiteral("externa"));
        externa->executaDireto(QStringLiteral("create table venda (cod_venda integer, comanda varchar(20), total_venda double precision, "
                                              "fechado varchar(5), cancelado varchar(5), coo integer)"));
        externa->executaDireto(QStringLiteral("create table item_venda (cod_item_venda integer, cod_venda integer, quantidade double precision, "
                                              "valor_produto double precision, valor_total_produto double precision, cod_barra_item varchar(20))"));
        // Sale 501 is open with two items. Sale 502 has fechado 'TRUE' and no items.
        externa->executa(QStringLiteral("insert into venda values (501, '33', 70.0, 'FALSE', 'FALSE', null)")).finish();
        externa->executa(QStringLiteral("insert into venda values (502, '34', 10.0, 'TRUE', 'FALSE', null)")).finish();
        // The quantity 1.2346 is stored on the tab rounded to three places, 1.235, as checked
        // below.
        externa->executa(QStringLiteral("insert into item_venda values (1, 501, 1.2346, 58.904, 58.904, :c)"), {{"c", codigo}}).finish();
        externa->executa(QStringLiteral("insert into item_venda values (2, 501, 1, 11.1, 11.1, '0000000000116')")).finish();

        // A closed sale is not imported and yields 0.
        QCOMPARE(f().ImportaDadosTabelasMesa(QStringLiteral("34"), false, *externa), 0);   // closed sale
        // decimais is set before the import.
        i().p().config.decimais = 2;
        // The 7 comes back as cer_conferencia, and "20" is the prefix that the scale row's code
        // begins with. The sale's cod_venda 501 is kept in id_mesa_origem.
        const int tab = f().ImportaDadosTabelasMesa(QStringLiteral("33"), true, *externa, 7, QStringLiteral("20"));
        QVERIFY(tab > 0);
        QCOMPARE(i().campo("mesas_abertas", tab, "numero_mesa").toString(), QStringLiteral("33"));
        QCOMPARE(i().campo("mesas_abertas", tab, "id_mesa_origem").toInt(), 501);
        QCOMPARE(i().campo("mesas_abertas", tab, "cer_conferencia").toInt(), 7);
        QCOMPARE(i().campo("mesas_abertas", tab, "status").toInt(), 0);
        QList<double> produtos, quantidades;
        QSqlQuery& q = c().executa(QStringLiteral("select id_produto, quant, preco_unit from mesas_itens where id_mesa = :t order by id"), {{"t", tab}});
        while (q.next()) {
            produtos << q.value(0).toDouble();
            quantidades << q.value(1).toDouble();
        }
        q.finish();
        QCOMPARE(produtos, achado ? (QList<double>{109, 116}) : QList<double>{116});
        QCOMPARE(quantidades.first(), achado ? 1.235 : 1.0);   // three decimals
        // When both items are found, 70.0 matches the sale's total_venda, and 58.904 + 11.1
        // rounded to two places gives the same. With product 109 missing, the value is the 11.10
        // of item 116 alone.
        QCOMPARE(i().campo("mesas_abertas", tab, "valor").toDouble(), achado ? 70.0 : 11.10);

        // The same sale once its tab was settled and confirmed: refused, nothing written.
        c().executa(QStringLiteral("insert into pedido (id, idcliente, id_vendedor, id_classificacao, idempresa, confirmada, cancelado, id_mesa) "
                                   "values (gen_id(pedido_id, 1), 1, 1, 1, 1, 'S', 'N', 501)")).finish();
        // The order inserted above has confirmada 'S' and id_mesa 501, the same number as
        // id_mesa_origem. A second import of sale 33 must therefore throw, show its message
        // through ultimaCaixa and leave the count of mesas_abertas unchanged.
        const int abertasAntes = i().valor("select count(*) from mesas_abertas").toInt();
        QVERIFY_THROWS_EXCEPTION(ErroBanco, f().ImportaDadosTabelasMesa(QStringLiteral("33"), false, *externa));
        QCOMPARE(i().ultimaCaixa(), QStringLiteral("Esta comanda já foi emitida. Verifique!"));
        QCOMPARE(i().valor("select count(*) from mesas_abertas").toInt(), abertasAntes);
    }
};

// Runs the test class under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestFechamento)
#include "test_fechamento.moc"

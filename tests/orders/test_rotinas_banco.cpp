// The small database routines that orders, stock, service orders and fuel share, each against
// a fresh copy of the demo installation on the embedded engine, with the process's session
// pointing at it as after a login.
#include "BancoTeste.h"
#include "Globais.h"
#include "GuardaTransacao.h"
#include "RotinasBanco.h"
#include "uLibrary.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Demo products: soft drink (own stock), caipirinha (composite), its cachaça (component).
constexpr int kRefrigerante = 345;
constexpr int kCaipirinha = 482;
constexpr int kCachaca = 499;
// Product id absent from the demo data; it yields a stock of 0, type 0 and an empty description.
constexpr int kSemProduto = 987654;

// Builds a time of day on DiaZero()'s date, so that durations stored as timestamps can be written
// and compared. Sums past 24 hours roll into the following date, as in the "passa de um dia" row.
QDateTime dia0(int h, int m, int s = 0) { return QDateTime(DiaZero(), QTime(h, m, s)); }

} // namespace

// Each test function, and each data row of it, runs against its own fresh copy of the demo
// database, because init and cleanup run around every one.
class TestRotinasBanco : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;
    // Owns the connection that the global gConexaoDados points at. It lives only between init and
    // cleanup.
    std::unique_ptr<ConexaoBD> m_con;

    // Dereferences without a check, so it is only valid between init and cleanup.
    ConexaoBD& c() { return *m_con; }

    // Runs a statement and calls finish() on the returned query. The query belongs to the
    // connection (only a reference comes back), and finish() releases its result set before the
    // next statement.
    void sql(const QString& texto, const QVariantMap& p = {}) { c().executa(texto, p).finish(); }

    // Returns the raw QVariant rather than a number, so callers can tell a missing row (an invalid
    // QVariant) from a row holding 0 or NULL.
    QVariant estoqueDaEmpresa(int produto, int empresa)
    {
        return c().valor(QStringLiteral("select quantidade from estoque where idproduto = :p and idempresa = :e"),
                         {{QStringLiteral("p"), produto}, {QStringLiteral("e"), empresa}});
    }

    // A second company with its own stock row for the product.
    void segundaEmpresa(int produto, double quantidade)
    {
        // The company id is fixed at 2, the value the tests later put in IDEmpresaAtual.
        sql(QStringLiteral("insert into empresa (id, razao_social, crt, cod_assin) values (2, 'FILIAL', 3, 0)"));
        // gen_id advances the estoque_id generator by one and uses the new value as the key.
        sql(QStringLiteral("insert into estoque (id, idempresa, idproduto, quantidade) values (gen_id(estoque_id, 1), 2, :p, :q)"),
            {{QStringLiteral("p"), produto}, {QStringLiteral("q"), quantidade}});
    }

    // The id is drawn from the generator before the insert so it can be returned for adding items.
    // rdb$database has a single row, so the select yields exactly one value.
    int novoPedido(const QString& numero, const QDate& dia = QDate::currentDate(), int status = 0)
    {
        const int id = c().valor(QStringLiteral("select gen_id(pedido_id, 1) from rdb$database")).toInt();
        sql(QStringLiteral("insert into pedido (id, pedido_num, idcliente, id_vendedor, id_classificacao, idempresa, "
                           "data_pedido, status_abastec) values (:id, :n, 1, 1, 1, 1, :d, :s)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("n"), numero},
             {QStringLiteral("d"), QDateTime(dia, QTime(0, 0))},
             {QStringLiteral("s"), status}});
        // Callers pass this id to novoItem and to the routines under test.
        return id;
    }

    // The fuel columns default to empty QVariants, so an ordinary item has no nozzle, tank, pump
    // or meter readings. "S" in cancelado marks the item as cancelled.
    void novoItem(int pedido, int produto, double quantidade, QVariant bico = {}, QVariant tanque = {}, QVariant bomba = {},
                  QVariant ei = {}, QVariant ef = {}, const QString& cancelado = QStringLiteral("N"))
    {
        sql(QStringLiteral("insert into pedido_itens (id, idpedido, idproduto, quantidade, cancelado, id_bico, id_tanque, "
                           "id_bomba, ei, ef) values (gen_id(pedido_itens_id, 1), :p, :pr, :q, :c, :bi, :t, :b, :ei, :ef)"),
            {{QStringLiteral("p"), pedido},
             {QStringLiteral("pr"), produto},
             {QStringLiteral("q"), quantidade},
             {QStringLiteral("c"), cancelado},
             {QStringLiteral("bi"), bico},
             {QStringLiteral("t"), tanque},
             {QStringLiteral("b"), bomba},
             {QStringLiteral("ei"), ei},
             {QStringLiteral("ef"), ef}});
    }

    // Tanks 1 ("T1") and 2 ("T2"), pumps 1 ("B1") and 2 ("B2"); nozzle 7 ("07") on tank 1 and
    // pump 1, nozzle 8 ("08") on tank 2 and pump 2.
    void postoDeCombustivel()
    {
        // Tank and pump share the id i, which is why the nozzle insert binds :i to both id_bomba
        // and id_tanque.
        for (int i : {1, 2}) {
            sql(QStringLiteral("insert into tanques_abastec (id, numero, idempresa) values (:i, :n, 1)"),
                {{QStringLiteral("i"), i}, {QStringLiteral("n"), QStringLiteral("T%1").arg(i)}});
            sql(QStringLiteral("insert into bombas_abastec (id, numero, idempresa) values (:i, :n, 1)"),
                {{QStringLiteral("i"), i}, {QStringLiteral("n"), QStringLiteral("B%1").arg(i)}});
            // Nozzle id 6 + i gives 7 and 8, and "0%1" gives the codes "07" and "08". The soft
            // drink plays the fuel.
            sql(QStringLiteral("insert into bicos_abastec (id, codigo, id_bomba, id_tanque, idproduto, idempresa) "
                               "values (:b, :c, :i, :i, :p, 1)"),
                {{QStringLiteral("b"), 6 + i},
                 {QStringLiteral("c"), QStringLiteral("0%1").arg(6 + i)},
                 {QStringLiteral("i"), i},
                 {QStringLiteral("p"), kRefrigerante}});
        }
    }

private slots:
    // Sets the globals as a login would: the routines under test read gConexaoDados, which
    // semConexaoFalha proves by clearing it, and they read IDEmpresaAtual for the company.
    void init()
    {
        m_con = BancoTeste::conecta(BancoTeste::copiaDemo(m_pasta.path()));
        gConexaoDados = m_con.get();
        IDEmpresaAtual = 1;
    }
    // The global is cleared before the connection is destroyed, so gConexaoDados never points at a
    // freed connection.
    void cleanup()
    {
        gConexaoDados = nullptr;
        IDEmpresaAtual = 0;
        m_con.reset();
    }

    // ---------------------------------------------------------------- stock

    void atualizaEstoqueDaEmpresaAtual_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<double>("quantidade");
        // A negative value for company 2 shows that the routine stores the number as given, not as
        // a change to the old value.
        QTest::newRow("empresa 1") << 1 << 12.5;
        QTest::newRow("empresa 2") << 2 << -3.0;
        // Zero must be written too, not skipped.
        QTest::newRow("zero") << 1 << 0.0;
    }
    // The stock is set absolutely in the session company's row. For example, company 2 goes from
    // 40 to -3, while company 1 keeps its demo value.
    void atualizaEstoqueDaEmpresaAtual()
    {
        QFETCH(int, empresa);
        QFETCH(double, quantidade);
        // Every row gets a second company holding 40, so there is always another row that must
        // stay untouched.
        segundaEmpresa(kRefrigerante, 40.0);
        const double antes1 = estoqueDaEmpresa(kRefrigerante, 1).toDouble();
        const double antes2 = estoqueDaEmpresa(kRefrigerante, 2).toDouble();
        // The routines pick the company from the session, not from a parameter.
        IDEmpresaAtual = empresa;
        QVERIFY(AtualizaEstoque(kRefrigerante, quantidade));
        QCOMPARE(estoqueDaEmpresa(kRefrigerante, empresa).toDouble(), quantidade);
        // The other company's row is left alone.
        QCOMPARE(estoqueDaEmpresa(kRefrigerante, empresa == 1 ? 2 : 1).toDouble(), empresa == 1 ? antes2 : antes1);
        // RetornaEstoque reads the same per-company row that was just written.
        QCOMPARE(RetornaEstoque(kRefrigerante), quantidade);
    }

    // Company 2 neither exists nor has a stock row. AtualizaEstoque still reports true but creates
    // nothing, and reading then gives 0.
    void atualizaEstoqueSemLinhaNaoCria()
    {
        IDEmpresaAtual = 2;
        QVERIFY(AtualizaEstoque(kRefrigerante, 9.0));
        QVERIFY(!estoqueDaEmpresa(kRefrigerante, 2).isValid());
        QCOMPARE(RetornaEstoque(kRefrigerante), 0.0);
    }

    void retornaEstoquePorEmpresa_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<int>("produto");
        QTest::addColumn<double>("quantidade");
        QTest::newRow("empresa 1") << 1 << kRefrigerante << 12.5;
        QTest::newRow("empresa 1, outro produto") << 1 << kCachaca << 3.0;
        QTest::newRow("empresa 2, com linha") << 2 << kRefrigerante << 7.25;
        // The cachaça has a row only for company 1, so company 2 reads 0 rather than company 1's
        // 3.
        QTest::newRow("empresa 2, sem linha") << 2 << kCachaca << 0.0;
        // A product with no rows at all also reads 0, not an error.
        QTest::newRow("produto inexistente") << 1 << kSemProduto << 0.0;
    }
    void retornaEstoquePorEmpresa()
    {
        QFETCH(int, empresa);
        QFETCH(int, produto);
        QFETCH(double, quantidade);
        // Fixed quantities replace the demo values so the expected numbers do not depend on the
        // demo data.
        sql(QStringLiteral("update estoque set quantidade = 12.5 where idproduto = :p and idempresa = 1"), {{QStringLiteral("p"), kRefrigerante}});
        sql(QStringLiteral("update estoque set quantidade = 3 where idproduto = :p and idempresa = 1"), {{QStringLiteral("p"), kCachaca}});
        segundaEmpresa(kRefrigerante, 7.25);
        IDEmpresaAtual = empresa;
        QCOMPARE(RetornaEstoque(produto), quantidade);
    }

    void variaEstoque_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QVariant>("inicial");   // invalid: the company has no row
        QTest::addColumn<double>("variacao");
        QTest::newRow("saída") << 1 << QVariant(10.0) << -1.0;
        QTest::newRow("entrada fracionada") << 1 << QVariant(10.0) << 2.5;
        QTest::newRow("fica negativo") << 1 << QVariant(1.0) << -3.0;
        // A typed null QVariant is valid but null, so the update writes NULL into the row. The
        // expected 0 + -4 = -4 means VariaEstoque counts NULL as zero.
        QTest::newRow("quantidade nula") << 1 << QVariant(QMetaType::fromType<double>()) << -4.0;
        QTest::newRow("outra empresa") << 2 << QVariant(30.0) << -5.0;
        // An invalid QVariant means no row is inserted for company 2. The routine still returns 0
        // + -2 = -2 but must not create the row.
        QTest::newRow("sem linha") << 2 << QVariant() << -2.0;
    }
    void variaEstoque()
    {
        QFETCH(int, empresa);
        QFETCH(QVariant, inicial);
        QFETCH(double, variacao);
        // Company 1's value is kept to prove that a change made as company 2 leaves it alone.
        const double daEmpresa1 = estoqueDaEmpresa(kRefrigerante, 1).toDouble();
        if (empresa == 2) {
            // The company is inserted directly instead of through segundaEmpresa, because the
            // stock row must be optional here.
            sql(QStringLiteral("insert into empresa (id, razao_social, crt, cod_assin) values (2, 'FILIAL', 3, 0)"));
            if (inicial.isValid())
                sql(QStringLiteral("insert into estoque (id, idempresa, idproduto, quantidade) "
                                   "values (gen_id(estoque_id, 1), 2, :p, :q)"),
                    {{QStringLiteral("p"), kRefrigerante}, {QStringLiteral("q"), inicial}});
        } else {
            // Company 1 already has a demo row, so it is updated. In the null row this binds NULL.
            sql(QStringLiteral("update estoque set quantidade = :q where idproduto = :p and idempresa = 1"),
                {{QStringLiteral("p"), kRefrigerante}, {QStringLiteral("q"), inicial}});
        }
        IDEmpresaAtual = empresa;
        // For example, 10 + -1 = 9 and 1 + -3 = -2. A null or missing start counts as 0, since
        // QVariant::isNull() is true for both.
        const double esperado = (inicial.isNull() ? 0.0 : inicial.toDouble()) + variacao;
        // VariaEstoque returns the new quantity, not a success flag.
        QCOMPARE(VariaEstoque(kRefrigerante, variacao), esperado);
        const QVariant linha = estoqueDaEmpresa(kRefrigerante, empresa);
        // A row exists afterwards exactly when one existed before: varying never inserts.
        QCOMPARE(linha.isValid(), inicial.isValid());
        if (inicial.isValid())
            QCOMPARE(linha.toDouble(), esperado);
        if (empresa == 2)
            QCOMPARE(estoqueDaEmpresa(kRefrigerante, 1).toDouble(), daEmpresa1);
    }

    void estoqueSuficiente_data()
    {
        QTest::addColumn<QVariant>("estoque");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<bool>("suficiente");
        QTest::newRow("sobra") << QVariant(10.0) << 3.0 << true;
        // Equal stock counts as enough: 3 against 3 is true, while 2.999 against 3 is false.
        QTest::newRow("exato") << QVariant(3.0) << 3.0 << true;
        QTest::newRow("falta") << QVariant(2.999) << 3.0 << false;
        QTest::newRow("zerado") << QVariant(0.0) << 1.0 << false;
        // Negative stock is never enough, even for a quantity of 1.
        QTest::newRow("negativo") << QVariant(-2.0) << 1.0 << false;
        QTest::newRow("fração") << QVariant(0.5) << 0.5 << true;
    }
    void estoqueSuficiente()
    {
        QFETCH(QVariant, estoque);
        QFETCH(double, quantidade);
        QFETCH(bool, suficiente);
        // The column written is produtos.estoque. The per-company table is then set to 1000 so
        // that only this column can explain a false result.
        sql(QStringLiteral("update produtos set estoque = :e where id = :p"),
            {{QStringLiteral("e"), estoque}, {QStringLiteral("p"), kRefrigerante}});
        // The product record decides, not the per-company table.
        sql(QStringLiteral("update estoque set quantidade = 1000 where idproduto = :p"), {{QStringLiteral("p"), kRefrigerante}});
        QCOMPARE(EstoqueSuficiente(kRefrigerante, quantidade), suficiente);
    }

    void produtoTipoEDescricao_data()
    {
        QTest::addColumn<int>("produto");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("comum") << kRefrigerante << 0 << QStringLiteral("REFRIGERANTE COLA LATA 350 ML");
        // Type 1 marks the composite product; both its component and the plain product read 0.
        QTest::newRow("composto") << kCaipirinha << 1 << QStringLiteral("CAIPIRINHA DE LIMÃO");
        QTest::newRow("componente") << kCachaca << 0 << QStringLiteral("CACHAÇA ARTESANAL (DOSE)");
        // An unknown product gives type 0 and an empty description.
        QTest::newRow("inexistente") << kSemProduto << 0 << QString();
    }
    void produtoTipoEDescricao()
    {
        QFETCH(int, produto);
        QFETCH(int, tipo);
        QFETCH(QString, descricao);
        QCOMPARE(RetornaTipoProduto(produto), tipo);
        QCOMPARE(RetornaDescricaoProduto(produto), descricao);
    }

    // The type is read as stored, so a value other than 0 or 1 comes back unchanged.
    void tipoProdutoLidoDoBanco()
    {
        sql(QStringLiteral("update produtos set tipoprod = 2 where id = :p"), {{QStringLiteral("p"), kRefrigerante}});
        QCOMPARE(RetornaTipoProduto(kRefrigerante), 2);
    }

    // ---------------------------------------------------------------- orders

    void existeNumeroPedido_data()
    {
        QTest::addColumn<QString>("procurado");
        QTest::addColumn<bool>("existe");
        // Only an exact text match counts: "123" does not find "000123", so the numbers are not
        // compared as integers.
        QTest::newRow("mesmo número") << QStringLiteral("000123") << true;
        QTest::newRow("outro número") << QStringLiteral("000124") << false;
        QTest::newRow("sem os zeros") << QStringLiteral("123") << false;
        // A null search string finds nothing.
        QTest::newRow("vazio") << QString() << false;
    }
    void existeNumeroPedido()
    {
        QFETCH(QString, procurado);
        QFETCH(bool, existe);
        // Precondition: the demo data has no order "000123".
        QVERIFY(!ExisteNumeroPedido(QStringLiteral("000123")));
        novoPedido(QStringLiteral("000123"));
        QCOMPARE(ExisteNumeroPedido(procurado), existe);
    }

    void existeFechamentoEstoque_data()
    {
        QTest::addColumn<QString>("mes");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<int>("empresaFechada");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("fechado");
        // Every day of the closed month counts, from day 1 through day 31.
        QTest::newRow("mês fechado") << QStringLiteral("03") << QStringLiteral("2026") << 1 << QDate(2026, 3, 15) << true;
        QTest::newRow("primeiro dia") << QStringLiteral("03") << QStringLiteral("2026") << 1 << QDate(2026, 3, 1) << true;
        QTest::newRow("último dia") << QStringLiteral("03") << QStringLiteral("2026") << 1 << QDate(2026, 3, 31) << true;
        QTest::newRow("mês seguinte aberto") << QStringLiteral("03") << QStringLiteral("2026") << 1 << QDate(2026, 4, 1) << false;
        QTest::newRow("outro ano") << QStringLiteral("03") << QStringLiteral("2026") << 1 << QDate(2025, 3, 15) << false;
        // A row for company 2 does not close the month for session company 1.
        QTest::newRow("outra empresa") << QStringLiteral("03") << QStringLiteral("2026") << 2 << QDate(2026, 3, 15) << false;
        QTest::newRow("mês de dois dígitos") << QStringLiteral("11") << QStringLiteral("2026") << 1 << QDate(2026, 11, 2) << true;
        // The month is compared with two digits: a row written "3" is not March's.
        QTest::newRow("gravado com um dígito") << QStringLiteral("3") << QStringLiteral("2026") << 1 << QDate(2026, 3, 15) << false;
        // A January closing must not close November 1.
        QTest::newRow("janeiro não é novembro") << QStringLiteral("01") << QStringLiteral("2026") << 1 << QDate(2026, 11, 1) << false;
    }
    void existeFechamentoEstoque()
    {
        QFETCH(QString, mes);
        QFETCH(QString, ano);
        QFETCH(int, empresaFechada);
        QFETCH(QDate, data);
        QFETCH(bool, fechado);
        // Precondition: no month is closed before the insert, as seen from company 1.
        QVERIFY(!ExisteFechamentoEstoque(data));
        sql(QStringLiteral("insert into fechamento_est (id, mes, ano, id_produto, quantidade, idempresa) "
                           "values (gen_id(fechamento_est_id, 1), :m, :a, :p, 5, :e)"),
            {{QStringLiteral("m"), mes}, {QStringLiteral("a"), ano}, {QStringLiteral("p"), kRefrigerante}, {QStringLiteral("e"), empresaFechada}});
        QCOMPARE(ExisteFechamentoEstoque(data), fechado);
        // Seen from the company whose month it is.
        IDEmpresaAtual = empresaFechada;
        // From company 2 its own row closes the month. The expectation is therefore true whenever
        // the closing row is company 2's, except in rows whose month or year differ. Those rows
        // only use company 1, so the formula holds for every row.
        QCOMPARE(ExisteFechamentoEstoque(data), fechado || empresaFechada == 2);
    }

    // The three rows share month "07" and year "2026"; July 9 is inside that month and August 9 is
    // outside.
    void fechamentoDeVariosProdutos()
    {
        // A closed month has one row per product: still one answer.
        for (int p : {kRefrigerante, kCachaca, kCaipirinha})
            sql(QStringLiteral("insert into fechamento_est (id, mes, ano, id_produto, quantidade, idempresa) "
                               "values (gen_id(fechamento_est_id, 1), '07', '2026', :p, 1, 1)"),
                {{QStringLiteral("p"), p}});
        QVERIFY(ExisteFechamentoEstoque(QDate(2026, 7, 9)));
        QVERIFY(!ExisteFechamentoEstoque(QDate(2026, 8, 9)));
    }

    // ---------------------------------------------------------------- suppliers

    void atualizaProdutoFornecedor()
    {
        const QDateTime antes(QDate(2025, 1, 2), QTime(0, 0));
        // The other rows share either the product or the supplier with the target, so an update
        // matching on only one of them would show up.
        const QList<std::pair<int, int>> linhas{{kRefrigerante, 10}, {kRefrigerante, 11}, {kCachaca, 10}};
        for (const auto& [produto, fornecedor] : linhas)
            sql(QStringLiteral("insert into produto_fornecedor (id, idproduto, idfornecedor, valor_compra, data_ultcompra) "
                               "values (gen_id(produto_fornecedor_id, 1), :p, :f, 1.5, :d)"),
                {{QStringLiteral("p"), produto}, {QStringLiteral("f"), fornecedor}, {QStringLiteral("d"), antes}});
        const QDateTime compra(QDate(2026, 12, 14), QTime(0, 0));
        // Only the pair (soft drink, supplier 10) gets the new price 2.35 and the new purchase
        // date. The other two rows keep 1.5 and the old date.
        AtualizaProdutoFornecedor(kRefrigerante, 10, compra, 2.35);
        QSqlQuery& q = c().executa(QStringLiteral("select idproduto, idfornecedor, valor_compra, data_ultcompra "
                                                  "from produto_fornecedor order by idproduto, idfornecedor"));
        int vistas = 0;
        while (q.next()) {
            ++vistas;
            const bool alvo = q.value(0).toInt() == kRefrigerante && q.value(1).toInt() == 10;
            QCOMPARE(q.value(2).toDouble(), alvo ? 2.35 : 1.5);
            QCOMPARE(q.value(3).toDateTime(), alvo ? compra : antes);
        }
        // Releases the connection's result set before the row count check and cleanup.
        q.finish();
        // Three rows prove that the update neither added nor removed any.
        QCOMPARE(vistas, 3);
    }

    // ---------------------------------------------------------------- service orders

    void tempoGastoOS_data()
    {
        QTest::addColumn<QList<QDateTime>>("tempos");   // invalid: a row with no time
        QTest::addColumn<QDateTime>("total");
        // With no rows the result is DiaZero() at midnight, a zero duration, not an invalid value.
        QTest::newRow("sem linhas") << QList<QDateTime>{} << dia0(0, 0);
        QTest::newRow("uma linha") << QList<QDateTime>{dia0(1, 30)} << dia0(1, 30);
        // 1:30 + 2:45 + 0:20:30 = 4:35:30.
        QTest::newRow("várias linhas") << QList<QDateTime>{dia0(1, 30), dia0(2, 45), dia0(0, 20, 30)} << dia0(4, 35, 30);
        // 20:00 + 6:15 = 26:15, which lands on the day after DiaZero() at 02:15.
        QTest::newRow("passa de um dia") << QList<QDateTime>{dia0(20, 0), dia0(6, 15)}
                                         << QDateTime(DiaZero().addDays(1), QTime(2, 15));
        // A NULL time adds nothing: the total stays 0:45.
        QTest::newRow("linha sem tempo") << QList<QDateTime>{dia0(0, 45), QDateTime()} << dia0(0, 45);
    }
    void tempoGastoOS()
    {
        QFETCH(QList<QDateTime>, tempos);
        QFETCH(QDateTime, total);
        // Invalid QDateTimes are bound as a typed null so that the column receives NULL.
        for (const QDateTime& t : tempos)
            sql(QStringLiteral("insert into os_horas (id, id_os, tempo_gasto, realizado) values (gen_id(os_horas_id, 1), 5, :t, 'X')"),
                {{QStringLiteral("t"), t.isValid() ? QVariant(t) : QVariant(QMetaType::fromType<QDateTime>())}});
        // Another service order's time is not summed.
        sql(QStringLiteral("insert into os_horas (id, id_os, tempo_gasto) values (gen_id(os_horas_id, 1), 6, :t)"),
            {{QStringLiteral("t"), dia0(3, 0)}});
        // Only rows of service order 5 are summed; order 6's three hours are left out.
        QCOMPARE(TempoGastoOS(5), total);
    }

    void realizadoOS_data()
    {
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QString>("realizado");
        QTest::newRow("sem linhas") << QStringList{} << QString();
        QTest::newRow("uma") << QStringList{QStringLiteral("TROCA DE ÓLEO. ")} << QStringLiteral("TROCA DE ÓLEO. ");
        // The texts are joined with no separator, in the order they were inserted, so any spacing
        // comes from the texts themselves.
        QTest::newRow("duas") << QStringList{QStringLiteral("LIMPEZA. "), QStringLiteral("AJUSTE.")}
                              << QStringLiteral("LIMPEZA. AJUSTE.");
        // A NULL text contributes nothing: "A" + "B" gives "AB".
        QTest::newRow("uma vazia no meio") << QStringList{QStringLiteral("A"), QString(), QStringLiteral("B")} << QStringLiteral("AB");
    }
    void realizadoOS()
    {
        QFETCH(QStringList, textos);
        QFETCH(QString, realizado);
        for (const QString& t : textos)
            sql(QStringLiteral("insert into os_horas (id, id_os, realizado) values (gen_id(os_horas_id, 1), 9, :r)"),
                {{QStringLiteral("r"), t.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t)}});
        // Service order 10's text must not appear in order 9's result.
        sql(QStringLiteral("insert into os_horas (id, id_os, realizado) values (gen_id(os_horas_id, 1), 10, 'OUTRA OS')"));
        QCOMPARE(RealizadoOS(9), realizado);
    }

    // ---------------------------------------------------------------- fuel

    void dadosAbastecimento_data()
    {
        // The number in caso picks which items the order under test receives, in the switch below.
        QTest::addColumn<int>("caso");
        QTest::addColumn<bool>("achou");
        QTest::addColumn<QString>("tanque");
        QTest::addColumn<QString>("bomba");
        QTest::addColumn<QString>("bico");
        QTest::addColumn<double>("ei");
        QTest::addColumn<double>("ef");
        // An order with no items finds no fueling.
        QTest::newRow("pedido sem itens") << 0 << false << QString() << QString() << QString() << 0.0 << 0.0;
        // An item with no nozzle is not a fueling.
        QTest::newRow("sem item de combustível") << 1 << false << QString() << QString() << QString() << 0.0 << 0.0;
        // The fuel item comes after a non-fuel item, so the routine must look past the first item.
        QTest::newRow("item de combustível") << 2 << true << QStringLiteral("T2") << QStringLiteral("B2") << QStringLiteral("08")
                                             << 1500.25 << 1540.75;
        // The item stores only nozzle 7. Tank "T1" and pump "B1" must come from that nozzle's own
        // record.
        QTest::newRow("tanque e bomba do bico") << 3 << true << QStringLiteral("T1") << QStringLiteral("B1") << QStringLiteral("07")
                                                << 10.0 << 35.5;
        // A cancelled fuel item counts as no fueling.
        QTest::newRow("combustível cancelado") << 4 << false << QString() << QString() << QString() << 0.0 << 0.0;
    }
    void dadosAbastecimento()
    {
        QFETCH(int, caso);
        QFETCH(bool, achou);
        postoDeCombustivel();
        const int pedido = novoPedido(QStringLiteral("P1"));
        const int outro = novoPedido(QStringLiteral("P2"));
        // The other order's fuel item on nozzle 7 must never be picked up; cases 0, 1 and 4 would
        // otherwise report true.
        novoItem(outro, kRefrigerante, 5, 7, 1, 1, 1.0, 2.0);   // another order's fuel
        switch (caso) {
        case 1: novoItem(pedido, kCachaca, 1); break;
        case 2:
            novoItem(pedido, kCachaca, 1);
            novoItem(pedido, kRefrigerante, 40.5, 8, 2, 2, 1500.25, 1540.75);
            break;
        case 3: novoItem(pedido, kRefrigerante, 25.5, 7, {}, {}, 10.0, 35.5); break;
        case 4: novoItem(pedido, kRefrigerante, 25.5, 7, 1, 1, 10.0, 35.5, QStringLiteral("S")); break;
        default: break;
        }
        // The "?" placeholder must be replaced in found cases; in cases not found the fields are
        // not checked.
        Abastecimento d;
        d.tanque = QStringLiteral("?");
        QCOMPARE(DadosAbastecimento(pedido, d), achou);
        if (!achou)
            return;
        // QTEST compares each field with the matching column of the current data row.
        QTEST(d.tanque, "tanque");
        QTEST(d.bomba, "bomba");
        QTEST(d.bico, "bico");
        QTEST(d.encerranteInicial, "ei");
        QTEST(d.encerranteFinal, "ef");
    }

    void alteraStatusAbastecimento()
    {
        const int a = novoPedido(QStringLiteral("A"), QDate::currentDate(), 0);
        const int b = novoPedido(QStringLiteral("B"), QDate::currentDate(), 0);
        // Only order a changes; b stays 0. The second call shows the status can also go down, from
        // 2 to 1.
        AlteraStatusAbastecimento(a, 2);
        const auto status = [&](int id) {
            return c().valor(QStringLiteral("select status_abastec from pedido where id = :i"), {{QStringLiteral("i"), id}}).toInt();
        };
        QCOMPARE(status(a), 2);
        QCOMPARE(status(b), 0);
        AlteraStatusAbastecimento(a, 1);
        QCOMPARE(status(a), 1);
    }

    void quantidadeAbastecida_data()
    {
        QTest::addColumn<int>("produto");
        QTest::addColumn<int>("bico");
        QTest::addColumn<int>("status");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<double>("quantidade");
        const QDate d(2026, 12, 10);
        // Orders 1 and 2 of the day with status 1 on nozzle 7 give 10 + 20.5 = 30.5. The cachaça
        // on the same nozzle is excluded by product.
        QTest::newRow("soma do dia") << kRefrigerante << 7 << 1 << d << 30.5;
        // Only order 3 has status 0, giving 4.
        QTest::newRow("outro status") << kRefrigerante << 7 << 0 << d << 4.0;
        // Nozzle 8 holds only order 4's 11.
        QTest::newRow("outro bico") << kRefrigerante << 8 << 1 << d << 11.0;
        // The 2 of cachaça in order 1 is the only other-product quantity.
        QTest::newRow("outro produto") << kCachaca << 7 << 1 << d << 2.0;
        // Order 5 on the following day holds 6.
        QTest::newRow("outro dia") << kRefrigerante << 7 << 1 << d.addDays(1) << 6.0;
        // Nothing was recorded on the day before, so the sum is 0, not NULL.
        QTest::newRow("nada") << kRefrigerante << 7 << 1 << d.addDays(-1) << 0.0;
    }
    void quantidadeAbastecida()
    {
        QFETCH(int, produto);
        QFETCH(int, bico);
        QFETCH(int, status);
        QFETCH(QDate, dia);
        QFETCH(double, quantidade);
        postoDeCombustivel();
        const QDate d(2026, 12, 10);
        // Two orders of the day with status 1 on nozzle 7: 10 + 20.5, plus 2 of another product.
        const int p1 = novoPedido(QStringLiteral("1"), d, 1);
        novoItem(p1, kRefrigerante, 10, 7);
        novoItem(p1, kCachaca, 2, 7);
        // The order is created inline; its id is needed only for the item.
        novoItem(novoPedido(QStringLiteral("2"), d, 1), kRefrigerante, 20.5, 7);
        novoItem(novoPedido(QStringLiteral("3"), d, 0), kRefrigerante, 4, 7);
        novoItem(novoPedido(QStringLiteral("4"), d, 1), kRefrigerante, 11, 8);
        novoItem(novoPedido(QStringLiteral("5"), d.addDays(1), 1), kRefrigerante, 6, 7);
        QCOMPARE(QuantidadeAbastecida(produto, bico, status, dia), quantidade);
    }

    void quantidadePlacas_data()
    {
        QTest::addColumn<int>("bico");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<double>("quantidade");
        // The two nozzle 7 plates of December 10 give 40 + 23.25 = 63.25.
        QTest::newRow("várias placas") << 7 << QDate(2026, 12, 10) << 63.25;
        QTest::newRow("outro bico") << 8 << QDate(2026, 12, 10) << 9.0;
        QTest::newRow("outro dia") << 7 << QDate(2026, 12, 11) << 1.5;
        // Nozzle 8 has nothing on December 11, so the result is 0.
        QTest::newRow("sem placas") << 8 << QDate(2026, 12, 11) << 0.0;
    }
    void quantidadePlacas()
    {
        QFETCH(int, bico);
        QFETCH(QDate, dia);
        QFETCH(double, quantidade);
        const QList<std::tuple<int, QDate, double>> placas{{7, QDate(2026, 12, 10), 40.0},
                                                           {7, QDate(2026, 12, 10), 23.25},
                                                           {8, QDate(2026, 12, 10), 9.0},
                                                           {7, QDate(2026, 12, 11), 1.5}};
        for (const auto& [b, d, v] : placas)
            sql(QStringLiteral("insert into placas_abastec (id, data, id_bico, placa, vespeb, idempresa) "
                               "values (gen_id(placas_abastec_id, 1), :d, :b, 'ABC1D23', :v, 1)"),
                {{QStringLiteral("d"), QDateTime(d, QTime(0, 0))}, {QStringLiteral("b"), b}, {QStringLiteral("v"), v}});
        QCOMPARE(QuantidadePlacas(bico, dia), quantidade);
    }

    // ---------------------------------------------------------------- connection

    // Inside a guarded transaction the routines write in it: what it does not commit is gone.
    void escreveNaTransacaoGuardada_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("confirmada") << true;
        QTest::newRow("desfeita") << false;
    }
    void escreveNaTransacaoGuardada()
    {
        QFETCH(bool, confirma);
        // The baseline is read before the transaction, so it is the committed value.
        const double antes = RetornaEstoque(kRefrigerante);
        // The order is created before the guard. Its insert survives a rollback, which is why the
        // status check after the block expects 0 rather than a missing row.
        const int pedido = novoPedido(QStringLiteral("G"));
        {
            GuardaTransacao t(c());
            // The routines run on the same connection the guard holds its transaction on.
            QCOMPARE(&ConexaoRotinas(), m_con.get());
            AtualizaEstoque(kRefrigerante, antes + 50);
            // VariaEstoque sees the uncommitted write: antes + 50 - 1 = antes + 49.
            QCOMPARE(VariaEstoque(kRefrigerante, -1.0), antes + 49);
            AlteraStatusAbastecimento(pedido, 3);
            // A second connection does not see it yet.
            auto outra = BancoTeste::conecta(c().banco());
            // It still reads the committed baseline while the transaction is open.
            QCOMPARE(outra->valor(QStringLiteral("select quantidade from estoque where idproduto = :p and idempresa = 1"),
                                  {{QStringLiteral("p"), kRefrigerante}})
                         .toDouble(),
                     antes);
            if (confirma)
                t.commit();
        }
        // After the block the stock is either antes + 49 (committed) or back to antes.
        QCOMPARE(RetornaEstoque(kRefrigerante), confirma ? antes + 49 : antes);
        QCOMPARE(c().valor(QStringLiteral("select status_abastec from pedido where id = :i"), {{QStringLiteral("i"), pedido}}).toInt(),
                 confirma ? 3 : 0);
    }

    void semConexaoFalha_data()
    {
        QTest::addColumn<int>("rotina");
        int i = 0;
        // The row index i follows the order of the names and must match the cases in chama: six
        // names against cases 0 to 4 plus default.
        for (const char* nome : {"AtualizaEstoque", "RetornaEstoque", "EstoqueSuficiente", "ExisteFechamentoEstoque",
                                 "TempoGastoOS", "QuantidadePlacas"})
            QTest::newRow(nome) << i++;
    }
    void semConexaoFalha()
    {
        QFETCH(int, rotina);
        // Only the global is cleared; m_con stays open and cleanup still releases it.
        gConexaoDados = nullptr;
        const auto chama = [&] {
            switch (rotina) {
            case 0: AtualizaEstoque(kRefrigerante, 1); break;
            case 1: RetornaEstoque(kRefrigerante); break;
            case 2: EstoqueSuficiente(kRefrigerante, 1); break;
            case 3: ExisteFechamentoEstoque(QDate(2026, 1, 1)); break;
            case 4: TempoGastoOS(1); break;
            default: QuantidadePlacas(1, QDate(2026, 1, 1)); break;
            }
        };
        // Each listed routine must throw ErroBanco when there is no connection, rather than return
        // a default.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, chama());
    }
};

// QTEST_GUILESS_MAIN provides main with a QCoreApplication. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestRotinasBanco)
#include "test_rotinas_banco.moc"

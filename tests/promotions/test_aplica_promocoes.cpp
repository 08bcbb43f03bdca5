// Promotion marks of order items and the discounts of the accepted promotions in force.
#include "AplicaPromocoes.h"
#include "ApoioPromocoes.h"
#include "EstacaoTeste.h"
#include "uLibrary.h"

using namespace promo;

Q_DECLARE_METATYPE(promo::Promocao)
Q_DECLARE_METATYPE(QList<promo::Item>)

namespace {
// The default bar code for both marked items and promotion conditions, so the two match unless a
// test passes another code.
const QString kCerveja = QStringLiteral("7891000100103");

// An item already marked as in promotion ("S") with the given discount type. The other Item fields
// keep their defaults.
Item marcado(double quantidade, double valor, int tipo, const QString& ean = kCerveja)
{
    return {ean, quantidade, valor, QStringLiteral("S"), tipo};
}
// A promotion with a single condition requiring `quantidade` units of `cod`. It is accepted and
// valid from yesterday to tomorrow.
Promocao prom(int tipo, int quantidade, const QString& cod = kCerveja)
{
    Promocao p;
    p.tipo = tipo;
    p.condicoes = {{cod, quantidade}};
    return p;
}
} // namespace

class TestAplicaPromocoes : public QObject {
    Q_OBJECT
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<ConexaoBD> m_con;

    // Reads one column of the order's items ordered by ID, which is insertion order because IDs
    // come from the generator. Rounding to 2 places lets the results compare equal to literals
    // such as 3.99.
    QList<double> descontos(int idPedido, const char* coluna = "desconto")
    {
        QList<double> r;
        QSqlQuery& q = m_con->executa(QStringLiteral("select %1 from pedido_itens where idpedido = :pID order by id").arg(QLatin1String(coluna)),
                                      {{QStringLiteral("pID"), idPedido}});
        while (q.next())
            r << Arredonda(2, q.value(0).toDouble());
        q.finish();
        return r;
    }

private slots:
    // QtTest runs this before every test function and every data row, so each row starts on a
    // fresh station database.
    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        m_con = BancoTeste::conecta(m_estacao->banco());
        // Keeps failures from being shown as dialogs during the tests.
        ExibeMensagens = false;
    }
    // The connection is dropped before the station that holds its database.
    void cleanup()
    {
        m_con.reset();
        m_estacao.reset();
    }

    // `esperados` holds the discount of each item, in item order. `gravados` is the number of
    // discounts the call reports, and `scanTech` is the flag it returns.
    void aplicaPorTipo_data()
    {
        QTest::addColumn<Promocao>("promocao");
        QTest::addColumn<QList<Item>>("itens");
        QTest::addColumn<QList<double>>("esperados");
        QTest::addColumn<int>("gravados");
        QTest::addColumn<bool>("scanTech");

        Promocao leva3 = prom(0, 3);
        leva3.paga = 2;
        // Leave 3, pay 2 on one line of 3 units at 4 gives one free unit: 4.00.
        QTest::newRow("leva 3 paga 2, um item de 3") << leva3 << QList<Item>{marcado(3, 4, 0)} << QList<double>{4.00} << 1 << true;
        // Three single units: only the third, which completes the three, gets a discount, and it
        // is 3.99 rather than 4.00.
        QTest::newRow("leva 3 paga 2, três itens de 1")
            << leva3 << QList<Item>{marcado(1, 4, 0), marcado(1, 4, 0), marcado(1, 4, 0)} << QList<double>{0, 0, 3.99} << 1 << true;
        // Six units with no limit form two groups: 2 × 4 = 8.00 on the one line, recorded as 2
        // discounts.
        QTest::newRow("sem limite, seis unidades") << leva3 << QList<Item>{marcado(6, 4, 0)} << QList<double>{8.00} << 2 << true;
        Promocao limite = leva3;
        limite.limite = 1;
        // With a limit of one promotion, only one group of the six units counts: 4.00.
        QTest::newRow("limite 1, seis unidades") << limite << QList<Item>{marcado(6, 4, 0)} << QList<double>{4.00} << 1 << true;
        QTest::newRow("leva 3, só dois") << leva3 << QList<Item>{marcado(2, 4, 0)} << QList<double>{0} << 0 << false;
        // The cancelled line's 3 units make the promotion qualify (flag true), yet no line
        // receives a discount.
        QTest::newRow("cancelado conta na quantidade, não recebe")
            << leva3
            << QList<Item>{{kCerveja, 3, 4, QStringLiteral("S"), 0, QStringLiteral("S")}, marcado(1, 4, 0)}
            << QList<double>{0, 0} << 0 << true;

        Promocao fixo = prom(3, 2);
        fixo.preco = 10;
        // Fixed price 10 for 2 units at 6.50: 2 × 6.50 − 10 = 3.00.
        QTest::newRow("preço fixo 10 por 2 a 6,50") << fixo << QList<Item>{marcado(2, 6.5, 3)} << QList<double>{3.00} << 1 << true;
        // Three units hold only one pair, so the discount is still 3.00.
        QTest::newRow("preço fixo, duas unidades de três") << fixo << QList<Item>{marcado(3, 6.5, 3)} << QList<double>{3.00} << 1 << true;

        Promocao dez = prom(4, 1);
        dez.desconto = 10;
        // The expected 0.68 is not 10% of the 6.70 total (0.67). It matches 0.335 per unit rounded
        // to 0.34, then doubled.
        QTest::newRow("10% de 3,35 x 2") << dez << QList<Item>{marcado(2, 3.35, 4)} << QList<double>{0.68} << 1 << true;
        // The item's zero-padded EAN matches the condition "7891234". The promotion's discount is
        // 0, yet one discount is recorded.
        QTest::newRow("zeros à esquerda") << prom(4, 1, QStringLiteral("7891234")) << QList<Item>{marcado(1, 5, 4, QStringLiteral("0000007891234"))}
                                          << QList<double>{0} << 1 << true;
        Promocao dezZeros = dez;
        dezZeros.condicoes = {{QStringLiteral("7891234"), 1}};
        QTest::newRow("zeros à esquerda, 10%") << dezZeros << QList<Item>{marcado(2, 3.35, 4, QStringLiteral("0000007891234"))}
                                               << QList<double>{0.68} << 1 << true;

        Promocao vencida = fixo;
        vencida.desde = QDate::currentDate().addDays(-5);
        vencida.ate = QDate::currentDate().addDays(-1);
        // A promotion that ended yesterday no longer applies today.
        QTest::newRow("vencida ontem") << vencida << QList<Item>{marcado(2, 6.5, 3)} << QList<double>{0} << 0 << false;
        Promocao pendente = fixo;
        pendente.situacao = 0;
        QTest::newRow("pendente não se aplica") << pendente << QList<Item>{marcado(2, 6.5, 3)} << QList<double>{0} << 0 << false;
        QTest::newRow("produto fora do pedido") << prom(3, 2, QStringLiteral("999")) << QList<Item>{marcado(2, 6.5, 3)}
                                                << QList<double>{0} << 0 << false;
        // Type 1 is not applied even when the item is marked with it.
        QTest::newRow("tipo 1 não se aplica") << prom(1, 1) << QList<Item>{marcado(2, 6.5, 1)} << QList<double>{0} << 0 << false;
        // A condition of zero units never qualifies.
        QTest::newRow("condição de zero unidades") << prom(4, 0) << QList<Item>{marcado(2, 6.5, 4)} << QList<double>{0} << 0 << false;
    }
    // Each row stores its promotion under code 1 and builds a new order from its items. It then
    // checks the discounts, the count and the flag, and that each total was reduced by its
    // discount.
    void aplicaPorTipo()
    {
        QFETCH(Promocao, promocao);
        QFETCH(QList<Item>, itens);
        Promocao p = promocao;
        QFETCH(QList<double>, esperados);
        QFETCH(int, gravados);
        QFETCH(bool, scanTech);
        p.codigo = 1;
        // Qualified, because the fetched variable `promocao` hides the helper of the same name.
        promo::promocao(*m_con, p);
        const int id = pedido(*m_con);
        for (const Item& i : itens)
            item(*m_con, id, i);
        const ResultadoPromocoes r = AplicaDescontoScantech(*m_con, id);
        QCOMPARE(descontos(id), esperados);
        QCOMPARE(r.descontos, gravados);
        QCOMPARE(r.sScanTech, scanTech);
        // Each discounted item's total follows its discount.
        QList<double> totais;
        // Expected total is quantity × value − discount, e.g. 2 × 6.50 − 3.00 = 10.00.
        for (int i = 0; i < itens.size(); ++i)
            totais << Arredonda(2, itens[i].quantidade * itens[i].valor - esperados[i]);
        QCOMPARE(descontos(id, "valor_total"), totais);
    }

    // A second application on the same order reports 0 discounts and leaves the stored ones
    // unchanged. The zero-padded "0000000000222" matches the condition "222".
    void aplicarDuasVezesNaoMuda()
    {
        Promocao fixo = prom(3, 2);
        fixo.preco = 10;
        promocao(*m_con, fixo);
        Promocao dez = prom(4, 1, QStringLiteral("222"));
        dez.desconto = 10;
        promocao(*m_con, dez);
        const int id = pedido(*m_con);
        item(*m_con, id, marcado(2, 6.5, 3));
        item(*m_con, id, marcado(2, 3.35, 4, QStringLiteral("0000000000222")));
        QCOMPARE(AplicaDescontoScantech(*m_con, id).descontos, 2);
        QCOMPARE(descontos(id), (QList<double>{3.00, 0.68}));
        QCOMPARE(AplicaDescontoScantech(*m_con, id).descontos, 0);
        QCOMPARE(descontos(id), (QList<double>{3.00, 0.68}));
    }

    // A discount the database refuses is not counted: the next eligible item gets it.
    void descontoRecusadoNaoConta()
    {
        // Six single units give two groups of three. The trigger makes the update of the third
        // item fail, so the discounts land on the fourth and sixth items, and only the two that
        // were stored are counted.
        Promocao leva3 = prom(0, 3);
        leva3.paga = 2;
        promocao(*m_con, leva3);
        const int id = pedido(*m_con);
        QList<int> itens;
        for (int i = 0; i < 6; ++i)
            itens << item(*m_con, id, marcado(1, 4, 0));
        m_con->executaDireto(QStringLiteral("create exception e_item_travado 'item travado'"));
        m_con->executaDireto(QStringLiteral("create trigger t_item_travado for pedido_itens before update as begin "
                                            "if (new.id = %1) then exception e_item_travado; end")
                                 .arg(itens[2]));
        m_con->limpaCache();
        const ResultadoPromocoes r = AplicaDescontoScantech(*m_con, id);
        QCOMPARE(descontos(id), (QList<double>{0, 0, 0, 3.99, 0, 3.99}));
        QCOMPARE(r.descontos, 2);
    }

    // The promotions stored in marcaDoItem are matched by code: zero padding still matches,
    // expired and future ones do not mark, and a rejected one (situacao 2) still marks with its
    // type.
    void marcaDoItem_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("emPromocao");
        QTest::addColumn<int>("tipo");
        QTest::newRow("igual") << QStringLiteral("7891234") << true << 4;
        QTest::newRow("zeros à esquerda") << QStringLiteral("0007891234") << true << 4;
        QTest::newRow("vencida") << QStringLiteral("555") << false << -1;
        QTest::newRow("futura") << QStringLiteral("556") << false << -1;
        QTest::newRow("rejeitada ainda marca") << QStringLiteral("666") << true << 3;
        QTest::newRow("sem promoção") << QStringLiteral("123") << false << -1;
    }
    void marcaDoItem()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, emPromocao);
        QFETCH(int, tipo);
        promocao(*m_con, prom(4, 1, QStringLiteral("7891234")));
        Promocao vencida = prom(0, 1, QStringLiteral("555"));
        vencida.desde = QDate::currentDate().addDays(-9);
        vencida.ate = QDate::currentDate().addDays(-1);
        promocao(*m_con, vencida);
        Promocao futura = prom(0, 1, QStringLiteral("556"));
        futura.desde = QDate::currentDate().addDays(1);
        futura.ate = QDate::currentDate().addDays(9);
        promocao(*m_con, futura);
        Promocao rejeitada = prom(3, 1, QStringLiteral("666"));
        rejeitada.situacao = 2;
        promocao(*m_con, rejeitada);
        // descPromo() is "S" exactly when the item is in promotion.
        const MarcaPromocao m = VerificaPromocaoItem(*m_con, codigo);
        QCOMPARE(m.emPromocao, emPromocao);
        QCOMPARE(m.tipo, tipo);
        QCOMPARE(m.descPromo(), emPromocao ? QStringLiteral("S") : QStringLiteral("N"));
    }

    void codigoNaoNumerico_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::newRow("letras") << QStringLiteral("78A");
        QTest::newRow("vazio") << QString();
    }
    void codigoNaoNumerico()
    {
        QFETCH(QString, codigo);
        // A code with letters, or an empty code, throws CodigoBarrasInvalido instead of returning
        // a mark.
        QVERIFY_THROWS_EXCEPTION(CodigoBarrasInvalido, VerificaPromocaoItem(*m_con, codigo));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestAplicaPromocoes)
#include "test_aplica_promocoes.moc"

// The sale and closing documents built from the order tables.
#include "ApoioPromocoes.h"
#include "DocumentosScantech.h"
#include "EstacaoTeste.h"
#include "ServicoScantech.h"
#include "uLibrary.h"

#include <QJsonArray>
#include <QJsonParseError>
#include <QRegularExpression>

using namespace promo;

namespace {
// Builds the sale and daily closing documents with ServicoScantech against a fresh station
// database, and checks them line by line and after JSON parsing. Each slot inserts an order, items
// and payments with the shared helpers. It then calls CriaTXTJSONCupom or CriaTXTJSONRelatorio,
// which replace the QStringList passed in, and compares the lines or parses them with analisa().
// The cases cover number formatting under a Brazilian default locale, cancellation numbering,
// payment codes, text sanitising, empty output, a throwing build and the closing registry. Pago
// holds one payment row for the data-driven payment test.
struct Pago {
    int tipo;
    QString tef;
    double valor, troco;
};
} // namespace
// Lets QList<Pago> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Pago>)

class TestDocumentosScantech : public QObject {
    Q_OBJECT
    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<ConexaoBD> m_con;
    // Built over the test's connection, so it reads the rows the slots insert.
    std::unique_ptr<ServicoScantech> m_svc;

    // Joins the lines with newlines and parses them; on a parse error it warns with the text and
    // returns an empty object, which the callers' isEmpty and value checks then catch.
    QJsonObject analisa(const QStringList& memo)
    {
        QJsonParseError erro;
        const QJsonDocument d = QJsonDocument::fromJson(memo.join(u'\n').toUtf8(), &erro);
        if (erro.error != QJsonParseError::NoError)
            qWarning() << erro.errorString() << memo.join(u'\n');
        return d.object();
    }
    int pedidoSimples(const QVariantMap& campos = {})
    {
        const int id = pedido(*m_con, campos);
        // One item of 2 units at 5.25, so the order has a live item and a document is produced.
        item(*m_con, id, {QStringLiteral("7891234567895"), 2, 5.25});
        return id;
    }

private slots:
    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        m_con = BancoTeste::conecta(m_estacao->banco());
        m_svc = std::make_unique<ServicoScantech>(*m_con);
    }
    void cleanup()
    {
        m_svc.reset();
        m_con.reset();
        m_estacao.reset();
        // layoutDoDocumento changes the default locale; resetting it here keeps the following
        // slots on C.
        QLocale::setDefault(QLocale::c());
    }

    // The document line by line, as the service reads it, on a station with Brazilian numbers.
    void layoutDoDocumento()
    {
        // Portuguese-Brazil writes decimals with a comma, yet the expected lines use a point, so
        // the document must not follow the default locale.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        const int id = pedido(*m_con, {{QStringLiteral("NUMERO_DOC"), QStringLiteral("4321")},
                                       {QStringLiteral("VALOR_TOTAL"), 10.5},
                                       {QStringLiteral("DESCONTO_PROD"), 0.5},
                                       {QStringLiteral("ACRESCIMO_PROD"), 0.0},
                                       {QStringLiteral("CNPJCPF"), QStringLiteral("123.456.789-09")}});
        // The product code the item helper uses by default becomes codigoArticulo.
        const int produto = Item{}.produto;
        // 1.5 units at 7.333 with a 0.5 discount: importeUnitario prints as 7.33, and importe is
        // 1.5 × 7.333 - 0.5 = 10.4995 passed through NumeroScantech, so the check follows that
        // function's rounding.
        item(*m_con, id, {QStringLiteral("7891234567895"), 1.5, 7.333, QStringLiteral("N"), -1, QStringLiteral("N"),
                          QStringLiteral("CAFÉ"), 0.5});
        // Paid 20.0 with 9.5 change; pagos reports the net amount, 20.0 - 9.5 = 10.50.
        insere(*m_con, QStringLiteral("PEDIDO_FORMAPAG"),
               {{QStringLiteral("IDPEDIDO"), id}, {QStringLiteral("VALOR"), 20.0}, {QStringLiteral("TROCO"), 9.5},
                {QStringLiteral("TIPO_DOCUMENTO"), 1}, {QStringLiteral("VINCULAR"), QStringLiteral("N")}});
        // Earlier content must be replaced: memo[0] is expected to be the opening brace, not this
        // line.
        QStringList memo{QStringLiteral("texto anterior")};
        m_svc->CriaTXTJSONCupom(memo, id, false);
        QVERIFY(!memo.isEmpty());
        // The date line ends with milliseconds .000 and the fixed offset -0300, and holds the
        // current date from DataAtual; it is then overwritten with FECHA because the time cannot
        // be predicted.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^    "fecha": "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.000-0300",$)")).match(memo[1]).hasMatch(),
                 qPrintable(memo[1]));
        QCOMPARE(memo[1].mid(14, 10), DataAtual().date().toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(!analisa(memo).isEmpty());
        memo[1] = QStringLiteral("FECHA");
        // Exact whitespace is part of the expectation, including the three-space lines around
        // pagos; CNPJCPF 123.456.789-09 loses its punctuation to become 12345678909.
        const QStringList esperado{
            QStringLiteral("{"),
            QStringLiteral("FECHA"),
            QStringLiteral("    \"numero\": \"4321\","),
            QStringLiteral("    \"descuentoTotal\": 0.50,"),
            QStringLiteral("    \"recargoTotal\": 0.00,"),
            QStringLiteral("    \"codigoMoneda\": \"986\","),
            QStringLiteral("    \"cotizacion\": 1.00,"),
            QStringLiteral("    \"total\": 10.50,"),
            QStringLiteral("    \"cancelacion\": false,"),
            QStringLiteral("    \"documentoCliente\": \"12345678909\","),
            QStringLiteral("    \"detalles\":"),
            QStringLiteral("    ["),
            QStringLiteral("    {"),
            QStringLiteral("        \"codigoArticulo\": \"%1\",").arg(produto),
            QStringLiteral("        \"codigoBarras\": \"7891234567895\","),
            QStringLiteral("        \"descripcionArticulo\": \"CAFÉ\","),
            QStringLiteral("        \"cantidad\": 1.500,"),
            QStringLiteral("        \"importeUnitario\": 7.33,"),
            QStringLiteral("        \"importe\": %1,").arg(NumeroScantech(1.5 * 7.333 - 0.5)),
            QStringLiteral("        \"descuento\": 0.50,"),
            QStringLiteral("        \"recargo\": 0.00"),
            QStringLiteral("    }"),
            QStringLiteral("   ],"),
            QStringLiteral("   \"pagos\":"),
            QStringLiteral("   ["),
            QStringLiteral("   {"),
            QStringLiteral("        \"codigoTipoPago\": 11,"),
            QStringLiteral("        \"codigoMoneda\": \"986\","),
            QStringLiteral("        \"importe\": 10.50,"),
            QStringLiteral("        \"cotizacion\": 1.00,"),
            QStringLiteral("        \"documentoCliente\": null,"),
            QStringLiteral("        \"bin\": null,"),
            QStringLiteral("        \"codigoTarjeta\": null"),
            QStringLiteral("   }"),
            QStringLiteral("   ]"),
            QStringLiteral("}")};
        QCOMPARE(memo, esperado);
    }

    void cancelamentoLevaSinalENumero()
    {
        const int id = pedidoSimples({{QStringLiteral("NUMERO_DOC"), QStringLiteral("123")}});
        QStringList memo;
        m_svc->CriaTXTJSONCupom(memo, id, true);
        const QJsonObject o = analisa(memo);
        // A cancellation puts a minus before the number, 123 becoming -123.
        QCOMPARE(o.value(QStringLiteral("numero")).toString(), QStringLiteral("-123"));
        // The defaults given to toBool are the opposite of the expected value, so a missing key
        // fails too.
        QCOMPARE(o.value(QStringLiteral("cancelacion")).toBool(false), true);
        QVERIFY(memo.contains(QStringLiteral("    \"cancelacion\": true,")));
        // The same memo is reused, and this call overwrites the cancellation text.
        m_svc->CriaTXTJSONCupom(memo, id, false);
        QCOMPARE(analisa(memo).value(QStringLiteral("numero")).toString(), QStringLiteral("123"));
        QCOMPARE(analisa(memo).value(QStringLiteral("cancelacion")).toBool(true), false);
    }

    void codigosDePagamento_data()
    {
        QTest::addColumn<QList<Pago>>("pagos");
        QTest::addColumn<QList<int>>("codigos");
        QTest::addColumn<QList<double>>("importes");
        // Type 2 reads the TEF text ignoring spaces and case, with credito giving 10 and DEBITO
        // 13; type 1 gives 11, type 4 gives 12, and type 7 gives 9 despite CREDITO. Change is
        // subtracted, so 50 - 12.5 = 37.5.
        QTest::newRow("cinco formas") << QList<Pago>{{2, QStringLiteral("  credito "), 10, 0},
                                                     {2, QStringLiteral("DEBITO"), 5, 0},
                                                     {1, QString(), 50, 12.5},
                                                     {4, QString(), 3, 0},
                                                     {7, QStringLiteral("CREDITO"), 2, 0}}
                                      << QList<int>{10, 13, 11, 12, 9} << QList<double>{10, 5, 37.5, 3, 2};
        // An order with no payment rows still gets one pagos entry, code 9 with importe 0.00.
        QTest::newRow("sem pagamentos") << QList<Pago>{} << QList<int>{9} << QList<double>{0};
    }
    void codigosDePagamento()
    {
        QFETCH(QList<Pago>, pagos);
        QFETCH(QList<int>, codigos);
        QFETCH(QList<double>, importes);
        const int id = pedidoSimples();
        for (const Pago& p : pagos)
            insere(*m_con, QStringLiteral("PEDIDO_FORMAPAG"),
                   {{QStringLiteral("IDPEDIDO"), id}, {QStringLiteral("VALOR"), p.valor}, {QStringLiteral("TROCO"), p.troco},
                    {QStringLiteral("TIPO_DOCUMENTO"), p.tipo}, {QStringLiteral("TIPO_TEF"), p.tef},
                    {QStringLiteral("VINCULAR"), QStringLiteral("N")}});
        QStringList memo;
        m_svc->CriaTXTJSONCupom(memo, id, false);
        const QJsonArray lista = analisa(memo).value(QStringLiteral("pagos")).toArray();
        // One entry per payment row, in insertion order.
        QCOMPARE(lista.size(), codigos.size());
        for (int i = 0; i < lista.size(); ++i) {
            QCOMPARE(lista[i].toObject().value(QStringLiteral("codigoTipoPago")).toInt(), codigos[i]);
            QCOMPARE(lista[i].toObject().value(QStringLiteral("importe")).toDouble(), importes[i]);
        }
        if (pagos.isEmpty())
            QVERIFY(memo.contains(QStringLiteral("        \"importe\": 0.00,")));
    }

    // Any description and bar code give a document a JSON parser reads back to the same texts.
    void textosSempreValidos_data()
    {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("ean");
        QTest::addColumn<QString>("enviada");
        // Parentheses, dots, hyphens and quotes are dropped from the description, so 1.5L becomes
        // 15L and the spaced dash leaves two spaces; tabs, line breaks and control characters are
        // kept and escaped.
        QTest::newRow("removidos") << QStringLiteral("SUCO (LARANJA) 1.5L - NAT") << QStringLiteral("789")
                                   << QStringLiteral("SUCO LARANJA 15L  NAT");
        QTest::newRow("tabulação e quebra") << QStringLiteral("PÃO\tDE\r\nQUEIJO") << QStringLiteral("789")
                                            << QStringLiteral("PÃO\tDE\r\nQUEIJO");
        // The bar code is sent unchanged, quotes, backslashes and control characters included,
        // escaped only so that it parses back the same.
        QTest::newRow("aspas e barra no código") << QStringLiteral("X") << QStringLiteral("78\"9\\1")
                                                 << QStringLiteral("X");
        QTest::newRow("controle no código") << QStringLiteral("Y\x01Z") << QStringLiteral("7\x02\x1f")
                                            << QStringLiteral("Y\x01Z");
        QTest::newRow("aspas na descrição") << QStringLiteral("CERVEJA \"GELADA\" 600ml") << QStringLiteral("1")
                                            << QStringLiteral("CERVEJA GELADA 600ml");
    }
    void textosSempreValidos()
    {
        QFETCH(QString, descricao);
        QFETCH(QString, ean);
        QFETCH(QString, enviada);
        const int id = pedido(*m_con);
        // Quantity 1 at 2, with N in the field documentoVazio sets to S to leave no live item.
        item(*m_con, id, {ean, 1, 2, QStringLiteral("N"), -1, QStringLiteral("N"), descricao});
        QStringList memo;
        m_svc->CriaTXTJSONCupom(memo, id, false);
        const QJsonObject o = analisa(memo);
        QVERIFY(!o.isEmpty());
        const QJsonObject d = o.value(QStringLiteral("detalles")).toArray().at(0).toObject();
        QCOMPARE(d.value(QStringLiteral("descripcionArticulo")).toString(), enviada);
        QCOMPARE(d.value(QStringLiteral("codigoBarras")).toString(), ean);
    }

    void documentoVazio_data()
    {
        QTest::addColumn<QString>("numeroDoc");
        QTest::addColumn<bool>("comItem");
        QTest::addColumn<bool>("existe");
        // Each row must leave the memo empty: no live item, a number without digits, or an id no
        // order has.
        QTest::newRow("sem itens vivos") << QStringLiteral("10") << false << true;
        QTest::newRow("número sem dígitos") << QStringLiteral("ABC") << true << true;
        QTest::newRow("pedido inexistente") << QStringLiteral("10") << true << false;
    }
    void documentoVazio()
    {
        QFETCH(QString, numeroDoc);
        QFETCH(bool, comItem);
        QFETCH(bool, existe);
        int id = pedido(*m_con, {{QStringLiteral("NUMERO_DOC"), numeroDoc}});
        // comItem false marks the only item S, so the order has no live item.
        item(*m_con, id, {QStringLiteral("1"), 1, 1, QStringLiteral("N"), -1, comItem ? QStringLiteral("N") : QStringLiteral("S")});
        if (!existe)
            id += 1000;
        // Starts non-empty so the check proves the call cleared it.
        QStringList memo{QStringLiteral("antes")};
        m_svc->CriaTXTJSONCupom(memo, id, false);
        QVERIFY(memo.isEmpty());
    }

    void numeroComLetrasFalha()
    {
        // Digits mixed with letters make the build throw, whereas ABC, which has no digits, yields
        // an empty memo.
        const int id = pedidoSimples({{QStringLiteral("NUMERO_DOC"), QStringLiteral("12A")}});
        QStringList memo;
        QVERIFY_THROWS_EXCEPTION(std::exception, m_svc->CriaTXTJSONCupom(memo, id, false));
    }

    void fechamentoDoDia()
    {
        const QDate d(2024, 5, 17);
        const QDateTime dia(d, QTime(0, 0));
        // Each order sets a total, cancelled flag, sync flag, emission type, confirmed flag and
        // delivery time; only DATA_ENTREGA separates the next-day order from the others.
        const auto p = [&](double valor, const char* cancelado, const char* sinc, int emissao, const char* confirmada,
                           const QDateTime& entrega) {
            pedido(*m_con, {{QStringLiteral("VALOR_TOTAL"), valor}, {QStringLiteral("CANCELADO"), QLatin1String(cancelado)},
                            {QStringLiteral("SINC_SCANTECH"), QLatin1String(sinc)}, {QStringLiteral("NFE_TIPOEMISS"), emissao},
                            {QStringLiteral("CONFIRMADA"), QLatin1String(confirmada)}, {QStringLiteral("DATA_ENTREGA"), entrega}});
        };
        p(10, "N", "S", 1, "S", dia);
        // Not synced, but still counted in net sales; one hour later is still the same day.
        p(5.25, "N", "N", 1, "S", dia.addSecs(3600));
        p(7, "S", "S", 1, "S", dia);
        p(4, "S", "N", 1, "S", dia);       // cancelled but never reported
        p(3, "N", "S", 9, "S", dia);       // contingency: no net sale, still a movement
        // Left out as unconfirmed, and the next order is left out as belonging to the following
        // day.
        p(100, "N", "S", 1, "N", dia);     // not confirmed
        p(50, "N", "S", 1, "S", dia.addDays(1));
        QStringList memo;
        m_svc->CriaTXTJSONRelatorio(memo, d);
        // Net sales 10 + 5.25 = 15.25 come from confirmed, uncancelled sales with emission 1,
        // synced or not; cancellations, 7.00, come only from the cancelled order that was synced;
        // the three movements are the synced 10, 7 and 3.
        const QStringList esperado{QStringLiteral("{"),
                                   QStringLiteral("   \"montoVentaLiquida\": 15.25,"),
                                   QStringLiteral("   \"montoCancelaciones\": 7.00,"),
                                   QStringLiteral("   \"cantidadMovimientos\": 3,"),
                                   QStringLiteral("   \"fechaVentas\": \"2024-05-17\","),
                                   QStringLiteral("   \"cantidadCancelaciones\": 1"),
                                   QStringLiteral("}")};
        QCOMPARE(memo, esperado);
        QVERIFY(!analisa(memo).isEmpty());
        // A day without orders leaves memo empty rather than producing a zero report.
        m_svc->CriaTXTJSONRelatorio(memo, d.addDays(-1));
        QVERIFY(memo.isEmpty());
    }

    void registroDoFechamento()
    {
        const QDate d(2024, 5, 17);
        // No closing is recorded on a fresh database.
        QVERIFY(!m_svc->VerificaFechamentoScantech(d));
        m_svc->GravaFechamentoScantech(QStringLiteral("{\"mensaje\":\"ok\"}"), d);
        QVERIFY(m_svc->VerificaFechamentoScantech(d));
        QVERIFY(!m_svc->VerificaFechamentoScantech(d.addDays(1)));
        QSqlQuery& q = m_con->executa(QStringLiteral("select * from sca_fechamento"));
        QVERIFY(q.next());
        // The first row is stored with ID 0, and RETORNO keeps the service's reply text as given.
        QCOMPARE(q.value(QStringLiteral("ID")).toInt(), 0);
        QCOMPARE(q.value(QStringLiteral("RETORNO")).toString(), QStringLiteral("{\"mensaje\":\"ok\"}"));
        QCOMPARE(q.value(QStringLiteral("DATA_ENVIADO")).toDateTime().date(), QDate::currentDate());
        // DATA_ENVIADO holds today's date; HORA_ENVIADO carries only the time, with its date part
        // at 1899-12-30.
        QCOMPARE(q.value(QStringLiteral("HORA_ENVIADO")).toDateTime().date(), QDate(1899, 12, 30));
        // Releases the query's active result before cleanup drops the connection.
        q.finish();
    }
};

QTEST_GUILESS_MAIN(TestDocumentosScantech)
#include "test_documentos_scantech.moc"

// Withdrawal and addition receipts and the shift's closing report, compared byte for byte;
// the print jobs go through a real CUPS raw queue to a socket printer this test listens on.
#include "ApoioCaixa.h"
#include "Dialogos.h"
#include "ImpressaoBruta.h"
#include "ImpressoraFiscal.h"
#include "ImpressoraTeste.h"
#include "Recibos.h"
#include "RelatorioFechamento.h"
#include "ServicosTeste.h"
#include "TFuncoesPAF.h"

#include <QtTest>

using namespace caixateste;

namespace {

// Checks the cash receipts and the closing report at two levels: as the list of lines each builder
// returns, and as the bytes that reach a printer. Every test runs with the clock pinned to kAgora
// by init and released by cleanup, so dates and times in the expected text are fixed. The
// raw-printer tests skip when CUPS is absent and read back each job from an ImpressoraTeste queue.
// The fiscal and failure tests instead redirect output to a file with DefineArquivoSaidaImpressao.
// The report tests build a shift, orders, payments, movements and top-ups in a Base and compare
// the report's sections.
const QDate kHoje(2026, 3, 10);
const QDateTime kAgora(kHoje, QTime(9, 5, 7));

// Joins with CRLF and also ends the last line with CRLF, so {"a","b"} becomes "a\r\nb\r\n"; the
// Latin-1 conversion is what the byte comparisons expect from the printer.
QByteArray crlf(const QStringList& l) { return l.join(P("\r\n")).toLatin1() + "\r\n"; }

// Every receipt here is for 50.0, so its value prints as 50,00. Only the copy count and the reason
// vary.
DadosRecibo recibo(bool segunda, const QString& motivo = {})
{
    DadosRecibo d;
    d.operador = P("MARIA");
    d.autorizado = P("GERENTE");
    d.motivo = motivo;
    d.valor = 50.0;
    d.segundaVia = segunda;
    return d;
}

const QString kRegua48(48, u'-');

// The management copy of a withdrawal. The time shows only 09:05 even though kAgora carries
// seconds, and the reason never appears in this copy.
QStringList viaGerenciaSangria()
{
    return {P("Sangria de Caixa"),   P("Data da Sangria:  10/03/2026"), P("Hora da Sangria:  09:05"),
            P("Operador Atual:   MARIA"), P("Autorizado por:   GERENTE"), P("Valor da sangria: 50,00"),
            QString(),           P("via gerencia"),                 kRegua48};
}

// The addition receipt's single copy. When a second copy is asked for, it repeats this same "via
// gerencia" text, with no cashier variant.
QStringList viaSuprimento()
{
    return {P("Suprimento de Caixa"), P("Data do suprimento: 10/03/2026"), P("Hora da suprimento: 09:05"),
            P("Operador Atual: MARIA"), P("Autorizado por: GERENTE"), P("Valor do suprimento: 50,00"),
            QString(), P("via gerencia"), kRegua48};
}

QStringList brancas(int n) { return QStringList(n, QString()); }

} // namespace

class TestRecibos : public QObject {
    Q_OBJECT

private slots:
    void init() { DefineAgora(kAgora); }
    void cleanup()
    {
        DefineAgora({});
        DefineArquivoSaidaImpressao({});
    }

    void linhasDosRecibos_data()
    {
        QTest::addColumn<bool>("sangria");
        QTest::addColumn<bool>("segunda");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("sangria uma via com motivo") << true << false << P("TROCO")
                                                    << viaGerenciaSangria() + brancas(3);
        QTest::newRow("sangria duas vias com motivo")
            << true << true << P("TROCO")
            << viaGerenciaSangria() + brancas(3)
                   + QStringList{P("Sangria de Caixa"), QString(), P("TROCO"), QString()} + viaGerenciaSangria().mid(1, 5)
                   + QStringList{QString(), P("via caixa"), kRegua48} + brancas(2);
        QTest::newRow("sangria duas vias sem motivo")
            << true << true << QString()
            << viaGerenciaSangria() + brancas(3) + QStringList{P("Sangria de Caixa"), QString()}
                   + viaGerenciaSangria().mid(1, 5) + QStringList{QString(), P("via caixa"), kRegua48} + brancas(2);
        QTest::newRow("suprimento uma via") << false << false << QString() << viaSuprimento() + brancas(2);
        QTest::newRow("suprimento duas vias")
            << false << true << QString() << viaSuprimento() + brancas(2) + viaSuprimento() + brancas(2);
    }
    void linhasDosRecibos()
    {
        QFETCH(bool, sangria);
        QFETCH(bool, segunda);
        QFETCH(QString, motivo);
        QFETCH(QStringList, linhas);
        const DadosRecibo d = recibo(segunda, motivo);
        QCOMPARE(sangria ? RetornaTextoSangriaNFCe(d) : RetornaTextoSuprimentoNFCe(d), linhas);
    }

    // The printed form differs from the line lists. Each copy is followed by four blank lines
    // instead of two or three, and the job ends with a model-specific trailer after an extra CRLF:
    // form feed for model 0 and the other bytes for model 1.
    void bytesDosRecibos_data()
    {
        QTest::addColumn<bool>("sangria");
        QTest::addColumn<bool>("segunda");
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QByteArray>("bytes");
        // Second copy as printed: title, blank, reason, blank, the five data lines, then "via
        // caixa" and the rule with four blank lines.
        const QStringList segundaSangria = QStringList{P("Sangria de Caixa"), QString(), P("TROCO"), QString()}
                                           + viaGerenciaSangria().mid(1, 5)
                                           + QStringList{QString(), P("via caixa"), kRegua48} + brancas(4);
        QTest::newRow("sangria, uma via, sem o motivo, modelo 0")
            << true << false << 0 << crlf(viaGerenciaSangria() + brancas(4)) + "\r\n\x0c";
        QTest::newRow("sangria, duas vias, modelo 1")
            << true << true << 1 << crlf(viaGerenciaSangria() + brancas(4) + segundaSangria) + "\r\n\x1bi";
        QTest::newRow("suprimento, duas vias, modelo 0")
            << false << true << 0 << crlf(viaSuprimento() + brancas(4) + viaSuprimento() + brancas(4)) + "\r\n\x0c";
    }
    void bytesDosRecibos()
    {
        CM_EXIGE_CUPS();
        QFETCH(bool, sangria);
        QFETCH(bool, segunda);
        QFETCH(int, modelo);
        QFETCH(QByteArray, bytes);
        ImpressoraTeste fila;
        QVERIFY2(fila.pronta(), qPrintable(fila.erro()));
        const DadosRecibo d = recibo(segunda, P("TROCO"));
        if (sangria)
            EfetuaSangriaNFCe(d, fila.nome(), modelo);
        else
            EfetuaSuprimentoNFCe(d, fila.nome(), modelo);
        // A list of exactly one job means both copies must go out in a single print job, not one
        // job per copy.
        QCOMPARE(fila.recebe(), QList<QByteArray>{bytes});
    }

    // The raw receipt on a printer that is not there says so.
    void reciboSemImpressora()
    {
        CM_EXIGE_CUPS();
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, EfetuaSangriaNFCe(recibo(false), P("cm-recibo-sem-fila"), 0));
    }

    // Each row checks the return value, every dialog text shown, and what was written to the
    // output file. An empty byte array means the file was never created.
    void reciboFiscal_data()
    {
        QTest::addColumn<int>("modeloECF");
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("caixas");
        QTest::addColumn<QByteArray>("impresso");
        // A zero amount returns success before any printer check, so neither the dialog nor the
        // file appears.
        QTest::newRow("zero nao imprime nem avisa") << 1 << 0.0 << true << QStringList() << QByteArray();
        // Model 0 means no fiscal printer: the call fails and shows kFalhaECF as its only message.
        QTest::newRow("sem impressora fiscal") << 0 << 50.0 << false << QStringList{kFalhaECF} << QByteArray();
        QTest::newRow("modelo nao fiscal") << 1 << 50.0 << true << QStringList()
                                           << QByteArray("SANGRIA No. 000001\r\nDINHEIRO: 50,00\r\n\r\n\x0c");
    }
    void reciboFiscal()
    {
        QFETCH(int, modeloECF);
        QFETCH(double, valor);
        QFETCH(bool, ok);
        QFETCH(QStringList, caixas);
        QFETCH(QByteArray, impresso);
        QTemporaryDir pasta;
        // Each row gets a new temporary program folder, cleared again at the end of the body.
        DefinePastaPrograma(pasta.path());
        const QString arquivo = pasta.filePath(P("saida.prn"));
        DefineArquivoSaidaImpressao(arquivo);
        TFuncoesPAF e;
        e.gModeloECF = modeloECF;
        auto ecf = CriaImpressoraFiscal(e);
        // Records the texts of dialogs raised during the call, compared below as caixas.
        DialogosRoteirizados dialogos;
        QCOMPARE(EfetuaSangria(*ecf, valor), ok);
        QCOMPARE(dialogos.textos(), caixas);
        QFile f(arquivo);
        QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), impresso);
        DefinePastaPrograma({});
    }

    // ------------------------------------------------------------ closing report

    void relatorio_data()
    {
        // Each row names a scenario built in relatorio and the report lines expected after the
        // fixed six-line header; an empty list means the report is only the header.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("secoes");
        const QString regua(44, u'-');
        const QString total = P("            Total: ");
        QTest::newRow("turno vazio") << P("vazio") << QStringList();
        // Change is subtracted per payment: order 1 pays 30 in cash with 5 change, giving 25, and
        // order 2 pays 30 cash plus 20 card. That gives DINHEIRO 25 + 30 = 55, CARTAO 20, and a
        // total of 75.
        QTest::newRow("vendas")
            << P("vendas")
            << QStringList{QString(), P("VENDAS DE NFC-e"), regua, P("CARTAO - R$ 20,00"), P("DINHEIRO - R$ 55,00"), regua,
                           total + P("75,00"), QString()};
        // Two sale movements of 10 and 15 point at the same order, yet its 25 payment is counted
        // once, not 50.
        QTest::newRow("pedido com dois movimentos conta uma vez")
            << P("duasVezes")
            << QStringList{QString(), P("VENDAS DE NFC-e"), regua, P("DINHEIRO - R$ 25,00"), regua, total + P("25,00"),
                           QString()};
        QTest::newRow("pedido cancelado fica de fora") << P("cancelado") << QStringList();
        // Withdrawals of 20 and 10.5 merge into one line of 30,50, and with the 10 addition make
        // 40,50. The 99 movement belongs to a second shift and is left out.
        QTest::newRow("outros registros")
            << P("outros")
            << QStringList{P("REGISTROS DE CAIXA"), regua, P("SANGRIA DE CAIXA - R$ 30,50"), P("SUPRIMENTO - R$ 10,00"),
                           regua, total + P("40,50"), QString()};
        // Top-ups with kinds 0 and 1 are listed as Dinheiro and kind 2 as Cartao, each on its own
        // line. The previous day's top-up and the one for cash register "002" are excluded,
        // leaving 10 + 15 + 20 = 45.
        QTest::newRow("recargas")
            << P("recargas")
            << QStringList{P("RESUMO DE RECARGAS DE PRE-PAGO"), regua, P("Dinheiro - R$ 10,00"), P("Dinheiro - R$ 15,00"),
                           P("Cartao - R$ 20,00"), regua, total + P("45,00"), QString()};
    }
    void relatorio()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, secoes);
        Base b;
        // The shift for register "001" on kHoje. The top-up filter in the "recargas" case depends
        // on the same register code passed in DadosFechamento below.
        const int t = b.turno(P("001"), kHoje, 1);
        const QDateTime dia(kHoje, QTime(0, 0));
        if (caso == QLatin1String("vendas")) {
            const int p1 = b.pedido(), p2 = b.pedido();
            b.pagamento(p1, P("DINHEIRO"), 30.0, 5.0);
            b.pagamento(p2, P("DINHEIRO"), 30.0, 0.0);
            b.pagamento(p2, P("CARTAO"), 20.0, 0.0);
            b.movimento(t, dia, P("VENDA"), P("C"), 25.0, p1);
            b.movimento(t, dia, P("VENDA"), P("C"), 50.0, p2);
        } else if (caso == QLatin1String("duasVezes")) {
            const int p = b.pedido();
            b.pagamento(p, P("DINHEIRO"), 25.0, 0.0);
            b.movimento(t, dia, P("VENDA"), P("C"), 10.0, p);
            b.movimento(t, dia, P("VENDA"), P("C"), 15.0, p);
        } else if (caso == QLatin1String("cancelado")) {
            const int p = b.pedido(true);
            b.pagamento(p, P("DINHEIRO"), 25.0, 0.0);
            b.movimento(t, dia, P("VENDA"), P("C"), 25.0, p);
        } else if (caso == QLatin1String("outros")) {
            b.movimento(t, dia, P("SANGRIA DE CAIXA"), P("D"), 20.0);
            b.movimento(t, dia, P("SANGRIA DE CAIXA"), P("D"), 10.5);
            b.movimento(t, dia, P("SUPRIMENTO"), P("C"), 10.0);
            b.movimento(b.turno(P("001"), kHoje, 1), dia, P("OUTRO TURNO"), P("C"), 99.0);
        } else if (caso == QLatin1String("recargas")) {
            b.recarga(P("001"), kHoje, 0, 10.0);
            b.recarga(P("001"), kHoje, 1, 15.0);
            b.recarga(P("001"), kHoje, 2, 20.0);
            b.recarga(P("001"), kHoje.addDays(-1), 0, 99.0);
            b.recarga(P("002"), kHoje, 0, 99.0);
        }
        // Operator, person the register was opened for, shift id, the amount informed for
        // withdrawal, and register code; 120.0 prints as "120,00" with a decimal comma.
        DadosFechamento d{P("MARIA"), P("JOAO"), t, 120.0, P("001")};
        const QStringList cabecalho{P("Relatorio de fechamento de caixa"), P("Data Fechamento: 10/03/2026"),
                                    P("Hora Fechamento: 09:05:07"),         P("Operador Atual: MARIA"),
                                    P("Caixa aberto para: JOAO"),           P("Valor informado na sangria: 120,00")};
        QCOMPARE(RetornaTextoFechamentoNFCe(b.con(), d), cabecalho + secoes);
    }

    void relatorioImpresso_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QByteArray>("fim");
        QTest::newRow("modelo 0") << 0 << QByteArray("\r\n\x0c");
        QTest::newRow("modelo 1") << 1 << QByteArray("\r\n\x1bi");
    }
    // The printed report is the same text as RetornaTextoFechamentoNFCe in CRLF form, sent as one
    // job and closed by the model's trailer.
    void relatorioImpresso()
    {
        CM_EXIGE_CUPS();
        QFETCH(int, modelo);
        QFETCH(QByteArray, fim);
        Base b;
        const int t = b.turno(P("001"), kHoje, 1);
        b.movimento(t, QDateTime(kHoje, QTime(0, 0)), P("SUPRIMENTO"), P("C"), 10.0);
        ImpressoraTeste fila;
        QVERIFY2(fila.pronta(), qPrintable(fila.erro()));
        DadosFechamento d{P("MARIA"), P("JOAO"), t, 0.0, P("001")};
        ImprimirFechamentoNFCe(b.con(), d, fila.nome(), modelo);
        const QString regua(44, u'-');
        QCOMPARE(fila.recebe(),
                 QList<QByteArray>{crlf({P("Relatorio de fechamento de caixa"), P("Data Fechamento: 10/03/2026"),
                                         P("Hora Fechamento: 09:05:07"), P("Operador Atual: MARIA"),
                                         P("Caixa aberto para: JOAO"), P("Valor informado na sangria: 0,00"),
                                         P("REGISTROS DE CAIXA"), regua, P("SUPRIMENTO - R$ 10,00"), regua,
                                         P("            Total: 10,00"), QString()})
                                   + fim});
    }

    // A failing query prints nothing.
    void relatorioComFalhaNaoImprime()
    {
        Base b;
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(P("saida.prn"));
        DefineArquivoSaidaImpressao(arquivo);
        // Dropping the top-ups table makes the report's query fail. The cleared cache makes the
        // next query run against the changed schema.
        b.con().executaDireto(P("drop table recargas"));
        b.con().limpaCache();
        DadosFechamento d{P("MARIA"), P("JOAO"), 1, 0.0, P("001")};
        // The empty queue name is accepted because output goes to the file. The exception must
        // come before anything is written, which the check below confirms.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ImprimirFechamentoNFCe(b.con(), d, QString(), 0));
        QVERIFY(!QFile::exists(arquivo));
    }
};

// Runs under a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestRecibos)
#include "test_recibos.moc"

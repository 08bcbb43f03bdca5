// Cash shifts and movements, accounts and stock closings against a real embedded database.
#include "ApoioCaixa.h"
#include "Aborto.h"
#include "Caixa.h"
#include "Contas.h"
#include "Dialogos.h"
#include "FechamentoEstoque.h"
#include "uLibrary.h"

#include <QtTest>

using namespace caixateste;

namespace {
// A fixed "today". init hands kAgora to DefineAgora, so every date and hour the code writes can be
// compared with these values.
const QDate kHoje(2026, 3, 10);
const QDateTime kAgora(kHoje, QTime(14, 30, 15));
} // namespace

// Every test slot runs on its own copy of the demo database, created in init and discarded in
// cleanup, so rows written by one test never reach another.
class TestCaixaTurnos : public QObject {
    Q_OBJECT

    std::unique_ptr<Base> m_b;
    ConexaoBD& con() { return m_b->con(); }

private slots:
    void init()
    {
        DefineAgora(kAgora);
        m_b = std::make_unique<Base>();
    }
    // ExibeMensagens goes back to false because some tests switch it on, and a later test must not
    // show message boxes.
    void cleanup()
    {
        m_b.reset();
        DefineAgora({});
        ExibeMensagens = false;
    }

    // The flags are texts of one character, not padded ones.
    void colunasDeUmCaractere_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::newRow("CAIXA.FECHADO") << P("CAIXA") << P("FECHADO");
        QTest::newRow("CAIXA_MOV.DC") << P("CAIXA_MOV") << P("DC");
        QTest::newRow("CAIXA_MOV.SINCRONIZADO") << P("CAIXA_MOV") << P("SINCRONIZADO");
    }
    void colunasDeUmCaractere()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        // coluna returns null when the table or column does not exist, so the QVERIFY stops the
        // test before the pointer is used.
        const InfoColuna* c = con().coluna(tabela, coluna);
        QVERIFY(c);
        QCOMPARE(c->tipo, 37);
        QCOMPARE(c->tamanho, 1);
    }

    // A movement is refused until a shift is open. AbreTurno stores the first argument (3) as
    // IDFUNC and the user as the operator, and station 002 sees nothing that 001 opened.
    void abreEGravaMovimento()
    {
        DadosCaixa caixa(con(), P("001"), 1);
        // With no open shift the call returns false, and the count below confirms that nothing was
        // written.
        QVERIFY(!caixa.Grava_MovCaixa(P("SEM TURNO"), P("X"), 1.0, P("C")));
        QCOMPARE(m_b->conta(P("caixa_mov")), 0);

        const int op = m_b->usuario(P("MARIA"));
        const int id = caixa.AbreTurno(3, op, 80.0, P("SERIE1"));
        QSqlQuery& q = con().executa(P("select * from caixa where id = :pID"), {{P("pID"), id}});
        QVERIFY(q.next());
        // kAgora (2026-03-10 14:30:15) is split in two: the date at midnight, and the time on the
        // day DiaZero.
        QCOMPARE(q.value(P("DATA_ABERTURA")).toDateTime(), QDateTime(kHoje, QTime(0, 0)));
        QCOMPARE(q.value(P("HORA_ABERTURA")).toDateTime(), QDateTime(DiaZero(), QTime(14, 30, 15)));
        QCOMPARE(q.value(P("VALOR_ABERTURA")).toDouble(), 80.0);
        QCOMPARE(q.value(P("VALOR_FECHAMENTO")).toDouble(), 0.0);
        QCOMPARE(q.value(P("FECHADO")).toString(), P("N"));
        QCOMPARE(q.value(P("IDFUNC")).toInt(), 3);
        QCOMPARE(q.value(P("IDOPERADOR")).toInt(), op);
        QCOMPARE(q.value(P("CAIXA")).toString(), P("001"));
        QCOMPARE(q.value(P("IDEMPRESA")).toInt(), 1);
        q.finish();

        QVERIFY(caixa.Grava_MovCaixa(P("SUPRIMENTO"), P("CAIXA"), 25.5, P("C")));
        // Loads the movements of shift id into movimentos(). The movement's date is only the day,
        // while the shift's opening also keeps the hour.
        QVERIFY(caixa.Dados_CaixaMov(id));
        QCOMPARE(caixa.movimentos().size(), 1);
        const MovimentoCaixa& m = caixa.movimentos().first();
        QCOMPARE(m.dataMov, QDateTime(kHoje, QTime(0, 0)));   // the date alone
        QCOMPARE(m.idPedido, 0);
        QCOMPARE(m.idFunc, 3);
        QCOMPARE(m.dc, P("C"));
        QCOMPARE(m.valor, 25.5);
        QCOMPARE(m.historico, P("SUPRIMENTO"));

        QString nome;
        QDate dia;
        // The name comes from the operator written above by usuario, and the day is the shift's
        // opening date.
        QVERIFY(caixa.VerificaCaixaAberto(nome, dia));
        QCOMPARE(nome, P("MARIA"));
        QCOMPARE(dia, kHoje);
        // Another station sees no open shift.
        DadosCaixa outra(con(), P("002"), 1);
        // On a miss, both output parameters are cleared even though they still held MARIA and
        // today from the call above.
        QVERIFY(!outra.VerificaCaixaAberto(nome, dia));
        QVERIFY(nome.isEmpty());
        QVERIFY(!dia.isValid());
    }

    // C: credits not tied to an order, and those of non-cancelled orders paid with document
    // type 0; D: debits not tied to an order. Only this station, only that day.
    void totaisDoDia_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<double>("credito");
        QTest::addColumn<double>("debito");
        QTest::newRow("avulsos") << P("avulsos") << 150.0 << 30.0;
        QTest::newRow("pedido pago com tipo 0") << P("pedido0") << 40.0 << 0.0;
        QTest::newRow("pedido cancelado") << P("cancelado") << 0.0 << 0.0;
        QTest::newRow("pedido pago com tipo 1") << P("pedido1") << 0.0 << 0.0;
        QTest::newRow("debito de pedido") << P("debitoPedido") << 0.0 << 0.0;
        QTest::newRow("outro dia") << P("outroDia") << 0.0 << 0.0;
        QTest::newRow("outra estacao") << P("outraEstacao") << 0.0 << 0.0;
        QTest::newRow("hora no meio do dia") << P("comHora") << 12.0 << 0.0;
    }
    // Worked example for "avulsos": credits 100 + 50 = 150 and one debit of 30, so the balance is
    // 120. The movements of other cases must all be left out, and "comHora" shows that 23:59:59
    // still counts as the same day.
    void totaisDoDia()
    {
        QFETCH(QString, caso);
        QFETCH(double, credito);
        QFETCH(double, debito);
        const int t = m_b->turno(P("001"), kHoje, 1);
        // Station 002's shift exists in every row, so the "outraEstacao" case differs only by the
        // movement placed on it.
        const int outro = m_b->turno(P("002"), kHoje, 1);
        const QDateTime dia(kHoje, QTime(0, 0));
        if (caso == QLatin1String("avulsos")) {
            m_b->movimento(t, dia, P("A"), P("C"), 100.0);
            m_b->movimento(t, dia, P("B"), P("C"), 50.0);
            m_b->movimento(t, dia, P("C"), P("D"), 30.0);
        } else if (caso == QLatin1String("pedido0") || caso == QLatin1String("cancelado") || caso == QLatin1String("pedido1")) {
            // The order is marked cancelled only in the "cancelado" case, and the payment uses
            // document type 1 only in "pedido1". Both must drop the 40.0 credit that "pedido0"
            // keeps.
            const int p = m_b->pedido(caso == QLatin1String("cancelado"));
            m_b->pagamento(p, P("DINHEIRO"), 40.0, 0.0, caso == QLatin1String("pedido1") ? 1 : 0);
            m_b->movimento(t, dia, P("VENDA"), P("C"), 40.0, p);
        } else if (caso == QLatin1String("debitoPedido")) {
            m_b->movimento(t, dia, P("DEV"), P("D"), 9.0, m_b->pedido());
        } else if (caso == QLatin1String("outroDia")) {
            m_b->movimento(t, dia.addDays(-1), P("A"), P("C"), 10.0);
            m_b->movimento(t, dia.addDays(1), P("A"), P("D"), 10.0);
        } else if (caso == QLatin1String("outraEstacao")) {
            m_b->movimento(outro, dia, P("A"), P("C"), 10.0);
        } else if (caso == QLatin1String("comHora")) {
            m_b->movimento(t, QDateTime(kHoje, QTime(23, 59, 59)), P("A"), P("C"), 12.0);
        }
        DadosCaixa caixa(con(), P("001"), 1);
        const TotaisDia totais = caixa.TotaisCaixaDia(kHoje);
        QCOMPARE(totais.credito, credito);
        QCOMPARE(totais.debito, debito);
        QCOMPARE(totais.saldo(), credito - debito);
    }

    void fechamentoDoDia()
    {
        // The closing value should be 150 - 30 = 120.
        const int t = m_b->turno(P("001"), kHoje, 1);
        m_b->movimento(t, QDateTime(kHoje, QTime(0, 0)), P("ENTRADA"), P("C"), 150.0);
        m_b->movimento(t, QDateTime(kHoje, QTime(0, 0)), P("SAIDA"), P("D"), 30.0);
        DialogosRoteirizados caixas;
        DadosCaixa caixa(con(), P("001"), 1);
        // A day without an open shift changes nothing and says nothing.
        QCOMPARE(caixa.GravaFechamentoCaixaDiario(kHoje.addDays(-1)), DadosCaixa::Fechamento::NenhumAberto);
        QCOMPARE(con().valor(P("select fechado from caixa where id = :pID"), {{P("pID"), t}}).toString(), P("N"));
        // An invalid day (the day 0) is today.
        QCOMPARE(caixa.GravaFechamentoCaixaDiario(QDate()), DadosCaixa::Fechamento::Fechado);
        QSqlQuery& q = con().executa(P("select * from caixa where id = :pID"), {{P("pID"), t}});
        QVERIFY(q.next());
        QCOMPARE(q.value(P("VALOR_FECHAMENTO")).toDouble(), 120.0);
        QCOMPARE(q.value(P("FECHADO")).toString(), P("S"));
        QCOMPARE(q.value(P("DATA_FECHAMENTO")).toDateTime(), QDateTime(kHoje, QTime(0, 0)));
        QCOMPARE(q.value(P("HORA_FECHAMENTO")).toDateTime(), QDateTime(DiaZero(), QTime(14, 30, 15)));
        q.finish();
        // A successful close shows no dialog at all.
        QCOMPARE(caixas.textos(), QStringList());
        // Closed is closed: a second close finds nothing open.
        QCOMPARE(caixa.GravaFechamentoCaixaDiario(kHoje), DadosCaixa::Fechamento::NenhumAberto);
    }

    void doisTurnosAbertosFechaOPrimeiro()
    {
        // Two shifts open on the same day and station. Only the one written first, with the
        // smaller generator ID, gets closed.
        const int primeiro = m_b->turno(P("001"), kHoje, 1);
        const int segundo = m_b->turno(P("001"), kHoje, 1);
        DadosCaixa caixa(con(), P("001"), 1);
        QCOMPARE(caixa.GravaFechamentoCaixaDiario(kHoje), DadosCaixa::Fechamento::Fechado);
        QCOMPARE(con().valor(P("select fechado from caixa where id = :pID"), {{P("pID"), primeiro}}).toString(), P("S"));
        QCOMPARE(con().valor(P("select fechado from caixa where id = :pID"), {{P("pID"), segundo}}).toString(), P("N"));
    }

    void falhaNoFechamento_data()
    {
        QTest::addColumn<bool>("exibe");
        QTest::newRow("com mensagens") << true;
        QTest::newRow("so no log") << false;
    }
    // A trigger makes every update of caixa fail. The close then reports Falhou and the shift
    // stays open. The message kErroFechamento appears only when ExibeMensagens is on; otherwise
    // the failure goes only to the log.
    void falhaNoFechamento()
    {
        QFETCH(bool, exibe);
        ExibeMensagens = exibe;
        const int t = m_b->turno(P("001"), kHoje, 1);
        // Only the exception and the trigger are created here, without the Base helper, because
        // the failure must come from an update rather than an insert.
        con().executaDireto(P("create exception cm_recusa 'recusado pelo teste'"));
        con().executaDireto(P("create trigger cm_recusa_caixa for caixa before update as\n"
                              "begin\n  exception cm_recusa;\nend"));
        con().limpaCache();
        DialogosRoteirizados caixas;
        DadosCaixa caixa(con(), P("001"), 1);
        QCOMPARE(caixa.GravaFechamentoCaixaDiario(kHoje), DadosCaixa::Fechamento::Falhou);
        QCOMPARE(con().valor(P("select fechado from caixa where id = :pID"), {{P("pID"), t}}).toString(), P("N"));
        QCOMPARE(caixas.textos(), exibe ? QStringList{DadosCaixa::kErroFechamento} : QStringList());
    }

    void ultimoDiaFechado()
    {
        DadosCaixa caixa(con(), P("001"), 1);
        // With no closed shift at all, the answer is today as given by the test clock.
        QCOMPARE(caixa.RetornaDataUltCaixa(), kHoje);
        m_b->turno(P("001"), QDate(2026, 2, 1), 1, true);
        m_b->turno(P("001"), QDate(2026, 2, 20), 1, true);
        m_b->turno(P("001"), QDate(2026, 3, 1), 1, false);   // open: not counted
        m_b->turno(P("002"), QDate(2026, 3, 2), 1, true);    // another station
        // The latest closing day among station 001's closed shifts. The open shift on 03-01 and
        // station 002's on 03-02 do not count.
        QCOMPARE(caixa.RetornaDataUltCaixa(), QDate(2026, 2, 20));
    }

    void turnoDeHojeNoServidor()
    {
        const int op = m_b->usuario(P("JOAO"));
        DadosCaixa caixa(con(), P("001"), 1);
        QString nome = P("x");
        int id = -1;
        // On a miss, id becomes 0 and the name is cleared, overwriting the -1 and "x" set above.
        QVERIFY(!caixa.RetornaDadosCaixa(nome, id));
        QCOMPARE(id, 0);
        QVERIFY(nome.isEmpty());
        // The server's date, whatever the station's clock says.
        const QDate servidor = con().valor(P("select current_date from rdb$database")).toDate();
        const int t = m_b->turno(P("001"), servidor, op, true);
        QVERIFY(caixa.RetornaDadosCaixa(nome, id));
        QCOMPARE(id, t);
        QCOMPARE(nome, P("JOAO"));
    }

    void saldoParaRetirada_data()
    {
        QTest::addColumn<double>("retirada");
        QTest::addColumn<double>("entradas");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("acima") << 100.0 << 150.0 << true;
        QTest::newRow("igual") << 150.0 << 150.0 << false;
        QTest::newRow("abaixo") << 200.0 << 150.0 << false;
        QTest::newRow("zero com saldo") << 0.0 << 0.01 << true;
        QTest::newRow("zero sem saldo") << 0.0 << 0.0 << false;
    }
    // True only when the day's balance is strictly greater than the withdrawal. For example, 150
    // against 150 gives false, and 0.01 against 0 gives true.
    void saldoParaRetirada()
    {
        QFETCH(double, retirada);
        QFETCH(double, entradas);
        QFETCH(bool, esperado);
        const int t = m_b->turno(P("001"), kHoje, 1);
        // With entradas at 0 no movement is written, so the balance is 0 and a zero withdrawal is
        // refused.
        if (entradas > 0)
            m_b->movimento(t, QDateTime(kHoje, QTime(0, 0)), P("E"), P("C"), entradas);
        DadosCaixa caixa(con(), P("001"), 1);
        QCOMPARE(caixa.VerificaSaldoCaixaRetirada(retirada), esperado);
    }

    void limpaMovimentosDoPedido()
    {
        const int t = m_b->turno(P("001"), kHoje, 1);
        m_b->movimento(t, QDateTime(kHoje, QTime(0, 0)), P("V1"), P("C"), 1.0, 7);
        m_b->movimento(t, QDateTime(kHoje, QTime(0, 0)), P("V2"), P("C"), 1.0, 7);
        m_b->movimento(t, QDateTime(kHoje, QTime(0, 0)), P("V3"), P("C"), 1.0, 8);
        DadosCaixa caixa(con(), P("001"), 1);
        // Removes only the movements of order 7 (two of them) and keeps order 8's.
        caixa.LimpaRegistrosCaixa(7);
        QCOMPARE(m_b->conta(P("caixa_mov where idpedido = 7")), 0);
        QCOMPARE(m_b->conta(P("caixa_mov where idpedido = 8")), 1);
    }

    // ------------------------------------------------------------ accounts

    void geraParcelas_data()
    {
        QTest::addColumn<qint64>("primeiro");
        QTest::addColumn<QStringList>("numeros");
        QTest::newRow("numero do pedido") << qint64(0) << QStringList(3, P("0000000123"));
        QTest::newRow("a partir de 98") << qint64(98) << QStringList{P("0000000098"), P("0000000099"), P("0000000100")};
    }
    // With primeiroNumero 0, every installment takes the order number 123 padded to ten digits.
    // With 98, the numbers count up from there. Due dates are dataBase plus 30, 60 and 90 days:
    // 03-01 becomes 03-31, 04-30 and 05-30.
    void geraParcelas()
    {
        QFETCH(qint64, primeiro);
        QFETCH(QStringList, numeros);
        ParametrosContas p;
        p.tipo = ContaReceber;
        p.idPedido = 123;
        p.primeiroNumero = primeiro;
        p.valor = 50.0;
        p.dataBase = QDate(2026, 3, 1);
        p.dias = 30;
        p.parcelas = 3;
        p.idContato = 1;
        p.contato = P("CONSUMIDOR FINAL");
        p.docContato = P("123.456.789-00");
        QVERIFY(Gerar_Contas(con(), 1, p));
        QSqlQuery& q = con().executa(P("select * from contas order by id"));
        const QList<QDate> vencimentos{QDate(2026, 3, 31), QDate(2026, 4, 30), QDate(2026, 5, 30)};
        for (int j = 0; j < 3; ++j) {
            QVERIFY(q.next());
            QCOMPARE(q.value(P("NUMCONTA")).toString(), numeros[j]);
            QCOMPARE(q.value(P("SERIE")).toInt(), j + 1);
            QCOMPARE(q.value(P("DATA_VENC")).toDate(), vencimentos[j]);
            // Each installment is worth the full 50.0; the value is not divided by the number of
            // installments.
            QCOMPARE(q.value(P("VALOR_CONTA")).toDouble(), 50.0);
            QCOMPARE(q.value(P("STATUS")).toInt(), 0);
            // ContaReceber is stored with TIPO 0.
            QCOMPARE(q.value(P("TIPO")).toInt(), 0);
            QCOMPARE(q.value(P("IDPEDIDO")).toInt(), 123);
            QCOMPARE(q.value(P("DATA_LANC")).toDate(), kHoje);
            QCOMPARE(q.value(P("CONTATO")).toString(), P("CONSUMIDOR FINAL"));
            QCOMPARE(q.value(P("DOC_CONTATO")).toString(), P("123.456.789-00"));
            QCOMPARE(q.value(P("VALOR_QUITATO")).toDouble(), 0.0);
        }
        QVERIFY(!q.next());
        q.finish();
        const QVector<Conta> doPedido = Dados_ContasPedido(con(), 123, ContaReceber);
        QCOMPARE(doPedido.size(), 3);
        QCOMPARE(doPedido[2].numConta, numeros[2]);
        QCOMPARE(doPedido[2].dataVenc, vencimentos[2]);
        QVERIFY(Dados_ContasPedido(con(), 123, ContaPagar).isEmpty());
        QVERIFY(Dados_ContasPedido(con(), 124, ContaReceber).isEmpty());
    }

    void geraParcelasTudoOuNada()
    {
        // Inserts fail only for the third installment of four. No row must remain, so the first
        // two are undone together with the failed one.
        m_b->recusaInsercoes(P("contas"), P("new.serie = 3"));
        ParametrosContas p;
        p.idPedido = 5;
        p.valor = 10.0;
        p.dataBase = kHoje;
        p.dias = 30;
        p.parcelas = 4;
        p.idContato = 1;
        QString erro;
        QVERIFY(!Gerar_Contas(con(), 1, p, &erro));
        // The error text carries the database's own message from the trigger.
        QVERIFY2(erro.contains(P("recusado pelo teste")), qPrintable(erro));
        QCOMPARE(m_b->conta(P("contas")), 0);
    }

    void descricoesDaQuitacao_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("historico");
        QTest::newRow("a pagar") << int(ContaPagar) << P("PAGTO CONTA No0000000123/2VENC: 30/04/2026");
        QTest::newRow("a receber") << int(ContaReceber) << P("RECBTO CONTA No 0000000123/2, VENC: 30/04/2026");
        QTest::newRow("outro tipo") << 7 << QString();
    }
    void descricoesDaQuitacao()
    {
        QFETCH(int, tipo);
        QFETCH(QString, historico);
        // The two types use different layouts for number, series and due date, and any other type
        // gives an empty text.
        QCOMPARE(HistoricoQuitacao(tipo, P("0000000123"), 2, QDate(2026, 4, 30)), historico);
    }

    void quitaContaComMovimento_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("dc");
        QTest::newRow("a receber") << int(ContaReceber) << P("CONTAS A RECEBER") << P("C");
        QTest::newRow("a pagar") << int(ContaPagar) << P("CONTAS A PAGAR") << P("D");
    }
    // Worked example for settling: 100 - 5 (discount) + 2 (interest) + 1 (fine) = 98. That amount
    // is written to the account and as one movement on the open shift, a credit for receivable and
    // a debit for payable accounts.
    void quitaContaComMovimento()
    {
        QFETCH(int, tipo);
        QFETCH(QString, origem);
        QFETCH(QString, dc);
        ParametrosContas p;
        p.tipo = tipo;
        p.idPedido = 9;
        p.valor = 100.0;
        p.dataBase = QDate(2026, 3, 1);
        p.dias = 30;
        p.parcelas = 1;
        p.idContato = 1;
        QVERIFY(Gerar_Contas(con(), 1, p));
        const int id = con().valor(P("select max(id) from contas")).toInt();
        const int t = m_b->turno(P("001"), kHoje, 1);
        DadosCaixa caixa(con(), P("001"), 1);
        // QuitaConta writes on the shift that PosicionaTurnoAberto has found.
        QVERIFY(caixa.PosicionaTurnoAberto());
        const ResultadoQuitacao r = QuitaConta(caixa, id, Quitacao{5.0, 0.0, 2.0, 1.0});
        QCOMPARE(r.valorQuitado, 98.0);

        QSqlQuery& q = con().executa(P("select * from contas where id = :pID"), {{P("pID"), id}});
        QVERIFY(q.next());
        QCOMPARE(q.value(P("STATUS")).toInt(), 1);
        QCOMPARE(q.value(P("VALOR_QUITATO")).toDouble(), 98.0);
        QCOMPARE(q.value(P("DATA_QUIT")).toDate(), kHoje);
        QCOMPARE(q.value(P("VALOR_DESCONTO")).toDouble(), 5.0);
        QCOMPARE(q.value(P("JUROS")).toDouble(), 2.0);
        QCOMPARE(q.value(P("MULTA")).toDouble(), 1.0);
        q.finish();
        QVERIFY(caixa.Dados_CaixaMov(t));
        QCOMPARE(caixa.movimentos().size(), 1);
        const MovimentoCaixa& m = caixa.movimentos().first();
        QCOMPARE(m.valor, 98.0);
        QCOMPARE(m.origem, origem);
        QCOMPARE(m.dc, dc);
        // The history text uses order 9 padded to ten digits, series 1 and due date 03-01 + 30 =
        // 03-31.
        QCOMPARE(m.historico, HistoricoQuitacao(tipo, P("0000000009"), 1, QDate(2026, 3, 31)));

        Conta conta;
        QVERIFY(Dados_Contas(con(), id, conta));
        QCOMPARE(conta.status, 1);
        QCOMPARE(conta.valorQuitado, 98.0);
        QCOMPARE(conta.dataQuit, kHoje);
        QCOMPARE(conta.tipo, tipo);
        QVERIFY(!Dados_Contas(con(), id + 100, conta));

        // Settled once only.
        QVERIFY_THROWS_EXCEPTION(ErroQuitacao, QuitaConta(caixa, id, Quitacao{}));
        QCOMPARE(m_b->conta(P("caixa_mov")), 1);
    }

    // The account and its movement are one: when either cannot be written, neither is.
    void quitacaoSemMovimentoNaoGrava_data()
    {
        QTest::addColumn<bool>("semTurno");
        QTest::newRow("movimento recusado") << false;
        QTest::newRow("sem caixa aberto") << true;
    }
    // Whether QuitaConta fails for lack of an open shift (ErroQuitacao) or because the movement
    // insert is refused (ErroBanco), the account keeps status 0 and a NULL settle date, and no
    // movement remains.
    void quitacaoSemMovimentoNaoGrava()
    {
        QFETCH(bool, semTurno);
        ParametrosContas p;
        p.idPedido = 9;
        p.valor = 100.0;
        p.dataBase = kHoje;
        p.parcelas = 1;
        p.idContato = 1;
        QVERIFY(Gerar_Contas(con(), 1, p));
        const int id = con().valor(P("select max(id) from contas")).toInt();
        DadosCaixa caixa(con(), P("001"), 1);
        if (semTurno) {
            QVERIFY_THROWS_EXCEPTION(ErroQuitacao, QuitaConta(caixa, id, Quitacao{}));
        } else {
            m_b->turno(P("001"), kHoje, 1);
            QVERIFY(caixa.PosicionaTurnoAberto());
            m_b->recusaInsercoes(P("caixa_mov"));
            QVERIFY_THROWS_EXCEPTION(ErroBanco, QuitaConta(caixa, id, Quitacao{}));
        }
        QCOMPARE(con().valor(P("select status from contas where id = :pID"), {{P("pID"), id}}).toInt(), 0);
        QVERIFY(con().valor(P("select data_quit from contas where id = :pID"), {{P("pID"), id}}).isNull());
        QCOMPARE(m_b->conta(P("caixa_mov")), 0);
    }

    // The new number is padded to ten digits ("4567" becomes 0000004567). An account ID that does
    // not exist throws ErroQuitacao from both functions.
    void alteraVencimentoENumero()
    {
        ParametrosContas p;
        p.idPedido = 9;
        p.valor = 10.0;
        p.dataBase = kHoje;
        p.parcelas = 1;
        p.idContato = 1;
        QVERIFY(Gerar_Contas(con(), 1, p));
        const int id = con().valor(P("select max(id) from contas")).toInt();
        AlteraDtVectoContaReceber(con(), id, QDate(2026, 12, 24));
        AlteraNumeroContaReceber(con(), id, P("4567"));
        QCOMPARE(con().valor(P("select data_venc from contas where id = :pID"), {{P("pID"), id}}).toDate(), QDate(2026, 12, 24));
        QCOMPARE(con().valor(P("select numconta from contas where id = :pID"), {{P("pID"), id}}).toString(), P("0000004567"));
        QVERIFY_THROWS_EXCEPTION(ErroQuitacao, AlteraNumeroContaReceber(con(), id + 100, P("1")));
        QVERIFY_THROWS_EXCEPTION(ErroQuitacao, AlteraDtVectoContaReceber(con(), id + 100, kHoje));
    }

    // ------------------------------------------------------------ stock

    void fechamentoDoMes()
    {
        // id * 1.5 gives each product a distinct stock, so the join below can match each closing
        // row to its own product.
        con().executa(P("update produtos set estoque = id * 1.5"));
        const int produtos = m_b->conta(P("produtos"));
        QVERIFY(produtos > 0);
        // Returns the number of rows written, one per product, stamped with the month, year and
        // company given.
        QCOMPARE(GravaFechamentoInicial(con(), 1, P("03"), P("2026")), produtos);
        QCOMPARE(m_b->conta(P("fechamento_est f join produtos p on p.id = f.id_produto\n"
                             "where f.quantidade = p.estoque and f.mes = '03' and f.ano = '2026' and f.idempresa = 1")),
                 produtos);
        // Written in description order: the first ID drawn belongs to the first description.
        const int primeiro = con().valor(P("select first 1 p.id from produtos p order by p.descricao")).toInt();
        QCOMPARE(con().valor(P("select first 1 f.id_produto from fechamento_est f order by f.id")).toInt(), primeiro);
        // Nothing prevents a second closing of the same month.
        QCOMPARE(GravaFechamentoInicial(con(), 1, P("03"), P("2026")), produtos);
        QCOMPARE(m_b->conta(P("fechamento_est")), 2 * produtos);
        const QVector<FechamentoProduto> doPrimeiro = Dados_FechamentoEst(con(), primeiro);
        QCOMPARE(doPrimeiro.size(), 2);
        QCOMPARE(doPrimeiro[1].mes, P("03"));
        QCOMPARE(doPrimeiro[1].ano, P("2026"));
        QCOMPARE(doPrimeiro[1].quantidade, primeiro * 1.5);
        QCOMPARE(doPrimeiro[1].idEmpresa, 1);
    }

    void fechamentoTudoOuNada()
    {
        // skip 3 picks the fourth product in description order, so some rows are inserted before
        // the refusal. The count of 0 shows that they were all undone.
        const int meio = con().valor(P("select first 1 skip 3 p.id from produtos p order by p.descricao")).toInt();
        m_b->recusaInsercoes(P("fechamento_est"), QStringLiteral("new.id_produto = %1").arg(meio));
        QVERIFY_THROWS_EXCEPTION(ErroBanco, GravaFechamentoInicial(con(), 1, P("03"), P("2026")));
        QCOMPARE(m_b->conta(P("fechamento_est")), 0);
        QVERIFY(!VerificaFechamentoInicial(con(), 1));
    }

    // With no closing at all, VerificaFechamentoAnterior shows one warning and throws
    // AbortoSilencioso. After a closing for 02/2026 it is true only for that same month and year,
    // and shows nothing more.
    void mesFechado()
    {
        DialogosRoteirizados caixas;
        bool abortou = false;
        try {
            VerificaFechamentoAnterior(con(), 1, P("01"), P("2026"));
        } catch (const AbortoSilencioso&) {
            abortou = true;
        }
        QVERIFY(abortou);
        QCOMPARE(caixas.textos(), QStringList{kSemFechamentoInicial});
        QCOMPARE(caixas.ultimo()->icone, IconeDialogo::Aviso);

        QVERIFY(GravaFechamentoProd(con(), 1, 1, P("02"), 4.0, P("2026")));
        QVERIFY(VerificaFechamentoInicial(con(), 1));
        // The closing was written with 1 in the second argument, so asking with 2 finds nothing.
        QVERIFY(!VerificaFechamentoInicial(con(), 2));
        QVERIFY(VerificaFechamentoAnterior(con(), 1, P("02"), P("2026")));
        QVERIFY(!VerificaFechamentoAnterior(con(), 1, P("03"), P("2026")));
        QVERIFY(!VerificaFechamentoAnterior(con(), 1, P("02"), P("2025")));
        QCOMPARE(caixas.textos().size(), 1);
    }

    void fechamentoDeUmProdutoComFalha()
    {
        ExibeMensagens = true;
        m_b->recusaInsercoes(P("fechamento_est"));
        DialogosRoteirizados caixas;
        // A refused insert returns false instead of throwing, and the message names the product
        // (42).
        QVERIFY(!GravaFechamentoProd(con(), 1, 42, P("02"), 4.0, P("2026")));
        QCOMPARE(caixas.textos(), QStringList{P("Erro ao gravar fechamento do produto: 42")});
    }

    void movimentoDeEstoque_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("quantidade");
        QTest::newRow("saida (tipo 0)") << 0 << -2.0;
        QTest::newRow("entrada (tipo 1)") << 1 << 2.0;
    }
    // Type 0 stores the quantity as negative and type 1 as positive. MovimentaEstoque also applies
    // it to the stock, so 10 becomes 8 or 12, and it returns the new stock.
    void movimentoDeEstoque()
    {
        QFETCH(int, tipo);
        QFETCH(double, quantidade);
        const int produto = con().valor(P("select first 1 id from produtos order by id")).toInt();
        con().executa(P("update produtos set estoque = 10 where id = :pID"), {{P("pID"), produto}});
        const int id = Grava_TabMovEst(con(), 1, tipo, produto, 2.0);
        QSqlQuery& q = con().executa(P("select * from movimento_est where id = :pID"), {{P("pID"), id}});
        QVERIFY(q.next());
        QCOMPARE(q.value(P("QUANTIDADE")).toDouble(), quantidade);
        QCOMPARE(q.value(P("IDPRODUTO")).toInt(), produto);
        QCOMPARE(q.value(P("IDEMPRESA")).toInt(), 1);
        QCOMPARE(q.value(P("DATA")).toDateTime(), QDateTime(kHoje, QTime(0, 0)));
        QCOMPARE(q.value(P("HORA")).toDateTime(), QDateTime(DiaZero(), QTime(14, 30, 15)));
        q.finish();

        QCOMPARE(MovimentaEstoque(con(), 1, tipo, produto, 2.0), 10.0 + quantidade);
        QCOMPARE(con().valor(P("select estoque from produtos where id = :pID"), {{P("pID"), produto}}).toDouble(),
                 10.0 + quantidade);
        QCOMPARE(m_b->conta(P("movimento_est")), 2);
        // An unknown product throws invalid_argument before any movement is written.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MovimentaEstoque(con(), 1, tipo, 999999, 1.0));
        QCOMPARE(m_b->conta(P("movimento_est")), 2);
        const QVector<MovimentoEstoque> movs = Dados_MovimentoEst(con(), produto);
        QCOMPARE(movs.size(), 2);
        // The list comes back oldest first: the movement written by Grava_TabMovEst, then the one
        // from MovimentaEstoque.
        QCOMPARE(movs[0].id, id);
        QCOMPARE(movs[1].quantidade, quantidade);
        QVERIFY(Dados_MovimentoEst(con(), 999999).isEmpty());
    }
};

// The test runs without widgets; its dialogs are recorded by DialogosRoteirizados instead of being
// shown.
QTEST_GUILESS_MAIN(TestCaixaTurnos)
#include "test_caixa_turnos.moc"

// The cash commands of `caixa` as a script runs them: shifts, withdrawals and additions with
// their receipts (to a file, to standard output, through a real CUPS queue), accounts and
// stock closings; and every bad input refused with status 1 and nothing written.
#include "EstacaoTeste.h"
#include "ImpressoraTeste.h"
#include "IniArquivo.h"
#include "ServicosTeste.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Every literal goes through UTF-8, so accented text such as "Não" or "Mês" compares correctly
// against the program's output.
QString P(const char* n) { return QString::fromUtf8(n); }

// Same shape as the helper's result, filled by `TestCaixaDinheiro::caixa`. A killed or crashed run
// gives -1.
struct Execucao {
    int status = -1;
    QString saida;
    QString erro;
};

// The receipt's lines with the date and time the program read from the clock put aside:
// the program runs in its own process, with the real clock.
QStringList semDataHora(QStringList linhas)
{
    // Group 1 keeps the label and its padding, and only a dd/mm/yyyy date is replaced by DATA.
    // `d[ao]` and `[Ss]` let the one pattern match both "Data da Sangria" and "Data do
    // suprimento".
    static const QRegularExpression data(P("^(Data d[ao] [Ss]\\w+: +)\\d\\d/\\d\\d/\\d{4}$"));
    // Same for an hh:mm time after "Hora da …"; the anchors make each pattern match a whole line
    // only.
    static const QRegularExpression hora(P("^(Hora da [Ss]\\w+: +)\\d\\d:\\d\\d$"));
    for (QString& l : linhas) {
        l.replace(data, P("\\1DATA"));
        l.replace(hora, P("\\1HORA"));
    }
    return linhas;
}

// The manager's copy of a withdrawal receipt with date and time already masked. `valor` is the
// amount as printed, with a comma decimal such as "50,00", and the copy ends with a blank line,
// "via gerencia" and 48 dashes.
QStringList viaGerenciaSangria(const QString& valor)
{
    return {P("Sangria de Caixa"),         P("Data da Sangria:  DATA"),   P("Hora da Sangria:  HORA"),
            P("Operador Atual:   ADMIN"), P("Autorizado por:   GERENTE"), P("Valor da sangria: ") + valor,
            QString(),                     P("via gerencia"),             QString(48, u'-')};
}

} // namespace

class TestCaixaDinheiro : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTeste> m_estacao;
    std::unique_ptr<ConexaoBD> m_con;

    // Every run adds `--usuario admin` and `CM_SENHA=1234`. `m_con` is closed for the child and
    // reopened after it, so tests can query the database right after the call. A failed reopen
    // aborts the whole run, since every later check needs it. A non-empty `servidorCups` sets
    // `CUPS_SERVER` for the child.
    Execucao caixa(const QStringList& argumentos, const QString& servidorCups = {})
    {
        m_con->fecha();   // the embedded engine lets one process at a time hold the file
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(P("CM_SENHA"), P("1234"));
        if (!servidorCups.isEmpty())
            amb.insert(P("CUPS_SERVER"), servidorCups);
        p.setProcessEnvironment(amb);
        p.start(P(CM_CAIXA), QStringList{P("--pasta"), m_estacao->pasta(), P("--usuario"), P("admin")} + argumentos);
        // After a 120-second wait the child is killed. Its exit status is then not NormalExit, so
        // the result's status is -1.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
        }
        Execucao e{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                   QString::fromUtf8(p.readAllStandardError())};
        if (!m_con->abre())
            qFatal("o banco de teste não abriu de novo");
        return e;
    }
    Execucao json(const QStringList& argumentos) { return caixa(QStringList{P("--json")} + argumentos); }
    // If the output is not valid JSON, this yields an empty object. Lookups then return 0 or
    // false, and the comparisons fail instead of the parse.
    static QJsonObject objeto(const Execucao& e) { return QJsonDocument::fromJson(e.saida.toUtf8()).object(); }

    // The argument is pasted into the SQL as is, so callers may add a where clause, as `estoque()`
    // does with a month and year.
    int linhas(const QString& tabela) { return m_con->valor(QStringLiteral("select count(*) from %1").arg(tabela)).toInt(); }
    // Row counts of the five tables the cash commands write, plus the total stock. Taking this
    // before and after a run shows whether anything was written.
    QStringList retrato()
    {
        QStringList r;
        for (const char* t : {"caixa", "caixa_mov", "contas", "fechamento_est", "movimento_est"})
            r << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(linhas(QLatin1String(t)));
        r << QStringLiteral("estoque=%1").arg(m_con->valor(P("select sum(estoque) from produtos")).toDouble());
        return r;
    }

    // Writes the station's `ArqVerifica.ini`. Register "001" matches the `caixa` column that
    // `turnoAberto` writes and that `turnoDoComecoAoFim` expects. The ECF model and the printer
    // queue name are what the commands read for fiscal and station printing.
    void estacao(const QString& impressora, int modeloECF = 1)
    {
        IniArquivo ini(m_estacao->arquivo(P("ArqVerifica.ini")));
        ini.GravaTexto(P("PAFECF"), P("CAIXA"), P("001"));
        ini.GravaInteiro(P("PAFECF"), P("Modelo"), modeloECF);
        ini.GravaTexto(P("GERAL"), P("IMPRESSORA"), impressora);
        ini.GravaInteiro(P("GERAL"), P("IMPRESSORA_MODEL"), 1);
    }

    // An open shift of this station written directly, for the commands that need one.
    void turnoAberto()
    {
        // Register '001', fechado 'N', opening value 0 and operator 1, dated by the database's
        // current date and time.
        m_con->executa(P("insert into caixa (id, data_abertura, hora_abertura, valor_abertura, idfunc, valor_fechamento,\n"
                         "fechado, idempresa, caixa, idoperador)\n"
                         "values (gen_id(caixa_id, 1), current_date, current_timestamp, 0, 1, 0, 'N', 1, '001', 1)"));
    }

private slots:
    void init()
    {
        m_estacao = std::make_unique<EstacaoTeste>();
        const QString banco = m_estacao->banco();
        m_estacao->configura(banco);
        m_con = BancoTeste::conecta(banco);
        // No station printer by default; only the station row of `reciboDaSangria` sets a queue.
        estacao(QString());
    }
    void cleanup()
    {
        m_con.reset();
        m_estacao.reset();
    }

    void turnoDoComecoAoFim()
    {
        // Amounts use a comma decimal. The JSON reply carries the new shift's id, which the later
        // queries use.
        Execucao e = json({P("turno"), P("abrir"), P("--funcionario"), P("1"), P("--valor"), P("100,00")});
        QVERIFY2(e.status == 0, qPrintable(e.erro));
        const int turno = objeto(e).value(P("turno")).toInt();
        QVERIFY(turno > 0);
        QCOMPARE(m_con->valor(P("select caixa from caixa where id = :pID"), {{P("pID"), turno}}).toString(), P("001"));
        const int admin = m_con->valor(P("select id from usuarios where upper(usuario) = 'ADMIN'")).toInt();
        QCOMPARE(m_con->valor(P("select idoperador from caixa where id = :pID"), {{P("pID"), turno}}).toInt(), admin);
        QCOMPARE(m_con->valor(P("select valor_abertura from caixa where id = :pID"), {{P("pID"), turno}}).toDouble(), 100.0);

        // Opening a second shift while one is open exits 1.
        e = caixa({P("turno"), P("abrir"), P("--funcionario"), P("1"), P("--valor"), P("5")});
        QCOMPARE(e.status, 1);
        QVERIFY2(e.erro.contains(P("já está aberto")), qPrintable(e.erro));

        // C is a credit of 150 and d a debit of 30; a lowercase type is accepted. The balance
        // checked below is 150 − 30 = 120, which leaves out the 100 opening value.
        QCOMPARE(caixa({P("turno"), P("movimento"), P("VENDA AVULSA"), P("CAIXA"), P("150,00"), P("C")}).status, 0);
        QCOMPARE(caixa({P("turno"), P("movimento"), P("PAGTO FORNECEDOR"), P("CAIXA"), P("30"), P("d")}).status, 0);
        e = json({P("turno"), P("situacao")});
        QCOMPARE(e.status, 0);
        QJsonObject o = objeto(e);
        QVERIFY(o.value(P("aberto")).toBool());
        QCOMPARE(o.value(P("turno")).toInt(), turno);
        QCOMPARE(o.value(P("saldo")).toDouble(), 120.0);

        // `--texto` prints the report to standard output. `--declarado 120` appears as "Valor
        // informado na sangria: 120,00".
        e = caixa({P("turno"), P("relatorio"), QString::number(turno), P("--declarado"), P("120"), P("--titular"), P("JOAO"),
                   P("--texto")});
        QVERIFY2(e.status == 0, qPrintable(e.erro));
        const QStringList rel = e.saida.split(u'\n');
        QCOMPARE(rel.value(0), P("Relatorio de fechamento de caixa"));
        QCOMPARE(rel.value(3), P("Operador Atual: ADMIN"));
        QCOMPARE(rel.value(4), P("Caixa aberto para: JOAO"));
        QCOMPARE(rel.value(5), P("Valor informado na sangria: 120,00"));
        // Movements are listed by history text, PAGTO before VENDA. The total 180,00 = 150 + 30
        // adds both regardless of credit or debit.
        QCOMPARE(rel.mid(6, 6), (QStringList{P("REGISTROS DE CAIXA"), QString(44, u'-'), P("PAGTO FORNECEDOR - R$ 30,00"),
                                             P("VENDA AVULSA - R$ 150,00"), QString(44, u'-'), P("            Total: 180,00")}));

        // The same report as a print job, into a file: the lines ended CR LF, then model 1's cut.
        const QString arquivo = m_estacao->arquivo(P("relatorio.prn"));
        e = caixa({P("turno"), P("relatorio"), QString::number(turno), P("--declarado"), P("120"), P("--titular"), P("JOAO"),
                   P("--saida"), arquivo});
        QVERIFY2(e.status == 0, qPrintable(e.erro));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // `chopped(4)` removes the last line break and the two cut bytes. The remaining text still
        // ends in CR LF, so the split leaves a trailing empty line.
        QVERIFY(bytes.endsWith("\r\n\r\n\x1bi"));
        const QStringList impresso = QString::fromLatin1(bytes.chopped(4)).split(P("\r\n"));
        QCOMPARE(impresso.mid(3), rel.mid(3, impresso.size() - 3));
        QCOMPARE(impresso.value(0), rel.value(0));

        // With no date given, the shift closes at 120.0, which equals the balance reported by
        // `situacao`.
        e = json({P("turno"), P("fechar")});
        QVERIFY2(e.status == 0, qPrintable(e.erro));
        QCOMPARE(objeto(e).value(P("valor_fechamento")).toDouble(), 120.0);
        QCOMPARE(m_con->valor(P("select valor_fechamento from caixa where id = :pID"), {{P("pID"), turno}}).toDouble(), 120.0);
        QCOMPARE(m_con->valor(P("select fechado from caixa where id = :pID"), {{P("pID"), turno}}).toString(), P("S"));
        // After the close, a further close exits 1 because no shift is open.
        e = caixa({P("turno"), P("fechar"), P("0")});
        QCOMPARE(e.status, 1);
        QVERIFY(e.erro.contains(P("Não há caixa aberto")));
    }

    // Where the withdrawal's receipt goes, and what it holds.
    void reciboDaSangria_data()
    {
        // `--saida` writes the job to a file; `--impressora` names a queue. "estacao" passes
        // neither option, so the queue must come from the ini.
        QTest::addColumn<QString>("forma");
        QTest::addColumn<bool>("umaVia");
        QTest::newRow("arquivo, uma via") << P("--saida") << true;
        QTest::newRow("arquivo, duas vias") << P("--saida") << false;
        QTest::newRow("fila nomeada") << P("--impressora") << false;
        QTest::newRow("impressora da estacao") << P("estacao") << true;
    }
    void reciboDaSangria()
    {
        QFETCH(QString, forma);
        QFETCH(bool, umaVia);
        // Company setting for printing one copy: 'T' prints one copy, 'F' prints two, and only the
        // second copy carries the reason.
        m_con->executa(P("update config set ped_uma_via_sangria_suprimento = :pVia"), {{P("pVia"), umaVia ? P("T") : P("F")}});
        std::unique_ptr<ImpressoraTeste> fila;
        // CUPS is needed only when the receipt really goes to a queue.
        if (forma != QLatin1String("--saida")) {
            CM_EXIGE_CUPS();
            fila = std::make_unique<ImpressoraTeste>();
            QVERIFY2(fila->pronta(), qPrintable(fila->erro()));
            if (forma == QLatin1String("estacao"))
                estacao(fila->nome());
        }
        turnoAberto();
        QStringList args{P("sangria"), P("50"), P("--autorizado"), P("GERENTE"), P("--motivo"), P("TROCO")};
        const QString arquivo = m_estacao->arquivo(P("recibo.prn"));
        if (forma == QLatin1String("--saida"))
            args << P("--saida") << arquivo;
        else if (forma == QLatin1String("--impressora"))
            args << P("--impressora") << fila->nome();
        const Execucao e = caixa(args);
        QVERIFY2(e.status == 0, qPrintable(e.erro));

        QByteArray bytes;
        if (fila) {
            // Exactly one job must reach the queue, whether it holds one copy or two.
            const QList<QByteArray> jobs = fila->recebe();
            QCOMPARE(jobs.size(), 1);
            bytes = jobs[0];
        } else {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        // The reason only on the second copy, when the company asks for one; model 1 cuts.
        QVERIFY(bytes.endsWith("\r\n\r\n\x1bi"));
        const QStringList linhas = QString::fromLatin1(bytes.chopped(4)).split(P("\r\n"));
        QStringList esperado = viaGerenciaSangria(P("50,00")) + QStringList(4, QString());
        if (!umaVia)
            esperado += QStringList{P("Sangria de Caixa"), QString(), P("TROCO"), QString()} + viaGerenciaSangria(P("50,00")).mid(1, 5)
                        + QStringList{QString(), P("via caixa"), QString(48, u'-')} + QStringList(4, QString());
        QCOMPARE(semDataHora(linhas), esperado + QStringList{QString()});

        // Exactly one movement: a debit of 50 with the reason, and pedido 0 since the withdrawal
        // belongs to no order. `finish()` releases the query.
        QSqlQuery& q = m_con->executa(P("select * from caixa_mov"));
        QVERIFY(q.next());
        QCOMPARE(q.value(P("DC")).toString(), P("D"));
        QCOMPARE(q.value(P("VALOR")).toDouble(), 50.0);
        QCOMPARE(q.value(P("MOTIVO_SANGRIA")).toString(), P("TROCO"));
        QCOMPARE(q.value(P("IDPEDIDO")).toInt(), 0);
        QVERIFY(!q.next());
        q.finish();
    }

    void reciboEmTextoEFiscal()
    {
        turnoAberto();
        // "20,5" is printed as "20,50". With the installation's default, the text output holds two
        // identical "via gerencia" copies, and the movement is a credit.
        Execucao e = caixa({P("suprimento"), P("20,5"), P("--autorizado"), P("GERENTE"), P("--texto")});
        QVERIFY2(e.status == 0, qPrintable(e.erro));
        // The installation's default asks for the second copy.
        const QStringList via{P("Suprimento de Caixa"), P("Data do suprimento: DATA"), P("Hora da suprimento: HORA"),
                              P("Operador Atual: ADMIN"), P("Autorizado por: GERENTE"), P("Valor do suprimento: 20,50"),
                              QString(), P("via gerencia"), QString(48, u'-'), QString(), QString()};
        QCOMPARE(semDataHora(e.saida.split(u'\n')), via + via + QStringList{QString()});
        QCOMPARE(m_con->valor(P("select dc from caixa_mov")).toString(), P("C"));

        // The receipt-printer model of the fiscal layer, into a file.
        const QString arquivo = m_estacao->arquivo(P("fiscal.prn"));
        // `--fiscal` with `--saida` writes the fiscal layer's compact record into the file instead
        // of the full receipt. It adds a second movement.
        e = caixa({P("sangria"), P("12"), P("--autorizado"), P("GERENTE"), P("--fiscal"), P("--saida"), arquivo});
        QVERIFY2(e.status == 0, qPrintable(e.erro));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("SANGRIA No. 000001\r\nDINHEIRO: 12,00\r\n\r\n\x1bi"));
        QCOMPARE(linhas(P("caixa_mov")), 2);
    }

    // The money stays recorded; the missing receipt is said, with status 1.
    void reciboNaoImpresso_data()
    {
        QTest::addColumn<QStringList>("forma");
        QTest::addColumn<bool>("semCups");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("impressora inexistente") << QStringList{P("--impressora"), P("cm-nao-existe")} << false << P("não existe");
        // `CUPS_SERVER` points at a socket path in the station folder that nothing listens on.
        QTest::newRow("sistema de impressao fora do ar")
            << QStringList{P("--impressora"), P("qualquer")} << true << P("O sistema de impressão não responde");
        QTest::newRow("sem impressora fiscal") << QStringList{P("--fiscal")} << false << P("Falha de comunicação com ECF!");
    }
    void reciboNaoImpresso()
    {
        QFETCH(QStringList, forma);
        QFETCH(bool, semCups);
        QFETCH(QString, motivo);
        // A real CUPS is needed only for the unknown-queue row; the other two fail before reaching
        // one.
        if (forma.contains(P("--impressora")) && !semCups)
            CM_EXIGE_CUPS();
        // ECF model 0 with no queue, so `--fiscal` cannot reach a fiscal printer.
        estacao(QString(), 0);
        turnoAberto();
        const Execucao e = caixa(QStringList{P("sangria"), P("50"), P("--autorizado"), P("GERENTE")} + forma,
                                 semCups ? m_estacao->arquivo(P("sem-cups.sock")) : QString());
        QCOMPARE(e.status, 1);
        QVERIFY2(e.erro.contains(P("foi gravada")), qPrintable(e.erro));
        QVERIFY2(e.erro.contains(motivo), qPrintable(e.erro));
        // Status 1, yet the withdrawal is recorded: exactly one movement row exists.
        QCOMPARE(linhas(P("caixa_mov")), 1);
    }

    void contasDoPedido()
    {
        // Order 123 is written directly so that `--pedido 123` refers to an existing order.
        m_con->executa(P("insert into pedido (id, idcliente, id_vendedor, id_classificacao, idempresa, cancelado)\n"
                         "values (123, 1, 1, 1, 1, 'N')"));
        // Three parcels due 30, 60 and 90 days after `--data`. Numbering starts at 98 and is
        // zero-padded to 10 digits, and serie runs 1 to 3.
        Execucao e = json({P("contas"), P("gerar"), P("--tipo"), P("0"), P("--pedido"), P("123"), P("--valor"), P("50"),
                           P("--parcelas"), P("3"), P("--dias"), P("30"), P("--data"), P("2026-03-01"), P("--numero"), P("98"),
                           P("--contato"), P("1")});
        QVERIFY2(e.status == 0, qPrintable(e.erro));
        const QJsonArray contas = objeto(e).value(P("contas")).toArray();
        QCOMPARE(contas.size(), 3);
        const QStringList numeros{P("0000000098"), P("0000000099"), P("0000000100")};
        const QStringList vencimentos{P("2026-03-31"), P("2026-04-30"), P("2026-05-30")};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(contas[i].toObject().value(P("numero")).toString(), numeros[i]);
            QCOMPARE(contas[i].toObject().value(P("vencimento")).toString(), vencimentos[i]);
            QCOMPARE(contas[i].toObject().value(P("serie")).toInt(), i + 1);
        }
        // The contact name is stored in the account, not the id passed with `--contato`.
        QCOMPARE(m_con->valor(P("select max(contato) from contas")).toString(), P("CONSUMIDOR FINAL"));
        const QString id = QString::number(contas[0].toObject().value(P("id")).toInt());

        // No open shift: nothing is settled.
        e = caixa({P("contas"), P("quitar"), id});
        QCOMPARE(e.status, 1);
        QCOMPARE(m_con->valor(P("select status from contas where id = :pID"), {{P("pID"), id}}).toInt(), 0);

        turnoAberto();
        e = json({P("contas"), P("quitar"), id, P("--desconto"), P("5"), P("--juros"), P("2"), P("--multa"), P("1"),
                  P("--acrescimo"), P("0")});
        QVERIFY2(e.status == 0, qPrintable(e.erro));
        // 48 = 50 − 5 discount + 2 interest + 1 fine + 0 surcharge, so each parcel carries the
        // full `--valor` of 50.
        QCOMPARE(objeto(e).value(P("valor_quitado")).toDouble(), 48.0);
        QCOMPARE(objeto(e).value(P("historico")).toString(), P("RECBTO CONTA No 0000000098/1, VENC: 31/03/2026"));
        QCOMPARE(m_con->valor(P("select valor from caixa_mov where origem = 'CONTAS A RECEBER'")).toDouble(), 48.0);
        // Settling again is refused, and the cash still holds only the one movement from the first
        // settlement.
        e = caixa({P("contas"), P("quitar"), id});
        QCOMPARE(e.status, 1);
        QVERIFY(e.erro.contains(P("já está quitada")));
        QCOMPARE(linhas(P("caixa_mov")), 1);

        // The due date is given as yyyy-mm-dd. Number 77 is stored zero-padded to 10 digits, like
        // the generated ones.
        QCOMPARE(caixa({P("contas"), P("vencimento"), id, P("2026-12-24")}).status, 0);
        QCOMPARE(caixa({P("contas"), P("numero"), id, P("77")}).status, 0);
        QCOMPARE(m_con->valor(P("select data_venc from contas where id = :pID"), {{P("pID"), id}}).toDate(), QDate(2026, 12, 24));
        QCOMPARE(m_con->valor(P("select numconta from contas where id = :pID"), {{P("pID"), id}}).toString(), P("0000000077"));
    }

    void estoque()
    {
        const int produtos = linhas(P("produtos"));
        // Checking a month before any closing exists exits 1, asking for the initial closing
        // first.
        Execucao e = caixa({P("estoque"), P("fechado"), P("3"), P("2026")});
        QCOMPARE(e.status, 1);
        QVERIFY2(e.erro.contains(P("É necessário efetuar a gravação do fechamento inicial!!!")), qPrintable(e.erro));

        e = json({P("estoque"), P("fechar"), P("3"), P("2026")});
        QVERIFY2(e.status == 0, qPrintable(e.erro));
        // Closing a month writes one `fechamento_est` row per product. Month "03" and "3" refer to
        // the same closing, and month 4 stays open.
        QCOMPARE(objeto(e).value(P("produtos")).toInt(), produtos);
        QCOMPARE(linhas(P("fechamento_est where mes = '03' and ano = '2026'")), produtos);
        QVERIFY(objeto(json({P("estoque"), P("fechado"), P("03"), P("2026")})).value(P("fechado")).toBool());
        QVERIFY(!objeto(json({P("estoque"), P("fechado"), P("4"), P("2026")})).value(P("fechado")).toBool());

        const int produto = m_con->valor(P("select first 1 id from produtos order by id")).toInt();
        // With stock at 10, an outgoing 2 leaves 8 and an incoming 0,5 leaves 8.5. Outgoing
        // quantities are stored negative, so the movements sum to −2 + 0.5 = −1.5.
        m_con->executa(P("update produtos set estoque = 10 where id = :pID"), {{P("pID"), produto}});
        e = json({P("estoque"), P("movimento"), QString::number(produto), P("2"), P("--saida")});
        QVERIFY2(e.status == 0, qPrintable(e.erro));
        QCOMPARE(objeto(e).value(P("estoque")).toDouble(), 8.0);
        QCOMPARE(caixa({P("estoque"), P("movimento"), QString::number(produto), P("0,5"), P("--entrada")}).status, 0);
        QCOMPARE(m_con->valor(P("select estoque from produtos where id = :pID"), {{P("pID"), produto}}).toDouble(), 8.5);
        QCOMPARE(m_con->valor(P("select sum(quantidade) from movimento_est where idproduto = :pID"), {{P("pID"), produto}}).toDouble(),
                 -1.5);
    }

    // Bad input: a clear message, status 1, nothing written, no receipt file.
    void entradaInvalida_data()
    {
        // `comTurno` opens a shift first, so the row fails on its own input rather than on the
        // missing shift. "r.prn" stands for a receipt path inside the station folder.
        QTest::addColumn<bool>("comTurno");
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("mensagem");
        const QString s = P("--saida");
        QTest::newRow("movimento sem caixa") << false << QStringList{P("turno"), P("movimento"), P("A"), P("B"), P("1"), P("C")}
                                             << P("Não há caixa aberto");
        QTest::newRow("sangria sem caixa") << false << QStringList{P("sangria"), P("10"), P("--autorizado"), P("X"), s, P("r.prn")}
                                           << P("Não há caixa aberto");
        QTest::newRow("suprimento sem caixa") << false << QStringList{P("suprimento"), P("10"), P("--autorizado"), P("X")}
                                              << P("Não há caixa aberto");
        QTest::newRow("quitar sem caixa") << false << QStringList{P("contas"), P("quitar"), P("1")} << P("Não há caixa aberto");
        QTest::newRow("fechar sem caixa") << false << QStringList{P("turno"), P("fechar")} << P("Não há caixa aberto");
        QTest::newRow("abertura abc") << false << QStringList{P("turno"), P("abrir"), P("--funcionario"), P("1"), P("--valor"), P("abc")}
                                      << P("inválido");
        QTest::newRow("abertura negativa") << false << QStringList{P("turno"), P("abrir"), P("--funcionario"), P("1"), P("--valor"), P("-5")}
                                           << P("inválido");
        QTest::newRow("funcionario inexistente")
            << false << QStringList{P("turno"), P("abrir"), P("--funcionario"), P("9999"), P("--valor"), P("5")} << P("não cadastrado");
        QTest::newRow("movimento abc") << true << QStringList{P("turno"), P("movimento"), P("A"), P("B"), P("abc"), P("C")}
                                       << P("inválido");
        QTest::newRow("movimento negativo") << true << QStringList{P("turno"), P("movimento"), P("A"), P("B"), P("-3"), P("D")}
                                            << P("inválido");
        QTest::newRow("movimento tipo X") << true << QStringList{P("turno"), P("movimento"), P("A"), P("B"), P("3"), P("X")}
                                          << P("Tipo do movimento inválido");
        // 51 characters, one past the 50-character limit on the history text.
        QTest::newRow("historico longo") << true << QStringList{P("turno"), P("movimento"), QString(51, u'H'), P("B"), P("3"), P("C")}
                                         << P("mais de 50");
        QTest::newRow("sangria abc") << true << QStringList{P("sangria"), P("abc"), P("--autorizado"), P("X"), s, P("r.prn")}
                                     << P("inválido");
        QTest::newRow("sangria zero") << true << QStringList{P("sangria"), P("0"), P("--autorizado"), P("X"), s, P("r.prn")}
                                      << P("inválido");
        QTest::newRow("suprimento negativo") << true << QStringList{P("suprimento"), P("-1"), P("--autorizado"), P("X")}
                                             << P("inválido");
        // `--texto` and `--fiscal` together are refused before anything is recorded.
        QTest::newRow("duas formas de impressao")
            << true << QStringList{P("sangria"), P("5"), P("--autorizado"), P("X"), P("--texto"), P("--fiscal")} << P("só uma forma");
        // An impossible date must be refused, not rolled over into the next month.
        QTest::newRow("fechar em 2026-02-30") << true << QStringList{P("turno"), P("fechar"), P("2026-02-30")} << P("inválida");
        QTest::newRow("relatorio de turno inexistente")
            << true << QStringList{P("turno"), P("relatorio"), P("999"), P("--declarado"), P("1"), P("--titular"), P("X"), P("--texto")}
            << P("não encontrado");
        QTest::newRow("relatorio declarado abc")
            << true << QStringList{P("turno"), P("relatorio"), P("1"), P("--declarado"), P("abc"), P("--titular"), P("X"), s, P("r.prn")}
            << P("inválido");
        QTest::newRow("contas data 2026-02-30")
            << true
            << QStringList{P("contas"), P("gerar"), P("--tipo"), P("0"), P("--pedido"), P("1"), P("--valor"), P("5"), P("--parcelas"),
                           P("2"), P("--dias"), P("30"), P("--data"), P("2026-02-30"), P("--contato"), P("1")}
            << P("inválida");
        QTest::newRow("contas tipo 2")
            << true
            << QStringList{P("contas"), P("gerar"), P("--tipo"), P("2"), P("--pedido"), P("1"), P("--valor"), P("5"), P("--parcelas"),
                           P("2"), P("--dias"), P("30"), P("--data"), P("2026-02-01"), P("--contato"), P("1")}
            << P("Tipo inválido");
        QTest::newRow("contas pedido inexistente")
            << true
            << QStringList{P("contas"), P("gerar"), P("--tipo"), P("0"), P("--pedido"), P("424242"), P("--valor"), P("5"),
                           P("--parcelas"), P("2"), P("--dias"), P("30"), P("--data"), P("2026-02-01"), P("--contato"), P("1")}
            << P("Pedido 424242 não encontrado");
        QTest::newRow("quitar conta inexistente") << true << QStringList{P("contas"), P("quitar"), P("424242")} << P("não existe");
        QTest::newRow("quitar desconto abc") << true << QStringList{P("contas"), P("quitar"), P("1"), P("--desconto"), P("abc")}
                                             << P("inválido");
        QTest::newRow("vencimento 2026-02-30") << true << QStringList{P("contas"), P("vencimento"), P("1"), P("2026-02-30")}
                                               << P("inválida");
        QTest::newRow("numero de conta inexistente") << true << QStringList{P("contas"), P("numero"), P("424242"), P("5")}
                                                     << P("não existe");
        QTest::newRow("fechar mes 13") << true << QStringList{P("estoque"), P("fechar"), P("13"), P("2026")} << P("Mês inválido");
        QTest::newRow("fechado mes 13") << true << QStringList{P("estoque"), P("fechado"), P("13"), P("2026")} << P("Mês inválido");
        QTest::newRow("movimento de produto inexistente")
            << true << QStringList{P("estoque"), P("movimento"), P("424242"), P("1"), P("--entrada")} << P("não cadastrado");
        // "inválid" matches both the masculine and the feminine form of the message.
        QTest::newRow("movimento de estoque abc")
            << true << QStringList{P("estoque"), P("movimento"), P("1"), P("abc"), P("--saida")} << P("inválid");
    }
    void entradaInvalida()
    {
        QFETCH(bool, comTurno);
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensagem);
        if (comTurno)
            turnoAberto();
        // Rewrites the placeholder into the station's path, so the final check can prove no
        // receipt file was created.
        for (QString& a : argumentos)
            if (a == QLatin1String("r.prn"))
                a = m_estacao->arquivo(P("r.prn"));
        const QStringList antes = retrato();
        const Execucao e = caixa(argumentos);
        QCOMPARE(e.status, 1);
        QVERIFY2(e.erro.contains(mensagem), qPrintable(e.erro));
        // The table counts and the total stock must be unchanged by the refused command.
        QCOMPARE(retrato(), antes);
        QVERIFY(!QFile::exists(m_estacao->arquivo(P("r.prn"))));
    }
};

QTEST_GUILESS_MAIN(TestCaixaDinheiro)
#include "test_caixa_dinheiro.moc"

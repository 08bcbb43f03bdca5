// The exchange files without a manager: requests byte for byte, every field rule of an answer,
// bad answer files, names found whatever their case, the client folders, clean-up and the
// receipt built from a local copy.
#include "ApoioTef.h"
#include "ArquivosTEF.h"
#include "ComprovanteTEF.h"

#include <QtTest>

using namespace apoio_tef;

namespace {
// Request lines joined as the file holds them: each followed by CR LF.
QByteArray Linhas(const QStringList& linhas)
{
    // Latin-1 makes each accented character of the company name a single byte, matching the bytes
    // the station writes.
    QByteArray b;
    for (const QString& l : linhas)
        b += l.toLatin1() + "\r\n";
    return b;
}
// Fixed clock for every test; its time 14:30:05 becomes the identification 143005 that requests
// carry in 001-000 and that answers must match.
const QDateTime kAgora(QDate(2026, 12, 15), QTime(14, 30, 5));
} // namespace

// Each test function gets a fresh station folder and dialog recorder through init and cleanup, so
// no exchange file survives from one test into the next.
class TestTefArquivos : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacaoTef> m_e;
    // Records the message boxes the station raises; tests inspect textos(), registros() and
    // ultimo() instead of a screen.
    std::unique_ptr<DialogosRoteirizados> m_caixas;

private slots:
    void init()
    {
        DefineAgora(kAgora);
        m_e = std::make_unique<EstacaoTef>();
        m_caixas = std::make_unique<DialogosRoteirizados>();
    }
    // Dialogs go first, then the station, whose temporary folder disappears with it. Resetting the
    // clock last keeps the fixed time in force while both are torn down.
    void cleanup()
    {
        m_caixas.reset();
        m_e.reset();
        DefineAgora({});
    }

    // Type 0 and type 1 write different field sets for the same sale. Type 0 carries the amount as
    // given plus 701/706/716. Type 1 writes "R$" in 004 and uses 210-084/701-034. With the quality
    // flag, a type 1 card sale becomes ICI with the amount formatted as 15,50, but a cheque stays
    // CHQ. Administrative requests name the executable ("caixa") where sales name the application.
    // Cancellations go to INTPOS.001 in capitals, with the stored identification, network, NSU and
    // time.
    void requisicoes_data()
    {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<int>("tipoTef");
        QTest::addColumn<bool>("qualidade");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QByteArray>("esperado");

        QTest::newRow("cartão discado, documento 123, 1550")
            << "CRT" << 0 << false << "IntPos.001"
            << Linhas({"000-000 = CRT", "001-000 = 143005", "002-000 = 123", "003-000 = 1550", "004-000 = 0",
                       "701-000 = Controle v2.5.1", "706-000 = 3", QStringLiteral("716-000 = Bar São João"), "999-999 = 0"});
        QTest::newRow("cheque discado")
            << "CHQ" << 0 << false << "IntPos.001"
            << Linhas({"000-000 = CHQ", "001-000 = 143005", "002-000 = 123", "003-000 = 1550", "004-000 = 0",
                       "701-000 = Controle v2.5.1", "706-000 = 3", QStringLiteral("716-000 = Bar São João"), "999-999 = 0"});
        QTest::newRow("cartão dedicado")
            << "CRT" << 1 << false << "IntPos.001"
            << Linhas({"000-000 = CRT", "001-000 = 143005", "002-000 = 123", "003-000 = 1550", "004-000 = R$",
                       "210-084 = Contro2510", "701-034 = 4", "999-999 = 0"});
        QTest::newRow("cartão dedicado qualidade")
            << "CRT" << 1 << true << "IntPos.001"
            << Linhas({"000-000 = ICI", "001-000 = 143005", "002-000 = 123", "003-000 = 15,50", "004-000 = 0",
                       "701-000 = 1", "999-999 = 0"});
        QTest::newRow("cheque dedicado não vai como ICI")
            << "CHQ" << 1 << true << "IntPos.001"
            << Linhas({"000-000 = CHQ", "001-000 = 143005", "002-000 = 123", "003-000 = 1550", "004-000 = R$",
                       "210-084 = Contro2510", "701-034 = 4", "999-999 = 0"});
        QTest::newRow("administrativa discada")
            << "ADM" << 0 << false << "IntPos.001"
            << Linhas({"000-000 = ADM", "001-000 = 143005", "701-000 = caixa v2.5.1", "706-000 = 3",
                       QStringLiteral("716-000 = Bar São João"), "999-999 = 0"});
        QTest::newRow("administrativa dedicada")
            << "ADM" << 1 << false << "IntPos.001"
            << Linhas({"000-000 = ADM", "001-000 = 143005", "210-084 = PLOVIX2626", "210-084 = caixa2510", "701-034 = 4",
                       "999-999 = 0"});
        QTest::newRow("recarga")
            << "CEL" << 0 << false << "IntPos.001"
            << Linhas({"000-000 = CEL", "001-000 = 143005", "150-001 = 11", "150-002 = 987654321", "210-036 = 01310100",
                       "999-999 = 0"});
        QTest::newRow("cancelamento discado")
            << "CNC" << 0 << false << "INTPOS.001"
            << Linhas({"000-000 = CNC", "001-000 = 101010", "003-000 = 1550", "004-000 = 0", "010-000 = CIELO",
                       "012-000 = 778899", "022-000 = 14122026", "023-000 = 201500", "999-999 = 0"});
        QTest::newRow("cancelamento dedicado")
            << "CNC" << 1 << false << "INTPOS.001"
            << Linhas({"000-000 = CNC", "001-000 = 101010", "003-000 = 1550", "004-000 = R$", "010-000 = CIELO",
                       "012-000 = 778899", "022-000 = 14122026", "023-000 = 201500", "999-999 = 0"});
    }
    // Per the rows, FuncaoVendaTEF(1) writes a CHQ request and FuncaoVendaTEF(2) a CRT. The
    // cancellation call returns false here because nothing answers it, but its request file must
    // still be written exactly.
    void requisicoes()
    {
        QFETCH(QString, operacao);
        QFETCH(int, tipoTef);
        QFETCH(bool, qualidade);
        QFETCH(QString, arquivo);
        QFETCH(QByteArray, esperado);
        TFuncoesPAF& p = m_e->p;
        p.sTipoTef = tipoTef;
        p.xQualidade = qualidade;
        p.gNumeroCupom = QStringLiteral("123");
        p.gValor = QStringLiteral("1550");
        if (operacao == QLatin1String("CRT") || operacao == QLatin1String("CHQ"))
            QVERIFY(p.FuncaoVendaTEF(operacao == QLatin1String("CHQ") ? 1 : 2));
        else if (operacao == QLatin1String("ADM"))
            QVERIFY(p.FuncaoAdministrativaTEF());
        else if (operacao == QLatin1String("CEL"))
            QVERIFY(p.FuncaoVendaRecarga(QStringLiteral("11"), QStringLiteral("987654321"), QStringLiteral("01310100")));
        else {
            p.gIdentifica = QStringLiteral("101010");
            p.gNomeRede = QStringLiteral("CIELO");
            p.gNSU = QStringLiteral("778899");
            p.gData = QStringLiteral("14122026");
            p.gHora = QStringLiteral("201500");
            QVERIFY(!p.CancelarTransacaoTEF());   // no manager took it
        }
        // Exactly one file may sit in Req/, with the exact name case the row lists.
        const QStringList nomes = QDir(m_e->cliente() + QStringLiteral("/Req")).entryList(QDir::Files);
        QCOMPARE(nomes, QStringList{arquivo});
        QCOMPARE(Le(m_e->req(arquivo)), esperado);
        // Every operation but a cancellation replaces gIdentifica with the clock's 143005; a
        // cancellation keeps the 101010 it was given.
        if (operacao != QLatin1String("CNC"))
            QCOMPARE(p.gIdentifica, QStringLiteral("143005"));
    }

    // A request the manager never took is replaced by the next one, not left in its way.
    void requisicaoAntigaSubstituida()
    {
        // The stale request is in capitals; afterwards only the mixed-case name is left, so the
        // old file was removed rather than kept beside the new one.
        Grava(m_e->req(QStringLiteral("INTPOS.001")), "000-000 = CRT\r\n001-000 = 000001\r\n999-999 = 0\r\n");
        // A value the stale file does not hold, so the remaining file is shown to be the new
        // request.
        m_e->p.gValor = QStringLiteral("990");
        QVERIFY(m_e->p.FuncaoVendaTEF(2));
        const QStringList nomes = QDir(m_e->cliente() + QStringLiteral("/Req")).entryList(QDir::Files);
        QCOMPARE(nomes, QStringList{QStringLiteral("IntPos.001")});
        QVERIFY(Le(m_e->req(QStringLiteral("IntPos.001"))).contains("003-000 = 990\r\n"));
    }

    // The manager check with no client folder tells so, and answers false after its seven looks.
    void gerenciadorSemPasta()
    {
        // With Req/ gone the check must fail and raise exactly one message, the one about
        // recharge.
        QVERIFY(QDir(m_e->cliente() + QStringLiteral("/Req")).removeRecursively());
        QVERIFY(!m_e->p.VerificaGerenciadorPadrao());
        QCOMPARE(m_caixas->textos(),
                 QStringList{QStringLiteral("Não foi localizado sistema Client do PAF. Não será possivel efetuar recarga.")});
    }

    // Columns: whether the answer was read, approval, network, NSU, and the three amounts. Then
    // come the INTPOS2.001 copy, the field-29 printing flag, the message length and whether an
    // analysis error box appeared. The first row approves with 009 = 0. It turns 707 1550, 708 200
    // and 709 100 into 15,50, 2,00 and 1,00, and its message "APROVADA" has 8 characters.
    void respostas_data()
    {
        QTest::addColumn<int>("tipoTef");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<bool>("lida");
        QTest::addColumn<bool>("aprovado");
        QTest::addColumn<QString>("rede");
        QTest::addColumn<QString>("nsu");
        QTest::addColumn<double>("original");
        QTest::addColumn<double>("saque");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<bool>("copiaLocal");
        QTest::addColumn<bool>("imprime29");
        QTest::addColumn<int>("tamanhoMensagem");
        QTest::addColumn<bool>("erro");

        const QByteArray cabeca = Linhas({"000-000 = CRT", "001-000 = 143005"});
        QTest::newRow("aprovada discada")
            << 0
            << cabeca + Linhas({"009-000 = 0", "010-000 = REDECARD", "010-004 = 411111", "012-000 = 5001", "028-000 = 2",
                                "029-001 = \"LINHA 1\"", "029-002 = \"LINHA 2\"", "030-000 = APROVADA", "707-000 = 1550",
                                "708-000 = 200", "709-000 = 100", "999-999 = 0"})
            << true << true << "REDECARD" << "5001" << 15.5 << 2.0 << 1.0 << true << true << 8 << false;
        // With 009 = 5 the following fields are not taken: no network, no NSU, no copy, and the
        // message is "NEGADA", 6 characters.
        QTest::newRow("009 = 5 para os campos seguintes")
            << 0
            << cabeca + Linhas({"009-000 = 5", "010-000 = REDECARD", "012-000 = 5001", "028-000 = 2", "029-001 = \"X\"",
                                "030-000 = NEGADA", "999-999 = 0"})
            << true << false << "" << "" << 0.0 << 0.0 << 0.0 << false << false << 6 << false;
        // Type 1 amounts in cents: 10000 is 100,00 and 200-000 2500 is 25,00 of cash-back. The
        // expected discount of 10,00 equals 100,00 less the 90,00 in 210-081.
        QTest::newRow("dedicada em centavos")
            << 1 << cabeca + Linhas({"003-000 = 10000", "009-000 = 0", "210-081 = 9000", "200-000 = 2500", "999-999 = 0"})
            << true << true << "" << "" << 100.0 << 25.0 << 10.0 << false << false << 0 << false;
        QTest::newRow("dedicada com vírgula")
            << 1 << cabeca + Linhas({"003-000 = 100,00", "009-000 = 0", "210-081 = 90,00", "999-999 = 0"})
            << true << true << "" << "" << 100.0 << 0.0 << 10.0 << false << false << 0 << false;
        QTest::newRow("707 índice 009 e campos discados no dedicado ficam de fora")
            << 1 << cabeca + Linhas({"009-000 = 0", "707-000 = 1550", "708-000 = 99", "999-999 = 0"})
            << true << true << "" << "" << 0.0 << 0.0 << 0.0 << false << false << 0 << false;
        QTest::newRow("707 índice 009 no discado fica de fora")
            << 0 << cabeca + Linhas({"009-000 = 0", "707-009 = 1550", "999-999 = 0"})
            << true << true << "" << "" << 0.0 << 0.0 << 0.0 << false << false << 0 << false;
        QTest::newRow("714 desliga o campo 29")
            << 0 << cabeca + Linhas({"009-000 = 0", "028-000 = 1", "029-001 = \"A\"", "714-000 = 1", "999-999 = 0"})
            << true << true << "" << "" << 0.0 << 0.0 << 0.0 << true << false << 0 << false;
        // "012-000 =" is 9 characters, so reading from the 11th drops the first 5 and leaves
        // "5556".
        QTest::newRow("linha sem \" = \" vale a partir do 11º caractere")
            << 0 << cabeca + Linhas({"009-000 = 0", "012-000 =55556", "999-999 = 0"})
            << true << true << "" << "5556" << 0.0 << 0.0 << 0.0 << false << false << 0 << false;
        // Binary bytes, lines without a separator and empty lines are skipped, and a
        // 10000-character 030 message is kept whole.
        QTest::newRow("binário, linhas soltas e valor de 10.000 caracteres")
            << 0
            << cabeca + QByteArrayLiteral("\x00\x01\xff\xfe\r\nsem separador\r\n9\r\n\r\n")
                   + Linhas({"009-000 = 0", "012-000 = 42", "030-000 = " + QString(10000, u'y'), "999-999 = 0"})
            << true << true << "" << "42" << 0.0 << 0.0 << 0.0 << false << false << 10000 << false;
        // A non-numeric amount or line count makes the reading fail and raises the analysis error
        // box.
        QTest::newRow("valor que não é número")
            << 1 << cabeca + Linhas({"003-000 = abc", "009-000 = 0", "999-999 = 0"})
            << false << true << "" << "" << 0.0 << 0.0 << 0.0 << false << false << 0 << true;
        QTest::newRow("quantidade de linhas que não é número")
            << 0 << cabeca + Linhas({"009-000 = 0", "028-000 = duas", "999-999 = 0"})
            << false << true << "" << "" << 0.0 << 0.0 << 0.0 << false << false << 0 << true;
        // One byte over tef::TamanhoMaximoResposta is refused as an error.
        QTest::newRow("arquivo enorme")
            << 0 << cabeca + QByteArray(tef::TamanhoMaximoResposta + 1, 'z')
            << false << true << "" << "" << 0.0 << 0.0 << 0.0 << false << false << 0 << true;
    }
    // The status file is written in lower case and the answer in mixed case, so both must be found
    // whatever their case.
    void respostas()
    {
        QFETCH(int, tipoTef);
        QFETCH(QByteArray, resposta);
        QFETCH(bool, lida);
        QFETCH(bool, aprovado);
        QFETCH(QString, rede);
        QFETCH(QString, nsu);
        QFETCH(double, original);
        QFETCH(double, saque);
        QFETCH(double, desconto);
        QFETCH(bool, copiaLocal);
        QFETCH(bool, imprime29);
        QFETCH(int, tamanhoMensagem);
        QFETCH(bool, erro);
        TFuncoesPAF& p = m_e->p;
        p.sTipoTef = tipoTef;
        p.gIdentifica = QStringLiteral("143005");
        // Left from an earlier answer: the reading starts them over.
        p.gNomeRede = QStringLiteral("ANTIGA");
        p.gNSU = QStringLiteral("1");
        // Values from an earlier answer; rows expect "" and 0, so the reading must reset them
        // before parsing.
        p.gVrOriginalTEF = p.gVrSaqueTEF = p.gVrDescontoTEF = 7.0;
        Grava(m_e->resp(QStringLiteral("intpos.sts")), "000-000 = CRT\r\n");
        Grava(m_e->resp(QStringLiteral("IntPos.001")), resposta);

        bool ap = false;
        QString mensagem;
        // Under this call the local copy lands in INTPOS2.001, and when made it must equal the
        // answer byte for byte.
        QCOMPARE(p.AnalizaArquivoRetorno(ap, mensagem, 2), lida);
        QCOMPARE(ap, aprovado);
        QCOMPARE(p.gNomeRede, rede);
        QCOMPARE(p.gNSU, nsu);
        QCOMPARE(p.gVrOriginalTEF, original);
        QCOMPARE(p.gVrSaqueTEF, saque);
        QCOMPARE(p.gVrDescontoTEF, desconto);
        QCOMPARE(QFile::exists(m_e->arquivo(QStringLiteral("INTPOS2.001"))), copiaLocal);
        if (copiaLocal)
            QCOMPARE(Le(m_e->arquivo(QStringLiteral("INTPOS2.001"))), resposta);
        QCOMPARE(p.gImprimeCampo29, imprime29);
        QCOMPARE(mensagem.size(), tamanhoMensagem);
        // Only the last dialog is checked, and only for its error prefix.
        const bool caixaDeErro = !m_caixas->registros().empty()
            && m_caixas->ultimo()->texto.startsWith(QStringLiteral("Erro ao analisar Arquivo de retorno: \n"));
        QCOMPARE(caixaDeErro, erro);
        // A reading that finds its own answer, good or bad, never marks the station as unanswered.
        QVERIFY(!p.gTEFSemResposta);
    }

    // Without the manager's acknowledgement nothing is read, however long the answer waits.
    void semStatusNadaELido()
    {
        // Answer present but no INTPOS.STS: the call returns false, leaves ap as it was (true) and
        // does not touch the answer file.
        Grava(m_e->resp(QStringLiteral("INTPOS.001")), Linhas({"001-000 = 143005", "009-000 = 5"}));
        bool ap = true;
        QString mensagem;
        QVERIFY(!m_e->p.AnalizaArquivoRetorno(ap, mensagem, 1));
        QVERIFY(ap);
        QVERIFY(QFile::exists(m_e->resp(QStringLiteral("INTPOS.001"))));
    }

    // An answer for another request is deleted and the reading waits for ours, within its bound.
    void respostaDeOutraRequisicao()
    {
        // The answer carries 120000 while the station waits for 143005. It is deleted, no field is
        // taken, and the wait ends after gEsperaRespostaTEF = 1 second with the no-answer flag set
        // and a message quoting that second.
        TFuncoesPAF& p = m_e->p;
        p.gIdentifica = QStringLiteral("143005");
        p.gEsperaRespostaTEF = 1;
        Grava(m_e->resp(QStringLiteral("INTPOS.STS")), "x");
        Grava(m_e->resp(QStringLiteral("INTPOS.001")), Linhas({"000-000 = CRT", "001-000 = 120000", "009-000 = 0",
                                                                "012-000 = 77", "999-999 = 0"}));
        bool ap = false;
        QString mensagem;
        QVERIFY(!p.AnalizaArquivoRetorno(ap, mensagem, 1));
        QVERIFY(!QFile::exists(m_e->resp(QStringLiteral("INTPOS.001"))));
        QVERIFY(p.gNSU.isEmpty());
        QVERIFY(p.gTEFSemResposta);
        QVERIFY(m_caixas->ultimo());
        QVERIFY(m_caixas->ultimo()->texto.startsWith(QStringLiteral("O gerenciador padrão não respondeu em 1 segundos")));
    }

    // Only "FF" in capitals deletes both the answer and status files; "0" and lower-case "ff"
    // leave them.
    void campo9_data()
    {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<bool>("apagada");
        QTest::newRow("FF") << Linhas({"001-000 = 1", "009-000 = FF"}) << true;
        QTest::newRow("0") << Linhas({"001-000 = 1", "009-000 = 0"}) << false;
        QTest::newRow("ff em minúsculas") << Linhas({"001-000 = 1", "009-000 = ff"}) << false;
    }
    void campo9()
    {
        QFETCH(QByteArray, resposta);
        QFETCH(bool, apagada);
        Grava(m_e->resp(QStringLiteral("Intpos.001")), resposta);
        Grava(m_e->resp(QStringLiteral("Intpos.sts")), "x");
        m_e->p.Verifica_Campo9();
        QCOMPARE(!QFile::exists(m_e->resp(QStringLiteral("Intpos.001"))), apagada);
        QCOMPARE(!QFile::exists(m_e->resp(QStringLiteral("Intpos.sts"))), apagada);
    }

    // tef::Existe and tef::Apaga match names without regard to case; a name one letter short
    // neither matches nor gets deleted.
    void nomesSemCaixa_data()
    {
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QString>("procurado");
        QTest::addColumn<bool>("acha");
        QTest::newRow("igual") << "INTPOS.STS" << "INTPOS.STS" << true;
        QTest::newRow("minúsculas") << "intpos.sts" << "INTPOS.STS" << true;
        QTest::newRow("misturado") << "IntPos.Sts" << "INTPOS.STS" << true;
        QTest::newRow("outro nome") << "INTPOS.ST" << "INTPOS.STS" << false;
    }
    void nomesSemCaixa()
    {
        QFETCH(QString, gravado);
        QFETCH(QString, procurado);
        QFETCH(bool, acha);
        Grava(m_e->resp(gravado), "x");
        QCOMPARE(tef::Existe(m_e->p.gPathRespTEF, procurado), acha);
        tef::Apaga(m_e->p.gPathRespTEF, procurado);
        QCOMPARE(QFile::exists(m_e->resp(gravado)), !acha);
    }

    // TECBAN in any case gives 1 and HCARD gives 2, with the last 010-000 line winning. 010-004 is
    // never read as the network, and any other network, no 010 or a missing file gives 0.
    void bandeira_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<int>("bandeira");
        QTest::newRow("TECBAN") << Linhas({"010-000 = TECBAN"}) << 1;
        QTest::newRow("tecban") << Linhas({"010-000 = tecban"}) << 1;
        QTest::newRow("HCARD") << Linhas({"010-000 = HCARD"}) << 2;
        QTest::newRow("a última linha 010-000 vale") << Linhas({"010-000 = HCARD", "010-000 = TECBAN"}) << 1;
        QTest::newRow("o BIN em 010-004 não é a rede") << Linhas({"010-000 = HCARD", "010-004 = TECBAN"}) << 2;
        QTest::newRow("outra rede") << Linhas({"010-000 = CIELO"}) << 0;
        QTest::newRow("sem 010") << Linhas({"012-000 = 1"}) << 0;
        QTest::newRow("arquivo ausente") << QByteArray() << 0;
    }
    void bandeira()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(int, bandeira);
        const QString arquivo = m_e->arquivo(QStringLiteral("X.001"));
        if (!conteudo.isEmpty())
            Grava(arquivo, conteudo);
        QCOMPARE(m_e->p.RetornaNumeroBandeiraTEF(arquivo), bandeira);
    }

    // Type 0 uses the dial folder, with Tef_dial.exe for type 0 and ClientSitef.exe for type 1.
    // Type 1 uses the TECBAN folder but its program stays under the dial folder. Type 2 appends
    // "\Req\" to the Hiper path as is, even with no separator. Any other value leaves all three
    // paths untouched.
    void pastas_data()
    {
        QTest::addColumn<int>("bandeira");
        QTest::addColumn<int>("tipoTef");
        QTest::addColumn<QString>("req");
        QTest::addColumn<QString>("resp");
        QTest::addColumn<QString>("gt");
        QTest::newRow("0 discado") << 0 << 0 << "C:\\Tef_Dial\\Req\\" << "C:\\Tef_Dial\\Resp\\" << "C:\\Tef_Dial\\Tef_dial.exe";
        QTest::newRow("0 dedicado") << 0 << 1 << "C:\\Tef_Dial\\Req\\" << "C:\\Tef_Dial\\Resp\\" << "C:\\Tef_Dial\\ClientSitef.exe";
        QTest::newRow("1") << 1 << 0 << "C:\\Tef_Disk\\Req\\" << "C:\\Tef_Disk\\Resp\\" << "C:\\Tef_Dial\\Tef_disk.exe";
        QTest::newRow("2") << 2 << 1 << "/opt/hiper\\Req\\" << "/opt/hiper\\Resp\\" << "C:\\Tef_Dial\\Tef_dial.exe";
        QTest::newRow("outro valor deixa as pastas") << 3 << 0 << "antes" << "antes" << "antes";
    }
    // A standalone object, so the station folder's paths play no part; only the paths set here
    // feed CarregarDadosPathTEF.
    void pastas()
    {
        QFETCH(int, bandeira);
        QFETCH(int, tipoTef);
        TFuncoesPAF p;
        p.gPathTEFDial = QStringLiteral("C:\\Tef_Dial\\");
        p.gPathTECBAN = QStringLiteral("C:\\Tef_Disk\\");
        p.gPathHiperTEF = QStringLiteral("/opt/hiper");   // no separator at the end
        p.gPathReqTEF = p.gPathRespTEF = p.gPathGT = QStringLiteral("antes");
        p.sTipoTef = tipoTef;
        p.gBandeira = bandeira;
        p.CarregarDadosPathTEF();
        QTEST(p.gPathReqTEF, "req");
        QTEST(p.gPathRespTEF, "resp");
        QTEST(p.gPathGT, "gt");
    }

    // ApagaArquivosTEF(2) clears the request and answer files in the dial and TECBAN folders, plus
    // IMPRIME.000 and INTPOS2.001. INTPOS1.001, a .tmp request and the current folder's Resp/ are
    // kept, and the call leaves gBandeira at 2.
    void limpeza()
    {
        TFuncoesPAF& p = m_e->p;
        QDir(m_e->pasta()).mkpath(QStringLiteral("tecban/Req"));
        QDir(m_e->pasta()).mkpath(QStringLiteral("tecban/Resp"));
        p.gPathTECBAN = m_e->arquivo(QStringLiteral("tecban"));
        p.gPathHiperTEF.clear();
        // A client without a folder would look in the current folder's Req/ and Resp/.
        const QString atual = QDir::currentPath();
        // The current folder is restored before any check, since a failing QVERIFY returns at once
        // and would leave it changed for later tests.
        QDir::setCurrent(m_e->pasta());
        QDir(m_e->pasta()).mkpath(QStringLiteral("Resp"));
        const QStringList apagados{m_e->resp(QStringLiteral("intpos.sts")), m_e->resp(QStringLiteral("INTPOS.001")),
                                   m_e->req(QStringLiteral("IntPos.001")), m_e->arquivo(QStringLiteral("tecban/Resp/INTPOS.STS")),
                                   m_e->arquivo(QStringLiteral("tecban/Req/INTPOS.001")), m_e->arquivo(QStringLiteral("IMPRIME.000")),
                                   m_e->arquivo(QStringLiteral("INTPOS2.001"))};
        const QStringList mantidos{m_e->arquivo(QStringLiteral("INTPOS1.001")), m_e->arquivo(QStringLiteral("Resp/INTPOS.001")),
                                   m_e->req(QStringLiteral("IntPos.tmp"))};
        for (const QString& a : apagados + mantidos)
            Grava(a, "x");
        p.ApagaArquivosTEF(2);
        QDir::setCurrent(atual);
        for (const QString& a : apagados)
            QVERIFY2(!QFile::exists(a), qPrintable(a));
        for (const QString& a : mantidos)
            QVERIFY2(QFile::exists(a), qPrintable(a));
        QCOMPARE(p.gBandeira, 2);

        // With gCartoes = 2, ApagaArquivosTemporariosTEF removes INTPOS1.001 and INTPOS2.001 but
        // keeps INTPOS3.001.
        Grava(m_e->arquivo(QStringLiteral("INTPOS2.001")), "x");
        Grava(m_e->arquivo(QStringLiteral("INTPOS3.001")), "x");
        p.gCartoes = 2;
        p.ApagaArquivosTemporariosTEF();
        QVERIFY(!QFile::exists(m_e->arquivo(QStringLiteral("INTPOS1.001"))));
        QVERIFY(!QFile::exists(m_e->arquivo(QStringLiteral("INTPOS2.001"))));
        QVERIFY(QFile::exists(m_e->arquivo(QStringLiteral("INTPOS3.001"))));
    }

    void comprovante_data()
    {
        QTest::addColumn<int>("tipoTef");
        QTest::addColumn<int>("copias");
        QTest::addColumn<bool>("viaUnica");
        QTest::addColumn<bool>("imprime29");
        QTest::addColumn<int>("linhaCorte");
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QByteArray>("esperado");
        const QByteArray cab = "Documento Vinculado\r\n";
        QTest::newRow("uma via") << 0 << 1 << true << true << 0 << 0 << cab + "A\r\nBq\r\nX\r\nY\r\n\x0c";
        QTest::newRow("duas vias") << 0 << 2 << true << true << 0 << 0 << cab + "A\r\nBq\r\nX\r\nY\r\nA\r\nBq\r\nX\r\nY\r\n\x0c";
        QTest::newRow("nenhuma via") << 0 << 0 << true << true << 0 << 0 << cab + "\x0c";
        QTest::newRow("modelo 1 corta o papel") << 0 << 1 << true << true << 0 << 1 << cab + "A\r\nBq\r\nX\r\nY\r\n\x1bi";
        QTest::newRow("sem campo 29") << 0 << 1 << true << false << 0 << 0 << cab + "X\r\n\r\nY\r\n\x0c";
        QTest::newRow("sem via única") << 0 << 1 << false << true << 0 << 0 << cab + "A\r\nBq\r\nX\r\n\r\nY\r\n\x0c";
        QTest::newRow("dedicado com linha de corte")
            << 1 << 1 << false << true << 1 << 0 << cab + "A\r\n\r\nBq\r\nX\r\n\r\nY\r\n\x0c";
        QTest::newRow("discado ignora a linha de corte") << 0 << 1 << false << true << 1 << 0 << cab + "A\r\nBq\r\nX\r\n\r\nY\r\n\x0c";
    }
    // The printer callback captures the job, which must be a single job. IMPRIME.000 must end up
    // identical to the INTPOS1.001 copy.
    void comprovante()
    {
        QFETCH(int, tipoTef);
        QFETCH(int, copias);
        QFETCH(bool, viaUnica);
        QFETCH(bool, imprime29);
        QFETCH(int, linhaCorte);
        QFETCH(int, modelo);
        QFETCH(QByteArray, esperado);
        Grava(m_e->arquivo(QStringLiteral("INTPOS1.001")),
              Linhas({"029-001 = \"A\"", "029-002 = \"B\"q\"", "711-000 = \"X\"", "714-000 = 1", "715-000 = Y"}));
        TFuncoesPAF& p = m_e->p;
        p.sTipoTef = tipoTef;
        p.sTEFViaUnica = viaUnica;
        p.gImprimeCampo29 = imprime29;
        p.gLinhaCorte = linhaCorte;
        p.gModelImpTer = modelo;
        QList<QByteArray> trabalhos;
        p.ImpressoraAtual = [&](const QByteArray& b) {
            trabalhos << b;
            return true;
        };
        QVERIFY(p.ImprimeTransacaoTEFNFCe(0, copias, 15.5, QStringLiteral("123"), QStringLiteral("CARTAO"), 1));
        QCOMPARE(trabalhos.size(), 1);
        QCOMPARE(trabalhos[0], esperado);
        QCOMPARE(Le(m_e->arquivo(QStringLiteral("IMPRIME.000"))), Le(m_e->arquivo(QStringLiteral("INTPOS1.001"))));
    }

    // On the fiscal printer the operator is asked to tear off the first via where the vias part.
    void passosFiscais_data()
    {
        QTest::addColumn<int>("tipoTef");
        QTest::addColumn<int>("copias");
        QTest::addColumn<bool>("viaUnica");
        QTest::addColumn<int>("linhaCorte");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("via única em duas cópias") << 0 << 2 << true << 0 << "A|Bq|X|Y||D|A|Bq|X|Y";
        QTest::newRow("714 sem via única") << 0 << 1 << false << 0 << "A|Bq|X||D|Y";
        QTest::newRow("dedicado com linha de corte") << 1 << 1 << false << 1 << "A||D|Bq|X||D|Y";
    }
    void passosFiscais()
    {
        QFETCH(int, tipoTef);
        QFETCH(int, copias);
        QFETCH(bool, viaUnica);
        QFETCH(int, linhaCorte);
        QFETCH(QString, esperado);
        TFuncoesPAF& p = m_e->p;
        p.sTipoTef = tipoTef;
        p.sTEFViaUnica = viaUnica;
        p.gImprimeCampo29 = true;
        p.gLinhaCorte = linhaCorte;
        const QStringList linhas{"029-001 = \"A\"", "029-002 = \"B\"q\"", "711-000 = \"X\"", "714-000 = 1", "715-000 = Y"};
        QStringList passos;
        for (const PassoComprovanteTEF& s : PassosComprovanteTEF(p, linhas, copias, true))
            passos << (s.tipo == PassoComprovanteTEF::Tipo::Destaque ? QStringLiteral("D") : s.texto);
        QCOMPARE(passos.join(u'|'), esperado);
    }

    // With no INTPOS1.001 the receipt cannot be built: printing returns false without calling the
    // printer, and resuming fails too.
    void comprovanteSemCopiaLocal()
    {
        int trabalhos = 0;
        m_e->p.ImpressoraAtual = [&](const QByteArray&) {
            ++trabalhos;
            return true;
        };
        QVERIFY(!m_e->p.ImprimeTransacaoTEFNFCe(0, 1, 0.0, {}, {}, 1));
        QCOMPARE(trabalhos, 0);
        QVERIFY(!RetomaComprovanteTEF(m_e->p, 1));
    }

    // Another process prints the receipt: the values of the answer are taken again from the copy.
    void comprovanteRetomado_data()
    {
        QTest::addColumn<QByteArray>("copia");
        QTest::addColumn<bool>("imprime29");
        QTest::addColumn<int>("linhaCorte");
        QTest::newRow("com linhas") << Linhas({"009-000 = 0", "028-000 = 2", "029-001 = \"A\""}) << true << 0;
        QTest::newRow("corte no índice 001") << Linhas({"009-000 = 0", "028-001 = 3"}) << true << 3;
        QTest::newRow("712 desliga") << Linhas({"009-000 = 0", "028-000 = 2", "712-000 = 1"}) << false << 0;
    }
    // Resuming rereads the copy. 028-000 turns field 29 printing on, 028-001 = 3 sets the cut line
    // to 3, and 712-000 = 1 turns field 29 off again.
    void comprovanteRetomado()
    {
        QFETCH(QByteArray, copia);
        Grava(m_e->arquivo(QStringLiteral("INTPOS1.001")), copia);
        QVERIFY(RetomaComprovanteTEF(m_e->p, 1));
        QTEST(m_e->p.gImprimeCampo29, "imprime29");
        QTEST(m_e->p.gLinhaCorte, "linhaCorte");
    }
};

// Runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTefArquivos)
#include "test_tef_arquivos.moc"

// Raw print jobs and the fiscal-printer layer, printed through a real CUPS raw queue to a
// socket printer this test listens on, byte for byte.
#include "Ambiente.h"
#include "Dialogos.h"
#include "ImpressaoBruta.h"
#include "ImpressoraFiscal.h"
#include "ImpressoraTeste.h"
#include "ServicosTeste.h"
#include "TFuncoesPAF.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Cases run against two outputs: a CUPS queue from ImpressoraTeste, which hands back the jobs it
// received, or the file set with DefineArquivoSaidaImpressao. Both outputs and the program folder
// are global settings, so init and cleanup set them around every case.
class TestImpressao : public QObject {
    Q_OBJECT

private:
    // Recreated by each init, it serves as the program folder and holds the output files. The
    // previous case's folder is deleted when the pointer is replaced.
    std::unique_ptr<QTemporaryDir> m_pasta;

    // Builds a station with only the fiscal model, the queue name and the printer model set. Model
    // 1 opens reports in these cases; models 0, 2 and 99 fail in falhaDeComunicacao.
    TFuncoesPAF estacao(int modeloECF, const QString& impressora, int modeloImpressora = 0)
    {
        TFuncoesPAF e;
        e.gModeloECF = modeloECF;
        e.gImpressora = impressora;
        e.gModelImpTer = modeloImpressora;
        return e;
    }

private slots:
    void init()
    {
        // Each case starts with fresh counters and prints to printers.
        m_pasta = std::make_unique<QTemporaryDir>();
        DefinePastaPrograma(m_pasta->path());
        DefineArquivoSaidaImpressao({});
    }
    // Clears both globals so an output file or folder set by this case does not carry over into
    // the next one.
    void cleanup()
    {
        DefineArquivoSaidaImpressao({});
        DefinePastaPrograma({});
    }

    void linhas_data()
    {
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringList{QStringLiteral("Mesa No.: 12")} << QByteArray("Mesa No.: 12\r\n");
        QTest::newRow("acentos latin-1") << QStringList{QStringLiteral("AGUARDE A EMISSÃO, ação ç")}
                                         << QByteArray("AGUARDE A EMISS\xc3O, a\xe7\xe3o \xe7\r\n");
        QTest::newRow("faixa 80-9F da 1252") << QStringList{QStringLiteral("€ – “x” Š")}
                                             << QByteArray("\x80 \x96 \x93x\x94 \x8a\r\n");
        QTest::newRow("fora da pagina de codigo") << QStringList{QStringLiteral("中→")} << QByteArray("??\r\n");
        QTest::newRow("varias e vazia") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}
                                        << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("nenhuma") << QStringList{} << QByteArray();
    }
    void linhas()
    {
        QFETCH(QStringList, linhas);
        QFETCH(QByteArray, bytes);
        QCOMPARE(LinhasCRLF(linhas), bytes);
    }

    // SemControles drops C0 controls (ESC, CR, LF, FF, tab), DEL and C1 characters, but keeps the
    // printable character after an ESC. So "COCA\x1bi LATA" becomes "COCAi LATA".
    void semControles_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("texto comum") << QStringLiteral("Pão de Queijo 1/2") << QStringLiteral("Pão de Queijo 1/2");
        QTest::newRow("ESC de corte") << QStringLiteral("COCA\x1bi LATA") << QStringLiteral("COCAi LATA");
        // The explicit length of 6 keeps the embedded NUL and the characters after it; without it
        // the literal would end at the NUL.
        QTest::newRow("gaveta ESC p") << QString::fromLatin1("X\x1bp\x00\x0a" "d", 6) << QStringLiteral("Xpd");
        QTest::newRow("fim de linha e avanço") << QStringLiteral("A\r\nB\x0c" "C\tD") << QStringLiteral("ABCD");
        QTest::newRow("DEL e C1") << QStringLiteral("A\x7f" "B") + QChar(0x9b) + QStringLiteral("C") << QStringLiteral("ABC");
    }
    void semControles()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(SemControles(texto), esperado);
    }

    // Raw jobs are passed through untouched: printer commands, NUL and all 256 byte values must
    // arrive exactly as sent.
    void trabalhoBruto_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("texto") << LinhasCRLF({QStringLiteral("Pedido"), QStringLiteral("Ação")});
        // The size of 14 is needed because the data holds a NUL.
        QTest::newRow("comandos da impressora") << QByteArray("\x1b@linha\r\n\x0c\x1bp\x00\x0a" "d", 14);
        QTest::newRow("todos os bytes") << [] {
            QByteArray b;
            for (int i = 0; i < 256; ++i)
                b.append(char(i));
            return b;
        }();
    }
    // One ImprimeBruto call must arrive as exactly one job at the queue, identical byte for byte.
    void trabalhoBruto()
    {
        CM_EXIGE_CUPS();
        QFETCH(QByteArray, bytes);
        ImpressoraTeste fila;
        QVERIFY2(fila.pronta(), qPrintable(fila.erro()));
        ImprimeBruto(fila.nome(), QStringLiteral("Pedido"), bytes);
        const QList<QByteArray> recebidos = fila.recebe();
        QCOMPARE(recebidos.size(), 1);
        QCOMPARE(recebidos[0], bytes);
    }

    // An empty queue name means the system default. Once this queue is the default, the check
    // passes and the job lands here.
    void impressoraPadrao()
    {
        CM_EXIGE_CUPS();
        ImpressoraTeste fila;
        QVERIFY2(fila.pronta(), qPrintable(fila.erro()));
        QVERIFY2(fila.tornaPadrao(), qPrintable(fila.erro()));
        VerificaImpressora(QString());
        ImprimeBruto(QString(), QStringLiteral("Teste"), QByteArray("padrao\r\n"));
        QCOMPARE(fila.recebe(), QList<QByteArray>{QByteArray("padrao\r\n")});
    }

    // The process id in the name keeps it from matching a real queue. The check and the print both
    // throw ErroImpressao, and the message quotes the name.
    void impressoraInexistente()
    {
        CM_EXIGE_CUPS();
        const QString nome = QStringLiteral("cm-nao-existe-%1").arg(QCoreApplication::applicationPid());
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, VerificaImpressora(nome));
        try {
            ImprimeBruto(nome, QStringLiteral("Pedido"), QByteArray("x"));
            QFAIL("a impressão numa fila inexistente foi aceita");
        } catch (const ErroImpressao& e) {
            QCOMPARE(e.mensagem(), QStringLiteral("A impressora \"%1\" não existe nesta estação.").arg(nome));
        }
    }

    // --saida: the jobs go to the file, the first replacing what it held; no printer is asked.
    void arquivoDeSaida()
    {
        const QString arquivo = m_pasta->filePath(QStringLiteral("saida.prn"));
        QFile antigo(arquivo);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write("conteudo anterior");
        antigo.close();
        DefineArquivoSaidaImpressao(arquivo);
        QCOMPARE(ArquivoSaidaImpressao(), arquivo);
        // With an output file set, even an unknown queue passes the check. Named and default jobs
        // are then written one after the other.
        VerificaImpressora(QStringLiteral("fila-que-nao-existe"));
        ImprimeBruto(QStringLiteral("fila-que-nao-existe"), QStringLiteral("Pedido"), QByteArray("um\r\n\x1bi"));
        ImprimeBruto(QString(), QStringLiteral("Pedido"), QByteArray("dois\r\n\x0c"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first job replaced the old contents and the second was appended, with nothing
        // between them.
        QCOMPARE(f.readAll(), QByteArray("um\r\n\x1bidois\r\n\x0c"));
    }

    // A missing folder is not created: the check and the print both throw, and the file never
    // appears.
    void arquivoDeSaidaImpossivel()
    {
        const QString arquivo = m_pasta->filePath(QStringLiteral("nao/existe/saida.prn"));
        DefineArquivoSaidaImpressao(arquivo);
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, VerificaImpressora(QString()));
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, ImprimeBruto(QString(), QStringLiteral("Pedido"), QByteArray("x")));
        QVERIFY(!QFile::exists(arquivo));
    }

    // The report of the receipt-printer model: numbered header, the lines, the printer's end.
    void relatorioGerencial_data()
    {
        // The layer prints a header numbered with six digits, starting at 000001 because each case
        // has fresh counters. Then come the lines, each with CRLF, then FimCupom of the printer
        // model: CRLF plus a form feed for model 0, or plus ESC i for model 1.
        QTest::addColumn<int>("modeloImpressora");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("modelo 0, avanço de página")
            << 0 << QStringList{QStringLiteral("MESAS ABERTAS"), QString(), QStringLiteral("Mesa No.: 7")}
            << QByteArray("RELATORIO GERENCIAL No. 000001\r\nMESAS ABERTAS\r\n\r\nMesa No.: 7\r\n\r\n\x0c");
        QTest::newRow("modelo 1, corte")
            << 1 << QStringList{QStringLiteral("AGUARDE A EMISSÃO DO CUPOM FISCAL")}
            << QByteArray("RELATORIO GERENCIAL No. 000001\r\nAGUARDE A EMISS\xc3O DO CUPOM FISCAL\r\n\r\n\x1bi");
        // Report lines go through the same control stripping, so "CAFE\x1bi\x0c" prints as
        // "CAFEi".
        QTest::newRow("dado com comando de impressora")
            << 0 << QStringList{QStringLiteral("Prod.: CAFE\x1bi\x0c")}
            << QByteArray("RELATORIO GERENCIAL No. 000001\r\nProd.: CAFEi\r\n\r\n\x0c");
    }
    void relatorioGerencial()
    {
        CM_EXIGE_CUPS();
        QFETCH(int, modeloImpressora);
        QFETCH(QStringList, linhas);
        QFETCH(QByteArray, bytes);
        ImpressoraTeste fila;
        QVERIFY2(fila.pronta(), qPrintable(fila.erro()));
        // Collects the boxes the layer raises, so that textos(), registros() and ultimo() can
        // check them.
        DialogosRoteirizados caixas;
        auto ecf = CriaImpressoraFiscal(estacao(1, fila.nome(), modeloImpressora));
        QVERIFY(AbreGerencial(*ecf));
        for (const QString& l : linhas)
            QVERIFY(ImprimeLinhaGerencial(*ecf, l));
        QVERIFY(FechaGerencial(*ecf));
        QCOMPARE(fila.recebe(), QList<QByteArray>{bytes});
        QCOMPARE(caixas.textos(), QStringList());
        // After one report opened, printed and closed, the counters read {1, 1, 1, 0}.
        QCOMPARE(ecf->Contadores(), (ContadoresECF{1, 1, 1, 0}));
    }

    // The running number goes up once per printed report, and not for a report that failed.
    void contadorDeRelatorios()
    {
        CM_EXIGE_CUPS();
        ImpressoraTeste fila;
        QVERIFY2(fila.pronta(), qPrintable(fila.erro()));
        DialogosRoteirizados caixas;
        const TFuncoesPAF e = estacao(1, fila.nome());
        for (int i = 0; i < 2; ++i) {
            auto ecf = CriaImpressoraFiscal(e);   // a new object reads the stored counters
            QVERIFY(AbreGerencial(*ecf));
            QVERIFY(FechaGerencial(*ecf));
        }
        // recebe(2) collects the two jobs, and each carries the next number from the stored
        // counters.
        const QList<QByteArray> dois = fila.recebe(2);
        QCOMPARE(dois.size(), 2);
        QVERIFY(dois[0].startsWith("RELATORIO GERENCIAL No. 000001\r\n"));
        QVERIFY(dois[1].startsWith("RELATORIO GERENCIAL No. 000002\r\n"));

        // Opened, then the printer goes away before the close.
        auto ecf = CriaImpressoraFiscal(e);
        QVERIFY(AbreGerencial(*ecf));
        QVERIFY(ImprimeLinhaGerencial(*ecf, QStringLiteral("perdido")));
        // Pointing the output into a missing folder makes the close fail when it prints.
        DefineArquivoSaidaImpressao(m_pasta->filePath(QStringLiteral("nao/existe")));
        QVERIFY(!FechaGerencial(*ecf));
        QCOMPARE(caixas.textos(), QStringList{kErroComunicacaoImpressora});
        // The new object had loaded {2, 2, 2, 0}, and the failed report left them there, so its
        // number was not used up.
        QCOMPARE(ecf->Contadores(), (ContadoresECF{2, 2, 2, 0}));

        DefineArquivoSaidaImpressao({});
        QVERIFY(AbreGerencial(*ecf));
        QVERIFY(FechaGerencial(*ecf));
        const QList<QByteArray> terceiro = fila.recebe();
        QCOMPARE(terceiro.size(), 1);
        // The reopened report therefore gets 000003. With no lines printed, it is only the header,
        // CRLF and a form feed.
        QCOMPARE(terceiro[0], QByteArray("RELATORIO GERENCIAL No. 000003\r\n\r\n\x0c"));
        QCOMPARE(ecf->Contadores(), (ContadoresECF{3, 3, 3, 0}));
    }

    // Every way the report cannot open ends in the same box and prints nothing.
    void falhaDeComunicacao_data()
    {
        QTest::addColumn<int>("modeloECF");
        QTest::addColumn<QString>("impressora");
        QTest::newRow("modelo 0, nenhuma") << 0 << QString();
        QTest::newRow("modelo sem driver") << 2 << QString();
        QTest::newRow("modelo fora da lista") << 99 << QString();
        QTest::newRow("impressora inexistente") << 1 << QStringLiteral("cm-fila-que-nao-existe");
    }
    // Every failure path raises one error box per call and leaves the counters at zero.
    void falhaDeComunicacao()
    {
        QFETCH(int, modeloECF);
        QFETCH(QString, impressora);
        // Only model 1 reaches a CUPS queue; the other models fail without one, so those rows run
        // without CUPS.
        if (modeloECF == 1)
            CM_EXIGE_CUPS();
        DialogosRoteirizados caixas;
        auto ecf = CriaImpressoraFiscal(estacao(modeloECF, impressora));
        // Open, line and close each fail on their own, so three boxes are shown in total.
        QVERIFY(!AbreGerencial(*ecf));
        QCOMPARE(caixas.registros().size(), size_t(1));
        QCOMPARE(caixas.ultimo()->icone, IconeDialogo::Erro);
        QCOMPARE(caixas.ultimo()->texto, kErroComunicacaoImpressora);
        // A line after a failed open fails alone, with the same box, and the run goes on.
        QVERIFY(!ImprimeLinhaGerencial(*ecf, QStringLiteral("linha")));
        QVERIFY(!FechaGerencial(*ecf));
        QCOMPARE(caixas.textos(), QStringList(3, kErroComunicacaoImpressora));
        QCOMPARE(ecf->Contadores(), ContadoresECF{});
    }

    // Uses an output file, so no queue is involved. While a report is open, a second report, a
    // linked receipt, its line and a cash withdrawal all throw ErroImpressao. After
    // CancelaRelatorio nothing is open, so FechaRelatorio throws too. Nothing is printed until a
    // close, so the file is never created.
    void documentoJaAberto()
    {
        const QString arquivo = m_pasta->filePath(QStringLiteral("saida.prn"));
        DefineArquivoSaidaImpressao(arquivo);
        auto ecf = CriaImpressoraFiscal(estacao(1, QString()));
        ecf->AbreRelatorioGerencial(0);
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, ecf->AbreRelatorioGerencial(0));
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, ecf->AbreCupomVinculado(1, QStringLiteral("CARTAO"), 1.0));
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, ecf->LinhaCupomVinculado(QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, ecf->Sangria(1.0, QStringLiteral("SANGRIA"), QStringLiteral("DINHEIRO")));
        ecf->CancelaRelatorio();
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, ecf->FechaRelatorio());
        QVERIFY(!QFile::exists(arquivo));
        QCOMPARE(ecf->Contadores(), ContadoresECF{});
    }

    // The header is numbered 000001, the COO is padded to six digits, the value has two decimals
    // with a comma (35.5 becomes 35,50), and model 1 ends with ESC i.
    void vinculado()
    {
        CM_EXIGE_CUPS();
        ImpressoraTeste fila;
        QVERIFY2(fila.pronta(), qPrintable(fila.erro()));
        auto ecf = CriaImpressoraFiscal(estacao(1, fila.nome(), 1));
        ecf->AbreCupomVinculado(123, QStringLiteral("CARTAO"), 35.5);
        ecf->LinhaCupomVinculado(QStringLiteral("VIA DO CLIENTE"));
        ecf->FechaRelatorio();
        QCOMPARE(fila.recebe(), QList<QByteArray>{QByteArray("COMPROVANTE NAO FISCAL VINCULADO No. 000001\r\n"
                                                             "COO: 000123\r\nCARTAO: 35,50\r\nVIA DO CLIENTE\r\n\r\n\x1bi")});
        // The counters here read {1, 1, 0, 1}, where a management report gave {1, 1, 1, 0}.
        QCOMPARE(ecf->Contadores(), (ContadoresECF{1, 1, 0, 1}));
    }

    // The value is printed with two decimals and a comma: 12.345 comes out as 12,35.
    void sangriaSuprimento_data()
    {
        QTest::addColumn<bool>("sangria");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("sangria") << true << 50.0 << QByteArray("SANGRIA No. 000001\r\nDINHEIRO: 50,00\r\n\r\n\x0c");
        QTest::newRow("suprimento") << false << 12.345
                                    << QByteArray("SUPRIMENTO No. 000001\r\nDINHEIRO: 12,35\r\n\r\n\x0c");
    }
    void sangriaSuprimento()
    {
        CM_EXIGE_CUPS();
        QFETCH(bool, sangria);
        QFETCH(double, valor);
        QFETCH(QByteArray, bytes);
        ImpressoraTeste fila;
        QVERIFY2(fila.pronta(), qPrintable(fila.erro()));
        auto ecf = CriaImpressoraFiscal(estacao(1, fila.nome()));
        const QString descricao = sangria ? QStringLiteral("SANGRIA") : QStringLiteral("SUPRIMENTO");
        // A value of zero is refused before anything prints.
        if (sangria)
            QVERIFY_THROWS_EXCEPTION(ErroImpressao, ecf->Sangria(0.0, descricao, QStringLiteral("DINHEIRO")));
        else
            QVERIFY_THROWS_EXCEPTION(ErroImpressao, ecf->Suprimento(-1.0, descricao, QStringLiteral("DINHEIRO")));
        // The refused call printed nothing and used up no number, so this job is still numbered
        // 000001.
        if (sangria)
            ecf->Sangria(valor, descricao, QStringLiteral("DINHEIRO"));
        else
            ecf->Suprimento(valor, descricao, QStringLiteral("DINHEIRO"));
        QCOMPARE(fila.recebe(), QList<QByteArray>{bytes});
        // Both kinds leave the counters at {1, 1, 0, 0}.
        QCOMPARE(ecf->Contadores(), (ContadoresECF{1, 1, 0, 0}));
    }

    // FimCupom gives CRLF plus ESC i only for model 1; every other model, 0 and 7 here, gets CRLF
    // plus a form feed.
    void fimDeCupom_data()
    {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("modelo 0") << 0 << QByteArray("\r\n\x0c");
        QTest::newRow("modelo 1") << 1 << QByteArray("\r\n\x1bi");
        QTest::newRow("outro") << 7 << QByteArray("\r\n\x0c");
    }
    // FimCupom only builds bytes, so this case needs no queue.
    void fimDeCupom()
    {
        QFETCH(int, modelo);
        QFETCH(QByteArray, bytes);
        QCOMPARE(FimCupom(modelo), bytes);
    }
};

QTEST_GUILESS_MAIN(TestImpressao)
#include "test_impressao.moc"

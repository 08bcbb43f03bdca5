// Conference and kitchen tickets and the lists of open tabs and moved items: their lines from
// the data, then the bytes that reach the printer, through a CUPS raw queue this test listens
// on, through the output file, and through `caixa` as a script runs it.
#include "ApoioCaixa.h"
#include "ApoioMesas.h"
#include "ApoioPedidos.h"
#include "BilhetesMesas.h"
#include "EstacaoTeste.h"
#include "ImpressaoBruta.h"
#include "ImpressoraFiscal.h"
#include "ImpressoraTeste.h"
#include "IniArquivo.h"
#include "ServicosTeste.h"
#include "TFuncoesPAF.h"

#include <QRegularExpression>
#include <QtTest>

// QTest::addColumn and QFETCH can carry a type only when it is registered with Qt's meta-type
// system, so the item, ticket and list types used as row data are declared here.
Q_DECLARE_METATYPE(ItemConferencia)
Q_DECLARE_METATYPE(QList<ItemConferencia>)
Q_DECLARE_METATYPE(QList<ItemSenha>)
Q_DECLARE_METATYPE(QList<ObservacaoSenha>)
Q_DECLARE_METATYPE(QList<MesaAberta>)
Q_DECLARE_METATYPE(QList<ItemTransferido>)

namespace {

// Lines in Windows-1252 as the printer gets them, each followed by CR LF.
QByteArray crlf(std::initializer_list<const char*> linhas)
{
    QByteArray b;
    // Every entry gets CR LF, an empty one included, so crlf({"A", ""}) gives "A\r\n\r\n". The
    // bytes are kept as written, which is why callers spell non-ASCII letters as single \x
    // escapes.
    for (const char* l : linhas)
        b += QByteArray(l) + "\r\n";
    return b;
}

// kTracos is the rule line of the conference ticket. kIguais is the separator of the kitchen
// ticket.
const char* const kTracos = "----------------------------------------";
const char* const kIguais = "==========================================";

// The conference ticket of the tab the database cases open (see abreComanda12), after its
// date line.
QByteArray conferencia12(const char* linhaData)
{
    // The ticket total is the tab's stored value 31.0 given to abreMesa, not the item totals 6,000
    // + 58,900 + 25,000. The cancelled dish is still listed with a "Cancelado" line, and the moved
    // drink gets a "Transf.da mesa" line. The drink's ESC and \x01 are dropped, leaving
    // "CAIPIRINHAp". The trailing "" becomes one more CR LF.
    return crlf({"      * * * Conferencia de Mesa * * *      ", linhaData, "Mesa No.: 12", kTracos, "Codigo   Descricao",
                 "Quant.  x  Preco    =     Total", kTracos, "00042 - COCA-COLA LATA 350ML", "1,500   x   4,000   =   6,000",
                 "00109 - FIL\xc9 \xc0 PARMEGIANA C/ ARROZ E FRI", "1,000   x   58,900   =   58,900", "Produto 00109 - Cancelado",
                 "00123 - CAIPIRINHAp", "2,000   x   12,500   =   25,000", "Produto 00123 - Transf.da mesa: 7", kTracos,
                 "Total da Mesa: 31,00", kTracos, "AGUARDE A EMISS\xc3O DO CUPOM FISCAL", ""});
}
// The second line that conferenciaImpressa and conferenciaFiscal expect on tickets printed from
// the database. The caixa cases read the date line back from their own output instead.
const char* const kData12 = "Data: 10/03/2026 - Hora: 14:30:05";

// Tab 12: a coke of product 42 at 1.5, a cancelled dish with a long description, and a drink
// moved in from tab 7 whose description carries the drawer command ESC p.
int abreComanda12(ConexaoBD& c)
{
    // Each item is {product, quantity, price, cancelled flag, description}, so 1.5 × 4.0 gives the
    // "1,500 x 4,000 = 6,000" line.
    const int tab = apoio::abreMesa(c, "12",
                                    {{42, 1.5, 4.0, "N", "COCA-COLA LATA 350ML"},
                                     {109, 1, 58.90, "S", QStringLiteral("FILÉ À PARMEGIANA C/ ARROZ E FRITAS")},
                                     {123, 2, 12.50, "N", QStringLiteral("CAIPIRINHA\x1bp\x01")}},
                                    31.0);
    // Only numero_mesa_orig reaches the ticket ("Transf.da mesa: 7"). The origin id 77 is not
    // printed.
    c.executa(QStringLiteral("update mesas_itens set numero_mesa_orig = '7', id_mesa_origem = 77 where id = :i"),
              {{"i", apoio::itemDaMesa(c, tab, 2)}})
        .finish();
    return tab;
}

// Open tabs 3 and 14 (14 holding a dish moved from 3 when `comTransferencia`) and settled tab
// 15 with a moved item that no list shows.
void abreComandasDoDia(ConexaoBD& c, bool comTransferencia)
{
    // Opening day and time sit in separate columns. The time is stored as a timestamp on a fixed
    // base day, which is the shape the lists read.
    const auto quando = [&](int tab, QTime hora) {
        c.executa(QStringLiteral("update mesas_abertas set data = :d, hora = :h where id = :t"),
                  {{"d", QDateTime(QDate(2026, 3, 10), QTime(0, 0))}, {"h", QDateTime(QDate(1899, 12, 30), hora)}, {"t", tab}})
            .finish();
    };
    // Tab 3 holds one item of product 116 at 70.0.
    quando(apoio::abreMesa(c, "3", {{116, 1, 70.0}}, 70.0), QTime(18, 5, 9));
    const int t14 = apoio::abreMesa(c, "14", {{109, 1, 58.90, "N", QStringLiteral("FILÉ À PARMEGIANA C/ ARROZ E FRITAS")}}, 58.90);
    quando(t14, QTime(19, 0, 0));
    // The extra argument 1 gives tab 15 the status that the caixa case later sets on every tab to
    // close them all. This keeps tab 15 out of the open list.
    const int t15 = apoio::abreMesa(c, "15", {{123, 1, 30.0}}, 30.0, 1);
    // Sets origin tab 3 on every item of the tab it is run for.
    const QString move = QStringLiteral("update mesas_itens set numero_mesa_orig = '3', id_mesa_origem = 5 where id_mesa = :t");
    c.executa(move, {{"t", t15}}).finish();
    // Without the move, only settled tab 15 has a moved item, and the transfer list prints nothing
    // (the "só em comanda fechada" row).
    if (comTransferencia)
        c.executa(move, {{"t", t14}}).finish();
}

// Tab 15 is missing here because it is settled, even though it has an item.
const QByteArray kListaAbertas = crlf({"MESAS ABERTAS", "", "Mesa No.: 3 - Aberta em 10/03/2026 as 18:05:09",
                                       "Mesa No.: 14 - Aberta em 10/03/2026 as 19:00:00"});
// The description is cut to 22 characters, ending "C/ A", and the value is printed with two
// decimals.
const QByteArray kListaTransferidas =
    crlf({"TRANSFERENCIAS ENTRE MESAS", "", "Orig.: 3 Dest.: 14 Prod.: FIL\xc9 \xc0 PARMEGIANA C/ A Valor: 58,90"});

// A management report of the receipt printer standing in for the fiscal one (model 1 on a
// printer of model 0): its heading, the lines, an empty line and a form feed.
QByteArray gerencial(int numero, const QByteArray& linhas)
{
    // The number is zero-padded to six digits, so 1 gives "RELATORIO GERENCIAL No. 000001". The
    // lines are followed by one empty CR LF and a form feed.
    return QStringLiteral("RELATORIO GERENCIAL No. %1\r\n").arg(numero, 6, 10, QLatin1Char('0')).toLatin1() + linhas + "\r\n\x0c";
}

// Reads TEF/CER from the station file, or 0 when it is missing. The cases expect it to rise by one
// for each management report printed and for nothing else.
int cerGravado() { return IniArquivo(TFuncoesPAF::ArquivoEstacao()).LeInteiro(QStringLiteral("TEF"), QStringLiteral("CER"), 0); }

QByteArray leArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A missing file and an empty one both give an empty array, so cases that mean "nothing
    // written" check QFile::exists instead.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each case runs in a fresh temporary program folder, so the station file and its CER count start
// absent. Database cases build m_i themselves, and cleanup drops it before the folder goes.
class TestBilhetes : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_pasta;
    // i() and c() dereference m_i without a check, so only cases that created it may call them.
    std::unique_ptr<apoio::Instalacao> m_i;
    apoio::Instalacao& i() { return *m_i; }
    ConexaoBD& c() { return m_i->c(); }
    // The output file lives in the case's own folder and is removed with it.
    QString saida() const { return m_pasta->filePath(QStringLiteral("impressao.prn")); }

    // The station of these cases: a receipt printer in the fiscal printer's place, on `impressora`.
    TFuncoesPAF estacao(const QString& impressora)
    {
        TFuncoesPAF e;
        // Model 1 stands for the fiscal printer that the receipt printer replaces, as gerencial
        // describes.
        e.gModeloECF = 1;
        e.gImpressora = impressora;
        // The in-memory count starts from the stored CER, so a report written through this station
        // continues from what the file holds.
        e.sContaCER = cerGravado();
        return e;
    }

    // Where a case prints: "arquivo" (the output file) or "cups" (a raw queue of the test
    // scheduler); the printer's name for the call and, after it, the bytes received.
    struct Destino {
        std::unique_ptr<ImpressoraTeste> fila;
        QString arquivo;
        // On the file route the name is "nao-usada", and printing is sent by
        // DefineArquivoSaidaImpressao instead.
        QString nome() const { return fila ? fila->nome() : QStringLiteral("nao-usada"); }
        // A queue waits for the given number of jobs. The file route returns the whole file as a
        // single entry whatever the count, or nothing when the file is missing.
        QList<QByteArray> recebidos(int trabalhos)
        {
            if (fila)
                return fila->recebe(trabalhos);
            return QFile::exists(arquivo) ? QList<QByteArray>{leArquivo(arquivo)} : QList<QByteArray>{};
        }
    };
    // Fails or skips the case when the queue cannot be made.
    bool destino(const QString& via, Destino& d)
    {
        if (via == QLatin1String("cups")) {
            // Without CUPS_SERVER no queue is made and false comes back.
            if (!qEnvironmentVariableIsSet("CUPS_SERVER"))
                return false;
            d.fila = std::make_unique<ImpressoraTeste>();
            return d.fila->pronta();
        }
        d.arquivo = saida();
        // From here on, prints in this case go to the output file.
        DefineArquivoSaidaImpressao(d.arquivo);
        return true;
    }
// Written as a macro because QVERIFY2 and the CUPS check must return from the test function
// itself. The do/while(false) lets it stand as a single statement.
#define CM_DESTINO(via, d)                                                                    \
    do {                                                                                      \
        if (via == QLatin1String("cups"))                                                     \
            CM_EXIGE_CUPS();                                                                  \
        const bool pronto_ = destino(via, d);                                                 \
        QVERIFY2(pronto_, qPrintable(d.fila ? d.fila->erro() : QStringLiteral("sem destino"))); \
    } while (false)

    // A shared _data body for the cases that print once to the file and once to a CUPS queue.
    static void vias()
    {
        QTest::addColumn<QString>("via");
        QTest::newRow("arquivo") << QStringLiteral("arquivo");
        QTest::newRow("cups") << QStringLiteral("cups");
    }

private slots:
    void init()
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        DefinePastaPrograma(m_pasta->path());
        // Clears any output file path so that none carries over from a previous case.
        DefineArquivoSaidaImpressao({});
    }
    void cleanup()
    {
        // Cleanup runs in reverse order of setup: clear the output path, drop the installation and
        // its connection, then unset and remove the program folder.
        DefineArquivoSaidaImpressao({});
        m_i.reset();
        DefinePastaPrograma({});
        m_pasta.reset();
    }

    // ---- lines, from the data alone

    void linhasDoItem_data()
    {
        QTest::addColumn<ItemConferencia>("item");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("código 00042, 1,500")
            << ItemConferencia{42, "COCA-COLA LATA", 1.5, 4.0, 6.0, false, {}}
            << QStringList{"00042 - COCA-COLA LATA", "1,500   x   4,000   =   6,000"};
        QTest::newRow("descrição cortada em 32")
            << ItemConferencia{109, QStringLiteral("FILÉ À PARMEGIANA C/ ARROZ E FRITAS"), 1, 58.9, 58.9, false, {}}
            << QStringList{QStringLiteral("00109 - FILÉ À PARMEGIANA C/ ARROZ E FRI"), "1,000   x   58,900   =   58,900"};
        QTest::newRow("cancelado") << ItemConferencia{116, "PICANHA", 2, 70, 140, true, {}}
                                   << QStringList{"00116 - PICANHA", "2,000   x   70,000   =   140,000", "Produto 00116 - Cancelado"};
        QTest::newRow("transferido da mesa 7")
            << ItemConferencia{123, "CAIPIRINHA", 1, 30, 30, false, "7"}
            << QStringList{"00123 - CAIPIRINHA", "1,000   x   30,000   =   30,000", "Produto 00123 - Transf.da mesa: 7"};
        QTest::newRow("cancelado e transferido")
            << ItemConferencia{5, "AGUA", 1, 3, 3, true, "21"}
            << QStringList{"00005 - AGUA", "1,000   x   3,000   =   3,000", "Produto 00005 - Cancelado",
                           "Produto 00005 - Transf.da mesa: 21"};
        // The six-digit code is not padded further. Quantity and price round to three decimals:
        // 0.0004 gives 0,000 and 0.0006 gives 0,001.
        QTest::newRow("código de seis dígitos") << ItemConferencia{123456, "X", 0.0004, 0.0006, 0, false, {}}
                                                << QStringList{"123456 - X", "0,000   x   0,001   =   0,000"};
        // Printer commands in the data never reach the ticket; the cut counts printable characters.
        QTest::newRow("comandos na descrição e na origem")
            << ItemConferencia{7, QStringLiteral("\x1b@\x1bp\x00\x19\xfa" "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").replace(QChar(0xfa), QChar(0x9b)),
                               1, 1, 1, false, QStringLiteral("7\r\n\x0c")}
            << QStringList{"00007 - @pABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "1,000   x   1,000   =   1,000", "Produto 00007 - Transf.da mesa: 7"};
    }
    void linhasDoItem()
    {
        QFETCH(ItemConferencia, item);
        QFETCH(QStringList, linhas);
        // A tab numbered "1" with value 0 and this single item.
        const QStringList todas = LinhasConferenciaMesa({QStringLiteral("1"), 0.0, {item}}, QDateTime(QDate(2026, 3, 10), QTime(9, 5, 1)));
        // Seven lines of heading, the item, then five of foot.
        QCOMPARE(todas.mid(7, todas.size() - 12), linhas);
    }

    void conferenciaCompleta()
    {
        // The number is trimmed and its ESC dropped, so it prints as "Mesa No.: 12". With no
        // items, the two rule lines meet.
        const MesaConferencia mesa{QStringLiteral(" 12\x1b "), 31.0, {}};
        const QStringList esperado{"      * * * Conferencia de Mesa * * *      ",
                                   "Data: 01/02/2026 - Hora: 09:05:01",
                                   "Mesa No.: 12",
                                   kTracos,
                                   "Codigo   Descricao",
                                   "Quant.  x  Preco    =     Total",
                                   kTracos,
                                   kTracos,
                                   "Total da Mesa: 31,00",
                                   kTracos,
                                   QStringLiteral("AGUARDE A EMISSÃO DO CUPOM FISCAL"),
                                   ""};
        QCOMPARE(LinhasConferenciaMesa(mesa, QDateTime(QDate(2026, 2, 1), QTime(9, 5, 1))), esperado);
        // The raw form puts two fixed bytes before the first line, ends each line with CR LF and
        // closes with a form feed.
        QCOMPARE(BytesConferenciaNFCe({"A", "B"}), QByteArray("\x1b@A\r\nB\r\n\x0c"));
    }

    void senhaCozinha_data()
    {
        QTest::addColumn<QList<ItemSenha>>("itens");
        QTest::addColumn<QList<ObservacaoSenha>>("notas");
        QTest::addColumn<QStringList>("linhas");
        const QList<ItemSenha> dois{{1, "X-BURGUER", 1.5}, {2, "SUCO DE LARANJA", 2}};
        QTest::newRow("sem observações") << dois << QList<ObservacaoSenha>{}
                                         << QStringList{"X-BURGUER", "  1,500", "SUCO DE LARANJA", "  2,000"};
        // Once the order has notes, every item gets a third line: its first note, or an empty line
        // when it has none. That is why X-BURGUER is followed by "", and the second note "COM
        // ADOCANTE" is never printed.
        QTest::newRow("observação de um item, a primeira dele")
            << dois << QList<ObservacaoSenha>{{2, "SEM GELO"}, {2, "COM ADOCANTE"}}
            << QStringList{"X-BURGUER", "  1,500", "", "SUCO DE LARANJA", "  2,000", "SEM GELO"};
        // The note belongs to item 9, which this order lacks, yet its presence still adds the
        // empty third line.
        QTest::newRow("observação de outro pedido não conta")
            << QList<ItemSenha>{{1, "X-BURGUER", 1}} << QList<ObservacaoSenha>{{9, "SEM CEBOLA"}}
            << QStringList{"X-BURGUER", "  1,000", ""};
        // The quantity is right-aligned to seven characters ("  1,500"), but a longer one such as
        // "1234,500" is not cut.
        QTest::newRow("quantidade de mais de 7 caracteres") << QList<ItemSenha>{{1, "CHOPP", 1234.5}} << QList<ObservacaoSenha>{}
                                                            << QStringList{"CHOPP", "1234,500"};
        // Control characters are dropped, the line feed \x0a included, so the description becomes
        // "PIZZApd" and the note joins into "BEMPASSADA".
        QTest::newRow("comandos nos dados") << QList<ItemSenha>{{1, QStringLiteral("PIZZA\x1bp\x01\x0a" "d"), 1}}
                                            << QList<ObservacaoSenha>{{1, QStringLiteral("BEM\r\nPASSADA\x0c")}}
                                            << QStringList{"PIZZApd", "  1,000", "BEMPASSADA"};
        // With no items, only the heading and the foot remain.
        QTest::newRow("pedido sem itens") << QList<ItemSenha>{} << QList<ObservacaoSenha>{} << QStringList{};
    }
    void senhaCozinha()
    {
        QFETCH(QList<ItemSenha>, itens);
        QFETCH(QList<ObservacaoSenha>, notas);
        QFETCH(QStringList, linhas);
        // The ticket's date line takes the day from the first timestamp and hours:minutes from the
        // second, so the seconds (30) do not print.
        const PedidoSenha p{37, QDateTime(QDate(2026, 3, 10), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(19, 45, 30)), itens, notas};
        const QStringList esperado = QStringList{kIguais, "NUMERO DA SENHA:    37", "DATA/HORA DO PEDIDO:10/03/2026 - 19:45", kIguais}
                                     + linhas + QStringList{kIguais, "", "\x0c"};
        QCOMPARE(LinhasSenhaCozinha(p), esperado);
        QByteArray bytes;
        for (const QString& l : esperado)
            bytes += l.toLatin1() + "\r\n";
        QCOMPARE(BytesSenhaCozinha(p), bytes);
    }

    void listas_data()
    {
        QTest::addColumn<QList<MesaAberta>>("abertas");
        QTest::addColumn<QList<ItemTransferido>>("transferidos");
        QTest::addColumn<QStringList>("linhas");
        const QDateTime dia(QDate(2026, 3, 10), QTime(0, 0));
        QTest::newRow("nenhuma comanda aberta") << QList<MesaAberta>{} << QList<ItemTransferido>{} << QStringList{};
        // Tab numbers are trimmed and stripped of control characters (" 3 " gives "3", "1\x1b4"
        // gives "14"), and times keep their seconds.
        QTest::newRow("duas comandas abertas")
            << QList<MesaAberta>{{" 3 ", dia, QDateTime(QDate(1899, 12, 30), QTime(18, 5, 9))},
                                 {QStringLiteral("1\x1b" "4"), dia, QDateTime(QDate(1899, 12, 30), QTime(9, 0, 0))}}
            << QList<ItemTransferido>{}
            << QStringList{"MESAS ABERTAS", "", "Mesa No.: 3 - Aberta em 10/03/2026 as 18:05:09",
                           "Mesa No.: 14 - Aberta em 10/03/2026 as 09:00:00"};
        // Origin and destination are trimmed, descriptions are cut to 22 characters after dropping
        // ESC ("iAGUA"), and 2.999 rounds to "3,00".
        QTest::newRow("transferência, descrição em 22")
            << QList<MesaAberta>{}
            << QList<ItemTransferido>{{"3 ", " 14", 109, QStringLiteral("FILÉ À PARMEGIANA C/ ARROZ E FRITAS"), 58.9},
                                      {"7", "8", 1, QStringLiteral("\x1b" "iAGUA"), 2.999}}
            << QStringList{"TRANSFERENCIAS ENTRE MESAS", "", QStringLiteral("Orig.: 3 Dest.: 14 Prod.: FILÉ À PARMEGIANA C/ A Valor: 58,90"),
                           "Orig.: 7 Dest.: 8 Prod.: iAGUA Valor: 3,00"};
    }
    void listas()
    {
        QFETCH(QList<MesaAberta>, abertas);
        QFETCH(QList<ItemTransferido>, transferidos);
        QFETCH(QStringList, linhas);
        // Empty input gives no heading at all, not a heading with no rows.
        QCOMPARE(LinhasMesasAbertas(abertas) + LinhasMesasTransferidas(transferidos), linhas);
    }

    // ---- printed from a database

    void conferenciaImpressa_data() { vias(); }
    void conferenciaImpressa()
    {
        QFETCH(QString, via);
        m_i = std::make_unique<apoio::Instalacao>();
        const int tab = abreComanda12(c());
        Destino d;
        CM_DESTINO(via, d);
        // The raw route: the ticket bytes go straight to the printer, with no management report
        // around them.
        QVERIFY(EmitirConferenciaMesaNFCe(c(), tab, d.nome()));
        const QList<QByteArray> jobs = d.recebidos(1);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs[0], QByteArray("\x1b@") + conferencia12(kData12) + "\x0c");
        // A raw conference leaves CER untouched.
        QCOMPARE(cerGravado(), 0);   // no management report, no count
    }

    void conferenciaFiscal_data() { vias(); }
    void conferenciaFiscal()
    {
        QFETCH(QString, via);
        m_i = std::make_unique<apoio::Instalacao>();
        // CER starts at 5 so that each report must raise it by exactly one. The report heading
        // still numbers from 1.
        IniArquivo(TFuncoesPAF::ArquivoEstacao()).GravaInteiro(QStringLiteral("TEF"), QStringLiteral("CER"), 5);
        const int tab = abreComanda12(c());
        Destino d;
        CM_DESTINO(via, d);
        TFuncoesPAF e = estacao(d.nome());
        auto ecf = CriaImpressoraFiscal(e);
        QVERIFY(EmitirConferenciaMesa(c(), tab, *ecf, e));
        QCOMPARE(cerGravado(), 6);
        // Only a queue keeps separate jobs. The file route would hand back one file, so the second
        // print is checked on CUPS alone.
        if (d.fila) {
            QVERIFY(EmitirConferenciaMesa(c(), tab, *ecf, e));
            QCOMPARE(cerGravado(), 7);
            QCOMPARE(d.recebidos(2), (QList<QByteArray>{gerencial(1, conferencia12(kData12)), gerencial(2, conferencia12(kData12))}));
        } else {
            QCOMPARE(d.recebidos(1), QList<QByteArray>{gerencial(1, conferencia12(kData12))});
        }
        // Printing without fault shows no message box.
        QVERIFY(i().caixas->textos().isEmpty());
    }

    // A tab that does not exist, or a report that does not open: nothing printed, nothing counted.
    void conferenciaNaoImpressa_data()
    {
        QTest::addColumn<bool>("comandaExiste");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("caixas");
        QTest::newRow("comanda inexistente") << false << QStringLiteral("impressao.prn") << QStringList{};
        // The "falta" subfolder does not exist, so the output file cannot be opened.
        QTest::newRow("impressora inacessível") << true << QStringLiteral("falta/impressao.prn")
                                                << QStringList{QStringLiteral("Erro ao comunicar com a impressora!!!")};
    }
    void conferenciaNaoImpressa()
    {
        QFETCH(bool, comandaExiste);
        QFETCH(QString, arquivo);
        QFETCH(QStringList, caixas);
        m_i = std::make_unique<apoio::Instalacao>();
        // 987654 is an id the installation's tabs do not reach.
        const int tab = comandaExiste ? abreComanda12(c()) : 987654;
        DefineArquivoSaidaImpressao(m_pasta->filePath(arquivo));
        // An empty printer name, so output goes to the file set just above.
        TFuncoesPAF e = estacao({});
        auto ecf = CriaImpressoraFiscal(e);
        QVERIFY(!EmitirConferenciaMesa(c(), tab, *ecf, e));
        QCOMPARE(i().caixas->textos(), caixas);
        QVERIFY(!QFile::exists(m_pasta->filePath(arquivo)));
        QCOMPARE(cerGravado(), 0);
        // The station's in-memory count stays at 0 too, not only the stored one.
        QCOMPARE(e.sContaCER, 0);
        if (!comandaExiste) {
            // The raw route also refuses a missing tab, and it writes nothing either.
            QVERIFY(!EmitirConferenciaMesaNFCe(c(), tab, QString()));
            QVERIFY(!QFile::exists(m_pasta->filePath(arquivo)));
        }
    }

    void listasImpressas_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<bool>("transferidas");
        QTest::addColumn<bool>("abre");
        QTest::addColumn<bool>("comTransferencia");
        QTest::addColumn<QByteArray>("linhas");   // empty: nothing printed, nothing counted
        for (const char* via : {"arquivo", "cups"}) {
            // For both routes, each list is printed with tab 14 holding the moved dish.
            QTest::addRow("abertas, %s", via) << QString(via) << false << true << true << kListaAbertas;
            QTest::addRow("transferidas, %s", via) << QString(via) << true << true << true << kListaTransferidas;
        }
        // No tabs at all: the open list prints nothing and returns false.
        QTest::newRow("abertas, nenhuma") << "arquivo" << false << false << false << QByteArray();
        // The only moved item sits on settled tab 15, so the transfer list is empty.
        QTest::newRow("transferidas, só em comanda fechada") << "arquivo" << true << true << false << QByteArray();
    }
    void listasImpressas()
    {
        QFETCH(QString, via);
        QFETCH(bool, transferidas);
        QFETCH(bool, abre);
        QFETCH(bool, comTransferencia);
        QFETCH(QByteArray, linhas);
        m_i = std::make_unique<apoio::Instalacao>();
        if (abre)
            abreComandasDoDia(c(), comTransferencia);
        Destino d;
        CM_DESTINO(via, d);
        TFuncoesPAF e = estacao(d.nome());
        auto ecf = CriaImpressoraFiscal(e);
        // Both lists return whether a report was printed.
        const bool impresso = transferidas ? MesasTransferidas(c(), *ecf, e) : MesasAbertas(c(), *ecf, e);
        QCOMPARE(impresso, !linhas.isEmpty());
        // A printed list counts as one report, so CER goes from 0 to 1.
        QCOMPARE(cerGravado(), linhas.isEmpty() ? 0 : 1);
        if (linhas.isEmpty())
            QVERIFY(!QFile::exists(d.arquivo));
        else
            QCOMPARE(d.recebidos(1), QList<QByteArray>{gerencial(1, linhas)});
    }

    // The lists do not hide a printer failure; a report that never opened is not counted.
    void listaSemImpressora()
    {
        m_i = std::make_unique<apoio::Instalacao>();
        abreComandasDoDia(c(), true);
        DefineArquivoSaidaImpressao(m_pasta->filePath(QStringLiteral("falta/impressao.prn")));
        TFuncoesPAF e = estacao({});
        auto ecf = CriaImpressoraFiscal(e);
        // A write failure surfaces as ErroImpressao rather than as false, and since the report
        // never opened, CER stays 0.
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, MesasAbertas(c(), *ecf, e));
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, MesasTransferidas(c(), *ecf, e));
        QCOMPARE(cerGravado(), 0);
        // A station with no model set. The list still throws instead of printing somewhere.
        TFuncoesPAF semModelo;
        auto nenhuma = CriaImpressoraFiscal(semModelo);
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, MesasAbertas(c(), *nenhuma, semModelo));
        QCOMPARE(cerGravado(), 0);
    }

    void senhaImpressa_data() { vias(); }
    void senhaImpressa()
    {
        QFETCH(QString, via);
        m_i = std::make_unique<apoio::Instalacao>();
        // A fresh order exists but has no ticket number yet. LePedidoSenha still returns it and
        // reports that through temSenha.
        const int pedido = i().novoPedido();
        QVERIFY(LePedidoSenha(c(), pedido).has_value());
        bool temSenha = true;
        LePedidoSenha(c(), pedido, &temSenha);
        QVERIFY(!temSenha);
        // An order that does not exist gives no value at all.
        QVERIFY(!LePedidoSenha(c(), 987654).has_value());

        // The delivery day and time feed the ticket's date line, shown as "19:45".
        c().executa(QStringLiteral("update pedido set data_entrega = :d, hora_entrega = :h where id = :p"),
                    {{"d", QDateTime(QDate(2026, 3, 10), QTime(0, 0))}, {"h", QDateTime(QDate(1899, 12, 30), QTime(19, 45, 30))}, {"p", pedido}})
            .finish();
        const auto item = [&](int id, int num, const QString& descricao, double quantidade) {
            c().executa(QStringLiteral("insert into pedido_itens (id, idpedido, idproduto, descricao, quantidade, num_item, cancelado) "
                                       "values (:id, :p, 109, :d, :q, :n, 'N')"),
                        {{"id", id}, {"p", pedido}, {"d", descricao}, {"q", quantidade}, {"n", num}})
                .finish();
        };
        // Items are inserted with item 2 first, yet the ticket lists X-BURGUER (item 1) first, so
        // print order does not follow insertion.
        item(990002, 2, QStringLiteral("SUCO DE LARANJA\x1b" "i"), 2);
        item(990001, 1, QStringLiteral("X-BURGUER"), 1.5);
        // The note is bound to item 990002 and prints under the juice.
        c().executa(QStringLiteral("insert into pedido_item_observacao (id, idpedido, idpedidoitem, observacao) values (1, :p, 990002, 'SEM GELO')"),
                    {{"p", pedido}})
            .finish();
        // Two ticket rows, 36 and 37, for the same order. The ticket prints 37.
        for (int n : {36, 37})
            c().executa(QStringLiteral("insert into senha (id, idpedido, senha, data) values (:id, :p, :s, :d)"),
                        {{"id", n}, {"p", pedido}, {"s", n}, {"d", QDateTime(QDate(2026, 3, 10), QTime(19, 40))}})
                .finish();

        const std::optional<PedidoSenha> p = LePedidoSenha(c(), pedido, &temSenha);
        QVERIFY(p && temSenha);
        Destino d;
        CM_DESTINO(via, d);
        EmiteSenhaCozinha(*p, d.nome());
        // Unlike the conference, nothing comes before the first rule line, and the juice's ESC is
        // dropped, leaving "SUCO DE LARANJAi".
        QCOMPARE(d.recebidos(1), QList<QByteArray>{crlf({kIguais, "NUMERO DA SENHA:    37", "DATA/HORA DO PEDIDO:10/03/2026 - 19:45", kIguais,
                                                         "X-BURGUER", "  1,500", "", "SUCO DE LARANJAi", "  2,000", "SEM GELO", kIguais, "",
                                                         "\x0c"})});
    }

    void impressoraInexistente()
    {
        CM_EXIGE_CUPS();
        m_i = std::make_unique<apoio::Instalacao>();
        const int tab = abreComanda12(c());
        try {
            // A name no CUPS printer has. The error must name it, in quotes.
            EmitirConferenciaMesaNFCe(c(), tab, QStringLiteral("cm-nao-existe"));
            QFAIL("impresso numa impressora que não existe");
        } catch (const ErroImpressao& e) {
            QVERIFY2(e.mensagem().contains(QStringLiteral("\"cm-nao-existe\" não existe")), qPrintable(e.mensagem()));
        }
        // Even an empty order throws for a missing printer.
        QVERIFY_THROWS_EXCEPTION(ErroImpressao, EmiteSenhaCozinha(PedidoSenha{}, QStringLiteral("cm-nao-existe")));
    }

    // ---- through caixa, as a script prints

    void caixa()
    {
        // A separate station with its own database and folder, used by the caixa program the
        // script runs.
        EstacaoTeste estacao;
        const QString banco = estacao.banco();
        estacao.configura(banco);
        // Each call rewrites the whole station file, so whatever it leaves out is gone.
        const auto arqVerifica = [&](const QByteArray& texto) {
            QFile f(estacao.arquivo(QStringLiteral("ArqVerifica.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(texto);
        };
        // A fiscal model and CER 3, so every counted report shows as a step from 3.
        arqVerifica("[PAFECF]\r\nCAIXA=001\r\nModelo=1\r\n[GERAL]\r\nDECIMAIS=2\r\n[TEF]\r\nCER=3\r\n");
        {
            auto con = BancoTeste::conecta(banco, QStringLiteral("caixa-bilhetes"));
            // Tab 12 is dated a day before the others, and both lists show it first.
            con->executa(QStringLiteral("update mesas_abertas set data = :d, hora = :h where id = :t"),
                         {{"d", QDateTime(QDate(2026, 3, 9), QTime(0, 0))}, {"h", QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59))},
                          {"t", abreComanda12(*con)}})
                .finish();
            abreComandasDoDia(*con, true);
        }   // the embedded engine lets one process at a time hold the file
        const auto roda = [&](const QStringList& argumentos) {
            return RodaCaixa(estacao.pasta(), QStringList{QStringLiteral("--usuario"), QStringLiteral("admin")} + argumentos);
        };
        const auto cer = [&] {
            return IniArquivo(estacao.arquivo(QStringLiteral("ArqVerifica.ini"))).LeInteiro(QStringLiteral("TEF"), QStringLiteral("CER"), 0);
        };
        const QString arquivo = estacao.arquivo(QStringLiteral("saida.prn"));

        // Conference on the default printer (to the file): the date line is the clock's.
        Execucao t = roda({"comanda", "conferencia", "12", "--saida", arquivo});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QByteArray bytes = leArquivo(arquivo);
        QList<QByteArray> linhas = bytes.split('\n');
        QVERIFY(linhas.size() > 2);
        // Splitting on '\n' leaves each line's CR in place, which is why the pattern ends in \r.
        QVERIFY2(QRegularExpression(QStringLiteral("^Data: \\d\\d/\\d\\d/\\d{4} - Hora: \\d\\d:\\d\\d:\\d\\d\r$"))
                     .match(QString::fromLatin1(linhas[1]))
                     .hasMatch(),
                 linhas[1].constData());
        // chopped(1) drops that CR before the line goes back into conferencia12.
        QCOMPARE(bytes, QByteArray("\x1b@") + conferencia12(linhas[1].chopped(1).constData()) + "\x0c");
        // A plain conference is not counted.
        QCOMPARE(cer(), 3);

        // As the fiscal printer's management report: counted once.
        QFile::remove(arquivo);
        // With --fiscal the ticket is wrapped in a management report. Its heading pushes the date
        // line to the third line, and CER goes from 3 to 4.
        t = roda({"comanda", "conferencia", "12", "--fiscal", "--saida", arquivo});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        bytes = leArquivo(arquivo);
        linhas = bytes.split('\n');
        QVERIFY(linhas.size() > 3);
        QCOMPARE(bytes, gerencial(1, conferencia12(linhas[2].chopped(1).constData())));
        QCOMPARE(cer(), 4);

        // The lists, each counted once.
        t = roda({"mesas", "abertas", "--saida", arquivo});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        // The second report of this station, and CER goes to 5.
        QCOMPARE(leArquivo(arquivo), gerencial(2, crlf({"MESAS ABERTAS", "", "Mesa No.: 12 - Aberta em 09/03/2026 as 23:59:59",
                                                        "Mesa No.: 3 - Aberta em 10/03/2026 as 18:05:09",
                                                        "Mesa No.: 14 - Aberta em 10/03/2026 as 19:00:00"})));
        QCOMPARE(cer(), 5);
        t = roda({"mesas", "transferidas", "--saida", arquivo});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        // Both moved items are listed, 7→12 from the day before first. The drink's ESC is dropped.
        QCOMPARE(leArquivo(arquivo),
                 gerencial(3, crlf({"TRANSFERENCIAS ENTRE MESAS", "", "Orig.: 7 Dest.: 12 Prod.: CAIPIRINHAp Valor: 25,00",
                                    "Orig.: 3 Dest.: 14 Prod.: FIL\xc9 \xc0 PARMEGIANA C/ A Valor: 58,90"})));
        QCOMPARE(cer(), 6);

        // Bad input: a message, status 1, nothing written, nothing counted.
        QFile::remove(arquivo);
        struct Caso {
            QStringList argumentos;
            QString mensagem;
            bool precisaCups;
        };
        // Tab 15 exists but is settled, so it counts as not open, with or without --fiscal.
        const QList<Caso> casos{
            {{"comanda", "conferencia", "99", "--saida", arquivo}, QStringLiteral("A comanda 99 não está aberta."), false},
            {{"comanda", "conferencia", "15", "--fiscal", "--saida", arquivo}, QStringLiteral("A comanda 15 não está aberta."), false},
            {{"pedido", "senha", "987654", "--saida", arquivo}, QStringLiteral("O pedido 987654 não existe."), false},
            {{"comanda", "conferencia", "12", "--fiscal", "--saida", estacao.arquivo("falta/saida.prn")},
             QStringLiteral("Erro ao comunicar com a impressora!!!"), false},
            {{"comanda", "conferencia", "12", "--impressora", "cm-nao-existe"}, QStringLiteral("\"cm-nao-existe\" não existe"), true},
            {{"mesas", "abertas", "--impressora", "cm-nao-existe"}, QStringLiteral("\"cm-nao-existe\" não existe"), true},
        };
        for (const Caso& caso : casos) {
            // The two cases naming a CUPS printer run only when a server is set.
            if (caso.precisaCups && !qEnvironmentVariableIsSet("CUPS_SERVER"))
                continue;
            t = roda(caso.argumentos);
            QVERIFY2(t.status == 1, qPrintable(caso.argumentos.join(u' ') + QStringLiteral(": ") + t.erro));
            QVERIFY2(t.erro.contains(caso.mensagem), qPrintable(caso.argumentos.join(u' ') + QStringLiteral(": ") + t.erro));
            QVERIFY(!QFile::exists(arquivo));
            QVERIFY(!QFile::exists(estacao.arquivo("falta/saida.prn")));
            // After every failing run CER is still 6, and neither output file exists.
            QCOMPARE(cer(), 6);
        }

        // No fiscal printer at this station: the lists say so.
        arqVerifica("[PAFECF]\r\nCAIXA=001\r\nModelo=0\r\n[TEF]\r\nCER=6\r\n");
        t = roda({"mesas", "abertas", "--saida", arquivo});
        QCOMPARE(t.status, 1);
        QVERIFY2(t.erro.contains(QStringLiteral("Nenhuma impressora fiscal")), qPrintable(t.erro));
        QVERIFY(!QFile::exists(arquivo));
        QCOMPARE(cer(), 6);

        // No open tab: nothing printed, nothing counted, and that is no error.
        {
            auto con = BancoTeste::conecta(banco, QStringLiteral("caixa-bilhetes"));
            // Status 1 settles every tab, leaving nothing open.
            con->executa(QStringLiteral("update mesas_abertas set status = 1")).finish();
        }
        // Back to model 1 with CER kept at 6.
        arqVerifica("[PAFECF]\r\nCAIXA=001\r\nModelo=1\r\n[TEF]\r\nCER=6\r\n");
        for (const char* lista : {"abertas", "transferidas"}) {
            // An empty list exits with status 0 but writes no file and does not count.
            t = roda({"mesas", lista, "--saida", arquivo});
            QVERIFY2(t.status == 0, qPrintable(t.erro));
            QVERIFY(!QFile::exists(arquivo));
            QCOMPARE(cer(), 6);
        }
    }

    void caixaSenha()
    {
        EstacaoTeste estacao;
        const QString banco = estacao.banco();
        estacao.configura(banco);
        const auto roda = [&](const QStringList& argumentos) {
            return RodaCaixa(estacao.pasta(), QStringList{QStringLiteral("--usuario"), QStringLiteral("admin")} + argumentos);
        };
        // The new order's id is the first line of caixa's output.
        Execucao t = roda({"pedido", "novo", "--cliente", "1", "--classificacao", "1"});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        const QString pedido = t.saida.section(u'\n', 0, 0);
        // Quantity in the comma-decimal form, printed as "  1,500".
        t = roda({"pedido", "item", pedido, "109", "1,5"});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        const QString arquivo = estacao.arquivo(QStringLiteral("senha.prn"));
        // An order with no ticket number is refused with status 1, before any file is created.
        t = roda({"pedido", "senha", pedido, "--saida", arquivo});
        QCOMPARE(t.status, 1);
        QVERIFY2(t.erro.contains(QStringLiteral("O pedido %1 não tem senha.").arg(pedido)), qPrintable(t.erro));
        QVERIFY(!QFile::exists(arquivo));
        {
            auto con = BancoTeste::conecta(banco, QStringLiteral("caixa-senha"));
            // The ticket number is given directly, and caixa prints it back on success.
            con->executa(QStringLiteral("insert into senha (id, idpedido, senha, data) values (1, :p, 12, :d)"),
                         {{"p", pedido.toInt()}, {"d", QDateTime(QDate(2026, 3, 10), QTime(19, 40))}})
                .finish();
            con->executa(QStringLiteral("update pedido set data_entrega = :d, hora_entrega = :h where id = :p"),
                         {{"d", QDateTime(QDate(2026, 3, 10), QTime(0, 0))}, {"h", QDateTime(QDate(1899, 12, 30), QTime(20, 15, 0))}, {"p", pedido.toInt()}})
                .finish();
        }
        t = roda({"pedido", "senha", pedido, "--saida", arquivo});
        QVERIFY2(t.status == 0, qPrintable(t.erro));
        QCOMPARE(t.saida.trimmed(), QStringLiteral("12"));
        // The kitchen ticket keeps the full description with no cut, and with no notes there is no
        // third line.
        QCOMPARE(leArquivo(arquivo), crlf({kIguais, "NUMERO DA SENHA:    12", "DATA/HORA DO PEDIDO:10/03/2026 - 20:15", kIguais,
                                           "FIL\xc9 \xc0 PARMEGIANA C/ ARROZ E FRITAS", "  1,500", kIguais, "", "\x0c"}));
    }
};

// Runs under a QCoreApplication with no widget support, since none of these cases shows a window.
QTEST_GUILESS_MAIN(TestBilhetes)
#include "test_bilhetes.moc"

// The tab board in its three layouts, driven with clicks and keys over the demo installation.
#include "ApoioMesas.h"
#include "Ambiente.h"
#include "BotaoMesa.h"
#include "DadosMesas.h"
#include "Dialogos.h"
#include "DialogosQuadro.h"
#include "Globais.h"
#include "ModeloDados.h"
#include "TFrmMovMesas.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using apoio::Item;

namespace {
const QString kSelecionada = QStringLiteral("Selecionada a mesa número: ");
const QString kNenhuma = QStringLiteral("Nenhuma mesa aberta no momento.");

// Maps the data row's layout name to a board class: "tablet" and "tablet86" get their subclasses,
// and any other name, "desktop" included, falls through to the plain board.
std::unique_ptr<TFrmMovMesas> criaQuadro(const QString& leiaute)
{
    if (leiaute == QLatin1String("tablet"))
        return std::make_unique<TFrmMovMesasTB>();
    if (leiaute == QLatin1String("tablet86"))
        return std::make_unique<TFrmMovMesasTB86>();
    return std::make_unique<TFrmMovMesas>();
}

// Collects the caption of every Mesa button in array order, so entry i is Mesa[i]; tests compare a
// prefix of this list with the tab numbers they opened.
QStringList legendas(const TFrmMovMesas& q)
{
    QStringList l;
    for (const BotaoMesa* b : q.Mesa)
        l << b->text();
    return l;
}

// Reads the ButtonText palette colour, which is how these tests tell an open tab's button (red)
// from an empty one (green, captioned FECHADA).
QColor corDe(const BotaoMesa* b) { return b->palette().color(QPalette::ButtonText); }

// Shared data-row builder, so each test whose _data slot calls it runs once per layout, in the
// order desktop, tablet, tablet86.
void adicionaLeiautes()
{
    QTest::addColumn<QString>("leiaute");
    QTest::newRow("desktop") << QStringLiteral("desktop");
    QTest::newRow("tablet") << QStringLiteral("tablet");
    QTest::newRow("tablet86") << QStringLiteral("tablet86");
}
} // namespace

// Drives real boards over a fresh copy of the demo database per test function and per data row.
// The test opens tabs through m_outra, its own connection, before creating a board. It replaces
// the board's dialogs with hooks from DialogosDoQuadro, and reads the messages the board showed
// through m_caixas.
class TestQuadroMesas : public QObject {
    Q_OBJECT
    QTemporaryDir m_pasta;
    // Three connections to the same database copy: m_dados and m_ret become the board's globals,
    // and m_outra writes tabs the way another station of the installation would.
    std::unique_ptr<ConexaoBD> m_dados, m_ret, m_outra;
    // Parent object handed to DadosMesas; cleanup releases the data module first and its parent
    // afterwards.
    std::unique_ptr<QObject> m_dono;
    std::unique_ptr<DadosMesas> m_dm;
    std::unique_ptr<DialogosRoteirizados> m_caixas;
    // Products read once per test from the demo database; item() indexes into this list, so
    // item(i) needs i below its size.
    QVector<apoio::Produto> m_prod;

    // Builds an order line from the i-th demo product with that product's price and description;
    // cancelado "S" marks a cancelled line, as itensTodosCancelados uses it.
    Item item(int i, double quant = 1, const QString& cancelado = QStringLiteral("N"))
    {
        return {m_prod[i].id, quant, m_prod[i].preco, cancelado, m_prod[i].descricao};
    }

    // Shows the board and waits until it is exposed and active, so key clicks sent to the window
    // reach its shortcuts.
    void mostra(TFrmMovMesas& q)
    {
        q.show();
        QVERIFY(QTest::qWaitForWindowExposed(&q));
        QVERIFY(QTest::qWaitForWindowActive(&q));
    }

    // The model behind DBGrid2, the item list of the tab the board has current.
    QAbstractItemModel* itens(TFrmMovMesas& q) { return q.DBGrid2->model(); }

private slots:
    // Runs before every test function and data row. It creates a new program folder and a new copy
    // of the demo database, so tabs opened in one test never reach the next. The globals are set
    // before DadosMesas is built over the same connections.
    void init()
    {
        DefinePastaPrograma(m_pasta.path());
        const QString arquivo = BancoTeste::copiaDemo(m_pasta.path());
        m_dados = BancoTeste::conecta(arquivo);
        m_ret = BancoTeste::conecta(arquivo);
        m_outra = BancoTeste::conecta(arquivo);
        gConexaoDados = m_dados.get();
        gConexaoRetaguarda = m_ret.get();
        m_dono = std::make_unique<QObject>();
        m_dm = std::make_unique<DadosMesas>(m_dados.get(), m_ret.get(), m_dono.get());
        m_dm->AplicaFormatos(QStringLiteral("###,###,###,##0.00"));
        DmMesas = m_dm.get();
        m_caixas = std::make_unique<DialogosRoteirizados>();
        // Read through m_outra, so the board's own connections are untouched before a board
        // exists.
        m_prod = apoio::produtos(*m_outra);
        // Clears every dialog hook, so no hook installed by an earlier test is called by a new
        // board.
        DialogosDoQuadro() = {};
    }
    // Tears down in reverse: hooks first, because they capture test locals by reference; then the
    // data module before its parent and before the connections it uses; the globals are nulled
    // before those connections are released.
    void cleanup()
    {
        DialogosDoQuadro() = {};
        m_caixas.reset();
        m_dm.reset();
        m_dono.reset();
        gConexaoDados = gConexaoRetaguarda = nullptr;
        m_outra.reset();
        m_ret.reset();
        m_dados.reset();
    }

    void semMesaAberta_data() { adicionaLeiautes(); }
    // With no tab open, every button reads FECHADA in green, panel 0 says none is open, panel 1
    // and the item list stay empty, and no message appears.
    void semMesaAberta()
    {
        QFETCH(QString, leiaute);
        auto q = criaQuadro(leiaute);
        mostra(*q);
        for (const BotaoMesa* b : q->Mesa) {
            QCOMPARE(b->text(), QStringLiteral("FECHADA"));
            QCOMPARE(corDe(b), QColor(0, 128, 0));
        }
        QCOMPARE(q->painel(0), kNenhuma);
        QCOMPARE(q->painel(1), QString());
        QCOMPARE(itens(*q)->rowCount(), 0);
        QVERIFY(m_caixas->registros().empty());
    }

    // The first 42 open tabs in the list's order get a red button each; the rest none.
    void quantidadeDeMesas_data()
    {
        QTest::addColumn<int>("abertas");
        QTest::newRow("uma") << 1;
        QTest::newRow("41") << 41;
        QTest::newRow("exatamente 42") << 42;
        QTest::newRow("43") << 43;
        QTest::newRow("50") << 50;
    }
    // Opens a varying number of tabs against the board's 42 buttons, with 42 as the boundary.
    void quantidadeDeMesas()
    {
        QFETCH(int, abertas);
        QStringList numeros;
        for (int i = 0; i < abertas; ++i) {
            // Gives distinct numbers from 1 to 200, because 7 and 200 share no factor. For example
            // i=28 gives 197 and i=29 gives 4, so the list is out of numeric order.
            numeros << QString::number((i * 7) % 200 + 1);   // not in numeric order
            // Cycles through the first five products, so the demo list must hold at least five.
            apoio::abreMesa(*m_outra, numeros.last(), {item(i % 5)});
        }
        auto q = criaQuadro(QStringLiteral("desktop"));
        mostra(*q);
        // At most one button per open tab. For example 50 open tabs give 42 red buttons, and 8
        // tabs have none.
        const int comBotao = std::min(abertas, 42);
        const QStringList vistas = legendas(*q);
        // Buttons follow the order the tabs were opened in, not their numbers.
        QCOMPARE(vistas.mid(0, comBotao), numeros.mid(0, comBotao));
        for (int i = 0; i < 42; ++i) {
            if (i < comBotao) {
                QCOMPARE(corDe(q->Mesa[i]), QColor(255, 0, 0));
            } else {
                QCOMPARE(vistas[i], QStringLiteral("FECHADA"));
                QCOMPARE(corDe(q->Mesa[i]), QColor(0, 128, 0));
            }
        }
        // Empty when 42 or fewer tabs are open; otherwise no tab past the 42nd may appear on any
        // button.
        for (const QString& semBotao : numeros.mid(42))
            QVERIFY(!vistas.contains(semBotao));
        // The board selects the first tab by itself when shown, so panel 0 names it and the list
        // holds its single item.
        QCOMPARE(q->painel(0), kSelecionada + numeros.first());
        QCOMPARE(itens(*q)->rowCount(), 1);
    }

    // After a refresh panel 0 and the item list follow Mesa1, while panel 1 and the
    // remembered choice keep the last button pressed.
    void duasSelecoes_data() { adicionaLeiautes(); }
    void duasSelecoes()
    {
        QFETCH(QString, leiaute);
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0), item(1)});
        apoio::abreMesa(*m_outra, QStringLiteral("9"), {item(2)});
        // abreMesa returns the tab's id, which is what panel 1 shows after a click.
        const int doze = apoio::abreMesa(*m_outra, QStringLiteral("12"), {item(3), item(4), item(0)});
        auto q = criaQuadro(leiaute);
        mostra(*q);

        // Mesa[2] is the third tab opened, "12", with three items; its first row is product 3.
        QTest::mouseClick(q->Mesa[2], Qt::LeftButton);
        QCOMPARE(q->painel(0), kSelecionada + QStringLiteral("12"));
        QCOMPARE(q->painel(1), QString::number(doze));
        QCOMPARE(itens(*q)->rowCount(), 3);
        QCOMPARE(itens(*q)->index(0, 1).data().toString(), m_prod[3].descricao);

        // Key A is the refresh shortcut checked in aparencia.
        QTest::keyClick(q.get(), Qt::Key_A);
        QCOMPARE(q->painel(0), kSelecionada + QStringLiteral("3"));
        QCOMPARE(q->painel(1), QString::number(doze));
        QCOMPARE(q->sMesaSelecionada, QStringLiteral("12"));
        QCOMPARE(q->sIDMesa, doze);
        QCOMPARE(itens(*q)->rowCount(), 2);
        QCOMPARE(itens(*q)->index(0, 1).data().toString(), m_prod[0].descricao);
        QVERIFY(m_caixas->registros().empty());
    }

    void itensTodosCancelados_data() { adicionaLeiautes(); }
    // A tab whose items are all cancelled keeps its button through a refresh.
    void itensTodosCancelados()
    {
        QFETCH(QString, leiaute);
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0)});
        // Tab 9 is opened with both of its items marked "S".
        const int cancelada = apoio::abreMesa(*m_outra, QStringLiteral("9"),
                                              {item(1, 2, QStringLiteral("S")), item(2, 1, QStringLiteral("S"))}, 50.0);
        auto q = criaQuadro(leiaute);
        mostra(*q);
        // BarraFerramentas[3] is "Atualiza Comandas", the refresh.
        QTest::mouseClick(q->BarraFerramentas[3], Qt::LeftButton);

        QCOMPARE(legendas(*q).mid(0, 3), (QStringList{"3", "9", "FECHADA"}));
        QCOMPARE(corDe(q->Mesa[1]), QColor(255, 0, 0));
        // The refresh leaves the cancelled tab's stored value at 0 and its status at 0 in the
        // database.
        QCOMPARE(apoio::campoMesa(*m_outra, cancelada, QStringLiteral("valor")).toDouble(), 0.0);
        QCOMPARE(apoio::campoMesa(*m_outra, cancelada, QStringLiteral("status")).toInt(), 0);

        QTest::mouseClick(q->Mesa[1], Qt::LeftButton);
        QAbstractItemModel* m = itens(*q);
        QCOMPARE(m->rowCount(), 2);
        // Desktop marks a cancelled line by colour alone. The tablets add a fifth "Canc." column
        // showing S and leave the text uncoloured.
        if (leiaute == QLatin1String("desktop")) {
            QCOMPARE(m->columnCount(), 4);
            QCOMPARE(m->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        } else {
            QCOMPARE(m->columnCount(), 5);
            QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Canc."));
            QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("S"));
            QVERIFY(!m->index(0, 1).data(Qt::ForegroundRole).isValid());
        }
    }

    // A live item is drawn normally next to a cancelled one.
    void corDosItens()
    {
        // Row 0 is live and row 1 is cancelled; the red colour is checked on the cancelled row's
        // last column, index 3.
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0), item(1, 1, QStringLiteral("S"))});
        auto q = criaQuadro(QStringLiteral("desktop"));
        mostra(*q);
        QAbstractItemModel* m = itens(*q);
        QVERIFY(!m->index(0, 0).data(Qt::ForegroundRole).isValid());
        QCOMPARE(m->index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    }

    // A tab with no items is shown until the next refresh. After it, its status in the database is
    // 2 and its button is gone.
    void mesaSemItensSai()
    {
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0)});
        const int vazia = apoio::abreMesa(*m_outra, QStringLiteral("9"), {});
        apoio::abreMesa(*m_outra, QStringLiteral("12"), {item(1)});
        auto q = criaQuadro(QStringLiteral("tablet"));
        mostra(*q);
        QCOMPARE(legendas(*q).mid(0, 4), (QStringList{"3", "9", "12", "FECHADA"}));

        QTest::mouseClick(q->BarraFerramentas[3], Qt::LeftButton);
        QCOMPARE(apoio::campoMesa(*m_outra, vazia, QStringLiteral("status")).toInt(), 2);
        // The following tabs move one button left, so "12" takes Mesa[1] and Mesa[2] falls back to
        // FECHADA in green.
        QCOMPARE(legendas(*q).mid(0, 3), (QStringList{"3", "12", "FECHADA"}));
        QCOMPARE(corDe(q->Mesa[2]), QColor(0, 128, 0));
    }

    // Clicking a tab that another connection has settled meanwhile.
    void mesaFechadaPorOutraEstacao()
    {
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0)});
        const int nove = apoio::abreMesa(*m_outra, QStringLiteral("9"), {item(1)});
        auto q = criaQuadro(QStringLiteral("desktop"));
        mostra(*q);
        QTest::mouseClick(q->Mesa[0], Qt::LeftButton);
        QCOMPARE(q->painel(1), QString::number(tres));

        // The status is changed only through m_outra, after the board loaded its list, so the
        // board still shows the button.
        apoio::defineStatus(*m_outra, nove, 5);   // settled by a cash register
        QTest::mouseClick(q->Mesa[1], Qt::LeftButton);
        QCOMPARE(m_caixas->registros().size(), size_t(1));
        QCOMPARE(m_caixas->ultimo()->texto, QStringLiteral("Número da mesa não encontrado no cadastro!"));
        QCOMPARE(m_caixas->ultimo()->icone, IconeDialogo::Aviso);
        QCOMPARE(m_caixas->ultimo()->botoes, BotoesDialogo::Ok);
        // The clicked number is kept while the id is cleared to 0, and both panels keep tab 3.
        QCOMPARE(q->sMesaSelecionada, QStringLiteral("9"));
        QCOMPARE(q->sIDMesa, 0);
        QCOMPARE(q->painel(0), kSelecionada + QStringLiteral("3"));
        QCOMPARE(q->painel(1), QString::number(tres));
    }

    // With one tab open in tablet86, Mesa[4] is an empty button. Clicking it warns once and leaves
    // the earlier selection of tab 3 intact in both fields and both panels.
    void botaoFechada()
    {
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0)});
        auto q = criaQuadro(QStringLiteral("tablet86"));
        mostra(*q);
        QTest::mouseClick(q->Mesa[0], Qt::LeftButton);
        QTest::mouseClick(q->Mesa[4], Qt::LeftButton);
        QCOMPARE(m_caixas->registros().size(), size_t(1));
        QCOMPARE(m_caixas->ultimo()->texto, QStringLiteral("Mesa fechada. Selecione outra!"));
        QCOMPARE(m_caixas->ultimo()->icone, IconeDialogo::Aviso);
        QCOMPARE(q->sMesaSelecionada, QStringLiteral("3"));
        QCOMPARE(q->sIDMesa, tres);
        QCOMPARE(q->painel(0), kSelecionada + QStringLiteral("3"));
        QCOMPARE(q->painel(1), QString::number(tres));
    }

    // One row per layout: window size, button size and font, toolbar height, captions and sizes,
    // item columns and list font.
    void aparencia_data()
    {
        QTest::addColumn<QString>("leiaute");
        QTest::addColumn<QSize>("janela");
        QTest::addColumn<QSize>("botao");
        QTest::addColumn<int>("fonteBotao");
        QTest::addColumn<int>("alturaBarra");
        QTest::addColumn<QStringList>("legendasBarra");
        QTest::addColumn<QList<QSize>>("botoesBarra");
        QTest::addColumn<QStringList>("colunas");
        QTest::addColumn<int>("fonteItens");
        const QSize tela;   // fills the work area
        const QList<QSize> barraLarga{{198, 34}, {198, 34}, {198, 34}, {198, 34}, {198, 34}};
        const QList<QSize> barraTablet{{198, 156}, {198, 156}, {198, 156}, {198, 156}, {198, 156}};
        const QList<QSize> barra86{{157, 151}, {157, 151}, {157, 151}, {157, 151}, {149, 151}};
        // The captions are compared exactly as the board shows them, spelling included; tablet86
        // uses shorter texts for two of them.
        const QStringList completas{"Registrar Movimento", "Cancelar Item", "Tranferir Item", "Atualiza Comandas", "Encerrar"};
        const QStringList curtas{"Registrar Movto", "Cancelar Item", "Tranferir Item", "Atualiza", "Encerrar"};
        const QStringList colunas{"Produto", "Descrição", "Quant.", "Total"};
        QTest::newRow("desktop") << "desktop" << tela << QSize(142, 57) << 13 << 41 << completas << barraLarga << colunas << 13;
        QTest::newRow("tablet") << "tablet" << tela << QSize(142, 68) << 19 << 162 << completas << barraTablet
                                << (colunas + QStringList{"Canc."}) << 16;
        QTest::newRow("tablet86") << "tablet86" << QSize(800, 600) << QSize(115, 68) << 19 << 155 << curtas << barra86
                                  << (colunas + QStringList{"Canc."}) << 13;
    }
    void aparencia()
    {
        QFETCH(QString, leiaute);
        QFETCH(QSize, janela);
        QFETCH(QSize, botao);
        QFETCH(int, fonteBotao);
        QFETCH(int, alturaBarra);
        QFETCH(QStringList, legendasBarra);
        QFETCH(QList<QSize>, botoesBarra);
        QFETCH(QStringList, colunas);
        QFETCH(int, fonteItens);
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0)});
        auto q = criaQuadro(leiaute);
        mostra(*q);

        QCOMPARE(q->windowTitle(), QStringLiteral("frmab"));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // A default-constructed QSize, as in tela, is invalid. That layout must cover exactly the
        // screen's available geometry; the others have a fixed size, centred within 2 pixels.
        if (janela.isValid()) {
            QCOMPARE(q->size(), janela);
            QVERIFY((q->frameGeometry().center() - area.center()).manhattanLength() <= 2);
        } else {
            QCOMPARE(q->frameGeometry(), area);
        }
        // The buttons form 6 rows of 7. ultimoX resets at each row start, x grows along a row, and
        // each button lies below the one seven places earlier; for example Mesa[8] must be right
        // of Mesa[7] and below Mesa[1].
        int ultimoX = -1;
        for (int i = 0; i < 42; ++i) {
            const BotaoMesa* b = q->Mesa[i];
            QCOMPARE(b->objectName(), QStringLiteral("Mesa%1").arg(i + 1));
            QCOMPARE(b->size(), botao);
            QCOMPARE(b->font().pixelSize(), fonteBotao);
            QVERIFY(b->font().bold());
            QVERIFY(b->isVisible());
            // Row by row from the top left, every key inside the window.
            QVERIFY(q->rect().contains(QRect(b->mapTo(q.get(), QPoint(0, 0)), b->size())));
            if (i % 7 == 0)
                ultimoX = -1;
            QVERIFY(b->x() > ultimoX);
            ultimoX = b->x();
            if (i >= 7)
                QVERIFY(b->y() > q->Mesa[i - 7]->y());
        }
        // The toolbar's height is read from the buttons' parent widget.
        QCOMPARE(q->BarraFerramentas[0]->parentWidget()->height(), alturaBarra);
        ultimoX = -1;
        for (int i = 0; i < 5; ++i) {
            const QToolButton* b = q->BarraFerramentas[i];
            QCOMPARE(b->text(), legendasBarra[i]);
            QCOMPARE(b->size(), botoesBarra[i]);
            QVERIFY(b->isVisible());
            QVERIFY(b->x() > ultimoX);
            ultimoX = b->x();
        }
        QAbstractItemModel* m = itens(*q);
        QStringList titulos;
        // Every header is checked for a dark red colour and a bold font.
        for (int c = 0; c < m->columnCount(); ++c) {
            titulos << m->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(m->headerData(c, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
            QVERIFY(m->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        }
        QCOMPARE(titulos, colunas);
        QCOMPARE(q->DBGrid2->font().pixelSize(), fonteItens);
        // The desktop shows the items below the buttons; the tablets only in the transfer panel.
        QCOMPARE(q->DBGrid2->isVisible(), leiaute == QLatin1String("desktop"));
        // Only checked where the board has a GrpItens; the null check guards layouts that may have
        // none.
        if (q->GrpItens)
            QCOMPARE(q->GrpItens->title(), QStringLiteral(" Itens da Comanda "));
        // The transfer panel starts hidden in every layout.
        QVERIFY(!q->PnMesas->isVisible());
        QCOMPARE(q->PopupMenu1->actions().size(), 1);
        QCOMPARE(q->PopupMenu1->actions().first()->text(), QStringLiteral("Registrar nova sequencia de comandas"));
        QCOMPARE(q->ActAtualizaMesas->text(), QStringLiteral("Atualiza Mesas"));
        QCOMPARE(q->ActAbreMesa->shortcut(), QKeySequence(Qt::Key_D));
        QCOMPARE(q->ActCancelaItem->shortcut(), QKeySequence(Qt::Key_C));
        QCOMPARE(q->ActTransfereItem->shortcut(), QKeySequence(Qt::Key_T));
        QCOMPARE(q->ActAtualizaMesas->shortcut(), QKeySequence(Qt::Key_A));
        QCOMPARE(q->ActEncerrar->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    }

    // "Tranferir Item" shows the transfer panel over the item list (desktop) or over the
    // buttons (tablets); Esc and Enter there work as the transfer expects.
    void painelTransferencia_data() { adicionaLeiautes(); }
    // Runs the transfer panel through the T shortcut, with the real transfer replaced by a
    // counter.
    void painelTransferencia()
    {
        QFETCH(QString, leiaute);
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0)});
        int transferencias = 0;
        // Counts transfer calls in place of the real transfer.
        DialogosDoQuadro().transferencia = [&](TFrmMovMesas&) { ++transferencias; };
        auto q = criaQuadro(leiaute);
        mostra(*q);
        const bool desktop = leiaute == QLatin1String("desktop");

        QTest::keyClick(q.get(), Qt::Key_T);
        QVERIFY(q->PnMesas->isVisible());
        QCOMPARE(QApplication::focusWidget(), q->ComboMesas);
        // The panel must take exactly the covered widget's rectangle, mapped into the window:
        // GrpItens on desktop, the buttons' container on the tablets.
        const QWidget* coberto = desktop ? static_cast<QWidget*>(q->GrpItens) : q->Mesa[0]->parentWidget();
        QCOMPARE(q->PnMesas->geometry(), QRect(coberto->mapTo(q.get(), QPoint(0, 0)), coberto->size()));
        QCOMPARE(q->DBGrid2->isVisible(), true);
        // One entry per row of the tab register, 200 in the demo database, each shown as number,
        // dash and name.
        QCOMPARE(q->ComboMesas->count(), 200);
        QCOMPARE(q->ComboMesas->itemText(0), QStringLiteral("1  -  COMANDA 1"));

        // Moving through the list makes the register's row with that description current.
        QTest::keyClick(q->ComboMesas, Qt::Key_Down);
        // Two steps down from entry 0 reach the third entry, so the register's current row is
        // number "3".
        QTest::keyClick(q->ComboMesas, Qt::Key_Down);
        QCOMPARE(m_dm->CdsMesas->texto(QStringLiteral("NUMERO_MESA")), QStringLiteral("3"));

        // Enter in the list runs the transfer exactly once.
        QTest::keyClick(q->ComboMesas, Qt::Key_Return);
        QCOMPARE(transferencias, 1);
        QTest::keyClick(q->ComboMesas, Qt::Key_Escape);
        QVERIFY(!q->PnMesas->isVisible());
        QVERIFY(q->isVisible());   // Esc never closes the board

        // Tablets only: Enter in the item list moves focus back to the combo without a transfer,
        // and Esc there hides the panel, so the count stays at 1.
        if (!desktop) {
            QTest::keyClick(q.get(), Qt::Key_T);
            q->DBGrid2->setFocus();
            QTest::keyClick(q->DBGrid2, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), q->ComboMesas);
            q->DBGrid2->setFocus();
            QTest::keyClick(q->DBGrid2, Qt::Key_Escape);
            QVERIFY(!q->PnMesas->isVisible());
        }
        QCOMPARE(transferencias, 1);
    }

    // Esc leaves the board open, while Alt+S, the Encerrar shortcut, hides it.
    void encerrar()
    {
        auto q = criaQuadro(QStringLiteral("tablet"));
        mostra(*q);
        QTest::keyClick(q.get(), Qt::Key_Escape);
        QVERIFY(q->isVisible());
        QTest::keyClick(q.get(), Qt::Key_S, Qt::AltModifier);
        QVERIFY(!q->isVisible());
        // The shared data sets stay open for the next board.
        QVERIFY(m_dm->CdsMesasAbertas->ativo());
        QVERIFY(m_dm->CdsMesas->ativo());
    }

    // "Registrar Movimento": the network check, then the registration dialog with the
    // layout's tab number, then a refresh that shows what the dialog wrote.
    void registrarMovimento_data()
    {
        QTest::addColumn<QString>("leiaute");
        QTest::addColumn<QString>("numeroEsperado");
        QTest::newRow("desktop") << "desktop" << "9";
        QTest::newRow("tablet") << "tablet" << "";
        QTest::newRow("tablet86") << "tablet86" << "";
    }
    void registrarMovimento()
    {
        QFETCH(QString, leiaute);
        QFETCH(QString, numeroEsperado);
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0)});
        const int nove = apoio::abreMesa(*m_outra, QStringLiteral("9"), {item(1)});
        QStringList numeros;
        TFrmMovMesas* aberto = nullptr;
        // The hook records which board called it and with which number. It writes tab 15 as the
        // real dialog would, so the refresh that follows can be checked.
        DialogosDoQuadro().registro = [&](TFrmMovMesas& quadro, const QString& numero) {
            aberto = &quadro;
            numeros << numero;
            apoio::abreMesa(*m_outra, QStringLiteral("15"), {item(2)});   // what the dialog writes
        };
        auto q = criaQuadro(leiaute);
        mostra(*q);
        // Selects "9" first, which desktop then passes on.
        QTest::mouseClick(q->Mesa[1], Qt::LeftButton);
        // D is the Registrar Movimento shortcut.
        QTest::keyClick(q.get(), Qt::Key_D);

        QCOMPARE(numeros, QStringList{numeroEsperado});
        QCOMPARE(aberto, q.get());
        // The refresh after the dialog shows the new tab 15 on the third button.
        QCOMPARE(legendas(*q).mid(0, 4), (QStringList{"3", "9", "15", "FECHADA"}));
        // After the refresh, panel 0 follows Mesa1 while panel 1 keeps the id of the tab clicked
        // before.
        QCOMPARE(q->painel(0), kSelecionada + QStringLiteral("3"));
        QCOMPARE(q->painel(1), QString::number(nove));
        // The register data set is left on its last row.
        QCOMPARE(m_dm->CdsMesas->posicao(), m_dm->CdsMesas->quantidade() - 1);
        QVERIFY(m_caixas->registros().empty());
    }

    // Registration refused when the back-office connection cannot reach its database.
    void registrarSemRede()
    {
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0)});
        int aberturas = 0;
        DialogosDoQuadro().registro = [&](TFrmMovMesas&, const QString&) { ++aberturas; };
        // Configured to a file that does not exist in the scratch folder; it is never opened
        // beforehand.
        ConexaoBD semRede(QStringLiteral("sem-rede"));
        semRede.configura(m_pasta.filePath(QStringLiteral("nao-existe.fdb")), BancoTeste::usuario(), BancoTeste::senha());
        auto q = criaQuadro(QStringLiteral("desktop"));
        mostra(*q);
        // Swapped in only around the click, after the board was built on the real connection, so
        // only the check made at click time sees it.
        gConexaoRetaguarda = &semRede;
        QTest::mouseClick(q->BarraFerramentas[0], Qt::LeftButton);
        // Restored before any comparison, so a failing check cannot leave the global pointing at a
        // local that is destroyed on return.
        gConexaoRetaguarda = m_ret.get();
        QCOMPARE(aberturas, 0);
        QCOMPARE(m_caixas->textos(), QStringList{"Não há conexão com o banco de dados da rede, Verifique!"});
        QCOMPARE(m_caixas->ultimo()->icone, IconeDialogo::Aviso);
    }

    // Cancel Item does nothing without a tab and opens its dialog with the selected tab's number.
    void cancelarItem()
    {
        int aberturas = 0;
        QString numero;
        DialogosDoQuadro().cancelamento = [&](TFrmMovMesas& quadro) {
            ++aberturas;
            numero = quadro.sMesaSelecionada;
        };
        {
            auto q = criaQuadro(QStringLiteral("desktop"));
            mostra(*q);
            QTest::keyClick(q.get(), Qt::Key_C);
            QCOMPARE(aberturas, 0);
            QCOMPARE(q->painel(0), kNenhuma);
            QCOMPARE(itens(*q)->rowCount(), 0);
        }
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0), item(1)});
        apoio::abreMesa(*m_outra, QStringLiteral("9"), {item(2)});
        auto q = criaQuadro(QStringLiteral("desktop"));
        mostra(*q);
        // Mesa[1] is tab 9, with one item.
        QTest::mouseClick(q->Mesa[1], Qt::LeftButton);
        QCOMPARE(itens(*q)->rowCount(), 1);
        QTest::keyClick(q.get(), Qt::Key_C);
        QCOMPARE(aberturas, 1);
        QCOMPARE(numero, QStringLiteral("9"));
        // The dialog starts with the open-tab list on its first row.
        QCOMPARE(itens(*q)->rowCount(), 2);
        QCOMPARE(m_dm->CdsMesasAbertas->texto(QStringLiteral("NUMERO_MESA")), QStringLiteral("3"));
    }

    // The pop-up menu: on the item list only (desktop), anywhere on the window (tablets).
    void menuSuspenso_data()
    {
        QTest::addColumn<QString>("leiaute");
        QTest::addColumn<bool>("noBotao");
        QTest::newRow("desktop") << "desktop" << false;
        QTest::newRow("tablet") << "tablet" << true;
        QTest::newRow("tablet86") << "tablet86" << true;
    }
    void menuSuspenso()
    {
        QFETCH(QString, leiaute);
        QFETCH(bool, noBotao);
        int sequencias = 0;
        DialogosDoQuadro().novaSequencia = [&](TFrmMovMesas&) { ++sequencias; };
        auto q = criaQuadro(leiaute);
        mostra(*q);
        // Sends a mouse context-menu event at (5,5) of the widget, records whether the pop-up
        // became visible, and hides it so the next call starts with it closed.
        auto menuEm = [&](QWidget* w) {
            QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(w, &e);
            const bool visivel = q->PopupMenu1->isVisible();
            q->PopupMenu1->hide();
            return visivel;
        };
        QCOMPARE(menuEm(q->Mesa[0]), noBotao);
        if (leiaute == QLatin1String("desktop"))
            QVERIFY(menuEm(q->DBGrid2->viewport()));
        // Triggering the menu's only action calls the new-sequence hook once.
        q->Registrarnovasequenciadecomandas1->trigger();
        QCOMPARE(sequencias, 1);
    }
};

// A hand-written main instead of QTEST_MAIN, so apoio::telaDeTablet runs before the QApplication
// is built.
int main(int argc, char** argv)
{
    apoio::telaDeTablet();
    QApplication app(argc, argv);
    TestQuadroMesas teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "test_quadromesas.moc"

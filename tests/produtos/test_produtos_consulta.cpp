// The product search driven as a waiter drives it, with keys and clicks, over the demo
// installation and a few products of our own.
#include "ApoioProdutos.h"
#include "ConjuntoDados.h"
#include "ConsultaProdutos.h"
#include "Dialogos.h"
#include "ModeloDados.h"
#include "TFrmProdutos.h"
#include "TecladoTela.h"
#include "TrataException.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using apoioprod::Estacao;

namespace {
// Column positions in the grid's model, matching the twelve titles checked in abertura: EAN13 at
// 0, Descrição at 1, Referência at 2, Estoque at 4, Preço Venda at 5 and Código at 11. CST and
// CFOP, at 6 and 7, are read by number where they are used.
enum Coluna { ColEan = 0, ColDescricao = 1, ColReferencia = 2, ColEstoque = 4, ColPreco = 5, ColCodigo = 11 };

// Clicks where a finger would: on the indicator of an option or a check box.
void toca(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(12, b->height() / 2)); }

// Makes results comparable without regard to row order. Duplicates collapse in the set, so a test
// that must see each product exactly once compares list sizes first, as busca does.
QSet<int> conjunto(const QList<int>& l) { return QSet<int>(l.begin(), l.end()); }

// QTest::keyClicks knows ASCII only; accented letters go as the key a Brazilian keyboard sends.
void teclas(QWidget* w, const QString& texto)
{
    // Each QChar is sent on its own. For "filé", the letters f, i and l go through keyClick, and é
    // goes as a raw key event with the key code of 'É' and the text "é".
    for (const QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}
} // namespace

// Each test slot opens its own TFrmProdutos over the Estacao built in init. Errors raised by the
// window go to the TException handler, which writes them to the log file. The tests read that file
// back, either to demand it stays empty or to find a given message.
class TestProdutosConsulta : public QObject {
    Q_OBJECT
    std::unique_ptr<Estacao> m_est;
    std::unique_ptr<DialogosRoteirizados> m_caixas;
    std::unique_ptr<TException> m_tratador;
    // Path of the handler's log inside the station folder; set in init and read by log().
    QString m_log;

    // Returns null when the window is never exposed or never becomes active. Each caller's
    // QVERIFY(j) then fails the test, instead of sending keys and clicks to a window that would
    // not receive them.
    std::unique_ptr<TFrmProdutos> abre()
    {
        auto j = std::make_unique<TFrmProdutos>();
        j->show();
        if (!QTest::qWaitForWindowExposed(j.get()))
            return nullptr;
        // Activity matters as well as exposure: key clicks go to the focus widget, and abertura
        // expects the focus in Edtlocalizar.
        if (!QTest::qWaitForWindowActive(j.get()))
            return nullptr;
        return j;
    }

    // Types into the search field as a waiter would: tap it, clear it, type.
    static void digita(TFrmProdutos& j, const QString& texto)
    {
        // The click gives the field focus. Select-all plus Backspace then removes any text left by
        // an earlier digita through key events, before the new text is typed.
        QTest::mouseClick(j.Edtlocalizar, Qt::LeftButton);
        j.Edtlocalizar->selectAll();
        QTest::keyClick(j.Edtlocalizar, Qt::Key_Backspace);
        teclas(j.Edtlocalizar, texto);
    }

    // Reads the grid's model directly. The role decides the form of the value: DisplayRole gives
    // the formatted text, such as "7,000", and EditRole gives the raw value that codigos and the
    // price sort read as numbers.
    static QVariant celula(TFrmProdutos& j, int linha, int coluna, int papel = Qt::DisplayRole)
    {
        QAbstractItemModel* m = j.GridProdutos->model();
        return m->data(m->index(linha, coluna), papel);
    }

    // The product codes the grid shows, top to bottom.
    static QList<int> codigos(TFrmProdutos& j)
    {
        QList<int> l;
        // Counts only the rows the model has fetched so far. With on-demand loading, that is one
        // batch of LoteConsulta rows until the grid is scrolled further.
        for (int i = 0; i < j.GridProdutos->model()->rowCount(); ++i)
            l << celula(j, i, ColCodigo, Qt::EditRole).toInt();
        return l;
    }

    static QStringList coluna(TFrmProdutos& j, int c)
    {
        QStringList l;
        for (int i = 0; i < j.GridProdutos->model()->rowCount(); ++i)
            l << celula(j, i, c).toString();
        return l;
    }

    static void clicaTitulo(TFrmProdutos& j, int c)
    {
        // Clicks the middle of section c in viewport coordinates. sectionViewportPosition follows
        // horizontal scrolling, so the click lands on the intended title even when the grid is
        // scrolled sideways.
        QHeaderView* h = j.GridProdutos->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    }

    QString log() const
    {
        QFile f(m_log);
        // A log file that was never written cannot be opened, so this gives an empty string, which
        // the tests treat as "no error".
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // Builds the expected id set from a second connection, independent of the window's data set.
    // The condition is appended to the SQL text unchanged, so only fixed literals from the tests
    // are passed here.
    QSet<int> idsDoBanco(const QString& condicao) const
    {
        auto c = m_est->outra();
        QSqlQuery& q = c->executa(QStringLiteral("select id from produtos where ") + condicao);
        QSet<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        // Releases the result set before the connection obtained from outra goes out of scope at
        // return.
        q.finish();
        return ids;
    }

private slots:
    void init()
    {
        // A new station, DialogosRoteirizados object and error handler for each test, with the
        // handler pointed at mesas.Log in the station folder before any window opens.
        m_est = std::make_unique<Estacao>();
        m_caixas = std::make_unique<DialogosRoteirizados>();
        m_tratador = std::make_unique<TException>();
        m_log = m_est->pasta.filePath(QStringLiteral("mesas.Log"));
        m_tratador->defineFLogFile(m_log);
    }
    void cleanup()
    {
        // Torn down in reverse order of creation, the station last.
        m_tratador.reset();
        m_caixas.reset();
        m_est.reset();
    }

    // A fresh window: the default options, an empty list, the focus in the search field,
    // the groups by description, the keyboard hidden, the screen filled.
    void abertura()
    {
        auto j = abre();
        QVERIFY(j);
        QCOMPARE(j->windowTitle(), QStringLiteral("Consultar Produtos"));
        QCOMPARE(j->sIDProd, 0);
        QCOMPARE(j->RadioTipo->indice(), int(TFrmProdutos::PorDescricao));
        QCOMPARE(j->RadioTipo->opcao(0)->text(), QStringLiteral("0 - Código"));
        QCOMPARE(j->RadioTipo->opcao(2)->text(), QStringLiteral("2 - Referência"));
        QCOMPARE(j->RadioTipoProd->indice(), int(TFrmProdutos::Ambos));
        QVERIFY(j->ChAtivos->isChecked());
        QVERIFY(!j->ChAtivoVenda->isChecked());
        QVERIFY(!j->TouchKeyboard1->isVisible());
        QVERIFY(!j->CdsConsulta->ativo());
        QCOMPARE(j->GridProdutos->model()->rowCount(), 0);
        QCOMPARE(j->focusWidget(), j->Edtlocalizar);
        // Six groups, BEBIDAS first, and none selected at opening.
        QCOMPARE(j->ComboGrupo->count(), 6);
        QCOMPARE(j->ComboGrupo->itemText(0), QStringLiteral("BEBIDAS"));
        QCOMPARE(j->ComboGrupo->currentIndex(), -1);
        // The frame fills the screen's available area exactly; the screen is the one prepared in
        // main before the application starts.
        QCOMPARE(j->frameGeometry().size(), j->screen()->availableGeometry().size());

        QStringList titulos;
        // Reads every title from the model, so an added, removed or reordered column fails the
        // list comparison below.
        for (int c = 0; c < j->GridProdutos->model()->columnCount(); ++c)
            titulos << j->GridProdutos->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titulos, (QStringList{"EAN13", "Descrição", "Referência", "Unid.", "Estoque", "Preço Venda", "CST", "CFOP",
                                       "ICMS", "IPPT", "IAT", "Código"}));
    }

    // Options chosen with taps, text typed, F2.
    void busca_data()
    {
        // Each row gives the search mode, the product type, the two check boxes, the typed text
        // and the expected ids. Only which ids are listed matters, not their order.
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("tipoProduto");
        QTest::addColumn<bool>("ativos");
        QTest::addColumn<bool>("ativoVenda");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<int>>("esperados");
        const int cod = TFrmProdutos::PorCodigo, desc = TFrmProdutos::PorDescricao, ref = TFrmProdutos::PorReferencia;
        const int ambos = TFrmProdutos::Ambos;
        // Description mode matches anywhere inside the description, so "parmegiana" finds both 109
        // and 154.
        QTest::newRow("descrição em qualquer ponto") << desc << ambos << true << false << "parmegiana" << QList<int>{109, 154};
        QTest::newRow("descrição com acento") << desc << ambos << true << false << "filé" << QList<int>{109};
        // Code mode compares with the product id: "345" finds product 345, not products whose
        // EAN13 contains 345.
        QTest::newRow("código pelo ID, não pelo EAN13") << cod << ambos << true << false << "345" << QList<int>{345};
        QTest::newRow("código inativo com Apenas Ativos") << cod << ambos << true << false << "505" << QList<int>{};
        QTest::newRow("referência ab em qualquer caixa") << ref << ambos << true << false << "ab" << QList<int>{901, 902};
        // Unticking Apenas Ativos does not widen the list; it switches to inactive products only,
        // here 505 and 904, with an empty text.
        QTest::newRow("sem Apenas Ativos: só os inativos") << desc << ambos << false << false << "" << QList<int>{505, 904};
        QTest::newRow("inativo pela referência") << ref << ambos << false << false << "Ab" << QList<int>{904};
        // Normal type keeps 901 and 903 and leaves out the composite 902.
        QTest::newRow("normais") << desc << int(TFrmProdutos::Normal) << true << false << "teste referencia"
                                 << QList<int>{901, 903};
        QTest::newRow("compostos") << desc << int(TFrmProdutos::Composto) << true << false << "teste" << QList<int>{902};
        QTest::newRow("grupo fora de venda entra") << desc << ambos << true << false << "grupo fechado" << QList<int>{905};
        // Apenas Ativos para venda drops 905, whose group is out of sale, and keeps 901 to 903.
        QTest::newRow("Apenas Ativos para venda") << desc << ambos << true << true << "teste" << QList<int>{901, 902, 903};
        QTest::newRow("aspas são texto") << desc << ambos << true << false << "d'água" << QList<int>{906};
        // Text that would rewrite an SQL condition must find nothing; together with the quote row,
        // this checks that the typed value is never spliced into the statement.
        QTest::newRow("SQL digitado é texto") << desc << ambos << true << false << "' or '1'='1" << QList<int>{};
        QTest::newRow("nada encontrado") << desc << ambos << true << false << "lagosta" << QList<int>{};
    }
    void busca()
    {
        QFETCH(int, modo);
        QFETCH(int, tipoProduto);
        QFETCH(bool, ativos);
        QFETCH(bool, ativoVenda);
        QFETCH(QString, texto);
        QFETCH(QList<int>, esperados);
        auto j = abre();
        QVERIFY(j);
        // Options are set by taps on their indicators, so the buttons' own click handling runs, as
        // it does for a finger.
        toca(j->RadioTipo->opcao(modo));
        toca(j->RadioTipoProd->opcao(tipoProduto));
        if (!ativos)
            toca(j->ChAtivos);
        if (ativoVenda)
            toca(j->ChAtivoVenda);
        // Confirms the taps took effect before any text is typed, so a missed tap fails here and
        // not in the result comparison.
        QCOMPARE(j->RadioTipo->indice(), modo);
        QCOMPARE(j->ChAtivos->isChecked(), ativos);
        digita(*j, texto);
        // F2 in the search field runs the search with the current options and text.
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);

        // The log must stay empty; if it is not, its contents become the failure message.
        QVERIFY2(log().isEmpty(), qPrintable(log()));
        QVERIFY(j->CdsConsulta->ativo());
        const QList<int> achados = codigos(*j);
        // Sizes are compared before sets because conjunto drops duplicates: a product listed twice
        // would otherwise pass.
        QCOMPARE(achados.size(), esperados.size());   // each product once
        QCOMPARE(conjunto(achados), conjunto(esperados));
        // A successful search moves the focus from the field to the grid.
        QCOMPARE(j->focusWidget(), j->GridProdutos);
        // The typed text must not appear in the statement text. This is what lets quotes and
        // SQL-like input behave as plain text in the rows above.
        if (!texto.isEmpty())
            QVERIFY(!j->CdsConsulta->sql().contains(texto, Qt::CaseInsensitive));
        QVERIFY(j->isVisible());
    }

    // An empty text lists every product that passes the filters.
    void textoVazioListaTodos()
    {
        auto j = abre();
        QVERIFY(j);
        // With the default options and no text, the list must equal every active product in the
        // database.
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        QCOMPARE(conjunto(codigos(*j)), idsDoBanco(QStringLiteral("ativo = 'T'")));
        toca(j->ChAtivoVenda);
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        // With Apenas Ativos para venda ticked, the expected set is the active products outside
        // group 6.
        QCOMPARE(conjunto(codigos(*j)), idsDoBanco(QStringLiteral("ativo = 'T' and grupo <> 6")));
    }

    // What the grid shows: bar code, the whole description, formats in the station's locale,
    // an empty stock for a product without a stock row.
    void colunasEFormatos()
    {
        auto j = abre();
        QVERIFY(j);
        digita(*j, QStringLiteral("lata"));
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        // The row is located by its code, because the order of the "lata" results is not fixed.
        const int linha = codigos(*j).indexOf(345);
        QVERIFY(linha >= 0);
        QCOMPARE(celula(*j, linha, ColEan).toString(), QStringLiteral("7898357001015"));
        QCOMPARE(celula(*j, linha, ColDescricao).toString(), QStringLiteral("REFRIGERANTE COLA LATA 350 ML"));
        // Numbers follow the station's locale, with a decimal comma and three decimals: a stock of
        // 96 shows as "96,000".
        QCOMPARE(celula(*j, linha, ColEstoque).toString(), QStringLiteral("96,000"));
        QCOMPARE(celula(*j, linha, ColPreco).toString(), QStringLiteral("7,000"));
        QCOMPARE(celula(*j, linha, 6).toString(), QStringLiteral("060"));      // CST of the classification
        QCOMPARE(celula(*j, linha, 7).toString(), QStringLiteral("5405"));     // CFOP

        digita(*j, QStringLiteral("prato do chef"));
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        QCOMPARE(codigos(*j), QList<int>{907});
        // The long description from apoioprod is shown whole, both in the cell and in its tooltip.
        QCOMPARE(celula(*j, 0, ColDescricao).toString(), apoioprod::Descricao90());
        QCOMPARE(celula(*j, 0, ColDescricao, Qt::ToolTipRole).toString(), apoioprod::Descricao90());

        digita(*j, QStringLiteral("copo"));
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        QCOMPARE(codigos(*j), QList<int>{906});
        // Product 906 has no stock row, so the stock cell is an empty string rather than "0,000",
        // while its price still shows.
        QCOMPARE(celula(*j, 0, ColEstoque).toString(), QString());
        QCOMPARE(celula(*j, 0, ColPreco).toString(), QStringLiteral("2,000"));
    }

    // A code that is not a whole number goes to the error handler; the list stays closed and
    // the window open.
    void codigoQueNaoENumero_data()
    {
        QTest::addColumn<QString>("texto");
        // Three failing inputs: letters, nothing at all, and a 13-digit EAN that does not fit in
        // an int.
        QTest::newRow("letras") << "abc";
        QTest::newRow("vazio") << "";
        QTest::newRow("maior que um inteiro") << "7898357001015";
    }
    void codigoQueNaoENumero()
    {
        QFETCH(QString, texto);
        auto j = abre();
        QVERIFY(j);
        // Searching first with the default options gives a non-empty list, so the failing search
        // below can be seen to close it.
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);   // a list first, to see it close
        QVERIFY(j->GridProdutos->model()->rowCount() > 0);
        toca(j->RadioTipo->opcao(TFrmProdutos::PorCodigo));
        digita(*j, texto);
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        // The message carries the form title and the text in quotes; for the empty row it reads
        // ''.
        QVERIFY(log().contains(QStringLiteral("Formulário: Consultar Produtos - '%1' não é um valor inteiro válido.").arg(texto)));
        // After the failure the data set is closed and the grid is empty, not left showing the
        // earlier list.
        QVERIFY(!j->CdsConsulta->ativo());
        QCOMPARE(j->GridProdutos->model()->rowCount(), 0);
        QVERIFY(j->isVisible());
    }

    // Choosing before any search: the error goes to the handler, nothing is chosen.
    void selecionarSemBusca()
    {
        auto j = abre();
        QVERIFY(j);
        // With no search yet, the data set is closed. Selecionar then logs "conjunto de dados
        // fechado", leaves the window open and sIDProd at 0.
        QTest::mouseClick(j->BtnSelecionar, Qt::LeftButton);
        QVERIFY(log().contains(QStringLiteral("conjunto de dados fechado")));
        QVERIFY(j->isVisible());
        QCOMPARE(j->sIDProd, 0);
    }

    // Each way of choosing takes the row under the finger.
    void escolha_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("duplo clique") << "duplo";
        QTest::newRow("Enter na grade") << "enter";
        QTest::newRow("Selecionar") << "botao";
    }
    void escolha()
    {
        QFETCH(QString, como);
        auto j = abre();
        QVERIFY(j);
        digita(*j, QStringLiteral("cerveja"));
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        // "cerveja" gives three rows. The last one, row 2, is chosen, so an implementation that
        // always took the first row would fail.
        QCOMPARE(j->GridProdutos->model()->rowCount(), 3);
        QTableView* g = j->GridProdutos;
        const QRect r = g->visualRect(g->model()->index(2, ColDescricao));
        // A single click makes row 2 current. The expected code is read from that same row after
        // the click.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        const int esperado = celula(*j, 2, ColCodigo, Qt::EditRole).toInt();
        if (como == QLatin1String("duplo"))
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        else if (como == QLatin1String("enter"))
            QTest::keyClick(g, Qt::Key_Return);
        else
            QTest::mouseClick(j->BtnSelecionar, Qt::LeftButton);
        // Whichever way the choice is made, sIDProd holds the chosen code, the window hides and
        // the result is Accepted.
        QCOMPARE(j->sIDProd, esperado);
        QVERIFY(!j->isVisible());
        QCOMPARE(j->result(), int(QDialog::Accepted));
    }

    void escolhaEmListaVazia()
    {
        auto j = abre();
        QVERIFY(j);
        digita(*j, QStringLiteral("lagosta"));
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        // Unlike selecionarSemBusca, the data set is open but empty. Selecionar then closes the
        // window with sIDProd 0 and logs nothing.
        QTest::mouseClick(j->BtnSelecionar, Qt::LeftButton);
        QVERIFY(!j->isVisible());
        QCOMPARE(j->sIDProd, 0);
        QVERIFY(log().isEmpty());
    }

    // Esc anywhere and F10 close without choosing, even with a row current.
    void encerrar_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("Esc na busca") << "esc-campo";
        QTest::newRow("Esc na grade") << "esc-grade";
        QTest::newRow("F10") << "f10";
        QTest::newRow("botão") << "botao";
    }
    void encerrar()
    {
        QFETCH(QString, como);
        auto j = abre();
        QVERIFY(j);
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        // An empty-text search leaves a current row, so each way of closing is checked while a
        // choice would be possible.
        QVERIFY(j->GridProdutos->currentIndex().isValid());
        if (como == QLatin1String("esc-campo"))
            QTest::keyClick(j->Edtlocalizar, Qt::Key_Escape);
        else if (como == QLatin1String("esc-grade"))
            QTest::keyClick(j->GridProdutos, Qt::Key_Escape);
        else if (como == QLatin1String("f10"))
            QTest::keyClick(j->GridProdutos, Qt::Key_F10);
        else
            QTest::mouseClick(j->BtnEncerrar, Qt::LeftButton);
        QVERIFY(!j->isVisible());
        QCOMPARE(j->sIDProd, 0);
        // Closing without a choice gives Rejected, and sIDProd keeps its initial 0.
        QCOMPARE(j->result(), int(QDialog::Rejected));
        // The window's own list is closed with it.
        QVERIFY(!j->CdsConsulta->ativo());
    }

    // A thousand products: the grid shows the first batch at once and the rest as it is
    // scrolled to its end; a title click sorts all of them on the server, both ways, and the
    // scrolling brings the rest in that order.
    void milProdutosSobDemanda()
    {
        // Inserts ids 20000 to 20999 in one block. Because 7919 and 1000 share no factor, mod(i *
        // 7919, 1000) takes each value 0 to 999 exactly once, so the descriptions are LOTE 0000 to
        // LOTE 0999 in a scrambled order; i = 1 gives "LOTE 0919". The price for i = 1 is 1 + 37 /
        // 10.0 = 4.7.
        m_est->outra()->executaDireto(QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < 1000) do begin "
            "insert into produtos (id, descricao, referencia, ean13, grupo, unidade, clasificacao_fiscal, "
            "preco_compra, preco_venda, tipoprod, ativo, codigo_ncm, edita_desc_ped, ippt, iat, aliquota_icms, "
            "bens_consumo, prod_componente, produto_pai) "
            "values (20000 + :i, 'LOTE ' || lpad(mod(:i * 7919, 1000), 4, '0'), 'L' || :i, lpad(20000 + :i, 13, '0'), "
            "1, 'UN', 1, 1, 1 + mod(:i * 37, 500) / 10.0, 0, 'T', '21069090', 'F', 'T', 'T', 18, 'N', 'N', 'F'); "
            "i = i + 1; end end"));
        auto j = abre();
        QVERIFY(j);
        QAbstractItemModel* m = j->GridProdutos->model();
        // Scrolled to the end as a finger drags the bar, until nothing is left to read.
        auto rolaAteOFim = [&] {
            // At most 50 rounds. Each round sets the bar to its maximum and processes events, so
            // the view can ask the model for more rows; the loop stops once canFetchMore is false.
            for (int i = 0; i < 50 && m->canFetchMore({}); ++i) {
                QScrollBar* barra = j->GridProdutos->verticalScrollBar();
                barra->setValue(barra->maximum());
                QApplication::processEvents();
            }
        };
        digita(*j, QStringLiteral("lote"));
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        // The first search fetches exactly one batch, and more rows remain to be read.
        QCOMPARE(m->rowCount(), TFrmProdutos::LoteConsulta);
        QVERIFY(m->canFetchMore({}));
        rolaAteOFim();
        QCOMPARE(m->rowCount(), 1000);
        QVERIFY(!m->canFetchMore({}));
        const QList<int> lidos = codigos(*j);
        // Exactly 1000 distinct codes spanning 20000 to 20999: every inserted product was read
        // once.
        QCOMPARE(conjunto(lidos).size(), 1000);
        QCOMPARE(*std::min_element(lidos.cbegin(), lidos.cend()), 20000);
        QCOMPARE(*std::max_element(lidos.cbegin(), lidos.cend()), 20999);
        // The last row is reachable by keyboard and becomes the data set's current one.
        QTest::keyClick(j->GridProdutos, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End on the grid moves the data set to position 999, the zero-based last row, so the
        // grid's current row and the data set's position move together.
        QCOMPARE(j->CdsConsulta->posicao(), 999);

        QStringList esperado;
        // The expected ascending order is LOTE 0000 to LOTE 0999, since each four-digit number
        // occurs once.
        for (int i = 0; i < 1000; ++i)
            esperado << QStringLiteral("LOTE %1").arg(i, 4, 10, QLatin1Char('0'));
        clicaTitulo(*j, ColDescricao);
        // A title click runs the statement again, so the model drops back to one batch, now in
        // description order.
        QCOMPARE(m->rowCount(), TFrmProdutos::LoteConsulta);   // the statement again, a batch
        QCOMPARE(coluna(*j, ColDescricao), esperado.mid(0, TFrmProdutos::LoteConsulta));
        rolaAteOFim();
        QCOMPARE(coluna(*j, ColDescricao), esperado);
        clicaTitulo(*j, ColDescricao);
        std::reverse(esperado.begin(), esperado.end());
        // The second click sorts descending, so the first row is the highest description, LOTE
        // 0999, before any further scrolling.
        QCOMPARE(celula(*j, 0, ColDescricao).toString(), QStringLiteral("LOTE 0999"));
        rolaAteOFim();
        QCOMPARE(coluna(*j, ColDescricao), esperado);
        QVERIFY(log().isEmpty());
    }

    // Title clicks: ascending, descending, ascending; another column starts ascending; prices
    // sort as numbers; a new search keeps the order. On the server (the statement again with
    // its ORDER BY) and in memory (an index over the rows read), with the same results.
    void ordenacao_data()
    {
        QTest::addColumn<bool>("noServidor");
        QTest::newRow("servidor") << true;
        QTest::newRow("memória") << false;
    }
    void ordenacao()
    {
        QFETCH(bool, noServidor);
        auto j = abre();
        QVERIFY(j);
        // Set before the first search. It selects between running the statement again with ORDER
        // BY and building an index over the rows already read.
        j->ordenaNoServidor = noServidor;
        // The index an in-memory sort makes current; none when the server sorts.
        auto indice = [&](const char* nome) { return noServidor ? QString() : QString::fromLatin1(nome); };
        // On the server, the statement must end with the expected clause. In memory, the statement
        // must have no "order by" at all.
        auto ordem = [&](const char* clausula) {
            return noServidor ? j->CdsConsulta->sql().endsWith(QString::fromLatin1(clausula))
                              : !j->CdsConsulta->sql().contains(QStringLiteral("order by"));
        };
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        const int n = j->GridProdutos->model()->rowCount();
        // Needs more than 40 rows from the demo data for the order checks to cover a real spread
        // of values.
        QVERIFY(n > 40);
        // The expected order ignores case, matching the upper(produtos.descricao) used in the
        // server clause.
        auto semCaixa = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; };

        QStringList crescente = coluna(*j, ColDescricao);
        std::sort(crescente.begin(), crescente.end(), semCaixa);
        QStringList decrescente = crescente;
        std::reverse(decrescente.begin(), decrescente.end());

        clicaTitulo(*j, ColDescricao);
        QCOMPARE(coluna(*j, ColDescricao), crescente);
        // The first click records DESCRICAO in vOldOrder and sorts ascending. The second finds it
        // there, clears it and sorts descending. The third, with vOldOrder empty, sorts ascending
        // again.
        QCOMPARE(j->vOldOrder, QStringLiteral("DESCRICAO"));
        QCOMPARE(j->CdsConsulta->indiceAtual(), indice("OrdenarCresDESCRICAOdx"));
        QVERIFY(ordem("order by upper(produtos.descricao)"));
        clicaTitulo(*j, ColDescricao);
        QCOMPARE(coluna(*j, ColDescricao), decrescente);
        QCOMPARE(j->vOldOrder, QString());
        QCOMPARE(j->CdsConsulta->indiceAtual(), indice("OrdenarDecDESCRICAOdx"));
        QVERIFY(ordem("order by upper(produtos.descricao) desc"));
        clicaTitulo(*j, ColDescricao);
        QCOMPARE(coluna(*j, ColDescricao), crescente);

        clicaTitulo(*j, ColPreco);
        QCOMPARE(j->vOldOrder, QStringLiteral("PRECO_VENDA"));
        QVERIFY(ordem("order by produtos.preco_venda"));
        QList<double> precos;
        for (int i = 0; i < n; ++i)
            precos << celula(*j, i, ColPreco, Qt::EditRole).toDouble();
        QVERIFY(std::is_sorted(precos.begin(), precos.end()));

        // The current row after a sort is the one the data set points at, and it is chosen.
        const int atual = j->GridProdutos->currentIndex().row();
        // The grid's current row must equal the data set's position after the sort, whichever way
        // the sort was done.
        QCOMPARE(atual, j->CdsConsulta->posicao());

        digita(*j, QStringLiteral("teste"));
        QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
        // vOldOrder survives a new search, so the "teste" results come back sorted by price.
        QCOMPARE(j->vOldOrder, QStringLiteral("PRECO_VENDA"));
        QCOMPARE(codigos(*j), (QList<int>{905, 901, 902, 903}));   // 7,000 9,900 10,000 100,500: numbers, not text
    }

    // The sort names a result field, never anything else: the clause comes from a fixed table.
    void ordemSoDeCamposDoResultado_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("decrescente");
        QTest::addColumn<QString>("clausula");   // empty: refused
        // Field names are accepted in either case: "descricao" in lower case and "ID" or
        // "QUANTIDADE" in upper case.
        QTest::newRow("descrição") << "descricao" << false << "order by upper(produtos.descricao)";
        QTest::newRow("código desc") << "ID" << true << "order by produtos.id desc";
        QTest::newRow("estoque") << "QUANTIDADE" << false << "order by estoque.quantidade";
        QTest::newRow("texto digitado") << "descricao; delete from produtos" << false << "";
        QTest::newRow("expressão") << "upper(produtos.descricao)" << false << "";
        // PRECO_COMPRA exists in the table, since milProdutosSobDemanda inserts it, but it is not
        // a result field, so it is refused.
        QTest::newRow("coluna fora do resultado") << "PRECO_COMPRA" << false << "";
    }
    void ordemSoDeCamposDoResultado()
    {
        QFETCH(QString, campo);
        QFETCH(bool, decrescente);
        QFETCH(QString, clausula);
        // The statement is built straight from a FiltroProdutos, with no window and no database.
        FiltroProdutos f;
        f.ordem = campo;
        f.decrescente = decrescente;
        if (clausula.isEmpty()) {
            // A refused field throws ErroBanco instead of producing a statement.
            QVERIFY_THROWS_EXCEPTION(ErroBanco, MontaConsultaProdutos(f));
            return;
        }
        const ConsultaProdutos c = MontaConsultaProdutos(f);
        // c.sql is a string list. The clause must be its last entry and the only entry that
        // contains "order by".
        QCOMPARE(c.sql.last(), clausula);
        QCOMPARE(c.sql.filter(QStringLiteral("order by")).size(), 1);
    }

    // Enter in the search field (or the group list) shows or hides the keyboard and searches.
    void enterAlternaTecladoEBusca()
    {
        auto j = abre();
        QVERIFY(j);
        digita(*j, QStringLiteral("pastel"));
        // Return shows the hidden keyboard and also searches. Key_Enter from the keypad then hides
        // it and searches again, so each press toggles the keyboard.
        QTest::keyClick(j->Edtlocalizar, Qt::Key_Return);
        QVERIFY(j->TouchKeyboard1->isVisible());
        QCOMPARE(conjunto(codigos(*j)), (QSet<int>{246, 253}));

        digita(*j, QStringLiteral("pudim"));
        QTest::keyClick(j->Edtlocalizar, Qt::Key_Enter);
        QVERIFY(!j->TouchKeyboard1->isVisible());
        QCOMPARE(codigos(*j), QList<int>{284});

        j->ComboGrupo->setFocus();
        // Return in the group list toggles the keyboard and searches with the text already typed,
        // so "pudim" still gives 284.
        QTest::keyClick(j->ComboGrupo, Qt::Key_Return);
        QVERIFY(j->TouchKeyboard1->isVisible());
        QCOMPARE(codigos(*j), QList<int>{284});

        // The keyboard button toggles it too, and leaves the focus where it was.
        QTest::mouseClick(j->Edtlocalizar, Qt::LeftButton);
        QTest::mouseClick(j->SpbTeclado, Qt::LeftButton);
        QVERIFY(!j->TouchKeyboard1->isVisible());
        QTest::mouseClick(j->SpbTeclado, Qt::LeftButton);
        QVERIFY(j->TouchKeyboard1->isVisible());
        QCOMPARE(j->focusWidget(), j->Edtlocalizar);
    }

    // The on-screen keys type into the focused field, accents included; its Enter searches.
    void tecladoDigitaNoCampo()
    {
        auto j = abre();
        QVERIFY(j);
        QTest::mouseClick(j->SpbTeclado, Qt::LeftButton);
        TecladoTela& t = *j->TouchKeyboard1;
        QVERIFY(t.isVisible());
        QTest::mouseClick(j->Edtlocalizar, Qt::LeftButton);
        for (const QString& k : {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("F"), QStringLiteral("I")}) {
            // Keys are found by their label; a missing key fails with that label as the message.
            QAbstractButton* b = t.tecla(k);
            QVERIFY2(b, qPrintable(k));
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QCOMPARE(j->Edtlocalizar->text(), QStringLiteral("CAFI"));
        QTest::mouseClick(t.tecla(QStringLiteral("⌫")), Qt::LeftButton);
        QTest::mouseClick(t.tecla(QStringLiteral("É")), Qt::LeftButton);
        QCOMPARE(j->Edtlocalizar->text(), QStringLiteral("CAFÉ"));
        QCOMPARE(j->focusWidget(), j->Edtlocalizar);

        // The on-screen Enter hides the keyboard and searches "CAFÉ", which finds 475.
        QTest::mouseClick(t.tecla(QStringLiteral("Enter")), Qt::LeftButton);
        QVERIFY(!t.isVisible());
        QCOMPARE(codigos(*j), QList<int>{475});

        // Keys go wherever the focus is: in the grid they pick a row by its first letters.
        QCOMPARE(j->focusWidget(), j->GridProdutos);
    }

    // The opener's way in: a modal window whose choice comes back as the result.
    void consultaDevolveOEscolhido()
    {
        bool conduzido = false;
        // Consulta runs the window modally and only returns when it closes, so the test must act
        // from inside that loop. A zero-delay single shot runs this lambda once the loop is
        // processing events.
        QTimer::singleShot(0, this, [&] {
            auto* j = qobject_cast<TFrmProdutos*>(QApplication::activeModalWidget());
            if (!j)
                return;
            conduzido = QTest::qWaitForWindowActive(j);
            // If the window never becomes active, it is rejected so Consulta returns instead of
            // blocking. conduzido stays false and the QVERIFY below fails.
            if (!conduzido) {
                j->reject();
                return;
            }
            teclas(j->Edtlocalizar, QStringLiteral("guaraná"));
            QTest::keyClick(j->Edtlocalizar, Qt::Key_F2);
            QTest::keyClick(j->GridProdutos, Qt::Key_Return);
        });
        // "guaraná" then Return on the current grid row chooses product 352, and Consulta returns
        // that code.
        QCOMPARE(TFrmProdutos::Consulta(nullptr), 352);
        QVERIFY(conduzido);

        QTimer::singleShot(0, this, [] {
            if (auto* j = qobject_cast<TFrmProdutos*>(QApplication::activeModalWidget())) {
                // Esc in the search field closes the window without a choice, so Consulta returns
                // 0.
                QTest::keyClick(j->Edtlocalizar, Qt::Key_Escape);
            }
        });
        QCOMPARE(TFrmProdutos::Consulta(nullptr), 0);
    }
};

// A hand-written main instead of QTEST_MAIN, so that telaDeTablet runs before the QApplication
// object is constructed.
int main(int argc, char** argv)
{
    apoioprod::telaDeTablet();
    QApplication app(argc, argv);
    TestProdutosConsulta teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "test_produtos_consulta.moc"

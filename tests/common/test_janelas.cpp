// Window helpers: Enter as Tab, the window base, modal windows and the wait window.
#include "Aguarde.h"
#include "Dialogos.h"
#include "FrmPadrao.h"
#include "Janelas.h"
#include "ServicosTelaQt.h"
#include "uLibrary.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <stdexcept>

namespace {

// A window of the terminal as the derived windows use the base.
class JanelaTeclas : public TFrmPadrao {
public:
    // The two edits are created and laid out in this order, so Enter from the first is expected to
    // move focus to the second.
    QLineEdit* a = new QLineEdit(this);
    QLineEdit* b = new QLineEdit(this);
    // Key codes of every event that reached teclaPressionada, in order; previaDeTeclas counts them
    // to prove the preview sees each key exactly once.
    QList<int> vistas;
    // Bumped by fechaDataSets; the closing test expects it to equal the number of closes, whatever
    // route closed the window.
    int fechamentos = 0;

    JanelaTeclas()
    {
        setWindowTitle(QStringLiteral("Registrar Movimento"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(a);
        layout->addWidget(b);
        // previaDeTeclas never checks this size, but bordaFixaECentralizada expects exactly
        // 320x140 after showing, so the base must not resize the window.
        resize(320, 140);
    }

protected:
    // Records the key, lets TeclaEnter rewrite the code and returns true to consume the event. It
    // consumes the key when TeclaEnter zeroed the code (an Enter that moved focus) or when the key
    // is Z, which lets previaDeTeclas prove a consumed key never reaches the edit.
    bool teclaPressionada(QKeyEvent* evento) override
    {
        vistas << evento->key();
        // TeclaEnter takes the code by reference and may zero it, so it works on a copy and vistas
        // keeps the original key.
        int tecla = evento->key();
        TeclaEnter(this, tecla);
        // evento->key() still reads the original code, because only the copy may have been zeroed.
        return tecla == 0 || evento->key() == Qt::Key_Z;
    }
    // Only counts calls, so the test sees how often the base invokes it when the window closes.
    void fechaDataSets() override { ++fechamentos; }
};

// A dialog that counts its live instances and ends itself with a chosen result as soon as its
// event loop runs; the tests use it to check how ExibeFormModal frees the window and publishes its
// pointer.
class JanelaModal : public QDialog {
public:
    // Live instances: the tests expect 0 once ExibeFormModal returns and deferred deletes are
    // flushed, on every path including a throw.
    static inline int vivas = 0;
    // Set from inside the running dialog and reset by the test before each row.
    static inline bool estavaNaVariavel = false;

    // observada is the address of the caller's pointer and may be null; resultado is the code exec
    // ends with; lanca makes exec throw before any loop runs; apagaAoFechar sets WA_DeleteOnClose.
    JanelaModal(JanelaModal** observada, int resultado, bool lanca, bool apagaAoFechar)
        : m_observada(observada), m_resultado(resultado), m_lanca(lanca)
    {
        ++vivas;
        setAttribute(Qt::WA_DeleteOnClose, apagaAoFechar);
    }
    ~JanelaModal() override { --vivas; }

    int exec() override
    {
        // Throwing before QDialog::exec lets the test check that the window is still freed and the
        // variable reset when exec fails.
        if (m_lanca)
            throw std::runtime_error("falhou ao abrir");
        // A zero-delay timer fires only once QDialog::exec's loop is running, so the check and
        // done happen while the dialog is modal.
        QTimer::singleShot(0, this, [this] {
            // A null observada yields false; otherwise true only if the caller's variable points
            // at this window during exec.
            estavaNaVariavel = m_observada && *m_observada == this;
            // Ends exec with this code, for example 7 in exibeFormModal, which ExibeFormModal must
            // then return.
            done(m_resultado);
        });
        return QDialog::exec();
    }

private:
    // Caller's pointer slot, read only inside the timer lambda.
    JanelaModal** m_observada;
    int m_resultado;
    bool m_lanca;
};

// A plain widget, not a window of the program: activated by hand.
bool Ativa(QWidget* janela)
{
    // A plain QWidget is not activated just by showing it here, so the test sets it active by hand
    // and then waits; the result is false if activation times out.
    janela->show();
    QApplication::setActiveWindow(janela);
    return QTest::qWaitForWindowActive(janela);
}

// A window of the program takes the keyboard by itself when shown.
bool Mostra(QWidget* janela)
{
    // Nothing forces activation here, so a false result means the window did not take the keyboard
    // on its own.
    janela->show();
    return QTest::qWaitForWindowActive(janela);
}

// Runs `acao` on the next modal window other than `antes` once it is up.
void QuandoModal(std::function<void(QWidget*)> acao, QWidget* antes, QObject* dono)
{
    // Polls every 10 ms because the modal window only appears inside the nested loop started by
    // the caller's blocking call. The timer is owned by dono, so it goes away with that object if
    // no modal window ever shows.
    auto* t = new QTimer(dono);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, acao, antes] {
        QWidget* w = QApplication::activeModalWidget();
        // Waits while there is no modal window, while the modal is still antes, or while the new
        // one is not yet visible, so acao only ever sees a shown window.
        if (!w || w == antes || !w->isVisible())
            return;
        // Stopped before acao runs, so a nested loop inside acao (such as qWaitForWindowActive)
        // cannot fire the timer again and run acao twice.
        t->stop();
        t->deleteLater();
        acao(w);
    });
    t->start();
}

// Counts top-level TfAguarde windows; aguardeUmaSoJanela uses it to prove there is never a second
// wait window and that hiding removes the window.
int QuantasAguarde()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfAguarde*>(w))
            ++n;
    return n;
}

} // namespace

class TestJanelas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstalaServicosTela(); }   // MostraAguarde shows the wait window
    void teclaEnter_data();
    void teclaEnter();

    void previaDeTeclas();
    void fechaDataSetsUmaVezPorFechamento_data();
    void fechaDataSetsUmaVezPorFechamento();
    void bordaFixaECentralizada();
    void tecladoVoltaDepoisDaCaixa_data();
    void tecladoVoltaDepoisDaCaixa();
    void caixasEmPortugues_data();
    void caixasEmPortugues();
    void entradaEmPortugues();

    void exibeFormModal_data();
    void exibeFormModal();
    void exibeFormModalSemVariavel();

    void aguardeUmaSoJanela();
};

// Each row gives the focused widget, the key, the code expected after TeclaEnter (0 when it
// consumed Enter and moved focus) and the widget expected to have focus afterwards.
void TestJanelas::teclaEnter_data()
{
    QTest::addColumn<QString>("foco");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("teclaDepois");
    QTest::addColumn<QString>("focoDepois");
    QTest::newRow("Enter avança") << "e0" << int(Qt::Key_Return) << 0 << "e1";
    QTest::newRow("Enter do teclado numérico") << "e0" << int(Qt::Key_Enter) << 0 << "e1";
    // From e1 the next two edits are e2 (disabled) and e3 (hidden), so Enter has to skip both and
    // land on the table.
    QTest::newRow("pula desabilitado e oculto") << "e1" << int(Qt::Key_Return) << 0 << "grade";
    // The table and its cell editor keep Enter for themselves: the code comes back unchanged and
    // focus stays where it was.
    QTest::newRow("grade fica com o Enter") << "grade" << int(Qt::Key_Return) << int(Qt::Key_Return) << "grade";
    QTest::newRow("editor da grade também") << "editor" << int(Qt::Key_Return) << int(Qt::Key_Return) << "editor";
    QTest::newRow("outra tecla não mexe") << "e0" << int(Qt::Key_A) << int(Qt::Key_A) << "e0";
    // e4 is the last widget in the focus chain, so Enter wraps around to e0.
    QTest::newRow("do último volta ao primeiro") << "e4" << int(Qt::Key_Return) << 0 << "e0";
}

void TestJanelas::teclaEnter()
{
    QFETCH(QString, foco);
    QFETCH(int, tecla);
    QFETCH(int, teclaDepois);
    QFETCH(QString, focoDepois);

    // A plain QWidget rather than a TFrmPadrao, so only TeclaEnter is exercised, with no key
    // preview in between.
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    QHash<QString, QWidget*> w;
    w[QStringLiteral("e0")] = new QLineEdit(&janela);
    auto* rotulo = new QLabel(QStringLiteral("Mesa"), &janela);
    w[QStringLiteral("e1")] = new QLineEdit(&janela);
    w[QStringLiteral("e2")] = new QLineEdit(&janela);
    w[QStringLiteral("e3")] = new QLineEdit(&janela);
    auto* grade = new QTableWidget(2, 2, &janela);
    w[QStringLiteral("grade")] = grade;
    w[QStringLiteral("e4")] = new QLineEdit(&janela);
    // The label goes right after e0, putting a widget that takes no focus between e0 and e1.
    for (const char* nome : {"e0", "e1", "e2", "e3", "grade", "e4"}) {
        layout->addWidget(w[QString::fromLatin1(nome)]);
        if (qstrcmp(nome, "e0") == 0)
            layout->addWidget(rotulo);
    }
    w[QStringLiteral("e2")]->setEnabled(false);
    w[QStringLiteral("e3")]->hide();
    // A cell editor exists only while a cell is being edited.
    if (foco == u"editor")
        w[QStringLiteral("editor")] = new QLineEdit(grade->viewport());
    QVERIFY(Ativa(&janela));

    w[foco]->setFocus();
    // Focus settles only after the window has processed its activation events, hence the retrying
    // compare.
    QTRY_COMPARE(janela.focusWidget(), w[foco]);
    // Called directly with the window as context and the key code, not through a key event.
    TeclaEnter(&janela, tecla);
    QCOMPARE(tecla, teclaDepois);
    QCOMPARE(janela.focusWidget(), w[focoDepois]);
}

void TestJanelas::previaDeTeclas()
{
    JanelaTeclas janela;
    QVERIFY(Mostra(&janela));
    janela.a->setFocus();
    QTRY_COMPARE(janela.focusWidget(), janela.a);

    // X is not consumed, so it is recorded once and also typed into the edit.
    QTest::keyClick(janela.a, Qt::Key_X);
    QCOMPARE(janela.vistas, QList<int>{Qt::Key_X});
    QCOMPARE(janela.a->text(), QStringLiteral("x"));

    // Consumed by the window: the edit never sees it.
    QTest::keyClick(janela.a, Qt::Key_Z);
    QCOMPARE(janela.a->text(), QStringLiteral("x"));

    // The edit ignores F2 and Qt hands it to the window too; the preview sees it once.
    QTest::keyClick(janela.a, Qt::Key_F2);
    QCOMPARE(janela.vistas, (QList<int>{Qt::Key_X, Qt::Key_Z, Qt::Key_F2}));

    // Enter moves on through TeclaEnter, called from the preview.
    QTest::keyClick(janela.a, Qt::Key_Return);
    // Enter is the fourth recorded key: it was seen once even though TeclaEnter consumed it.
    QCOMPARE(janela.vistas.size(), 4);
    QCOMPARE(janela.focusWidget(), janela.b);
    // Consuming Enter keeps it away from the dialog's own handling, so the window stays open.
    QVERIFY(janela.isVisible());
}

void TestJanelas::fechaDataSetsUmaVezPorFechamento_data()
{
    QTest::addColumn<QString>("como");
    QTest::newRow("close") << "close";
    QTest::newRow("accept") << "accept";
    QTest::newRow("reject") << "reject";
    QTest::newRow("Esc") << "esc";
}

void TestJanelas::fechaDataSetsUmaVezPorFechamento()
{
    QFETCH(QString, como);
    JanelaTeclas janela;
    // Two rounds on the same window: fechamentos must equal the round number, so each close counts
    // once and never twice.
    for (int vez = 1; vez <= 2; ++vez) {
        QVERIFY(Mostra(&janela));
        janela.a->setFocus();
        QTRY_COMPARE(janela.focusWidget(), janela.a);
        if (como == u"close")
            QVERIFY(janela.close());
        else if (como == u"accept")
            janela.accept();
        else if (como == u"reject")
            janela.reject();
        else
            QTest::keyClick(janela.a, Qt::Key_Escape);
        QVERIFY(!janela.isVisible());
        QCOMPARE(janela.fechamentos, vez);
    }
}

void TestJanelas::bordaFixaECentralizada()
{
    JanelaTeclas janela;
    // Only the system menu and the close button are allowed; maximize, minimize and help must be
    // absent.
    const Qt::WindowFlags f = janela.windowFlags();
    QVERIFY(f.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(f.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowContextHelpButtonHint));

    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QCOMPARE(janela.size(), QSize(320, 140));
    // Equal minimum and maximum sizes mean the base fixes the size, and the size grip stays off.
    QCOMPARE(janela.minimumSize(), janela.maximumSize());
    QVERIFY(!janela.isSizeGripEnabled());
    const QPoint centroTela = janela.screen()->availableGeometry().center();
    const QPoint centro = janela.geometry().center();
    // A Manhattan distance of up to 2 pixels absorbs the integer rounding of centering; on failure
    // the message prints both centers.
    QVERIFY2((centro - centroTela).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2 x %3,%4").arg(centro.x()).arg(centro.y()).arg(centroTela.x()).arg(centroTela.y())));
}

// On a display without a window manager (the offscreen platform behaves as one) nothing but
// the program gives a window the keyboard back after a box or child window over it closes.
void TestJanelas::tecladoVoltaDepoisDaCaixa_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::newRow("aviso") << "aviso";
    QTest::newRow("pergunta") << "pergunta";
    QTest::newRow("entrada") << "entrada";
    QTest::newRow("janela filha") << "filha";
}

void TestJanelas::tecladoVoltaDepoisDaCaixa()
{
    QFETCH(QString, caixa);
    DialogosRoteirizados caixas;
    // The boxes are really shown here so a modal window appears, while the scripted answers and
    // registros still apply.
    caixas.mostraCaixas(true);
    JanelaTeclas janela;
    QVERIFY(Mostra(&janela));
    janela.b->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), janela.b);

    bool caixaTeveOTeclado = false;
    if (caixa == u"filha") {
        JanelaTeclas filha;
        QuandoModal([&](QWidget* w) {
            caixaTeveOTeclado = QTest::qWaitForWindowActive(w);
            QTest::keyClick(w, Qt::Key_Escape);
        }, &janela, &janela);
        // Passing filha's own flags keeps it a separate window; setParent with only a parent would
        // turn it into a plain child widget.
        filha.setParent(&janela, filha.windowFlags());
        // Esc inside the child rejects it, so exec returns Rejected.
        QCOMPARE(filha.exec(), int(QDialog::Rejected));
    } else {
        QuandoModal([&](QWidget* w) { caixaTeveOTeclado = QTest::qWaitForWindowActive(w); }, &janela, &janela);
        if (caixa == u"aviso") {
            Aviso(QStringLiteral("Atenção"), QStringLiteral("Produto não localizado!"));
        } else if (caixa == u"pergunta") {
            // The scripted answer Nao makes Confirma return false.
            caixas.responde(RespostaDialogo::Nao);
            QVERIFY(!Confirma(QStringLiteral("Confirma?"), true));
        } else {
            // The scripted entry is accepted with "12", which has to replace the initial "200".
            caixas.respondeEntrada(true, QStringLiteral("12"));
            QString valor = QStringLiteral("200");
            QVERIFY(ServicoDialogos().entrada(QStringLiteral("Registro"), QStringLiteral("Quantidade"), valor));
            QCOMPARE(valor, QStringLiteral("12"));
        }
        // Exactly one box is recorded in each of the three box cases.
        QCOMPARE(int(caixas.registros().size()), 1);
    }
    // The box had the keyboard while open; afterwards the window must be active again with focus
    // back on the same edit.
    QVERIFY(caixaTeveOTeclado);
    QTRY_COMPARE(QApplication::activeWindow(), &janela);
    QCOMPARE(QApplication::focusWidget(), janela.b);
    // Keys reach the window again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    QCOMPARE(janela.b->text(), QStringLiteral("x"));
}

// The program's boxes speak Portuguese; Enter answers the default button.
void TestJanelas::caixasEmPortugues_data()
{
    QTest::addColumn<int>("botoes");
    QTest::addColumn<int>("padrao");
    QTest::addColumn<QStringList>("rotulos");
    QTest::addColumn<int>("resposta");
    QTest::newRow("Sim/Não, Não primeiro") << int(BotoesDialogo::SimNao) << int(RespostaDialogo::Nao)
                                          << QStringList{"Não", "Sim"} << int(RespostaDialogo::Nao);
    QTest::newRow("Sim/Não, Sim primeiro") << int(BotoesDialogo::SimNao) << int(RespostaDialogo::Sim)
                                          << QStringList{"Não", "Sim"} << int(RespostaDialogo::Sim);
    QTest::newRow("OK") << int(BotoesDialogo::Ok) << int(RespostaDialogo::Ok) << QStringList{"OK"}
                        << int(RespostaDialogo::Ok);
    QTest::newRow("OK/Cancelar") << int(BotoesDialogo::OkCancelar) << int(RespostaDialogo::Cancelar)
                                 << QStringList{"Cancelar", "OK"} << int(RespostaDialogo::Cancelar);
}

void TestJanelas::caixasEmPortugues()
{
    QFETCH(int, botoes);
    QFETCH(int, padrao);
    QFETCH(QStringList, rotulos);
    QFETCH(int, resposta);
    JanelaTeclas janela;
    QVERIFY(Mostra(&janela));
    QStringList vistos;
    QString titulo, texto;
    // Reads the box's title, text and button labels, then presses Return once it is active. In
    // every row the expected answer equals the default button, for example OK/Cancelar with
    // Cancelar as default returns Cancelar.
    QuandoModal([&](QWidget* w) {
        auto* caixa = qobject_cast<QMessageBox*>(w);
        QVERIFY(caixa);
        titulo = caixa->windowTitle();
        texto = caixa->text();
        for (QAbstractButton* b : caixa->buttons())
            vistos << b->text();
        // Sorting makes the comparison independent of the order the platform gives to the buttons.
        vistos.sort();
        QVERIFY(QTest::qWaitForWindowActive(caixa));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }, &janela, &janela);
    // The Qt boxes: no scripted service installed.
    const RespostaDialogo r = ServicoDialogos().mensagem(IconeDialogo::Pergunta, QStringLiteral("Confirmação"),
                                                        QStringLiteral("Confirma a saída?"), BotoesDialogo(botoes),
                                                        RespostaDialogo(padrao));
    QCOMPARE(vistos, rotulos);
    QCOMPARE(titulo, QStringLiteral("Confirmação"));
    QCOMPARE(texto, QStringLiteral("Confirma a saída?"));
    QCOMPARE(int(r), resposta);
    QTRY_COMPARE(QApplication::activeWindow(), &janela);
}

void TestJanelas::entradaEmPortugues()
{
    JanelaTeclas janela;
    QVERIFY(Mostra(&janela));
    QStringList vistos;
    QString rotulo;
    // End moves the cursor past the prefilled "20", so typing 5 gives "205", which proves the
    // initial value is shown in the box.
    QuandoModal([&](QWidget* w) {
        auto* caixa = qobject_cast<QInputDialog*>(w);
        QVERIFY(caixa);
        rotulo = caixa->labelText();
        for (QPushButton* b : caixa->findChildren<QPushButton*>())
            vistos << b->text();
        vistos.sort();
        QVERIFY(QTest::qWaitForWindowActive(caixa));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }, &janela, &janela);
    QString valor = QStringLiteral("20");
    QVERIFY(ServicoDialogos().entrada(QStringLiteral("Registro de Comandas"), QStringLiteral("Quantidade de Comandas"), valor));
    QCOMPARE(valor, QStringLiteral("205"));
    QCOMPARE(vistos, (QStringList{"Cancelar", "OK"}));
    QCOMPARE(rotulo, QStringLiteral("Quantidade de Comandas"));
    QTRY_COMPARE(QApplication::activeWindow(), &janela);
}

void TestJanelas::exibeFormModal_data()
{
    QTest::addColumn<bool>("lanca");
    QTest::addColumn<bool>("apagaAoFechar");
    QTest::newRow("fecha normalmente") << false << false;
    QTest::newRow("janela que se apaga ao fechar") << false << true;
    QTest::newRow("exec lança") << true << false;
}

void TestJanelas::exibeFormModal()
{
    QFETCH(bool, lanca);
    QFETCH(bool, apagaAoFechar);
    // The flag is static and shared by all rows, so it is cleared before each one.
    JanelaModal::estavaNaVariavel = false;
    JanelaModal* variavel = nullptr;
    if (lanca) {
        // The trailing arguments feed JanelaModal's constructor: &variavel as observada, 7 as the
        // result, and the lanca and apagaAoFechar flags.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ExibeFormModal(variavel, &variavel, 7, true, apagaAoFechar));
    } else {
        QCOMPARE(ExibeFormModal(variavel, &variavel, 7, false, apagaAoFechar), 7);
        QVERIFY(JanelaModal::estavaNaVariavel);
    }
    // Flushes deleteLater deletions so that vivas counts them. In all three rows, the throwing one
    // included, no window may be left alive and variavel must be null again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(JanelaModal::vivas, 0);
    QCOMPARE(variavel, nullptr);
}

void TestJanelas::exibeFormModalSemVariavel()
{
    // The overload without a variable: the null cast fills observada, so only the returned result
    // and the freeing of the window are checked.
    QCOMPARE(ExibeFormModal<JanelaModal>(static_cast<JanelaModal**>(nullptr), 3, false, false), 3);
    QCOMPARE(JanelaModal::vivas, 0);
}

void TestJanelas::aguardeUmaSoJanela()
{
    QVERIFY(!JanelaAguarde());
    // An empty message leaves the information panel hidden.
    MostraAguarde(true, QString());
    // QPointer turns null once the window is deleted, which is how the test proves that hiding
    // deletes it.
    QPointer<TfAguarde> primeira = JanelaAguarde();
    QVERIFY(primeira);
    QVERIFY(primeira->isVisible());
    QCOMPARE(primeira->windowTitle(), QStringLiteral("Aguarde"));
    QVERIFY(primeira->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The base size, which a blank message must bring back.
    QCOMPARE(primeira->size(), QSize(504, 196));
    QCOMPARE(primeira->lblAguarde()->text(), QStringLiteral("Aguarde!"));
    QCOMPARE(primeira->edtInformacao()->objectName(), QStringLiteral("edtInformacao"));
    QVERIFY(!primeira->edtInformacao()->isVisible());

    // A second call reuses the window and shows the message.
    MostraAguarde(true, QStringLiteral("Gravando as mesas..."));
    QCOMPARE(JanelaAguarde(), primeira.data());
    QCOMPARE(QuantasAguarde(), 1);
    QVERIFY(primeira->edtInformacao()->isVisible());
    QCOMPARE(primeira->edtInformacao()->text(), QStringLiteral("Gravando as mesas..."));
    // The window may widen to fit the message but never shrinks below the base width.
    QVERIFY(primeira->width() >= 504);

    // A blank message hides the panel again.
    MostraAguarde(true, QStringLiteral("   "));
    QVERIFY(!primeira->edtInformacao()->isVisible());
    // Hiding the panel returns the window to exactly the base size.
    QCOMPARE(primeira->size(), QSize(504, 196));

    // Passing false removes the wait window and deletes it.
    MostraAguarde(false);
    QVERIFY(!JanelaAguarde());
    QVERIFY(!primeira);
    QCOMPARE(QuantasAguarde(), 0);

    MostraAguarde(false);   // nothing to remove
    QVERIFY(!JanelaAguarde());

    // After a removal, a new call creates a fresh window and again only one.
    MostraAguarde(true, QStringLiteral("Outra"));
    QVERIFY(JanelaAguarde());
    QCOMPARE(QuantasAguarde(), 1);
    MostraAguarde(false);
    QCOMPARE(QuantasAguarde(), 0);
}

QTEST_MAIN(TestJanelas)
#include "test_janelas.moc"

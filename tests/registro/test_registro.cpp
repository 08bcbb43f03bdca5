// The registration dialog in both layouts, driven with keys over a copy of the demo
// installation: confirmations, the seller, "Cancelar", Esc and a write the database refuses;
// what the waiter sees and what the database holds afterwards.
#include "ApoioRegistro.h"
#include "Balanca.h"
#include "IniArquivo.h"
#include "TfrmIncluiVendedor.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

using namespace registro;

namespace {
// Compared word for word with the texts the scripted boxes recorded, so any change to the dialog's
// wording must be made here too.
const QString kDadosIncompletos = QStringLiteral("É necessários informar todos os dados!!!");
} // namespace

// Every test function, and every data row of one, gets a fresh Estacao from init and loses it in
// cleanup, so tabs and items written by one row never reach the next.
class TestRegistro : public QObject {
    Q_OBJECT
    std::unique_ptr<Estacao> m_e;

    // Valid only between init and cleanup, since cleanup resets m_e.
    DialogosRoteirizados& caixas() { return *m_e->caixas; }

private slots:
    void init()
    {
        // A new Estacao means a new temporary folder, so abre copies the demo database into a
        // place no other test has touched.
        m_e = std::make_unique<Estacao>();
        m_e->abre();
    }
    void cleanup()
    {
        // Runs while the station's connections and globals are still set; fecha clears them.
        FinalizaLeitura();
        m_e->fecha();
        // fecha has already released the members in its own order; destroying the Estacao then
        // removes the temporary folder with the copied database.
        m_e.reset();
    }

    // The first confirmation on a number without a tab opens it with VALOR = quantity x
    // price; the second adds to it. The screen follows the database each time.
    void primeiraESegunda_data() { leiautes(); }
    void primeiraESegunda()
    {
        QFETCH(QString, leiaute);
        auto dlg = cria(leiaute);
        // No number given, so the number field starts empty and holds the focus.
        mostra(*dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Registro de Itens"));
        QCOMPARE(dlg->LbValor->text(), QStringLiteral("R$0,00"));
        QVERIFY(dlg->ChZeroEsquerda->isChecked());

        // Prices are read from the database rather than written as numbers, so the expected totals
        // follow whatever the demo holds: with p123 at 10 and p345 at 4, the two confirmations
        // give 20 and then 26.
        const double p123 = m_e->preco(123), p345 = m_e->preco(345);
        registra(*dlg, QStringLiteral("5"), QStringLiteral("123"), QStringLiteral("2"));
        // On failure the message joins every box text with '|', showing what the dialog said.
        QVERIFY2(caixas().registros().empty(), qPrintable(caixas().textos().join(u'|')));
        auto tabs = m_e->comandas(QStringLiteral("5"));
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs[0].valor, 2 * p123);
        QCOMPARE(tabs[0].status, 0);
        QCOMPARE(tabs[0].vendedor, 0);
        // The tab must point at the table whose number is 5, as apoio::idDoNumero finds it.
        QCOMPARE(tabs[0].idMesa, apoio::idDoNumero(*m_e->outra, QStringLiteral("5")));
        auto itens = m_e->itens(tabs[0].id);
        QCOMPARE(itens.size(), 1);
        QCOMPARE(itens[0].produto, 123);
        QCOMPARE(itens[0].descricao, m_e->descricao(123));
        QCOMPARE(itens[0].quant, 2.0);
        QCOMPARE(itens[0].unit, p123);
        QCOMPARE(itens[0].total, 2 * p123);
        QCOMPARE(itens[0].cancelado, QStringLiteral("N"));
        // Open tab: the number is locked, the entry cleared for the next product.
        QCOMPARE(dlg->sIDMesa, tabs[0].id);
        // From here on registra skips the number, because it types it only while this field is
        // enabled.
        QVERIFY(!dlg->EdtComanda->isEnabled());
        QCOMPARE(dlg->EdtMesa->text(), QStringLiteral("COMANDA 5"));
        QCOMPARE(dlg->LbValor->text(), dinheiro(2 * p123));
        QCOMPARE(linhasDaGrade(*dlg), 1);
        QCOMPARE(celula(*dlg, 0, 0), QStringLiteral("123"));
        QCOMPARE(foco(), dlg->EdtCodPro);
        QCOMPARE(dlg->EdtCodPro->text(), QString());
        QCOMPARE(dlg->EdtProduto->text(), QString());
        QCOMPARE(dlg->DbQuant->text(), QString());
        // The auxiliary record is reset along with the visible fields.
        QCOMPARE(dlg->CdsAuxiliar().ID_PRODUTO, 0);

        // A bar code this time, and a fractional quantity with a comma.
        registra(*dlg, {}, QStringLiteral("7898357001015"), QStringLiteral("1,5"));
        QVERIFY(caixas().registros().empty());
        tabs = m_e->comandas(QStringLiteral("5"));
        QCOMPARE(tabs.size(), 1);
        // VALOR accumulates: the first item's total plus 1.5 times the price of product 345, which
        // the bar code brought up.
        QCOMPARE(tabs[0].valor, 2 * p123 + 1.5 * p345);
        itens = m_e->itens(tabs[0].id);
        QCOMPARE(itens.size(), 2);
        QCOMPARE(itens[1].produto, 345);
        QCOMPARE(itens[1].quant, 1.5);
        QCOMPARE(dlg->LbValor->text(), dinheiro(2 * p123 + 1.5 * p345));
        QCOMPARE(linhasDaGrade(*dlg), 2);
    }

    // The item keeps the description as the dialog showed it, cut to the column's 50.
    void descricaoLonga()
    {
        // 14 characters of text plus 76 X's make 90, longer than the 50 the item column holds.
        const QString longa = QStringLiteral("PRATO DA CASA ") + QString(76, u'X');   // 90 characters
        m_e->outra->executa(QStringLiteral("update produtos set descricao = :d where id = 123"), {{QStringLiteral("d"), longa}});
        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        QCOMPARE(foco(), dlg->EdtComanda);
        digita(QStringLiteral("5"));
        tecla(Qt::Key_Return);
        digita(QStringLiteral("123"));
        tecla(Qt::Key_Return);
        // The dialog shows all 90 characters; only the stored copy is cut.
        QCOMPARE(dlg->EdtProduto->text(), longa);
        digita(QStringLiteral("1"));
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        const auto tabs = m_e->comandas(QStringLiteral("5"));
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(m_e->itens(tabs[0].id).at(0).descricao, longa.left(50));
    }

    // A number whose tab another station opened: the dialog goes straight to open tab, and
    // the confirmation adds to the live items (a cancelled one stays out of VALOR).
    void comandaJaAberta()
    {
        // The tab is written with VALOR 999 on purpose: the dialog must show 22,00, live items
        // 1×10 plus 3×4, leaving out the cancelled 2×7.5, so the total comes from the items, not
        // from the stored VALOR.
        const int aberta = apoio::abreMesa(*m_e->outra, QStringLiteral("7"),
                                           {{123, 1, 10.0, QStringLiteral("N"), {}}, {130, 2, 7.5, QStringLiteral("S"), {}},
                                            {147, 3, 4.0, QStringLiteral("N"), {}}},
                                           999.0);
        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg, QStringLiteral("7"));
        // Showing the dialog does not look the number up; only Return on the field does, as the
        // next lines show.
        QCOMPARE(dlg->EdtComanda->text(), QStringLiteral("7"));   // not looked up on show
        QCOMPARE(dlg->sIDMesa, 0);
        tecla(Qt::Key_Return);
        QCOMPARE(dlg->sIDMesa, aberta);
        QVERIFY(!dlg->EdtComanda->isEnabled());
        QCOMPARE(dlg->LbValor->text(), QStringLiteral("22,00"));
        QCOMPARE(linhasDaGrade(*dlg), 3);
        // Row 1 is the cancelled item, and column 5 holds its "S" flag.
        QCOMPARE(celula(*dlg, 1, 5), QStringLiteral("S"));

        registra(*dlg, {}, QStringLiteral("703"), QStringLiteral("0,5"));
        const auto tabs = m_e->comandas(QStringLiteral("7"));
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs[0].id, aberta);
        // After the new item the stored VALOR is 22 plus half the price of 703, so the 999 written
        // at setup is replaced.
        QCOMPARE(tabs[0].valor, 22.0 + 0.5 * m_e->preco(703));
        QCOMPARE(m_e->itens(aberta).size(), 4);
        QCOMPARE(linhasDaGrade(*dlg), 4);
    }

    // With the seller option on, a new tab asks for the seller; the window has no cancel and
    // the current row is the choice. Adding to the open tab does not ask again.
    void vendedor_data()
    {
        QTest::addColumn<QString>("como");
        // Index into the employee ids in the order the query returns them, matched against the
        // window's rows.
        QTest::addColumn<int>("linha");   // the employee row chosen
        QTest::newRow("fechada na hora: o primeiro") << "fecha" << 0;
        QTest::newRow("Ok") << "ok" << 0;
        QTest::newRow("seta para baixo e Enter") << "enter" << 1;
        QTest::newRow("clique na terceira linha e Ok") << "clique" << 2;
    }
    void vendedor()
    {
        QFETCH(QString, como);
        QFETCH(int, linha);
        // Written before the dialog is created, since the dialog reads the option when built; the
        // file lives in the temporary program folder and goes away with it.
        IniArquivo(ArquivoPrograma(QStringLiteral("ConfigCx.ini")))
            .GravaBooleano(QStringLiteral("CONTROLE_SEQUENCIAL"), QStringLiteral("SELECIONAVENDEDOR"), true);
        QList<int> funcionarios;
        QSqlQuery& q = m_e->outra->executa(QStringLiteral("select id from funcionario"));
        while (q.next())
            funcionarios << q.value(0).toInt();
        q.finish();
        // The "clique" row picks the third row, so at least three employees are needed.
        QVERIFY(funcionarios.size() >= 3);

        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        QVERIFY(dlg->bSelecionaVendedor);
        int janelas = 0;
        // Given the dialog as owner, the watcher stays on for the whole test and counts every
        // seller window, so a second one on the later confirmation would raise janelas above 1.
        quandoAbrir<TfrmIncluiVendedor>([&](TfrmIncluiVendedor* v) {
            ++janelas;
            QCOMPARE(v->windowTitle(), QStringLiteral("Incluir Vendedor"));
            QCOMPARE(v->DBGrid1->model()->rowCount(), funcionarios.size());
            QCOMPARE(v->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
            // Keys and clicks go only after the window is active and its grid has the focus;
            // otherwise they could land on the registration dialog.
            QVERIFY(QTest::qWaitForWindowActive(v));
            QTRY_COMPARE(foco(), v->DBGrid1);
            if (como == QLatin1String("fecha")) {
                v->close();
            } else if (como == QLatin1String("ok")) {
                QTest::mouseClick(v->BtnOk, Qt::LeftButton);
            } else if (como == QLatin1String("enter")) {
                // Down moves the current row from 0 to 1, which is what the data row expects.
                QTest::keyClick(v->DBGrid1, Qt::Key_Down);
                QTest::keyClick(v->DBGrid1, Qt::Key_Return);
            } else {
                // Clicking the centre of the row's first cell makes it current before Ok takes it.
                const QRect r = v->DBGrid1->visualRect(v->DBGrid1->model()->index(linha, 0));
                QTest::mouseClick(v->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseClick(v->BtnOk, Qt::LeftButton);
            }
        }, dlg.get());
        registra(*dlg, QStringLiteral("6"), QStringLiteral("123"), QStringLiteral("1"));
        QCOMPARE(janelas, 1);
        auto tabs = m_e->comandas(QStringLiteral("6"));
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs[0].vendedor, funcionarios[linha]);

        // Adding to the open tab shows no seller window and keeps the seller chosen when the tab
        // opened.
        registra(*dlg, {}, QStringLiteral("130"), QStringLiteral("1"));
        QCOMPARE(janelas, 1);
        QCOMPARE(m_e->itens(tabs[0].id).size(), 2);
        QCOMPARE(m_e->comandas(QStringLiteral("6")).at(0).vendedor, funcionarios[linha]);
    }

    // "Cancelar" goes back to no tab; another tab can be registered without closing.
    void cancelarEOutraComanda_data() { leiautes(); }
    void cancelarEOutraComanda()
    {
        QFETCH(QString, leiaute);
        auto dlg = cria(leiaute);
        mostra(*dlg);
        registra(*dlg, QStringLiteral("5"), QStringLiteral("123"), QStringLiteral("1"));
        const QString totalAnterior = dlg->LbValor->text();
        QTest::mouseClick(dlg->BtnCancelar, Qt::LeftButton);
        QVERIFY(dlg->EdtComanda->isEnabled());
        QCOMPARE(dlg->EdtComanda->text(), QString());
        QCOMPARE(dlg->EdtMesa->text(), QString());
        QCOMPARE(dlg->sIDMesa, 0);
        QCOMPARE(dlg->CdsAuxiliar().ID_MESA, 0);
        QCOMPARE(linhasDaGrade(*dlg), 0);
        // Only the tab is cleared; the total label keeps showing the previous tab's value.
        QCOMPARE(dlg->LbValor->text(), totalAnterior);   // the total keeps its text
        QCOMPARE(foco(), dlg->EdtComanda);

        // The number field is enabled again, so registra types the new number.
        registra(*dlg, QStringLiteral("6"), QStringLiteral("130"), QStringLiteral("2"));
        QVERIFY(caixas().registros().empty());
        const auto cinco = m_e->comandas(QStringLiteral("5")), seis = m_e->comandas(QStringLiteral("6"));
        QCOMPARE(cinco.size(), 1);
        QCOMPARE(seis.size(), 1);
        QCOMPARE(m_e->itens(cinco[0].id).size(), 1);
        QCOMPARE(m_e->itens(seis[0].id).size(), 1);
        QCOMPARE(seis[0].valor, 2 * m_e->preco(130));
        QCOMPARE(dlg->sIDMesa, seis[0].id);
    }

    // Any missing piece stops the confirmation before anything is written.
    void dadosIncompletos_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("quant");
        QTest::newRow("sem produto") << "5" << "" << "2";
        QTest::newRow("sem quantidade") << "5" << "123" << "";
        // Zero written with decimals must count as no quantity.
        QTest::newRow("quantidade zero") << "5" << "123" << "0,000";
        QTest::newRow("só a vírgula") << "5" << "123" << ",";
        // Product 710 has its price set to zero in the test body, for this row.
        QTest::newRow("produto sem preço") << "5" << "710" << "1";
        QTest::newRow("sem comanda") << "" << "123" << "1";
    }
    void dadosIncompletos()
    {
        QFETCH(QString, numero);
        QFETCH(QString, codigo);
        QFETCH(QString, quant);
        // Set in every row; only the "produto sem preço" row uses 710.
        m_e->definePreco(710, 0.0);
        // Row counts taken before and compared after prove nothing was written.
        const int abertas = m_e->contaLinhas(QStringLiteral("mesas_abertas"));
        const int itens = m_e->contaLinhas(QStringLiteral("mesas_itens"));
        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        // The number is typed without Return, so no tab is looked up and sIDMesa stays 0.
        digita(numero);
        dlg->EdtCodPro->setFocus();
        digita(codigo);
        // Return on a code loads the product as registra does; with no code there is nothing to
        // load.
        if (!codigo.isEmpty())
            tecla(Qt::Key_Return);
        dlg->DbQuant->setFocus();
        digita(quant);
        // Clicked rather than reached by Enter, so the check runs with whatever pieces are
        // missing.
        QTest::mouseClick(dlg->BtnConfirmar, Qt::LeftButton);
        QVERIFY(caixas().textos().contains(kDadosIncompletos));
        QCOMPARE(m_e->contaLinhas(QStringLiteral("mesas_abertas")), abertas);
        QCOMPARE(m_e->contaLinhas(QStringLiteral("mesas_itens")), itens);
        // After the refusal the focus goes back to the number field.
        QCOMPARE(foco(), dlg->EdtComanda);
        QCOMPARE(dlg->sIDMesa, 0);
    }

    // The database refuses the write: the waiter is told that nothing was recorded, the entry
    // stays for another try, and neither the tab nor its total changed. The retry records it.
    void gravacaoRecusada_data()
    {
        QTest::addColumn<bool>("comandaAberta");
        QTest::newRow("comanda nova") << false;
        QTest::newRow("comanda aberta") << true;
    }
    void gravacaoRecusada()
    {
        QFETCH(bool, comandaAberta);
        // The open tab holds one live item of 1×10 with VALOR 10, the totals checked after the
        // refusal and the retry.
        const int aberta = comandaAberta ? apoio::abreMesa(*m_e->outra, QStringLiteral("9"), {{123, 1, 10.0, QStringLiteral("N"), {}}}, 10.0) : 0;
        // While RECUSA holds a row the database refuses every new item.
        m_e->outra->executaDireto(QStringLiteral("create table recusa (x integer)"));
        m_e->outra->executaDireto(QStringLiteral("create exception e_recusa 'item recusado'"));
        m_e->outra->executaDireto(QStringLiteral(
            "create trigger tr_recusa for mesas_itens before insert as begin "
            "if (exists(select 1 from recusa)) then exception e_recusa; end"));
        m_e->outra->executaDireto(QStringLiteral("insert into recusa values (1)"));
        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        registra(*dlg, QStringLiteral("9"), QStringLiteral("130"), QStringLiteral("3"));

        // Exactly one box, with this text; no other message is shown.
        QCOMPARE(caixas().textos(), QStringList{QStringLiteral("Não foi possível gravar o item: nada foi registrado na comanda.\n"
                                                               "Verifique a conexão com o banco de dados e confirme novamente.")});
        auto tabs = m_e->comandas(QStringLiteral("9"));
        // A new tab is not left behind when its first item fails: zero rows for number 9.
        QCOMPARE(tabs.size(), comandaAberta ? 1 : 0);
        if (comandaAberta) {
            QCOMPARE(tabs[0].valor, 10.0);
            QCOMPARE(m_e->itens(aberta).size(), 1);
        }
        QCOMPARE(dlg->sIDMesa, aberta);
        // A new tab leaves the number field open; an open tab keeps it locked.
        QCOMPARE(dlg->EdtComanda->isEnabled(), !comandaAberta);
        QCOMPARE(dlg->EdtCodPro->text(), QStringLiteral("130"));
        QCOMPARE(dlg->EdtProduto->text(), m_e->descricao(130));
        QCOMPARE(dlg->DbQuant->text(), QStringLiteral("3"));
        QCOMPARE(linhasDaGrade(*dlg), comandaAberta ? 1 : 0);   // never an item the database does not hold
        // The failed write leaves no transaction open on the dialog's connection.
        QCOMPARE(m_e->dados->emTransacao(), false);

        // Emptying recusa turns the trigger off; limpa clears the recorded boxes so the retry's
        // check sees only new ones.
        m_e->outra->executaDireto(QStringLiteral("delete from recusa"));
        caixas().limpa();
        QTest::mouseClick(dlg->BtnConfirmar, Qt::LeftButton);
        QVERIFY2(caixas().registros().empty(), qPrintable(caixas().textos().join(u'|')));
        tabs = m_e->comandas(QStringLiteral("9"));
        QCOMPARE(tabs.size(), 1);
        // Open tab: 10 plus 3 times the price of 130; new tab: just the 3 items.
        QCOMPARE(tabs[0].valor, (comandaAberta ? 10.0 : 0.0) + 3 * m_e->preco(130));
        QCOMPARE(m_e->itens(tabs[0].id).size(), comandaAberta ? 2 : 1);
        QCOMPARE(linhasDaGrade(*dlg), comandaAberta ? 2 : 1);
        QCOMPARE(dlg->sIDMesa, tabs[0].id);
    }

    // Esc asks first; "Não" keeps the dialog, "Sim" clears it, closes the keyboard and closes.
    void esc()
    {
        QTemporaryDir rastro;
        // The dialog starts this script as its on-screen keyboard; it appends its process id to
        // iniciados when started and to fechados when it gets TERM, looping until then.
        QFile script(ArquivoPrograma(QStringLiteral("tecladovirtual")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho $$ >> %1/iniciados\ntrap 'echo $$ >> %1/fechados; exit 0' TERM\n"
                                    "while :; do sleep 0.05; done\n").arg(rastro.path()).toUtf8());
        script.close();
        // Without the execute permission the script could not be started.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto linhas = [&](const QString& nome) {
            QFile f(rastro.filePath(nome));
            // Each line is one start or one stop; a file not yet written counts as 0.
            return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
        };

        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        registra(*dlg, QStringLiteral("5"), QStringLiteral("123"), QStringLiteral("1"));
        // Restarting the keyboard hands the focus back to the code field.
        QTest::mouseClick(dlg->BitBtn2, Qt::LeftButton);   // restart the keyboard
        QCOMPARE(foco(), dlg->EdtCodPro);
        // The process starts asynchronously, so the count is polled.
        QTRY_COMPARE(linhas(QStringLiteral("iniciados")), 1);

        // The answer is set before the box opens, so the scripted box returns it.
        caixas().responde(RespostaDialogo::Nao);
        tecla(Qt::Key_Escape);
        QCOMPARE(caixas().textos(), QStringList{QStringLiteral("Confirma a saida da tela de registro de itens?")});
        QCOMPARE(caixas().ultimo()->titulo, QStringLiteral("Confirmação"));
        QCOMPARE(caixas().ultimo()->padrao, RespostaDialogo::Sim);
        QVERIFY(dlg->isVisible());
        // "Não" keeps the tab as it was, with the number still locked.
        QVERIFY(!dlg->EdtComanda->isEnabled());

        caixas().responde(RespostaDialogo::Sim);
        tecla(Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->sIDMesa, 0);
        QCOMPARE(dlg->EdtComanda->text(), QString());
        // Closing stops the keyboard with TERM, whose trap writes fechados.
        QTRY_COMPARE(linhas(QStringLiteral("fechados")), 1);
        // Leaving the dialog does not remove the tab already recorded.
        QCOMPARE(m_e->comandas(QStringLiteral("5")).size(), 1);
    }

    // The two layouts: the full-screen one fills the work area, the other is 800 by 600.
    void tamanhos()
    {
        auto tela = cria(QStringLiteral("tela"));
        mostra(*tela);
        const QRect area = tela->screen()->availableGeometry();
        // The frame, not the client area, must match the screen's available area.
        QCOMPARE(tela->frameGeometry().size(), area.size());
        auto fixo = cria(QStringLiteral("800x600"));
        mostra(*fixo);
        QCOMPARE(fixo->size(), QSize(800, 600));
        // The 800x600 layout uses a smaller font than the full-screen one.
        QVERIFY(fixo->EdtComanda->font().pixelSize() < tela->EdtComanda->font().pixelSize());
        QCOMPARE(fixo->DBGrid1->model()->columnCount(), 8);
        // Its grid has 8 columns, the seventh headed "Transf." for transferred items.
        QCOMPARE(fixo->DBGrid1->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Transf."));
    }
};

int main(int argc, char** argv)
{
    // Runs before QApplication is built, so what it sets is in place when the application starts.
    apoio::telaDeTablet();
    QApplication app(argc, argv);
    TestRegistro teste;
    // Runs every private slot, with init and cleanup around each one and each data row.
    return QTest::qExec(&teste, argc, argv);
}

#include "test_registro.moc"

// Cancelling items: the dialog opened from the board with its "C" key, driven with keys and
// clicks over a copy of the demo installation, checked on screen and in the tables.
#include "ApoioCancelamento.h"
#include "BotaoMesa.h"
#include "TFrmCancItensMesa.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using apoio::dentroDoDialogo;
using apoio::tecla;

namespace {
// These texts are compared word for word with what the scripted boxes record, so they must match
// the dialog's strings exactly.
const QString kConfirma = QStringLiteral("Confirma o cancelamendo do item selecionado?");
const QString kJaCancelado = QStringLiteral("O item selecionado já esta cancelado!");
const QString kNaoLocalizado = QStringLiteral("Não foi localizdo a comando para o numero informado");

// The foreground colour of the description column for a row. When the model gives no colour the
// QColor is invalid, which the tests read as "not marked".
QColor corDaLinha(const TFrmCancItensMesa& d, int linha)
{
    return d.DBGrid2->model()->index(linha, 1).data(Qt::ForegroundRole).value<QColor>();
}
// The description column of every row, in the model's order.
QStringList descricoes(const TFrmCancItensMesa& d)
{
    QStringList l;
    for (int i = 0; i < d.DBGrid2->model()->rowCount(); ++i)
        l << d.DBGrid2->model()->index(i, 1).data().toString();
    return l;
}
} // namespace

// Each test function, and each data row, gets a fresh copy of the demo database through init and
// cleanup.
class TestCancelamento : public BaseCancelamento {
    Q_OBJECT

    // The board with the given tabs open, shown and active.
    std::unique_ptr<TFrmMovMesas> quadro(const QString& leiaute = QStringLiteral("desktop"))
    {
        // Returns nullptr when the board did not take the keyboard. Callers check that with
        // QVERIFY before using it.
        auto q = apoio::criaQuadro(leiaute);
        if (!apoio::mostraAtiva(*q))
            return nullptr;
        return q;
    }
    // Presses "C" on the board and runs `passo` in the dialog it opens.
    bool cancelamento(TFrmMovMesas& q, const std::function<void(TFrmCancItensMesa&)>& passo)
    {
        // Presses C on the board itself. This returns false if no cancellation dialog showed up.
        return dentroDoDialogo<TFrmCancItensMesa>([&] { QTest::keyClick(&q, Qt::Key_C); }, passo);
    }

private slots:
    void init() { preparaEstacao(); }
    void cleanup() { encerraEstacao(); }

    // The dialog starts from the board's remembered tab, or from the board's first open tab
    // when no button was pressed.
    void abertura_data()
    {
        // A 1-based board button, with 0 meaning no button pressed. Button 2 shows tab 9, the
        // second one opened.
        QTest::addColumn<int>("botao");   // 0: none pressed
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("valor");
        // Tab 9's total is 2 × 5.00 + 1 × 2.50 = 12,50.
        QTest::newRow("mesa escolhida") << 2 << "9" << QStringList{"CAFE", "SUCO"} << "12,50";
        // With no button pressed, the list shows the board's first tab, 3. The number field stays
        // empty and the value label keeps its starting text.
        QTest::newRow("nenhuma escolhida") << 0 << "" << QStringList{"AGUA"} << "R$0,00";
    }
    void abertura()
    {
        QFETCH(int, botao);
        QFETCH(QString, numero);
        QFETCH(QStringList, itens);
        QFETCH(QString, valor);
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {{m_prod[0].id, 1, 4.0, QStringLiteral("N"), QStringLiteral("AGUA")}});
        apoio::abreMesa(*m_outra, QStringLiteral("9"), {{m_prod[1].id, 2, 5.0, QStringLiteral("N"), QStringLiteral("CAFE")},
                                                          {m_prod[2].id, 1, 2.5, QStringLiteral("N"), QStringLiteral("SUCO")},
                                                          });
        auto q = quadro();
        QVERIFY(q);
        if (botao > 0)
            QTest::mouseClick(q->Mesa[botao - 1], Qt::LeftButton);

        const bool abriu = cancelamento(*q, [&](TFrmCancItensMesa& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Cancelamento de itens da Comanda"));
            // A fixed size with the minimum equal to the maximum, so the dialog cannot be resized.
            QCOMPARE(d.size(), QSize(660, 347));
            QCOMPARE(d.minimumSize(), d.maximumSize());
            QCOMPARE(d.EdtComanda->text(), numero);
            QCOMPARE(QApplication::focusWidget(), d.EdtComanda);
            // The number starts selected, so typing replaces it instead of adding to it.
            QCOMPARE(d.EdtComanda->selectedText(), numero);
            QCOMPARE(d.LbValor->text(), valor);
            QCOMPARE(d.LbValor->palette().color(QPalette::WindowText), QColor(255, 0, 0));
            QCOMPARE(descricoes(d), itens);
            QAbstractItemModel* m = d.DBGrid2->model();
            QStringList titulos;
            for (int c = 0; c < m->columnCount(); ++c) {
                titulos << m->headerData(c, Qt::Horizontal).toString();
                QCOMPARE(m->headerData(c, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
            }
            QCOMPARE(titulos, (QStringList{"Produto", "Descrição", "Quant.", "Total"}));
            QCOMPARE(d.BtnCancelar->text(), QStringLiteral("Cancelar"));
            QCOMPARE(d.BtnFechar->text(), QStringLiteral("Fechar"));
        });
        QVERIFY(abriu);
        // Opening the dialog must not raise any message box.
        QVERIFY(m_caixas->registros().empty());
    }

    // The only live item of a tab cancelled: the item stays, red, the tab stays open at 0 and
    // stays on the board after a refresh.
    void unicoItemVivo()
    {
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0, 4.0)});
        // Tab 9 has one live item at 12.50 and one already cancelled at 3.00, with 12.50 stored as
        // its total.
        const int nove = apoio::abreMesa(*m_outra, QStringLiteral("9"),
                                         {item(1, 12.5), item(2, 3.0, 1, QStringLiteral("S"))}, 12.5);
        const QList<int> ids = itensDe(nove);
        auto q = quadro();
        QVERIFY(q);
        // The second button, which shows tab 9.
        QTest::mouseClick(q->Mesa[1], Qt::LeftButton);

        QVERIFY(cancelamento(*q, [&](TFrmCancItensMesa& d) {
            tecla(Qt::Key_Return);                       // number -> list
            QCOMPARE(QApplication::focusWidget(), d.DBGrid2);
            // The first Enter moves from the number to the list, with the tab's first item
            // current.
            QCOMPARE(m_dm->CdsMesasItens->inteiro(QStringLiteral("ID")), ids[0]);
            tecla(Qt::Key_Return);                       // cancel the current item
            QCOMPARE(m_caixas->textos(), QStringList{kConfirma});
            QCOMPARE(m_caixas->ultimo()->titulo, QStringLiteral("Confirmação"));
            QCOMPARE(m_caixas->ultimo()->botoes, BotoesDialogo::SimNao);
            // Yes is the default button. With no scripted answer set, the box returns Yes here,
            // which is why 'S' is stored below.
            QCOMPARE(m_caixas->ultimo()->padrao, RespostaDialogo::Sim);
            QCOMPARE(corDaLinha(d, 0), QColor(255, 0, 0));
            // Cancelling must not move the cursor off the item just cancelled.
            QCOMPARE(m_dm->CdsMesasItens->inteiro(QStringLiteral("ID")), ids[0]);   // still the current item
            QCOMPARE(d.DBGrid2->currentIndex().row(), 0);
            QCOMPARE(d.LbValor->text(), QStringLiteral("0,00"));
            QVERIFY(d.isVisible());
        }));
        QCOMPARE(campoItem(ids[0], QStringLiteral("cancelado")).toString(), QStringLiteral("S"));
        QCOMPARE(campoItem(ids[1], QStringLiteral("cancelado")).toString(), QStringLiteral("S"));
        // With its only live item cancelled the tab totals 0, but it is not closed and none of its
        // items are deleted.
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("valor")).toDouble(), 0.0);
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("status")).toInt(), 0);
        QCOMPARE(itensDe(nove), ids);   // nothing deleted

        // "A" on the board (which has the keyboard back) runs the recompute pass: a total
        // spoilt meanwhile is stored again as 0, and the tab stays open on the board.
        m_outra->executa(QStringLiteral("update mesas_abertas set valor = 50 where id = :p"), {{QStringLiteral("p"), nove}});
        QTest::keyClick(q.get(), Qt::Key_A);
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("valor")).toDouble(), 0.0);
        // The tab with no live items must still have its button on the board after the refresh.
        QCOMPARE(q->Mesa[1]->text(), QStringLiteral("9"));
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("status")).toInt(), 0);
    }

    // Through real boxes, by keyboard alone: a number that is not registered, then another
    // one typed over it and Enter; the item cancelled is one of the tab typed last.
    void numeroDigitadoPorUltimo()
    {
        // The stored totals are the live sums: 4.00 for tab 7, and 12.50 + 3.00 = 15.50 for tab
        // 12.
        const int sete = apoio::abreMesa(*m_outra, QStringLiteral("7"), {item(0, 4.0)}, 4.0);
        const int doze = apoio::abreMesa(*m_outra, QStringLiteral("12"), {item(1, 12.5), item(2, 3.0)}, 15.5);
        auto q = quadro();
        QVERIFY(q);
        // Finds the button by its text, since the buttons' order is not assumed here.
        for (int i = 0; i < TFrmMovMesas::QuantidadeBotoes; ++i)
            if (q->Mesa[i]->text() == QLatin1String("7"))
                QTest::mouseClick(q->Mesa[i], Qt::LeftButton);
        QCOMPARE(q->sMesaSelecionada, QStringLiteral("7"));
        // Real message boxes are shown, so the keys below reach them the way they would reach the
        // waiter.
        m_caixas->mostraCaixas(true);

        QVERIFY(cancelamento(*q, [&](TFrmCancItensMesa& d) {
            QCOMPARE(QApplication::focusWidget(), d.EdtComanda);
            QCOMPARE(descricoes(d), QStringList{m_prod[0].descricao});
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("999"));
            tecla(Qt::Key_Return);
            QCOMPARE(m_caixas->textos(), QStringList{kNaoLocalizado});
            // The box closed: the dialog has the keyboard again, on the number.
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&d));
            QCOMPARE(QApplication::focusWidget(), d.EdtComanda);
            QCOMPARE(d.EdtComanda->selectedText(), QStringLiteral("999"));
            // The failed number is still selected, so typing "12" replaces "999" instead of adding
            // to it.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
            tecla(Qt::Key_Return);
            QCOMPARE(d.EdtComanda->text(), QStringLiteral("12"));
            QCOMPARE(QApplication::focusWidget(), d.DBGrid2);
            QCOMPARE(descricoes(d), (QStringList{m_prod[1].descricao, m_prod[2].descricao}));
            QCOMPARE(d.LbValor->text(), QStringLiteral("15,50"));
            tecla(Qt::Key_Return);   // "Sim" is the default: Enter in the real box
            QCOMPARE(m_caixas->textos(), (QStringList{kNaoLocalizado, kConfirma}));
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&d));
            // 15.50 − 12.50 for the cancelled first item leaves 3,00.
            QCOMPARE(d.LbValor->text(), QStringLiteral("3,00"));
            tecla(Qt::Key_Escape);
            QVERIFY(!d.isVisible());
        }));
        const QList<int> deDoze = itensDe(doze);
        QCOMPARE(campoItem(deDoze[0], QStringLiteral("cancelado")).toString(), QStringLiteral("S"));
        QCOMPARE(campoItem(deDoze[1], QStringLiteral("cancelado")).toString(), QStringLiteral("N"));
        QCOMPARE(apoio::campoMesa(*m_outra, doze, QStringLiteral("valor")).toDouble(), 3.0);
        // Tab 7, the one chosen on the board, must be untouched. Only the tab typed last is
        // changed.
        QCOMPARE(campoItem(itensDe(sete)[0], QStringLiteral("cancelado")).toString(), QStringLiteral("N"));
        QCOMPARE(apoio::campoMesa(*m_outra, sete, QStringLiteral("valor")).toDouble(), 4.0);
    }

    // Every way to ask for a cancellation, answered Yes or No, and an item already cancelled.
    void formasDeCancelar_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<bool>("jaCancelado");
        QTest::addColumn<bool>("sim");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("Enter, Sim") << "enter" << false << true << kConfirma << "S";
        QTest::newRow("duplo clique, Sim") << "duplo" << false << true << kConfirma << "S";
        QTest::newRow("botão Cancelar, Sim") << "botao" << false << true << kConfirma << "S";
        QTest::newRow("Enter, Não") << "enter" << false << false << kConfirma << "N";
        QTest::newRow("botão Cancelar, Não") << "botao" << false << false << kConfirma << "N";
        QTest::newRow("duplo clique em item cancelado") << "duplo" << true << true << kJaCancelado << "S";
        QTest::newRow("Enter em item cancelado") << "enter" << true << true << kJaCancelado << "S";
    }
    void formasDeCancelar()
    {
        QFETCH(QString, forma);
        QFETCH(bool, jaCancelado);
        QFETCH(bool, sim);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        const QString canc = jaCancelado ? QStringLiteral("S") : QStringLiteral("N");
        // The stored total of 77.00 is wrong on purpose. A real cancellation recomputes it from
        // the live items, leaving only item 0 at 4.00. Otherwise 77.00 must stay, as valorAntes
        // expects.
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0, 4.0), item(1, 6.0, 2, canc)}, 77.0);
        const QList<int> ids = itensDe(tres);
        const double valorAntes = jaCancelado || !sim ? 77.0 : 4.0;
        auto q = quadro();
        QVERIFY(q);
        QTest::mouseClick(q->Mesa[0], Qt::LeftButton);
        if (!sim)
            m_caixas->responde(RespostaDialogo::Nao);

        QVERIFY(cancelamento(*q, [&](TFrmCancItensMesa& d) {
            const QRect linha2 = d.DBGrid2->visualRect(d.DBGrid2->model()->index(1, 1));
            if (forma == QLatin1String("duplo")) {
                // A single click selects row 1 first, then the double-click on the same point asks
                // for the cancellation.
                QTest::mouseClick(d.DBGrid2->viewport(), Qt::LeftButton, {}, linha2.center());
                QTest::mouseDClick(d.DBGrid2->viewport(), Qt::LeftButton, {}, linha2.center());
            } else {
                // Enter moves to the list, and Down makes row 1 current.
                tecla(Qt::Key_Return);
                tecla(Qt::Key_Down);
                if (forma == QLatin1String("enter"))
                    tecla(Qt::Key_Return);
                else
                    QTest::mouseClick(d.BtnCancelar, Qt::LeftButton);
            }
            QCOMPARE(m_dm->CdsMesasItens->inteiro(QStringLiteral("ID")), ids[1]);
            // Row 1 turns red exactly when 'S' is stored, and row 0 must stay unmarked.
            QCOMPARE(corDaLinha(d, 1) == QColor(255, 0, 0), gravado == QLatin1String("S"));
            QVERIFY(!corDaLinha(d, 0).isValid());
        }));
        QCOMPARE(m_caixas->textos(), QStringList{mensagem});
        // An item already cancelled gets an information box. A confirmation gets a question.
        QCOMPARE(m_caixas->ultimo()->icone, jaCancelado ? IconeDialogo::Informacao : IconeDialogo::Pergunta);
        QCOMPARE(campoItem(ids[1], QStringLiteral("cancelado")).toString(), gravado);
        QCOMPARE(campoItem(ids[0], QStringLiteral("cancelado")).toString(), QStringLiteral("N"));
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("valor")).toDouble(), valorAntes);
    }

    // A tab typed in the dialog, not the board's first: the total stored on it is the
    // tab-total statement's (the live items' sum), not the old value minus the item; the
    // first tab is left alone.
    void totalDaComandaDigitada()
    {
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0, 4.0)}, 55.0);
        // The stored 999.00 is wrong on purpose. The live sum is 2 × 10.00 + 7.25 = 27.25, because
        // the cancelled 100.00 item is left out.
        const int doze = apoio::abreMesa(*m_outra, QStringLiteral("12"),
                                         {item(1, 10.0, 2), item(2, 7.25), item(3, 100.0, 1, QStringLiteral("S"))}, 999.0);
        const QList<int> ids = itensDe(doze);
        auto q = quadro();
        QVERIFY(q);

        QVERIFY(cancelamento(*q, [&](TFrmCancItensMesa& d) {
            QCOMPARE(descricoes(d).size(), 1);          // the board's first tab
            QTest::keyClicks(d.EdtComanda, QStringLiteral("12"));
            tecla(Qt::Key_Return);
            QCOMPARE(descricoes(d).size(), 3);
            QCOMPARE(d.LbValor->text(), QStringLiteral("27,25"));
            tecla(Qt::Key_Down);
            tecla(Qt::Key_Return);
            // After the 7.25 item is cancelled, 27.25 − 7.25 = 20.00 is stored. This comes from
            // the live sum, not from 999 − 7.25.
            QCOMPARE(d.LbValor->text(), QStringLiteral("20,00"));
            QCOMPARE(corDaLinha(d, 1), QColor(255, 0, 0));
        }));
        QCOMPARE(campoItem(ids[1], QStringLiteral("cancelado")).toString(), QStringLiteral("S"));
        QCOMPARE(apoio::campoMesa(*m_outra, doze, QStringLiteral("valor")).toDouble(), 20.0);
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("valor")).toDouble(), 55.0);
    }

    // A tab opened by another station after the board read its list still gets its total.
    void comandaAbertaDepoisDaLista()
    {
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0, 4.0)});
        auto q = quadro();
        QVERIFY(q);
        // Opened after the board is shown, so the board's list does not contain tab 15.
        const int quinze = apoio::abreMesa(*m_outra, QStringLiteral("15"), {item(1, 8.0), item(2, 2.0)}, 10.0);
        const QList<int> ids = itensDe(quinze);

        QVERIFY(cancelamento(*q, [&](TFrmCancItensMesa& d) {
            QTest::keyClicks(d.EdtComanda, QStringLiteral("15"));
            tecla(Qt::Key_Return);
            // The second Enter cancels the first item, 8.00, leaving 2.00 stored.
            tecla(Qt::Key_Return);
        }));
        QCOMPARE(campoItem(ids[0], QStringLiteral("cancelado")).toString(), QStringLiteral("S"));
        QCOMPARE(apoio::campoMesa(*m_outra, quinze, QStringLiteral("valor")).toDouble(), 2.0);
    }

    // What the waiter types in the number field: exact text of a registered number, or a
    // warning with the focus back on the field; a number without an open tab changes nothing.
    void numeroDigitado_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("valor");
        QTest::newRow("aberta") << "12" << "" << QStringList{"PAO", "LEITE"} << "9,00";
        // The number must match exactly as registered. Leading zeros do not find tab 12.
        QTest::newRow("zeros à esquerda") << "0012" << kNaoLocalizado << QStringList{"AGUA"} << "R$0,00";
        QTest::newRow("fora do cadastro") << "999" << kNaoLocalizado << QStringList{"AGUA"} << "R$0,00";
        QTest::newRow("texto com aspas") << "1' or '1'='1" << kNaoLocalizado << QStringList{"AGUA"} << "R$0,00";
        // A registered number with no open tab raises no box and moves focus to the list, but the
        // list still shows the earlier tab.
        QTest::newRow("cadastrada sem comanda") << "50" << "" << QStringList{"AGUA"} << "R$0,00";
    }
    void numeroDigitado()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, itens);
        QFETCH(QString, valor);
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {{m_prod[0].id, 1, 4.0, QStringLiteral("N"), QStringLiteral("AGUA")}});
        apoio::abreMesa(*m_outra, QStringLiteral("12"), {{m_prod[1].id, 2, 3.0, QStringLiteral("N"), QStringLiteral("PAO")},
                                                           {m_prod[2].id, 1, 3.0, QStringLiteral("N"), QStringLiteral("LEITE")}});
        auto q = quadro();
        QVERIFY(q);
        QVERIFY(cancelamento(*q, [&](TFrmCancItensMesa& d) {
            QTest::keyClicks(d.EdtComanda, digitado);
            tecla(Qt::Key_Return);
            QCOMPARE(descricoes(d), itens);
            QCOMPARE(d.LbValor->text(), valor);
            if (mensagem.isEmpty()) {
                QVERIFY(m_caixas->registros().empty());
                QCOMPARE(QApplication::focusWidget(), d.DBGrid2);
            } else {
                QCOMPARE(m_caixas->textos(), QStringList{mensagem});
                QCOMPARE(m_caixas->ultimo()->icone, IconeDialogo::Aviso);
                QCOMPARE(QApplication::focusWidget(), d.EdtComanda);
                // The rejected text stays selected, so the waiter can type over it.
                QCOMPARE(d.EdtComanda->selectedText(), digitado);
            }
        }));
    }

    void escFecha_data()
    {
        QTest::addColumn<bool>("naLista");
        QTest::newRow("no número") << false;
        QTest::newRow("na lista") << true;
    }
    void escFecha()
    {
        QFETCH(bool, naLista);
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0, 4.0)});
        auto q = quadro();
        QVERIFY(q);
        QTest::mouseClick(q->Mesa[0], Qt::LeftButton);
        bool fechou = false;
        QVERIFY(cancelamento(*q, [&](TFrmCancItensMesa& d) {
            if (naLista)
                tecla(Qt::Key_Return);
            // Esc closes the dialog from either field without raising a box or cancelling
            // anything.
            tecla(Qt::Key_Escape);
            fechou = !d.isVisible();
        }));
        QVERIFY(fechou);
        QVERIFY(q->isVisible());
        QVERIFY(m_caixas->registros().empty());
        QCOMPARE(campoItem(itensDe(tres)[0], QStringLiteral("cancelado")).toString(), QStringLiteral("N"));
    }

    // The database refuses either write. The item and the tab total are written together, so
    // the waiter is told nothing was recorded, the item shows as the database has it and stays
    // chosen, neither table changed, and confirming again once the database takes it works.
    void gravacaoRecusada_data()
    {
        QTest::addColumn<QString>("tabela");
        // The trigger is put on one table at a time, so each of the two writes is refused in turn.
        QTest::newRow("item") << "MESAS_ITENS";
        QTest::newRow("total da comanda") << "MESAS_ABERTAS";
    }
    void gravacaoRecusada()
    {
        QFETCH(QString, tabela);
        // The tab total of 10.00 is 4.00 + 6.00.
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0, 4.0), item(1, 6.0)}, 10.0);
        const QList<int> ids = itensDe(tres);
        apoio::Recusa recusa(*m_outra, tabela);
        auto q = quadro();
        QVERIFY(q);
        QTest::mouseClick(q->Mesa[0], Qt::LeftButton);
        // The switch is turned on only after the board is shown, so only the cancellation write
        // meets the refusal.
        recusa.liga(true);

        QVERIFY(cancelamento(*q, [&](TFrmCancItensMesa& d) {
            tecla(Qt::Key_Return);
            tecla(Qt::Key_Down);
            tecla(Qt::Key_Return);
            // Two boxes appear: the confirmation, then the warning that nothing was recorded.
            QCOMPARE(m_caixas->registros().size(), size_t(2));
            QCOMPARE(m_caixas->ultimo()->icone, IconeDialogo::Aviso);
            QCOMPARE(m_caixas->ultimo()->texto, QStringLiteral("O cancelamento do item não foi gravado no banco de dados. "
                                                               "Nada foi alterado; tente novamente."));
            QVERIFY(!corDaLinha(d, 1).isValid());
            QCOMPARE(m_dm->CdsMesasItens->texto(QStringLiteral("CANCELADO")), QStringLiteral("N"));
            QCOMPARE(d.LbValor->text(), QStringLiteral("10,00"));
            QCOMPARE(m_dm->CdsMesasItens->inteiro(QStringLiteral("ID")), ids[1]);
            // Neither data set keeps pending changes, so the next confirmation starts from the
            // database's state.
            QCOMPARE(m_dm->CdsMesasItens->alteracoesPendentes(), 0);
            QCOMPARE(m_dm->CdsMesasAbertas->alteracoesPendentes(), 0);
            QCOMPARE(campoItem(ids[1], QStringLiteral("cancelado")).toString(), QStringLiteral("N"));
            QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("valor")).toDouble(), 10.0);

            // The same item, confirmed again.
            recusa.liga(false);
            // Clears the recorded boxes, so the check below sees only the new confirmation.
            m_caixas->limpa();
            tecla(Qt::Key_Return);
            QCOMPARE(m_caixas->textos(), QStringList{kConfirma});
            QCOMPARE(corDaLinha(d, 1), QColor(255, 0, 0));
            // 10.00 − 6.00 for the cancelled item leaves 4,00.
            QCOMPARE(d.LbValor->text(), QStringLiteral("4,00"));
            QCOMPARE(campoItem(ids[1], QStringLiteral("cancelado")).toString(), QStringLiteral("S"));
            QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("valor")).toDouble(), 4.0);
        }));
    }
};

int main(int argc, char** argv)
{
    apoio::telaDeTablet();
    // The dialogs and the board are widgets, so a QApplication is needed, not just a core one.
    QApplication app(argc, argv);
    TestCancelamento teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "test_cancelamento.moc"

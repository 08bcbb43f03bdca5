// Transferring items between tabs on the board ("T", a number picked in the list, Enter) in
// the three layouts, and registering a new run of tab numbers from the board's menu.
#include "ApoioCancelamento.h"
#include "BotaoMesa.h"
#include "NovaSequencia.h"
#include "TFrmCancItensMesa.h"

#include <QLineEdit>
#include <QTableView>
#include <deque>

using apoio::tecla;

namespace {
// Expected message texts, compared character for character with what the dialog service records,
// so any change here has to match the board's own text exactly; kSelecionada is a prefix that the
// status panel shows followed by the chosen tab number.
const QString kSelecionada = QStringLiteral("Selecionada a mesa número: ");
const QString kConfirma = QStringLiteral("Confirma a transferencia do item selecinado?");
const QString kDiferente = QStringLiteral("Selecione uma mesa diferente!!!");
const QString kNaoAberta = QStringLiteral("A mesa selecionada não esta aberta ou esta cancelada!!!");
const QString kCancelado = QStringLiteral("O item selecionado esta cancelado!!!");

// Data rows for the tests that run once per layout; each row's name is passed to quadro(), which
// builds the board in that layout.
void adicionaLeiautes()
{
    QTest::addColumn<QString>("leiaute");
    QTest::newRow("desktop") << QStringLiteral("desktop");
    QTest::newRow("tablet") << QStringLiteral("tablet");
    QTest::newRow("tablet86") << QStringLiteral("tablet86");
}

// Captions of the first `quantidade` tab buttons, in button order, read straight from Mesa[i], so
// the caller must not ask for more buttons than the board has; after unicoItem it gives {"9",
// "FECHADA", "FECHADA"}.
QStringList legendas(const TFrmMovMesas& q, int quantas)
{
    QStringList l;
    for (int i = 0; i < quantas; ++i)
        l << q.Mesa[i]->text();
    return l;
}

// Input boxes that remember what they proposed; answers from a script: "[Cancelar]" cancels,
// "[OK]" accepts the proposal, anything else is typed over it.
class CaixasDeEntrada final : public Dialogos {
public:
    // One record per input box shown; proposta is the value the box held when it opened, saved
    // before the script can type over it, so a test can check what the board proposed.
    struct Pedido {
        QString titulo, rotulo, proposta;
    };
    std::vector<Pedido> pedidos;
    QStringList mensagens;
    // Answers are taken front to back, one per input box; once the script is empty, every further
    // box counts as cancelled because entrada returns false.
    std::deque<QString> roteiro;

    // Installs itself as the dialog service for its whole lifetime and restores the previous
    // service when destroyed, so it must die before that previous one; the tests declare it as a
    // local after the fixture exists, which keeps that order.
    explicit CaixasDeEntrada(Dialogos* anterior) : m_anterior(anterior) { DefineServicoDialogos(this); }
    ~CaixasDeEntrada() override { DefineServicoDialogos(m_anterior); }

    // Records the text and icon and answers with the default button, so under this service every
    // question is accepted when its default is yes.
    RespostaDialogo mensagem(IconeDialogo icone, const QString& titulo, const QString& texto, BotoesDialogo,
                             RespostaDialogo padrao) override
    {
        mensagens << texto;
        m_icones.push_back(icone);
        return padrao;
    }
    // Example: roteiro {" 5 ", "301"} types " 5 " over the proposal in the first box and "301" in
    // the second, and both count as accepted; a third box would find the script empty and be
    // cancelled.
    bool entrada(const QString& titulo, const QString& rotulo, QString& valor) override
    {
        pedidos.push_back({titulo, rotulo, valor});
        if (roteiro.empty())
            return false;
        const QString r = roteiro.front();
        roteiro.pop_front();
        if (r == QLatin1String("[Cancelar]"))
            return false;
        if (r != QLatin1String("[OK]"))
            valor = r;
        return true;
    }
    // Returns Nenhum when no message was shown, so a test that expects no message can still call
    // it.
    IconeDialogo ultimoIcone() const { return m_icones.empty() ? IconeDialogo::Nenhum : m_icones.back(); }

private:
    Dialogos* m_anterior;
    std::vector<IconeDialogo> m_icones;
};
} // namespace

// Each test starts a fresh station in init and ends it in cleanup. m_outra seeds and reads the
// database directly, without the board, so every check on stored values is made outside the
// board's own data sets.
class TestTransferencia : public BaseCancelamento {
    Q_OBJECT

    std::unique_ptr<TFrmMovMesas> quadro(const QString& leiaute = QStringLiteral("desktop"))
    {
        // Returns null when the board cannot be shown as active; each caller wraps the result in
        // QVERIFY, so the test stops there instead of dereferencing null.
        auto q = apoio::criaQuadro(leiaute);
        if (!apoio::mostraAtiva(*q))
            return nullptr;
        return q;
    }
    // Row of the board's item list showing `descricao`; -1 when none.
    int linhaDoItem(TFrmMovMesas& q, const QString& descricao)
    {
        // Matches column 1 of the list's model exactly and returns the first match, so item
        // descriptions within a test have to be unique.
        QAbstractItemModel* m = q.DBGrid2->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 1).data().toString() == descricao)
                return i;
        return -1;
    }
    // The waiter's way through a transfer: the tab's button, the item in the list, "T" (or the
    // other order on the tablets, whose list lives in the panel), the number, Enter.
    bool transfere(TFrmMovMesas& q, int botao, const QString& descricao, const QString& destino)
    {
        // Clicking the tab button chooses the tab whose items fill DBGrid2. On the desktop the
        // item is picked first and T opens the panel; on the tablets T comes first and Enter moves
        // focus from the list to the numbers.
        QTest::mouseClick(q.Mesa[botao], Qt::LeftButton);
        const bool desktop = q.leiaute() == TFrmMovMesas::Leiaute::Desktop;
        if (!desktop)
            QTest::keyClick(&q, Qt::Key_T);
        const int linha = linhaDoItem(q, descricao);
        if (linha < 0)
            return false;
        QTest::mouseClick(q.DBGrid2->viewport(), Qt::LeftButton, {},
                          q.DBGrid2->visualRect(q.DBGrid2->model()->index(linha, 1)).center());
        if (desktop)
            QTest::keyClick(&q, Qt::Key_T);
        else
            tecla(Qt::Key_Return);   // from the list to the numbers
        // Fails when focus is not on the number combobox, meaning the panel did not open where
        // expected, or when the destination number can't be chosen. A true result only means the
        // keys were sent, so every test checks the database to see what actually happened.
        if (QApplication::focusWidget() != q.ComboMesas || !apoio::escolheDestino(q, destino))
            return false;
        tecla(Qt::Key_Return);
        return true;
    }
    // Builds one item row for apoio::abreMesa from the product at m_prod[i]; the cancelled flag
    // defaults to "N", and itemCancelado passes "S" for an item that is already cancelled.
    apoio::Item nomeado(int i, const QString& descricao, double preco, const QString& cancelado = QStringLiteral("N"))
    {
        return {m_prod[i].id, 1, preco, cancelado, descricao};
    }
    // Looks the item up in the database by its description; toInt turns a missing row into 0.
    int itemPorDescricao(const QString& descricao)
    {
        return m_outra->valor(QStringLiteral("select id from mesas_itens where descricao = :d"), {{QStringLiteral("d"), descricao}}).toInt();
    }
    // Sets the tab's opening date to midnight of `dia`, which is the exact form dataDoDestino
    // compares against afterwards.
    void defineData(int idMesaAberta, const QDate& dia)
    {
        m_outra->executa(QStringLiteral("update mesas_abertas set data = :d where id = :p"),
                         {{QStringLiteral("d"), QDateTime(dia, QTime(0, 0))}, {QStringLiteral("p"), idMesaAberta}});
    }

private slots:
    // Every test gets a freshly prepared station.
    void init() { preparaEstacao(); }
    // Closes the station so the next test starts clean.
    void cleanup() { encerraEstacao(); }

    // The only item of tab 3 moves to tab 9: tab 3 is retired and leaves the board, the item
    // remembers where it came from.
    void unicoItem_data() { adicionaLeiautes(); }
    void unicoItem()
    {
        QFETCH(QString, leiaute);
        // Tab 3 opens with CERVEJA at 12.5 and a total of 12.5, tab 9 with PORCAO at 4.0. Both
        // item ids are read before the board exists.
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {nomeado(0, QStringLiteral("CERVEJA"), 12.5)}, 12.5);
        const int nove = apoio::abreMesa(*m_outra, QStringLiteral("9"), {nomeado(1, QStringLiteral("PORCAO"), 4.0)}, 4.0);
        const int cerveja = itemPorDescricao(QStringLiteral("CERVEJA"));
        auto q = quadro(leiaute);
        QVERIFY(q);

        QVERIFY(transfere(*q, 0, QStringLiteral("CERVEJA"), QStringLiteral("9")));

        // Only one message is shown: the confirmation, whose default is Sim. The fixture's service
        // answers with that default, so the transfer goes ahead.
        QCOMPARE(m_caixas->textos(), QStringList{kConfirma});
        QCOMPARE(m_caixas->ultimo()->titulo, QStringLiteral("Confirmação"));
        QCOMPARE(m_caixas->ultimo()->padrao, RespostaDialogo::Sim);
        QCOMPARE(campoItem(cerveja, QStringLiteral("id_mesa")).toInt(), nove);
        QCOMPARE(campoItem(cerveja, QStringLiteral("id_mesa_origem")).toInt(), tres);
        QCOMPARE(campoItem(cerveja, QStringLiteral("numero_mesa_orig")).toString(), QStringLiteral("3"));
        QCOMPARE(campoItem(cerveja, QStringLiteral("cancelado")).toString(), QStringLiteral("N"));
        // The emptied source is stored with status 2 and value 0. The destination keeps status 0
        // and its value becomes 4.0 + 12.5 = 16.5.
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("status")).toInt(), 2);
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("valor")).toDouble(), 0.0);
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("status")).toInt(), 0);
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("valor")).toDouble(), 16.5);

        // The panel closes after a transfer. Only tab 9 is still open, so the other buttons read
        // FECHADA, and the status panel shows 9 as the selected tab.
        QVERIFY(!q->PnMesas->isVisible());
        QCOMPARE(legendas(*q, 3), (QStringList{"9", "FECHADA", "FECHADA"}));
        QCOMPARE(q->painel(0), kSelecionada + QStringLiteral("9"));
        ConjuntoDados& itens = *m_dm->CdsMesasItens;
        QCOMPARE(itens.quantidade(), 2);
        QVERIFY(itens.localiza(QStringLiteral("ID"), cerveja));
        // TRANSFERIDA names the source tab of the moved item and is empty for an item that never
        // moved.
        QCOMPARE(itens.texto(QStringLiteral("TRANSFERIDA")), QStringLiteral("Mesa Transf. 3"));
        QVERIFY(itens.localiza(QStringLiteral("DESCRICAO"), QStringLiteral("PORCAO")));
        QCOMPARE(itens.texto(QStringLiteral("TRANSFERIDA")), QString());
    }

    // The destination takes the source's opening date when the source is older; its time of
    // opening never changes.
    void dataDoDestino_data()
    {
        // The expected date is the earlier of the two days. Source today-2 with destination today
        // gives today-2; source today with destination today-3 keeps today-3.
        QTest::addColumn<QDate>("origem");
        QTest::addColumn<QDate>("destino");
        QTest::addColumn<QDate>("esperada");
        const QDate hoje = QDate::currentDate();
        QTest::newRow("origem mais antiga") << hoje.addDays(-2) << hoje << hoje.addDays(-2);
        QTest::newRow("origem mais nova") << hoje << hoje.addDays(-3) << hoje.addDays(-3);
        QTest::newRow("mesmo dia") << hoje << hoje << hoje;
    }
    void dataDoDestino()
    {
        QFETCH(QDate, origem);
        QFETCH(QDate, destino);
        QFETCH(QDate, esperada);
        // abreMesa is called without a total here, because only the change in value matters.
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {nomeado(0, QStringLiteral("A"), 1.0), nomeado(1, QStringLiteral("B"), 2.0)});
        const int nove = apoio::abreMesa(*m_outra, QStringLiteral("9"), {nomeado(2, QStringLiteral("C"), 3.0)});
        defineData(tres, origem);
        defineData(nove, destino);
        // The time of opening is read before the transfer so the test can show that the transfer
        // leaves it untouched.
        const QVariant horaAntes = apoio::campoMesa(*m_outra, nove, QStringLiteral("hora"));
        auto q = quadro();
        QVERIFY(q);

        QVERIFY(transfere(*q, 0, QStringLiteral("B"), QStringLiteral("9")));

        QCOMPARE(campoItem(itemPorDescricao(QStringLiteral("B")), QStringLiteral("id_mesa")).toInt(), nove);
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("data")).toDateTime(), QDateTime(esperada, QTime(0, 0)));
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("hora")), horaAntes);
        // The source keeps its own date. Its value falls to 1.0 once B (2.0) leaves, and the
        // destination's value becomes 3.0 + 2.0 = 5.0.
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("data")).toDateTime(), QDateTime(origem, QTime(0, 0)));
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("valor")).toDouble(), 1.0);
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("valor")).toDouble(), 5.0);
    }

    // Out and back again: the item names the tab it left last.
    void transferidoDuasVezes()
    {
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {nomeado(0, QStringLiteral("A"), 1.0), nomeado(1, QStringLiteral("B"), 2.0)});
        const int nove = apoio::abreMesa(*m_outra, QStringLiteral("9"), {nomeado(2, QStringLiteral("C"), 3.0)});
        const int a = itemPorDescricao(QStringLiteral("A"));
        auto q = quadro();
        QVERIFY(q);

        // A leaves tab 3 for tab 9. Tab 3 still holds B, so it stays open and its button stays
        // first.
        QVERIFY(transfere(*q, 0, QStringLiteral("A"), QStringLiteral("9")));
        QCOMPARE(campoItem(a, QStringLiteral("id_mesa")).toInt(), nove);
        // Button 1 is tab 9 at this point, and A is sent back to 3. The second transfer overwrites
        // the origin fields, so they name 9 and no longer 3.
        QVERIFY(transfere(*q, 1, QStringLiteral("A"), QStringLiteral("3")));

        QCOMPARE(campoItem(a, QStringLiteral("id_mesa")).toInt(), tres);
        QCOMPARE(campoItem(a, QStringLiteral("id_mesa_origem")).toInt(), nove);
        QCOMPARE(campoItem(a, QStringLiteral("numero_mesa_orig")).toString(), QStringLiteral("9"));
        // Tab 3 holds B 2.0 + A 1.0 = 3.0, and tab 9 holds only C at 3.0.
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("valor")).toDouble(), 3.0);
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("valor")).toDouble(), 3.0);
        QCOMPARE(m_caixas->textos(), (QStringList{kConfirma, kConfirma}));
        // Clicking tab 3's button reloads its items, so TRANSFERIDA reflects the second transfer.
        QTest::mouseClick(q->Mesa[0], Qt::LeftButton);
        QVERIFY(m_dm->CdsMesasItens->localiza(QStringLiteral("ID"), a));
        QCOMPARE(m_dm->CdsMesasItens->texto(QStringLiteral("TRANSFERIDA")), QStringLiteral("Mesa Transf. 9"));
    }

    // A cancelled item moves on the desktop board (still cancelled, in neither total) and is
    // refused on the tablets.
    void itemCancelado_data()
    {
        QTest::addColumn<QString>("leiaute");
        QTest::addColumn<bool>("move");
        // Each row pairs a layout with whether the cancelled item is expected to move.
        QTest::newRow("desktop") << "desktop" << true;
        QTest::newRow("tablet") << "tablet" << false;
        QTest::newRow("tablet86") << "tablet86" << false;
    }
    void itemCancelado()
    {
        QFETCH(QString, leiaute);
        QFETCH(bool, move);
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"),
                                         {nomeado(0, QStringLiteral("VIVO"), 5.0), nomeado(1, QStringLiteral("MORTO"), 7.0, QStringLiteral("S"))}, 5.0);
        const int nove = apoio::abreMesa(*m_outra, QStringLiteral("9"), {nomeado(2, QStringLiteral("Z"), 2.0)}, 2.0);
        const int morto = itemPorDescricao(QStringLiteral("MORTO"));
        auto q = quadro(leiaute);
        QVERIFY(q);

        // transfere succeeds in every layout because the keys go through; whether the item moved
        // is read from the database below.
        QVERIFY(transfere(*q, 0, QStringLiteral("MORTO"), QStringLiteral("9")));

        QCOMPARE(campoItem(morto, QStringLiteral("id_mesa")).toInt(), move ? nove : tres);
        QCOMPARE(campoItem(morto, QStringLiteral("cancelado")).toString(), QStringLiteral("S"));
        // The totals are the same in both cases, because the cancelled 7.0 is counted in neither
        // tab.
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("valor")).toDouble(), 5.0);
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("valor")).toDouble(), 2.0);
        if (move) {
            QCOMPARE(m_caixas->textos(), QStringList{kConfirma});
            QVERIFY(!q->PnMesas->isVisible());
        } else {
            QCOMPARE(m_caixas->textos(), QStringList{kCancelado});
            QCOMPARE(m_caixas->ultimo()->icone, IconeDialogo::Aviso);
            QVERIFY(q->PnMesas->isVisible());
            QCOMPARE(QApplication::focusWidget(), q->ComboMesas);
            // A refused item gets no origin; toInt reads a missing value as 0.
            QCOMPARE(campoItem(morto, QStringLiteral("id_mesa_origem")).toInt(), 0);
        }
    }

    // Refusals write nothing and leave the panel open on the list; a declined confirmation
    // writes nothing and closes the panel.
    void recusas_data()
    {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<bool>("fechadaPorOutra");
        QTest::addColumn<bool>("responde");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("icone");
        QTest::addColumn<bool>("painelAberto");
        // Rows: choosing the tab's own number, a number with no open tab, tab 9 set to status 5
        // after the board loaded, and answering No to the confirmation. The icon is stored as int,
        // so the enum does not have to be a registered test data type.
        QTest::newRow("a própria comanda") << "3" << false << true << kDiferente << int(IconeDialogo::Informacao) << true;
        QTest::newRow("número sem comanda aberta") << "50" << false << true << kNaoAberta << int(IconeDialogo::Aviso) << true;
        QTest::newRow("fechada por outra estação") << "9" << true << true << kNaoAberta << int(IconeDialogo::Aviso) << true;
        QTest::newRow("resposta Não") << "9" << false << false << kConfirma << int(IconeDialogo::Pergunta) << false;
    }
    void recusas()
    {
        QFETCH(QString, destino);
        QFETCH(bool, fechadaPorOutra);
        QFETCH(bool, responde);
        QFETCH(QString, mensagem);
        QFETCH(int, icone);
        QFETCH(bool, painelAberto);
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {nomeado(0, QStringLiteral("A"), 1.0)}, 1.0);
        const int nove = apoio::abreMesa(*m_outra, QStringLiteral("9"), {nomeado(1, QStringLiteral("B"), 2.0)}, 2.0);
        const int a = itemPorDescricao(QStringLiteral("A"));
        auto q = quadro(QStringLiteral("tablet"));
        QVERIFY(q);
        // The status is changed after the board is shown, so the board's view is out of date; the
        // refusal proves the check is made at the moment of transfer.
        if (fechadaPorOutra)
            apoio::defineStatus(*m_outra, nove, 5);
        // Makes the fixture's service answer Nao to the confirmation.
        if (!responde)
            m_caixas->responde(RespostaDialogo::Nao);

        QVERIFY(transfere(*q, 0, QStringLiteral("A"), destino));

        QCOMPARE(m_caixas->textos(), QStringList{mensagem});
        QCOMPARE(int(m_caixas->ultimo()->icone), icone);
        QCOMPARE(q->PnMesas->isVisible(), painelAberto);
        if (painelAberto)
            QCOMPARE(QApplication::focusWidget(), q->ComboMesas);
        QCOMPARE(campoItem(a, QStringLiteral("id_mesa")).toInt(), tres);
        // An origin that is still null shows that nothing was written to the item.
        QVERIFY(campoItem(a, QStringLiteral("id_mesa_origem")).isNull());
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("status")).toInt(), 0);
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("valor")).toDouble(), 1.0);
    }

    // Enter with no item to move: told so, nothing written, the panel stays.
    void semItem()
    {
        // Tab 3 opens with no items, so there is nothing to click in the list before pressing T.
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {}, 0.0);
        apoio::abreMesa(*m_outra, QStringLiteral("9"), {nomeado(1, QStringLiteral("B"), 2.0)}, 2.0);
        auto q = quadro();
        QVERIFY(q);
        QTest::mouseClick(q->Mesa[0], Qt::LeftButton);
        QTest::keyClick(q.get(), Qt::Key_T);
        QVERIFY(apoio::escolheDestino(*q, QStringLiteral("9")));
        tecla(Qt::Key_Return);
        QCOMPARE(m_caixas->textos(), QStringList{QStringLiteral("Não há item na comanda para transferir.")});
        QVERIFY(q->PnMesas->isVisible());
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("status")).toInt(), 0);
    }

    // The database refuses to move the item: the waiter is told nothing was recorded, the
    // item is still shown on its tab and still chosen, the panel stays; Enter again once the
    // database takes it does the transfer.
    void gravacaoRecusada()
    {
        // The totals 3.0 and 4.0 match the item prices, so the values after the retry can be
        // checked exactly.
        const int tres = apoio::abreMesa(*m_outra, QStringLiteral("3"), {nomeado(0, QStringLiteral("A"), 1.0), nomeado(1, QStringLiteral("B"), 2.0)}, 3.0);
        const int nove = apoio::abreMesa(*m_outra, QStringLiteral("9"), {nomeado(2, QStringLiteral("C"), 4.0)}, 4.0);
        const int b = itemPorDescricao(QStringLiteral("B"));
        // As the test's comment says, while the refusal is switched on the database refuses
        // changes to MESAS_ITENS.
        apoio::Recusa recusa(*m_outra, QStringLiteral("MESAS_ITENS"));
        recusa.liga(true);
        auto q = quadro();
        QVERIFY(q);

        QVERIFY(transfere(*q, 0, QStringLiteral("B"), QStringLiteral("9")));

        QCOMPARE(m_caixas->textos(), (QStringList{kConfirma, QStringLiteral("A transferência do item não foi gravada no banco de dados. "
                                                                         "Nada foi alterado; tente novamente.")}));
        QCOMPARE(m_caixas->ultimo()->icone, IconeDialogo::Aviso);
        QVERIFY(q->PnMesas->isVisible());
        QCOMPARE(QApplication::focusWidget(), q->ComboMesas);
        ConjuntoDados& itens = *m_dm->CdsMesasItens;
        // The local data set is rolled back. There are no pending changes, the current row is
        // still B on tab 3, and the grid's row matches the data set's position, so the retry acts
        // on the same item.
        QCOMPARE(itens.quantidade(), 2);
        QCOMPARE(itens.inteiro(QStringLiteral("ID")), b);
        QCOMPARE(itens.inteiro(QStringLiteral("ID_MESA")), tres);
        QCOMPARE(itens.alteracoesPendentes(), 0);
        QCOMPARE(q->DBGrid2->currentIndex().row(), itens.posicao());
        QCOMPARE(campoItem(b, QStringLiteral("id_mesa")).toInt(), tres);
        // The button captions are unchanged because nothing was stored.
        QCOMPARE(legendas(*q, 3), (QStringList{"3", "9", "FECHADA"}));

        // The refusal is switched off and Enter is pressed without choosing again: focus is still
        // on the combobox with 9 chosen. The values become tab 3 = 1.0 and tab 9 = 4.0 + 2.0 =
        // 6.0.
        recusa.liga(false);
        m_caixas->limpa();
        tecla(Qt::Key_Return);
        QCOMPARE(m_caixas->textos(), QStringList{kConfirma});
        QCOMPARE(campoItem(b, QStringLiteral("id_mesa")).toInt(), nove);
        QCOMPARE(apoio::campoMesa(*m_outra, tres, QStringLiteral("valor")).toDouble(), 1.0);
        QCOMPARE(apoio::campoMesa(*m_outra, nove, QStringLiteral("valor")).toDouble(), 6.0);
        QVERIFY(!q->PnMesas->isVisible());
    }

    // After the cancellation dialog listed a typed tab, the board's list shows that tab while
    // its open-tab cursor stands on the first tab: the item leaves the tab it is really on.
    void itemDeComandaDigitada()
    {
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {nomeado(0, QStringLiteral("A"), 1.0)}, 1.0);
        apoio::abreMesa(*m_outra, QStringLiteral("9"), {nomeado(1, QStringLiteral("B"), 2.0)}, 2.0);
        const int doze = apoio::abreMesa(*m_outra, QStringLiteral("12"), {nomeado(2, QStringLiteral("C"), 3.0), nomeado(3, QStringLiteral("D"), 4.0)}, 7.0);
        const int d = itemPorDescricao(QStringLiteral("D"));
        auto q = quadro();
        QVERIFY(q);
        // C opens the cancellation dialog, where tab 12 is typed and listed with Enter, and Escape
        // closes it. Afterwards the open-tab cursor still stands on tab 3 while the list shows tab
        // 12's items.
        QVERIFY(apoio::dentroDoDialogo<TFrmCancItensMesa>([&] { QTest::keyClick(q.get(), Qt::Key_C); },
                                                          [&](TFrmCancItensMesa& dlg) {
                                                              QTest::keyClicks(dlg.EdtComanda, QStringLiteral("12"));
                                                              tecla(Qt::Key_Return);
                                                              tecla(Qt::Key_Escape);
                                                          }));
        QCOMPARE(m_dm->CdsMesasAbertas->texto(QStringLiteral("NUMERO_MESA")), QStringLiteral("3"));
        const int linha = linhaDoItem(*q, QStringLiteral("D"));
        QVERIFY(linha >= 0);
        QTest::mouseClick(q->DBGrid2->viewport(), Qt::LeftButton, {},
                          q->DBGrid2->visualRect(q->DBGrid2->model()->index(linha, 1)).center());
        QTest::keyClick(q.get(), Qt::Key_T);
        QVERIFY(apoio::escolheDestino(*q, QStringLiteral("9")));
        tecla(Qt::Key_Return);

        // The origin recorded is 12, the tab the item really left, and not 3, where the cursor
        // stood. Tab 12's value becomes 7.0 - 4.0 = 3.0, and its status stays 0 because C remains
        // on it.
        QCOMPARE(campoItem(d, QStringLiteral("id_mesa_origem")).toInt(), doze);
        QCOMPARE(campoItem(d, QStringLiteral("numero_mesa_orig")).toString(), QStringLiteral("12"));
        QCOMPARE(apoio::campoMesa(*m_outra, doze, QStringLiteral("valor")).toDouble(), 3.0);
        QCOMPARE(apoio::campoMesa(*m_outra, doze, QStringLiteral("status")).toInt(), 0);
    }

    // The new run of numbers: two input boxes, cancel or a non-number ends it, the first
    // number proposed is the next after the largest registered one.
    void novaSequencia_data()
    {
        // Rows give the scripted answers, the number of boxes expected, the warning, and the range
        // expected to be registered; an empty primeiro means nothing is registered.
        QTest::addColumn<QStringList>("roteiro");
        QTest::addColumn<int>("caixas");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("primeiro");
        QTest::addColumn<QString>("ultimo");
        const QString invalido = QStringLiteral("O Número informado é inválido!");
        QTest::newRow("quantidade cancelada") << QStringList{"[Cancelar]"} << 1 << "" << "" << "";
        QTest::newRow("primeiro número cancelado") << QStringList{"10", "[Cancelar]"} << 2 << "" << "" << "";
        QTest::newRow("quantidade não numérica") << QStringList{"dez"} << 1 << invalido << "" << "";
        QTest::newRow("quantidade vazia") << QStringList{""} << 1 << invalido << "" << "";
        // 99999999999 is larger than a 32-bit int can hold, so it is rejected like text.
        QTest::newRow("quantidade grande demais") << QStringList{"99999999999"} << 1 << invalido << "" << "";
        QTest::newRow("primeiro número com vírgula") << QStringList{"10", "1,5"} << 2 << invalido << "" << "";
        QTest::newRow("primeiro número com texto") << QStringList{"10", "120'; delete from mesas"} << 2 << invalido << "" << "";
        // Accepting both proposals registers 200 tabs starting at 100, which is 100 to 299. The
        // next row shows that spaces around the quantity are accepted: 5 tabs from 301, which is
        // 301 to 305.
        QTest::newRow("propostas aceitas") << QStringList{"[OK]", "[OK]"} << 2 << "" << "100" << "299";
        QTest::newRow("números digitados") << QStringList{" 5 ", "301"} << 2 << "" << "301" << "305";
    }
    void novaSequencia()
    {
        QFETCH(QStringList, roteiro);
        QFETCH(int, caixas);
        QFETCH(QString, mensagem);
        QFETCH(QString, primeiro);
        QFETCH(QString, ultimo);
        // A register of 1 to 99, so the largest as text is the largest as a number.
        m_outra->executa(QStringLiteral("delete from mesas where char_length(numero_mesa) > 2"));
        auto contagem = [&] { return m_outra->valor(QStringLiteral("select count(*) from mesas")).toInt(); };
        QCOMPARE(contagem(), 99);
        auto q = quadro();
        QVERIFY(q);
        // Installed over the fixture's service and destroyed at the end of the test, before the
        // fixture is.
        CaixasDeEntrada entrada(m_caixas.get());
        entrada.roteiro.assign(roteiro.begin(), roteiro.end());

        // Runs the board's menu action, which shows the input boxes one after another.
        q->Registrarnovasequenciadecomandas1->trigger();

        QCOMPARE(int(entrada.pedidos.size()), caixas);
        QCOMPARE(entrada.pedidos[0].titulo, QStringLiteral("Registro de Comandas"));
        QCOMPARE(entrada.pedidos[0].rotulo, QStringLiteral("Quantidade de Comandas"));
        // The first box always proposes 200, whatever the register holds.
        QCOMPARE(entrada.pedidos[0].proposta, QStringLiteral("200"));
        if (caixas > 1) {
            QCOMPARE(entrada.pedidos[1].titulo, QStringLiteral("Registro de Comandas"));
            QCOMPARE(entrada.pedidos[1].rotulo, QStringLiteral("Primeiro Número"));
            QCOMPARE(entrada.pedidos[1].proposta, QStringLiteral("100"));
        }
        QCOMPARE(entrada.mensagens, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        if (!mensagem.isEmpty())
            QCOMPARE(entrada.ultimoIcone(), IconeDialogo::Aviso);
        if (primeiro.isEmpty()) {
            QCOMPARE(contagem(), 99);
        } else {
            // n = ultimo - primeiro + 1. For example, 299 - 100 + 1 = 200. The test checks both
            // the total count and that every number in the range is now registered.
            const int n = ultimo.toInt() - primeiro.toInt() + 1;
            QCOMPARE(contagem(), 99 + n);
            QCOMPARE(m_outra->valor(QStringLiteral("select count(*) from mesas where cast(numero_mesa as integer) between :a and :b"),
                                    {{QStringLiteral("a"), primeiro.toInt()}, {QStringLiteral("b"), ultimo.toInt()}})
                         .toInt(),
                     n);
        }
        // The board is still shown after the action, whatever the outcome.
        QVERIFY(q->isVisible());
    }

    // On the demo register (1 to 200) the largest number is taken as a number: 201 is
    // proposed. A run over numbers that exist registers the others and says how many of each.
    void novaSequenciaNoDemo_data()
    {
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("primeiro");
        QTest::addColumn<int>("registradas");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("propostas aceitas") << "[OK]" << "[OK]" << 200 << "";
        // From 195, a run of 100 covers 195 to 294: 195 to 200 already exist (6) and 94 are new. A
        // run of 5 from 10 covers 10 to 14, all of which exist.
        QTest::newRow("parte já existia") << "100" << "195" << 94 << "Comandas registradas: 94.\nJá existiam: 6.";
        QTest::newRow("tudo já existia") << "5" << "10" << 0 << "Comandas registradas: 0.\nJá existiam: 5.";
    }
    void novaSequenciaNoDemo()
    {
        QFETCH(QString, quantidade);
        QFETCH(QString, primeiro);
        QFETCH(int, registradas);
        QFETCH(QString, mensagem);
        // Counters named by text are not numbers and are passed over.
        m_outra->executa(QStringLiteral("insert into mesas (id, numero_mesa, descricao) values (gen_id(mesas_id, 1), 'BALCAO', 'BALCÃO')"));
        auto contagem = [&] { return m_outra->valor(QStringLiteral("select count(*) from mesas")).toInt(); };
        const int antes = contagem();
        QCOMPARE(antes, 201);
        CaixasDeEntrada entrada(m_caixas.get());
        entrada.roteiro = {quantidade, primeiro};
        // Calls the registration directly on the data module, without a board.
        RegistraNovaSequencia(*m_dm);
        QCOMPARE(int(entrada.pedidos.size()), 2);
        QCOMPARE(entrada.pedidos[1].proposta, QStringLiteral("201"));
        QCOMPARE(contagem(), antes + registradas);
        QCOMPARE(entrada.mensagens, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        if (!mensagem.isEmpty())
            QCOMPARE(entrada.ultimoIcone(), IconeDialogo::Informacao);
        // No number twice.
        QCOMPARE(m_outra->valor(QStringLiteral("select count(distinct numero_mesa) from mesas")).toInt(), contagem());
    }
};

int main(int argc, char** argv)
{
    // apoio::telaDeTablet runs before the QApplication is built; keep it ahead of that line.
    apoio::telaDeTablet();
    QApplication app(argc, argv);
    // The test object is created after the application, since its tests create widgets.
    TestTransferencia teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "test_transferencia.moc"

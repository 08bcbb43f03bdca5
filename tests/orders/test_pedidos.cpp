// Sales orders on a real database: numbering and classification rules of the header, the item
// posting rule, the record signature, stock, the state rates, the apportioning of the order
// discount, the wholesale discount and the totals.
#include "ApoioPedidos.h"

#include "Aborto.h"
#include "Assinatura.h"

#include <QtTest>
#include <cmath>
#include <numeric>

using apoio::Instalacao;

namespace {
// Shared refusal text. Both the header and the item checks use it for negative discounts and
// surcharges, and the item checks also use it for a zero quantity or a zero price, so those two
// must be strictly positive.
const QString kNegativos = QStringLiteral("Não é permitido valores negativos!!!");
// The regional decimal separator the signature writes.
QString r(QString texto) { return texto.replace(u'~', LocalRegional().decimalPoint()); }
} // namespace

// Each slot works on its own Instalacao, made by init and dropped by cleanup, so a change to
// p().config, a queued dialog answer or a replaced callback lasts for one test function or data
// row only.
class TestPedidos : public QObject {
    Q_OBJECT
    std::unique_ptr<Instalacao> m_i;
    // Dereferences m_i without a check, so it is valid only between init and cleanup.
    Instalacao& i() { return *m_i; }
    // Forwards to the installation's orders module, so a reference taken from it dangles once
    // cleanup resets m_i.
    DadosPedidos& p() { return m_i->p(); }

private slots:
    // QtTest calls this before every test function and before every data row, so each row starts
    // from a freshly built installation.
    void init() { m_i = std::make_unique<Instalacao>(); }
    // Runs after each function or row and destroys the installation together with the orders
    // module it owns.
    void cleanup() { m_i.reset(); }

    // ------------------------------------------------------------ header

    void numeroSequencial()
    {
        // novoPedido inserts a header and returns its ID; with the default configuration the
        // number comes from that ID.
        const int id = i().novoPedido();
        // With sequential numbering the order number is the ID zero-padded to ten digits; an ID of
        // 7 gives "0000000007".
        QCOMPARE(i().campo("pedido", id, "pedido_num").toString(), QStringLiteral("%1").arg(id, 10, 10, QLatin1Char('0')));
        QCOMPARE(i().campo("pedido", id, "caixa").toString(), QStringLiteral("001"));
        // Trimmed because the stored value may carry padding; only the "P" itself matters.
        QCOMPARE(i().campo("pedido", id, "status_conting_srv").toString().trimmed(), QStringLiteral("P"));
        QCOMPARE(i().campo("pedido", id, "origem").toString(), QStringLiteral("NFC-e"));
        // The order date column holds the day at midnight, and the time of day is written
        // separately to hora_pedido.
        QCOMPARE(i().campo("pedido", id, "data_pedido").toDateTime(), QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        QCOMPARE(i().campo("pedido", id, "hora_pedido").toDateTime().time(), QTime(14, 30, 5));
    }

    // A typed number is padded to 6; one already used is refused and asked again.
    void numeroInformado()
    {
        // Any value other than the sequential setting makes novoPedido ask for the number in an
        // input box instead of taking it from the ID.
        p().config.numPedSeq = QStringLiteral("N");
        // The queued answer has spaces around it; it is trimmed and padded to six digits, so " 45
        // " is stored as "000045".
        i().caixas->respondeEntrada(true, QStringLiteral(" 45 "));
        const int primeiro = i().novoPedido();
        QCOMPARE(i().campo("pedido", primeiro, "pedido_num").toString(), QStringLiteral("000045"));
        const QString pergunta = QStringLiteral("Informe o Numero do Pedido");
        // Exactly one question was asked, so an answer accepted the first time triggers no repeat.
        QCOMPARE(i().caixas->textos(), QStringList{pergunta});
        QCOMPARE(i().caixas->ultimo()->titulo, QStringLiteral("Número do Pedido"));
        // Clears the recorded dialogs so the next assertions see only the second order's
        // questions.
        i().caixas->limpa();

        // Two answers are queued in order. "45" repeats the first order's number and is refused
        // with a message before the question is asked again, and then "46" is accepted.
        i().caixas->respondeEntrada(true, QStringLiteral("45"));
        i().caixas->respondeEntrada(true, QStringLiteral("46"));
        const int segundo = i().novoPedido();
        QCOMPARE(i().caixas->textos(),
                 (QStringList{pergunta, QStringLiteral("Pedido já cadastrado no aplicativo. verifique!!!"), pergunta}));
        QCOMPARE(i().campo("pedido", segundo, "pedido_num").toString(), QStringLiteral("000046"));

        // Cancelled with no number yet: told, and the header has none.
        i().caixas->limpa();
        // A false answer acts as cancelling the input box.
        i().caixas->respondeEntrada(false);
        // Opens the header dataset on ID 0, which matches no row, so insere below starts a blank
        // header.
        p().Dados_Pedido(0);
        // Unlike the closed-month case, cancelling the number does not abort the insert: it shows
        // the message and leaves PEDIDO_NUM empty.
        p().CdsPedidos->insere();
        QCOMPARE(i().ultimaCaixa(), QStringLiteral("Será necessário informar o número do pedido para inserir dados!!!"));
        QVERIFY(p().CdsPedidos->texto(QStringLiteral("PEDIDO_NUM")).isEmpty());
        // The missing number is caught later by the required-field check, which shows its message
        // and then aborts silently.
        QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, p().VerificaCampos());
        QCOMPARE(i().ultimaCaixa(), QStringLiteral("Os campos indicados com * são de preenchimento obrigatórios."));
    }

    void cfopDaClassificacao_data()
    {
        // Each row gives a classification ID, then the CFOP and CST that the header should get
        // from it.
        QTest::addColumn<int>("classificacao");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<QString>("cst");
        QTest::newRow("5102 fica") << 1 << "5102" << "000";
        // Classification 4 does not keep the CFOP shown in the row name: the header ends up with
        // 5405 and CST 010.
        QTest::newRow("5403 vira 5405") << 4 << "5405" << "010";
    }
    void cfopDaClassificacao()
    {
        QFETCH(int, classificacao);
        QFETCH(QString, cfop);
        QFETCH(QString, cst);
        const int id = i().novoPedido();
        // alteraPedido reports whether the header change was saved.
        QVERIFY(i().alteraPedido(id, {{"ID_CLASSIFICACAO", classificacao}}));
        QCOMPARE(i().campo("pedido", id, "cfop").toString(), cfop);
        QCOMPARE(i().campo("pedido", id, "cst").toString(), cst);
        // Every row gets the same operation nature, so the classification does not change it here.
        QCOMPARE(i().campo("pedido", id, "natop").toString(), QStringLiteral("VENDA DE MERCADORIA"));
    }

    // Pre-sale numbers and the auxiliary-document flag follow the classification while the order is open.
    void preVendaEDav()
    {
        const int id = i().novoPedido();
        // Classification 2 gives the open order a pre-sale number of ten characters with a
        // positive value.
        QVERIFY(i().alteraPedido(id, {{"ID_CLASSIFICACAO", 2}}));
        const QString numpv = i().campo("pedido", id, "numpv").toString();
        QCOMPARE(numpv.size(), 10);
        QVERIFY(numpv.toInt() > 0);
        // Saving an unrelated column must not renumber the pre-sale.
        QVERIFY(i().alteraPedido(id, {{"VALOR", 1.0}}));
        QCOMPARE(i().campo("pedido", id, "numpv").toString(), numpv);   // kept
        // Moving to classification 3 clears the pre-sale number and marks the order with the
        // auxiliary-document flag "S".
        QVERIFY(i().alteraPedido(id, {{"ID_CLASSIFICACAO", 3}}));
        QVERIFY(i().campo("pedido", id, "numpv").toString().isEmpty());
        QCOMPARE(i().campo("pedido", id, "dav").toString(), QStringLiteral("S"));
        // Going back to classification 1 turns the flag to "N".
        QVERIFY(i().alteraPedido(id, {{"ID_CLASSIFICACAO", 1}}));
        QCOMPARE(i().campo("pedido", id, "dav").toString(), QStringLiteral("N"));
        // Confirmed by a fiscal document: the classification no longer moves them.
        QVERIFY(i().alteraPedido(id, {{"ID_CLASSIFICACAO", 2}, {"COO", 77}}));
        QVERIFY(i().campo("pedido", id, "numpv").toString().isEmpty());
    }

    void cabecalhoRecusado_data()
    {
        // Each row is a set of header columns to write, together with the message the refusal must
        // show.
        QTest::addColumn<QVariantMap>("valores");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("desconto negativo") << QVariantMap{{"DESCONTO", -1.0}} << kNegativos;
        QTest::newRow("acréscimo negativo") << QVariantMap{{"ACRESCIMO", -0.01}} << kNegativos;
        // A negative client ID is refused with the client message rather than the negatives one.
        QTest::newRow("cliente negativo") << QVariantMap{{"IDCLIENTE", -1}} << QStringLiteral("É necessário informar o cliente!!!");
    }
    void cabecalhoRecusado()
    {
        QFETCH(QVariantMap, valores);
        QFETCH(QString, mensagem);
        const int id = i().novoPedido();
        // The signature is taken before the change so the test can prove nothing was written.
        const QString antes = i().campo("pedido", id, "md5registro").toString();
        // A refused header makes alteraPedido return false.
        QVERIFY(!i().alteraPedido(id, valores));
        QCOMPARE(i().ultimaCaixa(), mensagem);
        // An unchanged signature shows the refused values never reached the table.
        QCOMPARE(i().campo("pedido", id, "md5registro").toString(), antes);
        // The dataset stays in edit mode instead of being cancelled, so the user can correct the
        // value and save again.
        QCOMPARE(p().CdsPedidos->estado(), ConjuntoDados::Estado::Edicao);   // left as it was
    }

    void mesFechado()
    {
        // Adds a stock-closing row for the same month and year as the installation's order date,
        // which marks that month as closed.
        i().c().executa(QStringLiteral("insert into fechamento_est (id, mes, ano, id_produto, quantidade, idempresa) "
                                       "values (1, '03', '2026', 109, 0, 1)")).finish();
        p().Dados_Pedido(0);
        // In a closed month the insert itself aborts silently after the message, so no header is
        // started.
        QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, p().CdsPedidos->insere());
        QCOMPARE(i().ultimaCaixa(), QStringLiteral("Não é permitido movimentação de pedidos para o mes fechado!!!"));
        // No header row exists after the abort.
        QCOMPARE(i().valor("select count(*) from pedido").toInt(), 0);
    }

    void caixaPerdido()
    {
        // With the cash register code cleared, novoPedido warns that the register was lost.
        p().config.caixa.clear();
        const int id = i().novoPedido();
        QCOMPARE(i().ultimaCaixa(), QStringLiteral("O sistema perdeu a informação do número do caixa!"));
        // The warning is shown without an icon.
        QCOMPARE(i().caixas->ultimo()->icone, IconeDialogo::Nenhum);
        // The order is still created; the warning does not stop it.
        QVERIFY(id > 0);
    }

    void preencheCliente()
    {
        const int id = i().novoPedido();
        // Loads contact 1 so that PreencheDadosCliente has a client to copy from.
        QVERIFY(p().Dados_Contato(1));
        p().Dados_Pedido(id);
        // Copies the loaded client's name and delivery city and state into the header being
        // edited; the copy is not stored until the save that follows.
        p().PreencheDadosCliente(0);
        QVERIFY(GravaAlteracoes(*p().CdsPedidos));
        QCOMPARE(i().campo("pedido", id, "cliente").toString(), QStringLiteral("CONSUMIDOR FINAL"));
        // The state column is trimmed because it may be stored padded.
        QCOMPARE(i().campo("pedido", id, "uf_end_entrega").toString().trimmed(), QStringLiteral("PR"));
        QCOMPARE(i().campo("pedido", id, "cid_end_entrega").toString(), QStringLiteral("Curitiba"));
    }

    // ------------------------------------------------------------ items

    void itemRecusado_data()
    {
        // Each row names one item column, the bad value to put in it, and the message the item
        // rule must show.
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("quantidade 0") << "QUANTIDADE" << QVariant(0.0) << kNegativos;
        QTest::newRow("preço 0") << "VALOR" << QVariant(0.0) << kNegativos;
        QTest::newRow("desconto negativo") << "DESCONTO" << QVariant(-1.0) << kNegativos;
        QTest::newRow("acréscimo negativo") << "ACRESCIMO" << QVariant(-1.0) << kNegativos;
        // A product ID of 0 counts as no product selected.
        QTest::newRow("sem produto") << "IDPRODUTO" << QVariant(0) << QStringLiteral("É necessário selecionar o produto!!!");
    }
    void itemRecusado()
    {
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        const int pedido = i().novoPedido();
        p().Dados_PedidoItens(pedido);
        ConjuntoDados& it = *p().CdsPedidoItens;
        // A complete, valid item is built first, so the only fault in each row is the column that
        // row overrides.
        it.insere();
        it.defineValor(QStringLiteral("IDPRODUTO"), 109);
        it.defineValor(QStringLiteral("QUANTIDADE"), 1.0);
        it.defineValor(QStringLiteral("VALOR"), 10.0);
        it.defineValor(QStringLiteral("EAN13"), QStringLiteral("0000000000109"));
        it.defineValor(coluna, valor);
        // GravaAlteracoes returns false when the item rule refuses the record.
        QVERIFY(!GravaAlteracoes(it));
        QCOMPARE(i().ultimaCaixa(), mensagem);
        // The refused record is still in insert mode, ready to be corrected.
        QCOMPARE(it.estado(), ConjuntoDados::Estado::Insercao);
        // Nothing reaches pedido_itens when an item is refused.
        QCOMPARE(i().valor("select count(*) from pedido_itens").toInt(), 0);
    }

    // The company's switches and the product's tax classification.
    void itemRecusadoPelaConfiguracao_data()
    {
        // Each row gives product overrides, the company switch to turn off ("" leaves both
        // switches on), the quantity to sell and the expected message.
        QTest::addColumn<QVariantMap>("produto");
        QTest::addColumn<QString>("switch_");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("mensagem");
        // One unit in stock and two sold would leave the stock negative, which the company switch
        // set to "N" forbids.
        QTest::newRow("estoque negativo") << QVariantMap{{"ESTOQUE", 1.0}} << "estoque" << 2.0
                                          << QStringLiteral("O produto não pode fica com estoque negativo. Verifique!!!");
        // A cost of 10.0001 against a price of 10.00 is enough to refuse, so the price and cost
        // comparison is not rounded to the cent.
        QTest::newRow("abaixo do custo") << QVariantMap{{"PRECO_COMPRA", 10.0001}} << "valor" << 1.0
                                         << QStringLiteral("O Preco de Venda não pode ser menor que preço de compra!!!");
        // Classification 999 has no row, which the item rule reports as a missing tax
        // classification.
        QTest::newRow("sem classificação") << QVariantMap{{"CLASIFICACAO_FISCAL", 999}} << "" << 1.0
                                           << QStringLiteral("A classificação tributária do produto não foi localizada !!!");
    }
    void itemRecusadoPelaConfiguracao()
    {
        QFETCH(QVariantMap, produto);
        QFETCH(QString, switch_);
        QFETCH(double, quantidade);
        QFETCH(QString, mensagem);
        if (switch_ == QLatin1String("estoque"))
            p().config.estoqueNegativo = QStringLiteral("N");
        if (switch_ == QLatin1String("valor"))
            p().config.permitirValorNegativo = QStringLiteral("N");
        // produto creates a product with the given columns overridden and returns its ID.
        const int prod = i().produto(produto);
        const int pedido = i().novoPedido();
        // item(order, product, quantity, price) returns false when the item is refused.
        QVERIFY(!i().item(pedido, prod, quantidade, 10.0));
        QCOMPARE(i().ultimaCaixa(), mensagem);
        QCOMPARE(i().valor("select count(*) from pedido_itens").toInt(), 0);
        // The record refused is not left behind to be saved by the next item.
        QVERIFY(i().item(pedido, i().produto(), 1));
        QCOMPARE(i().valor("select count(*) from pedido_itens").toInt(), 1);
    }

    void classificacaoSemCodigos()
    {
        // Classification 50 has a CST but no CFOP, and a classification that lacks either code is
        // refused.
        i().c().executa(QStringLiteral("insert into produtos_classificacao (id, descricao, cst_interno, cfop_interno) "
                                       "values (50, 'INCOMPLETA', '000', null)")).finish();
        // The product points at the incomplete classification, so any item using it must fail.
        const int prod = i().produto({{"CLASIFICACAO_FISCAL", 50}});
        QVERIFY(!i().item(i().novoPedido(), prod, 1));
        QCOMPARE(i().ultimaCaixa(), QStringLiteral("Classificação sem CST ou CFOP. Verifique!!!"));
    }

    void margem_data()
    {
        // Each row gives the reference price written to VALOR_REAL after the save and the margin
        // stored as a result.
        QTest::addColumn<double>("precoReal");
        QTest::addColumn<double>("margem");
        // With no reference price the margin is computed on the selling price: (10.00 - 7.00) /
        // 10.00 = 30 %.
        QTest::newRow("calculada: 10,00 sobre custo 7,00") << 0.0 << 30.00;
        // A reference price equal to the price copies the product's own margin, and 42.4217 is
        // stored as 42.42.
        QTest::newRow("preço de referência igual: a do produto") << 10.0 << 42.42;
    }
    void margem()
    {
        QFETCH(double, precoReal);
        QFETCH(double, margem);
        const int prod = i().produto({{"PRECO_COMPRA", 7.0}, {"MARGEM_LUCRO", 42.4217}});
        const int pedido = i().novoPedido();
        QVERIFY(i().item(pedido, prod, 1, 10.0));
        ConjuntoDados& it = *p().CdsPedidoItens;
        // The item is reopened after its first save so that VALOR_REAL goes through the posting
        // rule a second time.
        it.edita();
        it.defineValor(QStringLiteral("VALOR_REAL"), precoReal);
        QVERIFY(GravaAlteracoes(it));
        QCOMPARE(i().colunaItens(pedido, "margem"), QList<double>{margem});
    }

    void insereItemCupom_data()
    {
        // Each row gives the product's price, the price typed, a discount, a surcharge, the
        // expected warning ("" when accepted) and the expected item total.
        QTest::addColumn<double>("precoProduto");
        QTest::addColumn<double>("preco");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<double>("acrescimo");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<double>("total");
        // A typed price of 0 falls back to the product's price: 2 x 12.50 = 25.00.
        QTest::newRow("preço do produto") << 12.5 << 0.0 << 0.0 << 0.0 << "" << 25.0;
        // 2 x 11.00 - 1.00 + 0.50 = 21.50; the typed price wins over the product's 12.50.
        QTest::newRow("preço informado, desconto e acréscimo") << 12.5 << 11.0 << 1.0 << 0.5 << "" << 21.5;
        // With no price the total is 0, and a discount of 0 is not less than 0, so the item is
        // refused with the discount message.
        QTest::newRow("produto sem preço") << 0.0 << 0.0 << 0.0 << 0.0
                                           << QStringLiteral("O desconto deve ser menor que o preço total!") << 0.0;
        // A discount equal to the whole 25.00 total is refused; it must be strictly less than the
        // total.
        QTest::newRow("desconto do total") << 12.5 << 0.0 << 25.0 << 0.0
                                           << QStringLiteral("O desconto deve ser menor que o preço total!") << 0.0;
        // 25.01 exceeds 100 % of the 25.00 total by one cent.
        QTest::newRow("acréscimo acima do total") << 12.5 << 0.0 << 0.0 << 25.01
                                                  << QStringLiteral("O acrescimo não pode exceder à 100% do total!") << 0.0;
    }
    void insereItemCupom()
    {
        QFETCH(double, precoProduto);
        QFETCH(double, preco);
        QFETCH(double, desconto);
        QFETCH(double, acrescimo);
        QFETCH(QString, aviso);
        QFETCH(double, total);
        const int prod = i().produto({{"PRECO_VENDA", precoProduto}});
        const int pedido = i().novoPedido();
        // The extra arguments are the typed price, the discount and the surcharge; success must
        // match the absence of a warning.
        QCOMPARE(i().item(pedido, prod, 2, preco, desconto, acrescimo), aviso.isEmpty());
        // When the item is accepted no dialog is shown, so the last dialog is empty.
        QCOMPARE(i().ultimaCaixa(), aviso);
        // A refused item leaves no row, and an accepted one leaves a single row with the expected
        // total.
        QCOMPARE(i().colunaItens(pedido, "valor_total"), total > 0 ? QList<double>{total} : QList<double>{});
        // The price warnings are shown without an icon.
        if (!aviso.isEmpty())
            QCOMPARE(i().caixas->ultimo()->icone, IconeDialogo::Nenhum);
    }

    // Items are numbered in the order; a cancelled one is left out of the items loaded.
    void numeracaoDosItens()
    {
        const int pedido = i().novoPedido();
        // Products 109, 116 and 123 come with the installation's base data.
        QVERIFY(i().item(pedido, 109, 1));
        QVERIFY(i().item(pedido, 116, 1));
        QVERIFY(i().item(pedido, 123, 1));
        // Items are numbered 1, 2 and 3 in the order they were posted.
        QCOMPARE(i().colunaItens(pedido, "num_item"), (QList<double>{1, 2, 3}));
        // The cancellation is written directly to the table, without going through the module.
        i().c().executa(QStringLiteral("update pedido_itens set cancelado = 'S' where num_item = 2")).finish();
        QVERIFY(p().Dados_PedidoItens(pedido));
        // Reloading skips the cancelled item, so only two items remain.
        QCOMPARE(p().CdsPedidoItens->quantidade(), 2);
    }

    void marcaDePromocao_data()
    {
        // Each row gives a product EAN, whether the item should be marked as in promotion, and the
        // code expected to reach the promotion lookup ("" when it is not called).
        QTest::addColumn<QString>("ean");
        QTest::addColumn<bool>("emPromocao");
        QTest::addColumn<QString>("codigoConsultado");
        // Leading zeros are removed before the lookup, so "0000000004321" is looked up as "4321".
        QTest::newRow("zeros à esquerda caem") << "0000000004321" << true << "4321";
        QTest::newRow("fora da promoção") << "7891000000017" << false << "7891000000017";
        // Not a whole number: in no promotion, and the item is stored.
        QTest::newRow("não numérico") << "ABC-123" << false << "";
        // An empty EAN, like a non-numeric one, never reaches the lookup.
        QTest::newRow("vazio") << "" << false << "";
    }
    void marcaDePromocao()
    {
        QFETCH(QString, ean);
        QFETCH(bool, emPromocao);
        QFETCH(QString, codigoConsultado);
        QString consultado;
        QDate dia;
        // Replaces the promotion lookup with one that records the code and the date it receives
        // and sets the discount type to 2; it reports a promotion only for "4321".
        p().promocaoItem = [&](const QString& codigo, const QDate& d, int& tipo) {
            consultado = codigo;
            dia = d;
            tipo = 2;
            return codigo == QLatin1String("4321");
        };
        const int prod = i().produto({{"EAN13", ean}});
        const int pedido = i().novoPedido();
        QVERIFY(i().item(pedido, prod, 1));
        // consultado stays empty when the lookup is never called.
        QCOMPARE(consultado, codigoConsultado);
        if (!codigoConsultado.isEmpty())
            QCOMPARE(dia, QDate(2026, 3, 10));
        const int idItem = p().CdsPedidoItens->inteiro(QStringLiteral("ID"));
        QCOMPARE(i().campo("pedido_itens", idItem, "desc_promo").toString().trimmed(), emPromocao ? QStringLiteral("S") : QStringLiteral("N"));
        // An item outside any promotion stores -1 as its discount type, and a promoted one stores
        // the type the lookup returned.
        QCOMPARE(i().campo("pedido_itens", idItem, "tipo_desconto").toInt(), emPromocao ? 2 : -1);
        // The EAN is stored exactly as given, leading zeros included, even though the lookup got
        // the shortened code.
        QCOMPARE(i().campo("pedido_itens", idItem, "ean13").toString(), ean);
    }

    // A save the database refuses: false, nothing stored, nothing left pending.
    void gravacaoRecusada()
    {
        const int pedido = i().novoPedido();
        // Creates a database exception and a before-insert trigger that raises it, so every item
        // insert fails on the database side.
        i().c().executaDireto(QStringLiteral("create exception e_recusa 'recusado pelo teste'"));
        i().c().executaDireto(QStringLiteral("create trigger t_recusa for pedido_itens before insert as begin exception e_recusa; end"));
        // The connection's cache is cleared after the schema change, as is done in the other test
        // that adds a trigger.
        i().c().limpaCache();
        // The database's refusal shows up as a false return from item, not as an exception.
        QVERIFY(!i().item(pedido, 109, 1));
        // The failed record is not left pending in the items dataset.
        QCOMPARE(p().CdsPedidoItens->alteracoesPendentes(), 0);
        QCOMPARE(i().valor("select count(*) from pedido_itens").toInt(), 0);
    }

    // ------------------------------------------------------------ signature

    // The signed text, written out by hand for one header, one item and one payment.
    void assinaturaEscritaAMao()
    {
        const int pedido = i().novoPedido();
        // The header discount of 2.5 appears in the signed text as "2~5", with the ~ replaced by
        // the regional decimal point.
        QVERIFY(i().alteraPedido(pedido, {{"DESCONTO", 2.5}}));
        // Two units of product 109 give the item line its price of 58.9 and its total of 117.8.
        QVERIFY(i().item(pedido, 109, 2));
        const int item = p().CdsPedidoItens->inteiro(QStringLiteral("ID"));
        // pagamento(order, payment form, amount) records a payment and returns its ID; form 1
        // shows in the signed text as "DINHEIRO".
        const int fp = i().pagamento(pedido, 1, 150.0);
        const QString ped = QString::number(pedido);

        // The signed text joins the column values with no separators, leaves the timestamp columns
        // out, writes numbers without trailing zeros and adds nothing for an empty text.
        const QString cabecalho =
            r(ped + QStringLiteral("%1").arg(pedido, 10, 10, QLatin1Char('0'))   // ID, PEDIDO_NUM
              + "11" + "1"                    // IDCLIENTE, ID_VENDEDOR, (4 timestamps), ID_CLASSIFICACAO
              + "NN" + "0" + "2~5" + "0" + "0" + "0"   // CONFIRMADA, ENTREGUE, VALOR, DESCONTO, ACRESCIMO, OUTRAS, VALOR_TOTAL
              + "N" + "1"                     // CANCELADO, ID_FORMAPAG
              + ""                            // 8 delivery texts and CLIENTE: empty
              + "0" + "0" + "0" + "0" + "0" + "0"   // TIPODOC, TIPO_PEDIDO, VALOR_REAL, MARGEM_VENDA, VALOR_COMISSAO, TOTAL_GERAL
              + "000"                         // COO, CCF, GNF
              + "N" + "" + "" + "0"           // DAV, CNPJCPF, INSCEST, VALOR_TROCO
              + "001" + "1" + "0"             // CAIXA, IDEMPRESA, DAV_IMPRESSO
              + "000" + "5102"                // CST, CFOP
              + "000000000"                   // ALIQ_ICMS .. VALOR_IPI (9)
              + "" + "0" + "0" + "N" + "0"    // NUMPV, CER, ID_MESA, ABASTECIMENTO, STATUS_ABASTEC
              + ""                            // NUMSERIEECF .. RECIBO_NFE (7 texts)
              + "N" + "" + "" + "0" + "" + "0" + ""   // DEVOLUCAO, NUMERO_DOC, SINCRONIZADO, IDUSUARIOCANC, MODELO_ECF, VALOR_CARGA_TRIB, NUMDAV
              + "0" + "0000" + "00" + "000"   // TIPO_FRETE, FRETE/SEGURO/OUTROS/BASE_ISS, VALOR_ISS+BASE_PIS, BASE_COFINS+BASE_IPI+IDPLANOCONTAS
              + "00"                          // IDCENTROCUSTO, NFE_TIPOEMISS
              + "" + "" + "VENDA DE MERCADORIA"   // NAUTORIZA_VIDALINK, NUM_LOTE, NATOP
              + "000"                         // VAL_CARGA_FED/EST/MUN
              + "" + "" + ""                  // DIGESTVALUE, VER_APLICACAO, (DH_RECBTO), RET_SEFAZ
              + "0" + ""                      // DESCONTO_PROD, NOME_ARQXML
              + "000" + "P" + ""              // IDOPERADOR, ID_CAIXA, ID_CAIXA_MOV, STATUS_CONTING_SRV, CHAVE_NFE_CONT
              + "0" + "0"                     // VALOR_FCP, ACRESCIMO_PROD, (ID_PROMOCAO)
              + "" + "" + "NFC-e");           // CONT_SINC, SINC_SCANTECH, ORIGEM
        QVERIFY(p().Dados_Pedido(pedido));
        // TextoAssinaturaRegistro builds the text from the current record of the dataset, so the
        // header must be loaded first.
        QCOMPARE(TextoAssinaturaRegistro(*p().CdsPedidos), cabecalho);
        // The stored digest is AssinaturaTexto of exactly that text.
        QCOMPARE(i().campo("pedido", pedido, "md5registro").toString(), AssinaturaTexto(cabecalho));

        // The ICMS is 18 % of 117.80 = 21.204, written as "21~2": it is rounded to the cent and
        // the trailing zero is dropped.
        const QString linhaItem =
            r(QString::number(item) + ped + "109" + "FILÉ À PARMEGIANA C/ ARROZ E FRITAS"   // ID, IDPEDIDO, IDPRODUTO, DESCRICAO
              + "2" + "58~9" + "0" + "0" + "117~8"      // QUANTIDADE, VALOR, DESCONTO, ACRESCIMO, VALOR_TOTAL
              + "63~67" + "0" + "0"                     // MARGEM, VALOR_REAL, TIPOPROD
              + "N" + "1" + "0000000000109"             // CANCELADO, NUM_ITEM, EAN13
              + "000" + "5102" + "18" + "117~8" + "21~2" + "0"   // CST, CFOP, ALIQ/BASE/VALOR_ICMS, REDUCAO_BASE
              + "000" + "00" + "0"                      // ST rate/base/value, PIS, COFINS, IPI
              + "000" + "00" + "0" + "0"                // ID_BICO, ID_TANQUE, ID_BOMBA, EI, EF, MVA, ID_VENDEDOR
              + "000" + "" + ""                         // COO, CCF, GNF, NUMSERIEECF, SINCRONIZADO
              + "0" + "49" + "00" + "49" + "00"         // DESCONTO_TOTAL, CST_PIS, BASE/ALIQ_PIS, CST_COFINS, BASE/ALIQ_COFINS
              + "0" + "00" + "N" + "-1" + "");          // ID_USUARIO_CANC, PERC_FCP, VALOR_FCP, DESC_PROMO, TIPO_DESCONTO, DESC_APLICADO
        QVERIFY(p().Dados_PedidoItens(pedido));
        QCOMPARE(TextoAssinaturaRegistro(*p().CdsPedidoItens), linhaItem);
        QCOMPARE(i().campo("pedido_itens", item, "md5registro").toString(), AssinaturaTexto(linhaItem));

        // No r() is applied because no value here has decimals; the amount of 150 is written as
        // "150".
        const QString linhaFP = QString::number(fp) + ped + "150" + "0" + "1" + "DINHEIRO" + "N"   // .. CONFIRMADO
                                + "0" + "000" + "" + "N" + "" + "" + "";   // DESCONTO, COO/CCF/GNF, NUMSERIEECF, VINCULAR, TEF texts
        QVERIFY(p().Dados_PedidoFP(pedido));
        QCOMPARE(TextoAssinaturaRegistro(*p().CdsPedidoFP), linhaFP);
        QCOMPARE(i().campo("pedido_formapag", fp, "md5registro").toString(), AssinaturaTexto(linhaFP));
    }

    // The date and time columns are timestamps: outside the signature.
    void assinaturaIgnoraDataEHora()
    {
        const int pedido = i().novoPedido();
        const QString antes = i().campo("pedido", pedido, "md5registro").toString();
        // Changing the order date alone leaves the signature unchanged.
        QVERIFY(i().alteraPedido(pedido, {{"DATA_PEDIDO", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}}));
        QCOMPARE(i().campo("pedido", pedido, "md5registro").toString(), antes);
        // A signed column such as VALOR does change the signature, which shows the check above is
        // meaningful.
        QVERIFY(i().alteraPedido(pedido, {{"VALOR", 1.0}}));
        QVERIFY(i().campo("pedido", pedido, "md5registro").toString() != antes);
    }

    // Re-sealing after a change made behind the module's back; the items only get new digests.
    void ajustarMD5()
    {
        const int pedido = i().novoPedido();
        QVERIFY(i().item(pedido, 109, 1));
        QVERIFY(i().item(pedido, 116, 1));
        // Both updates go straight to the tables, so the stored digests no longer match the rows.
        i().c().executa(QStringLiteral("update pedido_itens set descricao = 'ALTERADO', valor = 0 where idpedido = :p"), {{"p", pedido}}).finish();
        i().c().executa(QStringLiteral("update pedido set cliente = 'OUTRO' where id = :p"), {{"p", pedido}}).finish();
        // AjustarMD5Pedido re-signs the header and its items from what the tables now hold, and
        // returns true for an existing order.
        QVERIFY(p().AjustarMD5Pedido(pedido));
        // The xAtMD5 flag is false again after the call, and it is also false after the failing
        // call below.
        QVERIFY(!p().xAtMD5);
        QVERIFY(p().Dados_Pedido(pedido));
        // The header's stored digest matches the signature of its reloaded record.
        QCOMPARE(i().campo("pedido", pedido, "md5registro").toString(), AssinaturaRegistro(*p().CdsPedidos));
        p().Dados_PedidoItens(pedido);
        for (p().CdsPedidoItens->primeiro(); !p().CdsPedidoItens->fim(); p().CdsPedidoItens->proximo()) {
            // A zero price passes: digest-only mode checks nothing.
            QCOMPARE(p().CdsPedidoItens->real(QStringLiteral("VALOR")), 0.0);
            QCOMPARE(p().CdsPedidoItens->texto(QStringLiteral("MD5REGISTRO")), AssinaturaRegistro(*p().CdsPedidoItens));
        }
        // An order ID that does not exist makes AjustarMD5Pedido return false.
        QVERIFY(!p().AjustarMD5Pedido(987654));
        QVERIFY(!p().xAtMD5);
    }

    // ------------------------------------------------------------ stock

    void estoque()
    {
        // a and b are plain products; combo is a composite product (TIPOPROD 1) and semControle is
        // excluded from stock control.
        const int a = i().produto();
        const int b = i().produto();
        const int combo = i().produto({{"TIPOPROD", 1}});
        const int semControle = i().produto({{"CONTROLAR_ESTOQUE", "N"}});
        // The combo is made of 1 unit of a and 0.5 of b.
        for (auto [id, comp, q] : {std::tuple{101, a, 1.0}, std::tuple{102, b, 0.5}})
            i().c().executa(QStringLiteral("insert into produto_composto (id, idprodprincipal, id_produto, quantidade) values (:id, :c, :p, :q)"),
                            {{"id", id}, {"c", combo}, {"p", comp}, {"q", q}}).finish();
        const int pedido = i().novoPedido();
        QVERIFY(i().item(pedido, a, 3));
        QVERIFY(i().item(pedido, combo, 2));
        QVERIFY(i().item(pedido, semControle, 5));
        QVERIFY(i().item(pedido, b, 7));
        // b's own item is cancelled straight in the table, so only the combos should move b's
        // stock.
        i().c().executa(QStringLiteral("update pedido_itens set cancelado = 'S' where idproduto = :b"), {{"b", b}}).finish();

        // Returns the company-1 stock row together with the product's own stock column, which must
        // stay equal.
        const auto estoque = [&](int id) {
            const double empresa = i().valor("select quantidade from estoque where idproduto = :p and idempresa = 1", {{"p", id}}).toDouble();
            const double produto = i().campo("produtos", id, "estoque").toDouble();
            return std::pair{empresa, produto};
        };
        // Net sum of stock movements per product; coalesce makes a product with no movements read
        // as 0.
        const auto movimentos = [&](int id) { return i().valor("select coalesce(sum(quantidade), 0) from movimento_est where idproduto = :p", {{"p", id}}).toDouble(); };

        // Runs once with composite stock control off and once with it on. Each pass resets every
        // stock to 100 and deletes all movements, so the two passes do not affect each other.
        for (const QString& controla : {QStringLiteral("N"), QStringLiteral("S")}) {
            p().config.controlarEstComp = controla;
            i().c().executa(QStringLiteral("update estoque set quantidade = 100")).finish();
            i().c().executa(QStringLiteral("delete from movimento_est")).finish();
            p().Dados_PedidoItens(pedido);   // live items only...
            // ...so the cancelled one is added back from the table to show it is skipped.
            ConjuntoDados todos(&i().c());
            todos.defineSql(QStringLiteral("select * from pedido_itens where idpedido = :p"));
            todos.defineParametro(QStringLiteral("p"), pedido);
            todos.defineTabela(QStringLiteral("PEDIDO_ITENS"));
            todos.abre();
            // Direction 0 takes the items out of stock; the dataset passed includes the cancelled
            // item.
            QVERIFY(p().Movimenta_Estoque(0, todos));
            // a: 3 sold + 2 combos x 1 = 5; b: cancelled item skipped, 2 combos x 0.5 = 1.
            QCOMPARE(estoque(a), (std::pair{95.0, 95.0}));
            QCOMPARE(estoque(b), (std::pair{99.0, 99.0}));
            // The combo's own stock moves only with control set to "S": 100 - 2 = 98. With "N" it
            // stays at 100.
            const double combos = controla == QLatin1String("S") ? 98.0 : 100.0;
            QCOMPARE(estoque(combo).first, combos);
            // The product with stock control off is never moved.
            QCOMPARE(estoque(semControle).first, 100.0);
            QCOMPARE(movimentos(a), -5.0);
            QCOMPARE(movimentos(b), -1.0);
            QCOMPARE(movimentos(combo), controla == QLatin1String("S") ? -2.0 : 0.0);
            QCOMPARE(movimentos(semControle), 0.0);
            // Putting it back.
            QVERIFY(p().Movimenta_Estoque(1, todos));
            QCOMPARE(estoque(a), (std::pair{100.0, 100.0}));
            QCOMPARE(movimentos(a), 0.0);
        }
    }

    // ------------------------------------------------------------ state rates and totals

    void tributosDoEstado()
    {
        const int pedido = i().novoPedido();
        QVERIFY(i().item(pedido, 109, 1));   // SP row: 000, 6102, 12 %
        QVERIFY(i().item(pedido, 390, 2));   // SP row: 060, 6403, 12 %, MVA 40
        QVERIFY(i().item(pedido, 123, 1));   // no row for SP
        // Setting the delivery state to SP makes the state rows for SP apply to the items.
        QVERIFY(i().alteraPedido(pedido, {{"UF_END_ENTREGA", "SP"}}));
        // CalcularTributoPedido takes the header's CST and CFOP and returns true on success.
        QVERIFY(p().CalcularTributoPedido(pedido, QStringLiteral("000"), QStringLiteral("6102")));

        // Unrounded products: compared one by one, within the double's precision.
        const auto coluna = [&](const char* c) {
            QList<double> v = i().colunaItens(pedido, QLatin1String(c));
            for (double& x : v)
                x = std::round(x * 1e9) / 1e9;
            return v;
        };
        // Applies the same rounding to the expected values.
        const auto perto = [](QList<double> v) {
            for (double& x : v)
                x = std::round(x * 1e9) / 1e9;
            return v;
        };
        // The second item's total is 2 x its price; the ST and PIS values below are built from it.
        const double cerveja = 2 * i().campo("produtos", 390, "preco_venda").toDouble();
        // Item 1: base 58.90 and ICMS 12 % = 7.068. The ST item and the item with no SP row have
        // no ordinary ICMS base.
        QCOMPARE(coluna("base_icms"), perto((QList<double>{58.90, 0, 0})));
        QCOMPARE(coluna("valor_icms"), perto((QList<double>{58.90 * 0.12, 0, 0})));
        QCOMPARE(coluna("aliq_icms_st"), perto((QList<double>{0, 12, 0})));
        // The ST base is the item total raised by the MVA of 40 % (x 1.4), and the ST value is 12
        // % of that base.
        QCOMPARE(coluna("base_icms_st"), perto((QList<double>{0, cerveja * 1.4, 0})));
        QCOMPARE(coluna("valor_icms_st"), perto((QList<double>{0, cerveja * 1.4 * 0.12, 0})));
        // Only the ST item gets PIS, at 1.65 % of its total.
        QCOMPARE(coluna("valor_pis"), perto((QList<double>{0, cerveja * 0.0165, 0})));
        QStringList cst, cfop;
        QSqlQuery& q = i().c().executa(QStringLiteral("select cst, cfop from pedido_itens where idpedido = :p order by num_item"), {{"p", pedido}});
        while (q.next()) {
            cst << q.value(0).toString();
            cfop << q.value(1).toString();
        }
        q.finish();
        // The item with no SP row ends up with an empty CST and CFOP.
        QCOMPARE(cst, (QStringList{"000", "060", ""}));
        QCOMPARE(cfop, (QStringList{"6102", "6403", ""}));
        // The header keeps the CFOP passed in, and its ICMS and ST totals equal the single items
        // that carry them.
        QCOMPARE(i().campo("pedido", pedido, "cfop").toString(), QStringLiteral("6102"));
        QCOMPARE(i().campo("pedido", pedido, "valor_icms").toDouble(), 58.90 * 0.12);
        QCOMPARE(i().campo("pedido", pedido, "valor_icms_st").toDouble(), cerveja * 1.4 * 0.12);
        // A CST too long for its column makes the call return false.
        QVERIFY(!p().CalcularTributoPedido(pedido, QStringLiteral("CST LONGO DEMAIS"), QStringLiteral("6102")));
    }

    void totais_data()
    {
        // Each row gives the item prices, the payments, the header surcharge and discount, and
        // then the expected remainder, change and order total.
        QTest::addColumn<QList<double>>("itens");
        QTest::addColumn<QList<double>>("pagamentos");
        QTest::addColumn<double>("acrescimo");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<double>("resto");
        QTest::addColumn<double>("troco");
        QTest::addColumn<double>("total");
        // Items 20 + 30 = 50 with 30 paid leave 20 to pay and no change.
        QTest::newRow("falta pagar") << QList<double>{20, 30} << QList<double>{30} << 0.0 << 0.0 << 20.0 << 0.0 << 50.0;
        // 100 paid against 50 gives 50 of change and nothing left to pay.
        QTest::newRow("troco") << QList<double>{50} << QList<double>{100} << 0.0 << 0.0 << 0.0 << 50.0 << 50.0;
        // The total is 50 + 2 - 5 = 47, yet the remainder with no payments is 50, the sum of the
        // items.
        QTest::newRow("acréscimo e desconto do cabeçalho") << QList<double>{50} << QList<double>{} << 2.0 << 5.0 << 50.0 << 0.0 << 47.0;
    }
    void totais()
    {
        QFETCH(QList<double>, itens);
        QFETCH(QList<double>, pagamentos);
        QFETCH(double, acrescimo);
        QFETCH(double, desconto);
        QFETCH(double, resto);
        QFETCH(double, troco);
        QFETCH(double, total);
        const int pedido = i().novoPedido();
        for (double v : itens)
            QVERIFY(i().item(pedido, i().produto({{"PRECO_VENDA", v}}), 1));
        // A cancelled item counts in none of the totals.
        QVERIFY(i().item(pedido, 109, 3));
        i().c().executa(QStringLiteral("update pedido_itens set cancelado = 'S' where idproduto = 109")).finish();
        for (double v : pagamentos)
            i().pagamento(pedido, 1, v);
        QVERIFY(i().alteraPedido(pedido, {{"ACRESCIMO", acrescimo}, {"DESCONTO", desconto}}));
        // The -1 starting values prove that TotalizaCupom writes both out-parameters.
        double diver = -1, r = -1;
        QVERIFY(p().TotalizaCupom(diver, r, pedido));
        // The difference is 0 in every row.
        QCOMPARE(diver, 0.0);
        QCOMPARE(r, resto);
        QCOMPARE(i().campo("pedido", pedido, "valor_troco").toDouble(), troco);
        // VALOR holds only the sum of the live items, with no surcharge or discount applied.
        QCOMPARE(i().campo("pedido", pedido, "valor").toDouble(), std::accumulate(itens.begin(), itens.end(), 0.0));
        QCOMPARE(i().campo("pedido", pedido, "valor_total").toDouble(), total);
        // RetornaQtdItensCupom counts the cancelled units of product 109, giving 3.
        QCOMPARE(p().RetornaQtdItensCupom(QStringLiteral("109"), pedido), 3.0);   // cancelled ones too
        QCOMPARE(p().RetornaTotalCupomSemDesconto(pedido), std::accumulate(itens.begin(), itens.end(), 0.0));
        // VerificaCupomQuantMaior returns true for every row.
        QVERIFY(p().VerificaCupomQuantMaior(pedido));
    }

    void totalDePedidoInexistente()
    {
        double diver = -1, resto = -1;
        // An order that does not exist makes TotalizaCupom return false, and it still zeroes both
        // out-parameters.
        QVERIFY(!p().TotalizaCupom(diver, resto, 987654));
        QCOMPARE(diver, 0.0);
        QCOMPARE(resto, 0.0);
    }

    // ------------------------------------------------------------ discounts

    void rateio_data()
    {
        // Each row gives item prices, the discounts the items have before the split, the order
        // discount, and the expected item discounts and totals.
        QTest::addColumn<QList<double>>("precos");
        QTest::addColumn<QList<double>>("descontosAntes");
        QTest::addColumn<double>("descontoPedido");
        QTest::addColumn<QList<double>>("descontos");
        QTest::addColumn<QList<double>>("totais");
        // With no order discount the items keep their own discounts: 10 - 0 and 20 - 1 = 19.
        QTest::newRow("sem desconto, nada muda") << QList<double>{10, 20} << QList<double>{0, 1} << 0.0 << QList<double>{0, 1}
                                                 << QList<double>{10, 19};
        // 6.00 is split evenly across the three items, 2.00 each, regardless of price.
        QTest::newRow("6,00 sobre 10, 20 e 30") << QList<double>{10, 20, 30} << QList<double>{0, 0, 0} << 6.0
                                                << QList<double>{2, 2, 2} << QList<double>{8, 18, 28};
        // An even split would give 5.00 each, but the 1.00 item keeps at least 0.01, so it takes
        // 0.99 and the other item takes 9.01.
        QTest::newRow("10,00 sobre 1,00 e 50,00") << QList<double>{1, 50} << QList<double>{0, 0} << 10.0
                                                  << QList<double>{0.99, 9.01} << QList<double>{0.01, 40.99};
        // 10 / 3 gives 3.33 each; the remaining 0.01 goes to the 30.00 item, making 3.34 and a
        // total of 26.66.
        QTest::newRow("10,00 sobre três: a correção vai ao maior") << QList<double>{10, 20, 30} << QList<double>{0, 0, 0} << 10.0
                                                                   << QList<double>{3.33, 3.33, 3.34} << QList<double>{6.67, 16.67, 26.66};
        // The existing 5.00 discount is dropped before the new 2.00 is split as 1.00 and 1.00.
        QTest::newRow("desconto anterior é desfeito antes") << QList<double>{10, 20} << QList<double>{5, 0} << 2.0
                                                            << QList<double>{1, 1} << QList<double>{9, 19};
    }
    void rateio()
    {
        QFETCH(QList<double>, precos);
        QFETCH(QList<double>, descontosAntes);
        QFETCH(double, descontoPedido);
        QFETCH(QList<double>, descontos);
        QFETCH(QList<double>, totais);
        const int pedido = i().novoPedido();
        for (int k = 0; k < precos.size(); ++k)
            QVERIFY(i().item(pedido, i().produto({{"PRECO_VENDA", precos[k]}}), 1, 0, descontosAntes[k]));
        QVERIFY(i().alteraPedido(pedido, {{"DESCONTO", descontoPedido}}));
        // RateiaDescontoItens replaces the items' discounts with shares of the header discount and
        // saves them.
        p().RateiaDescontoItens(pedido);
        // The xAtMD5 flag is left false after the split.
        QVERIFY(!p().xAtMD5);
        QCOMPARE(i().colunaItens(pedido, "desconto"), descontos);
        QCOMPARE(i().colunaItens(pedido, "valor_total"), totais);
        // Every item carries the digest of what it now holds.
        p().Dados_PedidoItens(pedido);
        for (p().CdsPedidoItens->primeiro(); !p().CdsPedidoItens->fim(); p().CdsPedidoItens->proximo())
            QCOMPARE(p().CdsPedidoItens->texto(QStringLiteral("MD5REGISTRO")), AssinaturaRegistro(*p().CdsPedidoItens));
    }

    // Only live items share the discount, and each keeps its own contribution rates.
    void rateioItensVivosETaxasProprias()
    {
        const int pedido = i().novoPedido();
        // The product carries its own PIS (0.65 %) and COFINS (3 %) rates, which the item keeps
        // after the split.
        const int prod = i().produto({{"PRECO_VENDA", 100.0}, {"CST_PIS", "01"}, {"ALIQUOTA_PIS", 0.65},
                                      {"CST_COFINS", "01"}, {"ALIQUOTA_COFINS", 3.0}});
        QVERIFY(i().item(pedido, prod, 1));
        QVERIFY(i().item(pedido, 109, 1));
        // Product 109's item is cancelled in the table so it should get no share of the discount.
        i().c().executa(QStringLiteral("update pedido_itens set cancelado = 'S' where idproduto = 109")).finish();
        QVERIFY(i().alteraPedido(pedido, {{"DESCONTO", 10.0}}));
        // RecalculaTotalTributo spreads the header discount and recomputes each item's
        // contribution bases and values.
        p().RecalculaTotalTributo(pedido);
        // The live item takes the whole 10.00, and the cancelled one stays at 0.
        QCOMPARE(i().colunaItens(pedido, "desconto"), (QList<double>{10, 0}));
        // The PIS base is the discounted total: 100 - 10 = 90.
        QCOMPARE(i().colunaItens(pedido, "base_pis"), (QList<double>{90, 0}));
        QCOMPARE(i().colunaItens(pedido, "valor_pis"), (QList<double>{0.58, 0}));     // 0.65 % of 90 = 0.585, to the even cent
        QCOMPARE(i().colunaItens(pedido, "valor_cofins"), (QList<double>{2.70, 0}));  // 3 % of 90
        // The order's totals describe the items before the discount was spread.
        QCOMPARE(i().campo("pedido", pedido, "base_pis").toDouble(), 100.0);
        QCOMPARE(i().campo("pedido", pedido, "valor_pis").toDouble(), 0.65);
    }

    void rateioNaoGravado()
    {
        const int pedido = i().novoPedido();
        QVERIFY(i().item(pedido, 109, 1));
        QVERIFY(i().item(pedido, 116, 1));
        QVERIFY(i().alteraPedido(pedido, {{"DESCONTO", 4.0}}));
        i().c().executaDireto(QStringLiteral("create exception e_recusa 'recusado pelo teste'"));
        // This trigger refuses only the update of item 2, so item 1's update would succeed on its
        // own.
        i().c().executaDireto(QStringLiteral("create trigger t_recusa for pedido_itens before update as begin "
                                             "if (new.num_item = 2) then exception e_recusa; end"));
        i().c().limpaCache();
        // The database error comes out of RateiaDescontoItens as an ErroBanco exception.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, p().RateiaDescontoItens(pedido));
        // The xAtMD5 flag is false even after the failure.
        QVERIFY(!p().xAtMD5);
        QCOMPARE(i().colunaItens(pedido, "desconto"), (QList<double>{0, 0}));   // all or nothing
    }

    void atacado_data()
    {
        // Each row gives the units per box, the wholesale price, the item quantities and the
        // expected item discounts.
        QTest::addColumn<double>("caixa");
        QTest::addColumn<double>("atacado");
        QTest::addColumn<QList<double>>("quantidades");
        QTest::addColumn<QList<double>>("descontos");
        // 6 + 8 = 14 units reach a box of 12, so each unit gets 3.00 - 2.50 = 0.50 off: 6 x 0.50 =
        // 3 and 8 x 0.50 = 4.
        QTest::newRow("caixa completa: 6 e 8 de 12") << 12.0 << 2.50 << QList<double>{6, 8} << QList<double>{3, 4};
        // 4 + 6 = 10 units fall short of 12, so no wholesale discount applies and the 0.50 set at
        // posting is cleared to 0.
        QTest::newRow("caixa incompleta: 10 de 12") << 12.0 << 2.50 << QList<double>{4, 6} << QList<double>{0, 0};
        // A wholesale price above the 3.00 retail price gives no discount.
        QTest::newRow("atacado acima do varejo") << 12.0 << 3.50 << QList<double>{6, 8} << QList<double>{0, 0};
        // Zero units per box turns the rule off, and the discounts are cleared.
        QTest::newRow("sem quantidade por caixa") << 0.0 << 2.50 << QList<double>{6, 8} << QList<double>{0, 0};
    }
    void atacado()
    {
        QFETCH(double, caixa);
        QFETCH(double, atacado);
        QFETCH(QList<double>, quantidades);
        QFETCH(QList<double>, descontos);
        const int prod = i().produto({{"PRECO_VENDA", 3.0}, {"PRECO_ATACADO", atacado}, {"QUANT_CAIXA", caixa}});
        const int pedido = i().novoPedido();
        for (double q : quantidades)
            QVERIFY(i().item(pedido, prod, q, 0, 0.5));   // a discount the rule replaces
        // VerificaDescontoAtacado returns true in every row, including the rows where it applies
        // no discount.
        QVERIFY(p().VerificaDescontoAtacado(pedido));
        QCOMPARE(i().colunaItens(pedido, "desconto"), descontos);
        QList<double> totais;
        for (int k = 0; k < quantidades.size(); ++k)
            totais << quantidades[k] * 3.0 - descontos[k];
        QCOMPARE(i().colunaItens(pedido, "valor_total"), totais);   // the posting rule ran
        // RetornaTotalDescItensCupom sums the item discounts.
        QCOMPARE(p().RetornaTotalDescItensCupom(pedido), std::accumulate(descontos.begin(), descontos.end(), 0.0));
    }

    void menorDiferencaDeDesconto()
    {
        const int pedido = i().novoPedido();
        // An order with no items gives 0.
        QCOMPARE(p().RetornaAMenorDiferencaDoPercDesconto(pedido), 0.0);
        QVERIFY(i().item(pedido, i().produto({{"PRECO_VENDA", 10.0}, {"PERC_DESC", 10.0}}), 1, 0, 1.5));   // 15 %
        QVERIFY(i().item(pedido, i().produto({{"PRECO_VENDA", 10.0}, {"PERC_DESC", 10.0}}), 1, 0, 0.5));   // 5 %
        // The allowed 10 % minus each item's discount gives -5 and 5; the smaller, -5, is
        // returned.
        QCOMPARE(p().RetornaAMenorDiferencaDoPercDesconto(pedido), -5.0);
        // Total item discount is 1.50 + 0.50 = 2.00, and there are no surcharges.
        QCOMPARE(p().RetornaTotalDescItensCupom(pedido), 2.0);
        QCOMPARE(p().RetornaTotalAcresItensCupom(pedido), 0.0);
    }
};

// QTEST_GUILESS_MAIN builds a main that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestPedidos)
#include "test_pedidos.moc"

/*
 * Builds the order's data sets on the main connection and wires handlers that fill defaults when a
 * record is inserted and that check, derive and sign a record before it is saved. The constructor
 * creates the sets first and then hooks the handlers. The loaders reopen one set with a statement
 * and parameters, replacing whatever it held. The pre-save handlers call those loaders too, so
 * saving an item can leave CdsPedidos, CdsProdutos and CdsProdutoClassificacao on other rows.
 * Three members carry state between calls: sNumItem numbers the items, xAtMD5 cuts item posting
 * down to a new signature, and m_criandoPedido stops InformaNumped from saving a header that is
 * still being created.
 */
#include "DadosPedidos.h"

#include "Aborto.h"
#include "ColunasPedido.h"
#include "Conexao.h"
#include "Dialogos.h"
#include "Globais.h"
#include "Gravacao.h"
#include "GuardaTransacao.h"
#include "Numeracao.h"
#include "RotinasBanco.h"
#include "Tributos.h"
#include "uLibrary.h"

#include <cmath>

namespace {

// Title shared by the warnings from avisa and recusa and by the error box in InformaNumped.
const QString kAtencao = QStringLiteral("Atenção");

void avisa(const QString& texto) { Aviso(kAtencao, texto); }

// A plain notice: no icon, OK only.
void notifica(const QString& texto)
{
    ServicoDialogos().mensagem(IconeDialogo::Nenhum, QStringLiteral("Controle de Mesas"), texto, BotoesDialogo::Ok,
                               RespostaDialogo::Ok);
}

// Shows the warning and then unwinds with AbortoSilencioso, so the insertion or post that called
// it goes no further; being [[noreturn]], it can serve as a guard with nothing after it.
[[noreturn]] void recusa(const QString& texto)
{
    avisa(texto);
    throw AbortoSilencioso{};
}

// Rounds to two decimal places through Arredonda; used for the item margin and the item total.
double centavos(double v) { return Arredonda(2, v); }
// Scales to four decimal places and rounds to an integer, so price comparisons ignore noise below
// that: 1.99999999 and 2.0 both give 20000.
qint64 pontoFixo(double v) { return std::llround(v * 10000.0); }

// Trimmed text of a field, so a stored "N " still compares equal to "N".
QString flag(const ConjuntoDados& d, const QString& campo) { return d.texto(campo).trimmed(); }

// A whole-number bar code in decimal, leading zeros dropped; empty when it is not one.
QString codigoNumerico(const QString& ean)
{
    const QString t = ean.trimmed();
    if (t.isEmpty())
        return {};
    // Any sign, decimal point or space inside the code rejects it: "-12" and "7.5" both give an
    // empty result.
    for (QChar ch : t)
        if (!ch.isDigit())
            return {};
    // toULongLong fails when the digits do not fit in 64 bits, which gives an empty result;
    // QString::number drops leading zeros, so "0007891" becomes "7891".
    bool ok = false;
    const qulonglong n = t.toULongLong(&ok);
    return ok ? QString::number(n) : QString();
}

// Every set created here, and the contingency query, run on this connection.
ConexaoBD* principal() { return gConexaoDados; }

// Reopens `d` with the statement (kept when empty) and parameters; true when a row came back.
bool reabre(ConjuntoDados& d, const QStringList& sql, const QVariantMap& parametros)
{
    // The set is closed first so that the new statement and parameters take effect when it is
    // opened again.
    d.fecha();
    // An empty list keeps the statement set in criaConjuntos; the item, note and ticket loaders
    // rely on this.
    if (!sql.isEmpty())
        d.defineSql(sql);
    for (auto p = parametros.cbegin(); p != parametros.cend(); ++p)
        d.defineParametro(p.key(), p.value());
    d.abre();
    // An empty result still leaves the set open, only with no rows.
    return !d.vazio();
}

} // namespace

// The sets must exist before ligaEventos assigns handlers on them.
DadosPedidos::DadosPedidos(QObject* parent)
    : QObject(parent)
{
    criaConjuntos();
    ligaEventos();
}

DadosPedidos::~DadosPedidos() = default;

void DadosPedidos::criaConjuntos()
{
    // Each set gets this object as its parent, so the default destructor leaves their deletion to
    // that ownership.
    auto cria = [this](const QString& nome, const QString& tabela) {
        auto* d = new ConjuntoDados(principal(), this);
        d->setObjectName(nome);
        d->defineTabela(tabela);
        return d;
    };
    CdsPedidos = cria(QStringLiteral("CdsPedidos"), QStringLiteral("PEDIDO"));
    CdsPedidoItens = cria(QStringLiteral("CdsPedidoItens"), QStringLiteral("PEDIDO_ITENS"));
    CdsPedidoFP = cria(QStringLiteral("CdsPedidoFP"), QStringLiteral("PEDIDO_FORMAPAG"));
    cdsPedidoItemObs = cria(QStringLiteral("cdsPedidoItemObs"), QStringLiteral("PEDIDO_ITEM_OBSERVACAO"));
    cdsPedidoSenha = cria(QStringLiteral("cdsPedidoSenha"), QStringLiteral("SENHA"));
    CdsPedidoClass = cria(QStringLiteral("CdsPedidoClass"), QStringLiteral("PEDIDO_CLASSIFICACAO"));
    CdsMovimentoEst = cria(QStringLiteral("CdsMovimentoEst"), QStringLiteral("MOVIMENTO_EST"));
    CdsProdutos = cria(QStringLiteral("CdsProdutos"), QStringLiteral("PRODUTOS"));
    CdsProdutoClassificacao = cria(QStringLiteral("CdsProdutoClassificacao"), QStringLiteral("PRODUTOS_CLASSIFICACAO"));
    CdsProdutoComposto = cria(QStringLiteral("CdsProdutoComposto"), QStringLiteral("PRODUTO_COMPOSTO"));
    CdsContatos = cria(QStringLiteral("CdsContatos"), QStringLiteral("CONTATO"));

    // Only these four sets get a statement here; each other set gets its statement from its
    // loader. The placeholder names differ (:pID, :PID, :ID), and each loader must pass a
    // parameter with the same name as its statement.
    CdsPedidos->defineSql(QStringList{QStringLiteral("select %1 from pedido").arg(QLatin1String(kColunasPedido)),
                                      QStringLiteral("where pedido.id = :pID")});
    CdsPedidoItens->defineSql(QStringList{QStringLiteral("SELECT %1 FROM PEDIDO_ITENS").arg(QLatin1String(kColunasPedidoItens)),
                                          QStringLiteral("WHERE PEDIDO_ITENS.IDPEDIDO = :PID"),
                                          QStringLiteral("AND PEDIDO_ITENS.CANCELADO <> 'S'"),
                                          QStringLiteral("ORDER BY PEDIDO_ITENS.NUM_ITEM, PEDIDO_ITENS.ID")});
    cdsPedidoItemObs->defineSql(QStringLiteral("SELECT %1 FROM PEDIDO_ITEM_OBSERVACAO WHERE IDPEDIDO = :ID")
                                      .arg(QLatin1String(kColunasPedidoItemObs)));
    cdsPedidoSenha->defineSql(QStringLiteral("SELECT %1 FROM SENHA WHERE IDPEDIDO = :ID").arg(QLatin1String(kColunasSenha)));
}

// ---------------------------------------------------------------- events

void DadosPedidos::ligaEventos()
{
    // aoNovoRegistro runs when a record is inserted and fills its defaults; antesDeGravar runs
    // before a save and may refuse it by throwing.
    CdsPedidos->aoNovoRegistro = [this](ConjuntoDados& d) { novoPedido(d); };
    CdsPedidos->antesDeGravar = [this](ConjuntoDados& d) { antesDeGravarPedido(d); };
    CdsPedidoItens->aoNovoRegistro = [this](ConjuntoDados& d) { novoItem(d); };
    CdsPedidoItens->antesDeGravar = [this](ConjuntoDados& d) { antesDeGravarItem(d); };

    // The payment is linked to the order that is current in CdsPedidos, so the header must sit on
    // that order when a payment is inserted.
    CdsPedidoFP->aoNovoRegistro = [this](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("PEDIDO_FORMAPAG")));
        d.defineValor(QStringLiteral("IDPEDIDO"), CdsPedidos->valor(QStringLiteral("ID")));
        for (const char* c : {"VALOR", "TROCO", "DESCONTO"})
            d.defineValor(QLatin1String(c), 0.0);
        d.defineValor(QStringLiteral("CONFIRMADO"), QStringLiteral("N"));
        d.defineValor(QStringLiteral("VINCULAR"), QStringLiteral("N"));
    };
    // Reloads the payment's order only when it is not already current, and then copies that
    // order's fiscal document fields; the signature is computed last, so it covers the copied
    // values.
    CdsPedidoFP->antesDeGravar = [this](ConjuntoDados& d) {
        garantePedido(d.inteiro(QStringLiteral("IDPEDIDO")));
        for (const char* c : {"COO", "CCF", "GNF", "NUMSERIEECF"})
            d.defineValor(QLatin1String(c), CdsPedidos->valor(QLatin1String(c)));
        d.defineValor(QStringLiteral("MD5REGISTRO"), AssinaturaRegistro(d));
    };
    // Note, ticket and stock movement rows get nothing but an ID; the note ID comes from the
    // PEDIDO_ITENS_OBS numbering.
    cdsPedidoItemObs->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("PEDIDO_ITENS_OBS")));
    };
    cdsPedidoSenha->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("SENHA")));
    };
    CdsMovimentoEst->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("MOVIMENTO_EST")));
    };
}

void DadosPedidos::novoPedido(ConjuntoDados& d)
{
    // Creation is refused for today's date when its stock month is closed; the warning and the
    // throw are the same pair recusa uses.
    if (ExisteFechamentoEstoque(DataAtual().date())) {
        avisa(QStringLiteral("Não é permitido movimentação de pedidos para o mes fechado!!!"));
        throw AbortoSilencioso{};
    }
    const int id = ProximoID(QStringLiteral("PEDIDO"));
    d.defineValor(QStringLiteral("ID"), id);
    // With sequential numbering, the order number is the ID padded to ten digits: ID 4521 gives
    // "0000004521". Otherwise the user is asked for it.
    if (config.numPedSeq == QLatin1String("S")) {
        d.defineValor(QStringLiteral("PEDIDO_NUM"), ZerosEsquerda(QString::number(id), 10));
    } else {
        // The header is not complete yet: the number is set here and stored with it.
        m_criandoPedido = true;
        // The flag is cleared on both paths, so an exception cannot leave later InformaNumped
        // calls skipping their save. Its result is not checked: after a cancel the header goes on
        // without PEDIDO_NUM, which VerificaCampos refuses.
        try {
            InformaNumped();
        } catch (...) {
            m_criandoPedido = false;
            throw;
        }
        m_criandoPedido = false;
    }
    d.defineValor(QStringLiteral("DATA_PEDIDO"), DataAtual());
    d.defineValor(QStringLiteral("HORA_PEDIDO"), HoraAtual());
    d.defineValor(QStringLiteral("IDEMPRESA"), config.idEmpresa);
    for (const char* c : {"VALOR", "VALOR_REAL", "DESCONTO", "ACRESCIMO", "OUTRAS_DESPESAS", "VALOR_TOTAL", "MARGEM_VENDA"})
        d.defineValor(QLatin1String(c), 0.0);
    d.defineValor(QStringLiteral("TIPODOC"), config.tipoDocPadrao);
    d.defineValor(QStringLiteral("IDCLIENTE"), config.clientePadrao);
    d.defineValor(QStringLiteral("ID_VENDEDOR"), config.vendedorPadrao);
    d.defineValor(QStringLiteral("ID_CLASSIFICACAO"), config.classificaPadrao);
    d.defineValor(QStringLiteral("ID_FORMAPAG"), config.formaPagPadrao);
    for (const char* c : {"CONFIRMADA", "ENTREGUE", "CANCELADO", "DAV", "ABASTECIMENTO", "DEVOLUCAO"})
        d.defineValor(QLatin1String(c), QStringLiteral("N"));
    for (const char* c : {"DAV_IMPRESSO", "ID_MESA", "CER", "STATUS_ABASTEC", "COO", "CCF", "GNF"})
        d.defineValor(QLatin1String(c), 0);
    d.defineValor(QStringLiteral("STATUS_CONTING_SRV"), QStringLiteral("P"));
    d.defineValor(QStringLiteral("ORIGEM"), QStringLiteral("NFC-e"));
    // An empty register is only reported; the order is still created, with an empty CAIXA.
    if (config.caixa.isEmpty())
        notifica(QStringLiteral("O sistema perdeu a informação do número do caixa!"));
    d.defineValor(QStringLiteral("CAIXA"), config.caixa);
    // Restarts item numbering for this order. novoItem keeps counting from this member even when
    // items are added to an order that was loaded rather than created.
    sNumItem = 0;
}

// Reloads only when the current row is not this ID. With id 0 the loader takes its list branch, so
// the rules then read the current row of the classifications of movement type 0.
void DadosPedidos::garanteClassificacao(int id)
{
    if (CdsPedidoClass->ativo() && !CdsPedidoClass->vazio() && CdsPedidoClass->inteiro(QStringLiteral("ID")) == id)
        return;
    Dados_PedidoClassificacao(0, id);
}

void DadosPedidos::garantePedido(int id)
{
    if (CdsPedidos->ativo() && !CdsPedidos->vazio() && CdsPedidos->inteiro(QStringLiteral("ID")) == id)
        return;
    // A header that is being inserted may be the only record in an otherwise empty set, so the
    // first check misses it; reloading here would discard that insertion.
    if (CdsPedidos->ativo() && CdsPedidos->estado() == ConjuntoDados::Estado::Insercao
        && CdsPedidos->inteiro(QStringLiteral("ID")) == id)
        return;
    Dados_Pedido(id);
}

void DadosPedidos::antesDeGravarPedido(ConjuntoDados& d)
{
    garanteClassificacao(d.inteiro(QStringLiteral("ID_CLASSIFICACAO")));
    const bool temClasse = CdsPedidoClass->ativo() && !CdsPedidoClass->vazio();
    const QString cst = temClasse ? CdsPedidoClass->texto(QStringLiteral("CST")).trimmed() : QString();
    QString cfop = temClasse ? CdsPedidoClass->texto(QStringLiteral("CFOP")).trimmed() : QString();
    // A classification CFOP of 5403 is stored as 5405; every other value is stored as it is.
    if (cfop == QLatin1String("5403"))
        cfop = QStringLiteral("5405");
    d.defineValor(QStringLiteral("CST"), cst);
    d.defineValor(QStringLiteral("CFOP"), cfop);
    d.defineValor(QStringLiteral("NATOP"), QStringLiteral("VENDA DE MERCADORIA"));
    const QString devolucao = temClasse ? CdsPedidoClass->texto(QStringLiteral("DEVOLUCAO")).trimmed() : QString();
    // DEVOLUCAO is overwritten only when the classification carries a value; otherwise the order
    // keeps its own, "N" when created here.
    if (!devolucao.isEmpty())
        d.defineValor(QStringLiteral("DEVOLUCAO"), devolucao);

    // recusa throws, so a refused header never reaches the signature below.
    if (d.real(QStringLiteral("DESCONTO")) < 0 || d.real(QStringLiteral("ACRESCIMO")) < 0)
        recusa(QStringLiteral("Não é permitido valores negativos!!!"));
    // A client of 0 passes here; VerificaCampos is the check that demands a non-zero client.
    if (d.ehNulo(QStringLiteral("IDCLIENTE")) || d.inteiro(QStringLiteral("IDCLIENTE")) < 0)
        recusa(QStringLiteral("É necessário informar o cliente!!!"));

    const int tipo = temClasse ? CdsPedidoClass->inteiro(QStringLiteral("TIPO")) : 0;
    // Only an open order (not confirmed and with no COO) has NUMPV and DAV brought in line with
    // its classification type; confirmed or printed orders keep theirs.
    const bool aberto = flag(d, QStringLiteral("CONFIRMADA")) == QLatin1String("N") && d.inteiro(QStringLiteral("COO")) == 0;
    const QString numpv = d.texto(QStringLiteral("NUMPV")).trimmed();
    if (aberto) {
        // Type 2 needs a NUMPV: an empty one takes the next number padded to ten digits, and any
        // other type clears it. Type 3 forces DAV to "S"; any other type turns an "S" into "N".
        if (tipo != 2 && !numpv.isEmpty())
            d.defineValor(QStringLiteral("NUMPV"), QString());
        else if (tipo == 2 && numpv.isEmpty())
            d.defineValor(QStringLiteral("NUMPV"), ZerosEsquerda(QString::number(ProximoID(QStringLiteral("NUMPV"))), 10));
        const QString dav = flag(d, QStringLiteral("DAV"));
        if (tipo != 3 && dav == QLatin1String("S"))
            d.defineValor(QStringLiteral("DAV"), QStringLiteral("N"));
        else if (tipo == 3 && dav == QLatin1String("N"))
            d.defineValor(QStringLiteral("DAV"), QStringLiteral("S"));
    }
    // Must stay the last step, so that the signature covers every value set above.
    d.defineValor(QStringLiteral("MD5REGISTRO"), AssinaturaRegistro(d));
}

void DadosPedidos::novoItem(ConjuntoDados& d)
{
    // Incremented before use, so the first item after novoPedido gets NUM_ITEM 1. IDPEDIDO comes
    // from the current header, so CdsPedidos must be on the order being filled.
    ++sNumItem;
    d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("PEDIDO_ITENS")));
    d.defineValor(QStringLiteral("IDPEDIDO"), CdsPedidos->valor(QStringLiteral("ID")));
    for (const char* c : {"VALOR", "VALOR_REAL", "DESCONTO", "ACRESCIMO", "VALOR_TOTAL"})
        d.defineValor(QLatin1String(c), 0.0);
    d.defineValor(QStringLiteral("CANCELADO"), QStringLiteral("N"));
    d.defineValor(QStringLiteral("NUM_ITEM"), sNumItem);
}

void DadosPedidos::antesDeGravarItem(ConjuntoDados& d)
{
    // In digest-only mode every check and calculation is skipped and only the signature is
    // renewed; AjustarMD5Pedido uses this.
    if (!xAtMD5) {
        const double valor = d.real(QStringLiteral("VALOR"));
        const double quantidade = d.real(QStringLiteral("QUANTIDADE"));
        // A zero price or quantity is refused as well, under the same message as a negative value.
        if (d.real(QStringLiteral("DESCONTO")) < 0 || d.real(QStringLiteral("ACRESCIMO")) < 0 || valor <= 0 || quantidade <= 0)
            recusa(QStringLiteral("Não é permitido valores negativos!!!"));
        const int idProduto = d.inteiro(QStringLiteral("IDPRODUTO"));
        // The stock check runs before the product check; with product ID 0 it is skipped, and the
        // next check refuses the item.
        if (config.estoqueNegativo == QLatin1String("N") && idProduto != 0 && !EstoqueSuficiente(idProduto, quantidade))
            recusa(QStringLiteral("O produto não pode fica com estoque negativo. Verifique!!!"));
        if (d.ehNulo(QStringLiteral("IDPRODUTO")) || idProduto == 0)
            recusa(QStringLiteral("É necessário selecionar o produto!!!"));
        // Moves CdsProdutos to the item's product; the reads of p below depend on this.
        if (!Dados_Produto(idProduto))
            recusa(QStringLiteral("É necessário selecionar o produto!!!"));
        const ConjuntoDados& p = *CdsProdutos;
        const double precoCompra = p.real(QStringLiteral("PRECO_COMPRA"));
        // Compared at four decimals: a cost of 2.00001 against a price of 2.0 gives 20000 vs 20000
        // and is allowed, while 2.0001 gives 20001 and is refused.
        if (config.permitirValorNegativo == QLatin1String("N") && pontoFixo(precoCompra) > pontoFixo(valor))
            recusa(QStringLiteral("O Preco de Venda não pode ser menor que preço de compra!!!"));

        // When the price differs from VALOR_REAL, the margin is worked out from cost: price 12 and
        // cost 9 give (12−9)/12×100 = 25.00. Otherwise the product's MARGEM_LUCRO is used. The
        // earlier check guarantees valor > 0, so the division cannot be by zero.
        if (pontoFixo(valor) != pontoFixo(d.real(QStringLiteral("VALOR_REAL"))))
            d.defineValor(QStringLiteral("MARGEM"), centavos((valor - precoCompra) / valor * 100.0));
        else
            d.defineValor(QStringLiteral("MARGEM"), centavos(p.real(QStringLiteral("MARGEM_LUCRO"))));

        // A bar code that is not a whole number is in no promotion.
        const QString codigo = codigoNumerico(d.texto(QStringLiteral("EAN13")));
        // With no promotion, or with promocaoItem unset, the item stores "N" and type −1.
        int tipoPromo = -1;
        const bool emPromocao = !codigo.isEmpty() && promocaoItem && promocaoItem(codigo, DataAtual().date(), tipoPromo);
        d.defineValor(QStringLiteral("DESC_PROMO"), emPromocao ? QStringLiteral("S") : QStringLiteral("N"));
        d.defineValor(QStringLiteral("TIPO_DESCONTO"), emPromocao ? tipoPromo : -1);

        const double desconto = d.real(QStringLiteral("DESCONTO"));
        const double acrescimo = d.real(QStringLiteral("ACRESCIMO"));
        // Example: 3 × 4.99 − 1.00 + 0.50 = 14.47, rounded to cents.
        d.defineValor(QStringLiteral("VALOR_TOTAL"), centavos(valor * quantidade - desconto + acrescimo));

        // The tax classification is found through the product's CLASIFICACAO_FISCAL field, which
        // moves CdsProdutoClassificacao to it.
        if (!Dados_ProdClassificacao(p.inteiro(QStringLiteral("CLASIFICACAO_FISCAL"))))
            recusa(QStringLiteral("A classificação tributária do produto não foi localizada !!!"));
        const ConjuntoDados& cl = *CdsProdutoClassificacao;
        if (cl.texto(QStringLiteral("CST_INTERNO")).trimmed().isEmpty() || cl.texto(QStringLiteral("CFOP_INTERNO")).trimmed().isEmpty())
            recusa(QStringLiteral("Classificação sem CST ou CFOP. Verifique!!!"));

        TributosProduto tp;
        tp.cstInterno = cl.texto(QStringLiteral("CST_INTERNO"));
        tp.cfopInterno = cl.texto(QStringLiteral("CFOP_INTERNO"));
        tp.reducaoBase = p.real(QStringLiteral("REDUCAO_BASE"));
        tp.mva = p.real(QStringLiteral("MVA"));
        tp.aliquotaIcms = p.real(QStringLiteral("ALIQUOTA_ICMS"));
        tp.cstPis = p.texto(QStringLiteral("CST_PIS"));
        tp.aliquotaPis = p.real(QStringLiteral("ALIQUOTA_PIS"));
        tp.cstCofins = p.texto(QStringLiteral("CST_COFINS"));
        tp.aliquotaCofins = p.real(QStringLiteral("ALIQUOTA_COFINS"));
        tp.percFcp = p.real(QStringLiteral("PERC_FCP"));

        // The item's current PIS and COFINS fields go in as inputs together with the product's
        // rates, so values already stored on the item reach CalculaTributosItem.
        TributosItem t;
        t.valor = valor;
        t.quantidade = quantidade;
        t.desconto = desconto;
        t.acrescimo = acrescimo;
        t.cstPis = d.texto(QStringLiteral("CST_PIS"));
        t.basePis = d.real(QStringLiteral("BASE_PIS"));
        t.aliqPis = d.real(QStringLiteral("ALIQ_PIS"));
        t.valorPis = d.real(QStringLiteral("VALOR_PIS"));
        t.cstCofins = d.texto(QStringLiteral("CST_COFINS"));
        t.baseCofins = d.real(QStringLiteral("BASE_COFINS"));
        t.aliqCofins = d.real(QStringLiteral("ALIQ_COFINS"));
        t.valorCofins = d.real(QStringLiteral("VALOR_COFINS"));
        CalculaTributosItem(t, tp, RegimeEmpresa{config.crt, config.zeraPisCofinsSimples});

        d.defineValor(QStringLiteral("CST"), t.cst);
        d.defineValor(QStringLiteral("CFOP"), t.cfop);
        d.defineValor(QStringLiteral("REDUCAO_BASE"), t.reducaoBase);
        d.defineValor(QStringLiteral("MVA"), t.mva);
        d.defineValor(QStringLiteral("BASE_ICMS"), t.baseIcms);
        d.defineValor(QStringLiteral("ALIQ_ICMS"), t.aliqIcms);
        d.defineValor(QStringLiteral("VALOR_ICMS"), t.valorIcms);
        d.defineValor(QStringLiteral("BASE_ICMS_ST"), t.baseIcmsSt);
        d.defineValor(QStringLiteral("ALIQ_ICMS_ST"), t.aliqIcmsSt);
        d.defineValor(QStringLiteral("VALOR_ICMS_ST"), t.valorIcmsSt);
        // An empty CST from the calculation keeps the item's stored PIS (and below, COFINS) CST
        // rather than blanking it.
        if (!t.cstPis.isEmpty())
            d.defineValor(QStringLiteral("CST_PIS"), t.cstPis);
        d.defineValor(QStringLiteral("BASE_PIS"), t.basePis);
        d.defineValor(QStringLiteral("ALIQ_PIS"), t.aliqPis);
        d.defineValor(QStringLiteral("VALOR_PIS"), t.valorPis);
        if (!t.cstCofins.isEmpty())
            d.defineValor(QStringLiteral("CST_COFINS"), t.cstCofins);
        d.defineValor(QStringLiteral("BASE_COFINS"), t.baseCofins);
        d.defineValor(QStringLiteral("ALIQ_COFINS"), t.aliqCofins);
        d.defineValor(QStringLiteral("VALOR_COFINS"), t.valorCofins);
        d.defineValor(QStringLiteral("PERC_FCP"), t.percFcp);
        d.defineValor(QStringLiteral("VALOR_FCP"), t.valorFcp);

        // May reload CdsPedidos, so after an item is saved the header set holds that item's order.
        garantePedido(d.inteiro(QStringLiteral("IDPEDIDO")));
        for (const char* c : {"COO", "CCF", "GNF", "NUMSERIEECF"})
            d.defineValor(QLatin1String(c), CdsPedidos->valor(QLatin1String(c)));
    }
    // Runs in both modes, so a record with no other change still gets a new signature.
    d.defineValor(QStringLiteral("MD5REGISTRO"), AssinaturaRegistro(d));
}

// ---------------------------------------------------------------- loaders

double DadosPedidos::decimais(double v) const { return Arredonda(config.decimais, v); }

// pCOO 1 reuses the pID parameter to hold a COO; any other value searches by ID.
bool DadosPedidos::Dados_Pedido(int id, int pCOO)
{
    return reabre(*CdsPedidos,
                  {QStringLiteral("select %1 from pedido").arg(QLatin1String(kColunasPedido)),
                   pCOO == 1 ? QStringLiteral("where pedido.coo = :pID") : QStringLiteral("where pedido.id = :pID")},
                  {{QStringLiteral("pID"), id}});
}

// dataf comes before datai in the arguments. Both bounds are passed as midnight of their dates.
bool DadosPedidos::Dados_Pedido(const QString& caixa, int pTipo, const QDate& dataf, const QDate& datai)
{
    QStringList sql{QStringLiteral("select %1 from pedido").arg(QLatin1String(kColunasPedido)),
                    QStringLiteral("where pedido.data_pedido between :pDataI and :pDataF")};
    if (pTipo == 0)
        sql << QStringLiteral("and pedido.confirmada = 'S'") << QStringLiteral("and pedido.coo > 0");
    if (!caixa.isEmpty())
        sql << QStringLiteral("and pedido.caixa = :pCaixa");
    sql << QStringLiteral("order by pedido.id");
    QVariantMap p{{QStringLiteral("pDataI"), QDateTime(datai, QTime(0, 0))}, {QStringLiteral("pDataF"), QDateTime(dataf, QTime(0, 0))}};
    if (!caixa.isEmpty())
        p.insert(QStringLiteral("pCaixa"), caixa);
    // Leaves CdsPedidos holding a list, so the single-order checks in garantePedido compare
    // against its current row only.
    return reabre(*CdsPedidos, sql, p);
}

bool DadosPedidos::Dados_PedidoItens(int idPedido)
{
    // Keeps the statement from criaConjuntos: live items only, in NUM_ITEM order.
    return reabre(*CdsPedidoItens, {}, {{QStringLiteral("PID"), idPedido}});
}

bool DadosPedidos::Dados_PedidoFP(int idPedido)
{
    // With TEF in use (tipoTef non-zero), payments come in descending document type order.
    return reabre(*CdsPedidoFP,
                  {QStringLiteral("select %1 from pedido_formapag f").arg(QLatin1String(kColunasPedidoFP)),
                   QStringLiteral("where f.idpedido = :pIDPedido"),
                   config.tipoTef != 0 ? QStringLiteral("order by f.tipo_documento desc") : QStringLiteral("order by f.tipo_documento")},
                  {{QStringLiteral("pIDPedido"), idPedido}});
}

bool DadosPedidos::Dados_PedidoClassificacao(int tipoMovimento, int id)
{
    // A non-zero id loads that one classification and ignores tipoMovimento; id 0 loads every
    // classification of that movement type.
    if (id != 0)
        return reabre(*CdsPedidoClass,
                      {QStringLiteral("select * from pedido_classificacao"), QStringLiteral("where pedido_classificacao.id = :pID"),
                       QStringLiteral("order by pedido_classificacao.descricao")},
                      {{QStringLiteral("pID"), id}});
    return reabre(*CdsPedidoClass,
                  {QStringLiteral("select * from pedido_classificacao"),
                   QStringLiteral("where pedido_classificacao.tipo_movimento = :pTipo"),
                   QStringLiteral("order by pedido_classificacao.descricao")},
                  {{QStringLiteral("pTipo"), tipoMovimento}});
}

bool DadosPedidos::Dados_PedidoItemObs(int idPedido)
{
    return reabre(*cdsPedidoItemObs, {}, {{QStringLiteral("ID"), idPedido}});
}

bool DadosPedidos::Dados_PedidoSenha(int idPedido)
{
    return reabre(*cdsPedidoSenha, {}, {{QStringLiteral("ID"), idPedido}});
}

bool DadosPedidos::Dados_Produto(int id)
{
    // The reload is skipped only for exactly one row with this ID loaded by an ID query; a bar
    // code or list result that happens to sit on the same ID is reloaded anyway.
    if (CdsProdutos->ativo() && !CdsProdutos->vazio() && CdsProdutos->quantidade() == 1
        && CdsProdutos->inteiro(QStringLiteral("ID")) == id && CdsProdutos->sql().contains(QLatin1String(":pID")))
        return true;
    return reabre(*CdsProdutos, {QStringLiteral("select * from produtos"), QStringLiteral("where produtos.id = :pID")},
                  {{QStringLiteral("pID"), id}});
}

bool DadosPedidos::Dados_ProdutoCodigo(const QString& codigo)
{
    const QString t = codigo.trimmed();
    if (t.isEmpty())
        return false;
    // Codes shorter than 13 are zero-filled: "789123" is searched as "0000000789123". Longer codes
    // go as they are.
    if (reabre(*CdsProdutos,
               {QStringLiteral("select * from produtos"), QStringLiteral("where produtos.ativo = 'T'"),
                QStringLiteral("and produtos.ean13 = :pCodigo")},
               {{QStringLiteral("pCodigo"), t.size() < 13 ? ZerosEsquerda(t, 13) : t}}))
        return true;
    // A failed bar code search leaves the set empty, so Dados_Produto cannot take its shortcut;
    // text that is not a positive int returns false.
    bool ok = false;
    const int id = t.toInt(&ok);
    return ok && id > 0 && Dados_Produto(id);
}

bool DadosPedidos::Dados_ProdClassificacao(int id)
{
    return reabre(*CdsProdutoClassificacao,
                  {QStringLiteral("select * from produtos_classificacao"), QStringLiteral("where produtos_classificacao.id = :pID")},
                  {{QStringLiteral("pID"), id}});
}

bool DadosPedidos::Dados_ProdComposto(int idProduto)
{
    return reabre(*CdsProdutoComposto,
                  {QStringLiteral("select * from produto_composto"), QStringLiteral("where produto_composto.idprodprincipal = :pID")},
                  {{QStringLiteral("pID"), idProduto}});
}

bool DadosPedidos::Dados_Contato(int id)
{
    return reabre(*CdsContatos, {QStringLiteral("select * from contato"), QStringLiteral("where contato.id = :pID")},
                  {{QStringLiteral("pID"), id}});
}

bool DadosPedidos::PedidoContingencia(int idPedido)
{
    // True when the query yields a value, that is, when the order is stored with protocol
    // 'CONT.OFFLINE'; with no connection it is false.
    return principal()
        && principal()
               ->valor(QStringLiteral("select pedido.id from pedido\nwhere pedido.id = :pID\nand pedido.protocolo_nfe = 'CONT.OFFLINE'"),
                       {{QStringLiteral("pID"), idPedido}})
               .isValid();
}

// ---------------------------------------------------------------- records

bool DadosPedidos::AjustarMD5Pedido(int idPedido)
{
    // Clears xAtMD5 on every exit, including early returns and exceptions. The flag affects item
    // posting only; the header save below still runs antesDeGravarPedido in full.
    struct Modo {
        bool& m;
        ~Modo() { m = false; }
    } modo{xAtMD5};
    xAtMD5 = true;
    if (!Dados_Pedido(idPedido))
        return false;
    CdsPedidos->edita();
    if (!GravaAlteracoes(*CdsPedidos))
        return false;
    // Its result is not checked; an order with no live items simply skips the loop.
    Dados_PedidoItens(idPedido);
    bool tudo = true;
    for (CdsPedidoItens->primeiro(); !CdsPedidoItens->fim(); CdsPedidoItens->proximo()) {
        CdsPedidoItens->edita();
        // The save is placed before && so that it still runs for every item after an earlier one
        // has failed.
        tudo = GravaAlteracoes(*CdsPedidoItens) && tudo;
    }
    return tudo;
}

void DadosPedidos::PreencheDadosCliente(int pTipo)
{
    // Works only for pTipo 0 and a loaded contact; a header already in insertion receives the
    // values without edita.
    if (pTipo != 0 || !CdsContatos->ativo() || CdsContatos->vazio())
        return;
    if (CdsPedidos->estado() == ConjuntoDados::Estado::Navegacao)
        CdsPedidos->edita();
    // Each pair maps a contact column to the order column it fills.
    static const char* const pares[][2] = {
        {"NOME", "CLIENTE"},           {"ENDERECO", "END_ENTREGA"},      {"NUM_END", "NUM_END_ENTREGA"},
        {"COMPLEMENTO", "COMPL_END_ENTREGA"}, {"BAIRRO_END", "BAIRRO_END_ENTREGA"}, {"CIDADE_END", "CID_END_ENTREGA"},
        {"UF_END", "UF_END_ENTREGA"},  {"CEP_END", "CEP_END_ENTREGA"},   {"CNPJ_CPF", "CNPJCPF"},
        {"INSC_RG", "INSCEST"},
    };
    for (const auto& par : pares)
        CdsPedidos->defineValor(QLatin1String(par[1]), CdsContatos->valor(QLatin1String(par[0])));
}

bool DadosPedidos::VerificaCampos()
{
    const ConjuntoDados& d = *CdsPedidos;
    const auto presente = [&](const char* c) { return !d.ehNulo(QLatin1String(c)); };
    // Each null check comes before its number is read; TIPODOC 0 is accepted, while the other IDs
    // must be non-zero.
    const bool ok = presente("IDCLIENTE") && d.inteiro(QStringLiteral("IDCLIENTE")) != 0 && presente("ID_VENDEDOR")
        && d.inteiro(QStringLiteral("ID_VENDEDOR")) != 0 && presente("ID_CLASSIFICACAO")
        && d.inteiro(QStringLiteral("ID_CLASSIFICACAO")) != 0 && presente("TIPODOC")
        && d.inteiro(QStringLiteral("TIPODOC")) >= 0 && !d.texto(QStringLiteral("PEDIDO_NUM")).trimmed().isEmpty()
        && presente("ID_FORMAPAG") && d.inteiro(QStringLiteral("ID_FORMAPAG")) != 0;
    // Either passes or throws through recusa, so the result is always true.
    if (!ok)
        recusa(QStringLiteral("Os campos indicados com * são de preenchimento obrigatórios."));
    return true;
}

bool DadosPedidos::InformaNumped()
{
    // Asks again after a duplicate number; a cancel returns false, and it warns only when the
    // header has no number yet.
    for (;;) {
        QString numero;
        if (!ServicoDialogos().entrada(QStringLiteral("Número do Pedido"), QStringLiteral("Informe o Numero do Pedido"), numero)) {
            if (CdsPedidos->ativo() && !CdsPedidos->texto(QStringLiteral("PEDIDO_NUM")).trimmed().isEmpty())
                return false;
            avisa(QStringLiteral("Será necessário informar o número do pedido para inserir dados!!!"));
            return false;
        }
        try {
            // The typed number is zero-filled to six: "42" is stored as "000042". The sequential
            // path pads to ten instead.
            const QString num = ZerosEsquerda(numero.trimmed(), 6);
            if (ExisteNumeroPedido(num)) {
                avisa(QStringLiteral("Pedido já cadastrado no aplicativo. verifique!!!"));
                continue;
            }
            if (CdsPedidos->estado() == ConjuntoDados::Estado::Navegacao)
                CdsPedidos->edita();
            CdsPedidos->defineValor(QStringLiteral("PEDIDO_NUM"), num);
            // While the header is being created it is stored with the rest of its values.
            if (!m_criandoPedido && !GravaAlteracoes(*CdsPedidos))
                throw ErroBanco(QStringLiteral("O pedido não foi gravado."));
            return true;
        } catch (const std::exception&) {
            Erro(kAtencao, QStringLiteral("Erro ao informar o número do pedido"));
            return false;
        }
    }
}

bool DadosPedidos::InsereItemCupom(double preco, double desconto, double acrescimo, double quantidade)
{
    try {
        if (!CdsProdutos->ativo() || CdsProdutos->vazio())
            return false;
        // A price of zero or less takes the product's PRECO_VENDA.
        if (preco <= 0)
            preco = CdsProdutos->real(QStringLiteral("PRECO_VENDA"));
        const double bruto = quantidade * preco;
        // Quantity 2 at 5.00 gives a gross of 10.00: a discount of 10.00 is refused, while a
        // surcharge of 10.00 passes and one of 10.01 does not.
        if (desconto >= bruto) {
            notifica(QStringLiteral("O desconto deve ser menor que o preço total!"));
            return false;
        }
        if (acrescimo > bruto) {
            notifica(QStringLiteral("O acrescimo não pode exceder à 100% do total!"));
            return false;
        }
        // An item set that is already open is assumed to hold the current order's items.
        if (!CdsPedidoItens->ativo())
            Dados_PedidoItens(CdsPedidos->inteiro(QStringLiteral("ID")));
        // Drops any pending edit or insertion on the items, so the new row starts from browsing.
        if (CdsPedidoItens->estado() != ConjuntoDados::Estado::Navegacao)
            CdsPedidoItens->cancela();
        // The identifier, the rule's reads and the row in one transaction: one commit per item
        // (each commit waits for the disk).
        ConexaoBD* con = CdsPedidoItens->conexao();
        if (!con)
            return false;
        GuardaTransacao t(*con);
        // Insertion runs novoItem, which supplies the ID, the order and NUM_ITEM; the save then
        // runs antesDeGravarItem, which may refuse the item.
        CdsPedidoItens->insere();
        ConjuntoDados& i = *CdsPedidoItens;
        i.defineValor(QStringLiteral("IDPRODUTO"), CdsProdutos->valor(QStringLiteral("ID")));
        i.defineValor(QStringLiteral("QUANTIDADE"), quantidade);
        // Price, discount and surcharge are rounded to config.decimais; the quantity is stored as
        // given.
        i.defineValor(QStringLiteral("VALOR"), decimais(preco));
        i.defineValor(QStringLiteral("DESCONTO"), decimais(desconto));
        i.defineValor(QStringLiteral("ACRESCIMO"), decimais(acrescimo));
        i.defineValor(QStringLiteral("EAN13"), CdsProdutos->valor(QStringLiteral("EAN13")));
        i.defineValor(QStringLiteral("DESCRICAO"), CdsProdutos->valor(QStringLiteral("DESCRICAO")));
        if (!GravaAlteracoes(i)) {
            // Nothing was stored: the record must not linger to be saved by a later call.
            CancelaAlteracoes(i);
            return false;
        }
        t.commit();
        return true;
    } catch (...) {
        // Any exception, including a refusal from the item rules, drops the pending record and
        // reports false without committing.
        CancelaAlteracoes(*CdsPedidoItens);
        return false;
    }
}

#pragma once
// Sales orders: the order, item, payment, note and ticket data sets with their creation and
// posting rules, the stock a sale moves, the item taxes, the apportioning of an order discount
// and the order totals. Reads and writes the main connection (gConexaoDados).
//
// A refused post shows its warning through the dialogs service and writes nothing; operations
// that save report it by their result (or, for the ones that must stop, by ErroBanco).
#include "ConfigPedido.h"
#include "ConjuntoDados.h"

#include <QDate>
#include <QObject>
#include <functional>

class DadosPedidos : public QObject {
    Q_OBJECT
public:
    explicit DadosPedidos(QObject* parent = nullptr);
    ~DadosPedidos() override;

    // Station, company and settings the rules read; set after the login.
    ConfigPedido config;

    // Whether the bar code is in a promotion in force on `dia`; fills its type. Unset: none is.
    std::function<bool(const QString& codigoBarras, const QDate& dia, int& tipo)> promocaoItem;

    ConjuntoDados* CdsPedidos;          // PEDIDO, one order
    ConjuntoDados* CdsPedidoItens;      // PEDIDO_ITENS of one order, cancelled ones left out
    ConjuntoDados* CdsPedidoFP;         // PEDIDO_FORMAPAG of one order
    ConjuntoDados* cdsPedidoItemObs;    // PEDIDO_ITEM_OBSERVACAO of one order
    ConjuntoDados* cdsPedidoSenha;      // SENHA of one order
    ConjuntoDados* CdsPedidoClass;      // PEDIDO_CLASSIFICACAO
    ConjuntoDados* CdsMovimentoEst;     // MOVIMENTO_EST, rows of one stock movement
    // The current product, its tax classification and composition, and the current contact.
    ConjuntoDados* CdsProdutos;
    ConjuntoDados* CdsProdutoClassificacao;
    ConjuntoDados* CdsProdutoComposto;
    ConjuntoDados* CdsContatos;

    // Running item number of the order created last.
    int sNumItem = 0;
    // Digest-only mode: posting an item only renews its signature.
    bool xAtMD5 = false;
    // Amount still due and change of the last TotalizaCupom.
    double vRestoCupom = 0.0;
    double vTrocoCupom = 0.0;

    // ---- loaders: true when a row came back; database errors are thrown ----
    // pCOO 0: by ID; 1: by the fiscal document's COO.
    bool Dados_Pedido(int id, int pCOO = 0);
    // Orders of [datai, dataf]; pTipo 0: confirmed ones with a COO only; `caixa` not empty: that register's.
    bool Dados_Pedido(const QString& caixa, int pTipo, const QDate& dataf, const QDate& datai);
    bool Dados_PedidoItens(int idPedido);
    bool Dados_PedidoFP(int idPedido);
    bool Dados_PedidoClassificacao(int tipoMovimento, int id);
    bool Dados_PedidoItemObs(int idPedido);
    bool Dados_PedidoSenha(int idPedido);
    bool Dados_Produto(int id);
    // Active product by bar code (zero-filled to 13 when shorter) or by ID when `codigo` is a
    // number that is not a bar code of any product.
    bool Dados_ProdutoCodigo(const QString& codigo);
    bool Dados_ProdClassificacao(int id);
    bool Dados_ProdComposto(int idProduto);
    bool Dados_Contato(int id);
    bool PedidoContingencia(int idPedido);

    // ---- records ----
    // Renews the signatures of the order and its items. False when a save failed.
    bool AjustarMD5Pedido(int idPedido);
    // Copies the current contact into the current order (pTipo 0).
    void PreencheDadosCliente(int pTipo);
    bool VerificaCampos();
    // Asks for the order number (input box "Número do Pedido"); true when one was stored.
    bool InformaNumped();
    // Appends an item of the current product to the current order and saves it.
    bool InsereItemCupom(double preco, double desconto, double acrescimo, double quantidade);
    // Stock of the items' products (and components): kind 0 takes out, 1 puts back. All in
    // one transaction; false (nothing moved) on any failure.
    bool Movimenta_Estoque(int tipoMov, ConjuntoDados& itens);

    // ---- taxes ----
    bool CalcularTributoPedido(int idPedido, const QString& pCST, const QString& pCFOP);
    void RetornaTotaisTribPedido(double& BaseICMS, double& ValorICMS, int pIDCupom, double& ValorCOFINS,
                                 double& BaseCOFINS, double& ValorPIS, double& BasePIS);
    double RetornaTotalBaseICMS(int pIDCupom);
    double RetornaTotalValICMS(int pIDCupom);
    double RetornaTotalBasePIS(int pIDCupom);
    double RetornaTotalValPIS(int pIDCupom);
    double RetornaTotalBaseCOFINS(int pIDCupom);
    double RetornaTotalValCOFINS(int pIDCupom);
    double RetornaTotalValFCP(int pIDCupom);
    // Totals, apportioning, totals into the order. Throws ErroBanco when a step fails.
    void RecalculaTotalTributo(int idPedido);

    // ---- discounts ----
    // Spreads the order discount over its live items. Throws ErroBanco when it cannot be saved
    // (nothing of it is then stored).
    void RateiaDescontoItens(int idPedido);
    double RetornaAMenorDiferencaDoPercDesconto(int pIDCupom);
    double RetornaTotalDescItensCupom(int pIDCupom);
    double RetornaTotalAcresItensCupom(int pIDCupom);
    // Box-quantity discount on every item; false when an item could not be stored.
    bool VerificaDescontoAtacado(int idPedido);
    void VerificaRateiaDescontoNota(int) {}

    // ---- totals ----
    // Stores the order's totals; Resto := amount still due, Diver := 0. False when the order
    // does not exist or its header could not be stored.
    bool TotalizaCupom(double& Diver, double& Resto, int idPedido);
    double RetornaTotalCupom(int pIDCupom);
    double RetornaTotalCupomSemDesconto(int pIDCupom);
    double RetornaTotalFormaPafCupom(int pID);
    double RetornaTotalFormaPafTroco(int pID);
    bool VerificaCupomQuantMaior(int fIDPedido);
    double RetornaQtdItensCupom(const QString& fCodigo, int fIDPedido);

private:
    void criaConjuntos();
    void ligaEventos();
    void novoPedido(ConjuntoDados& d);
    void antesDeGravarPedido(ConjuntoDados& d);
    void novoItem(ConjuntoDados& d);
    void antesDeGravarItem(ConjuntoDados& d);
    void garanteClassificacao(int id);
    void garantePedido(int id);
    double decimais(double v) const;
    double somaItens(const QString& coluna, int idPedido);
    bool m_criandoPedido = false;
};

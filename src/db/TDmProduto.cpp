/*
 * Builds the catalogue's data sets on the data connection, wires their new-record, before-post and
 * scroll handlers, and runs the look-ups the terminal uses. A look-up closes a set, sets its
 * statement or parameters, reopens it and reports whether rows came back. Scrolling CdsProdutos
 * reloads CdsEstoque for the current product and company, and scrolling CdsGrupo reloads
 * CdsSubGrupo. New records draw their IDs from ProximoID, and posts of products and stock stamp
 * MD5REGISTRO through AssinaturaRegistro. The price rules read ConfigPreco through configPreco
 * each time a handler runs, so settings handed over after construction still apply.
 */
#include "TDmProduto.h"

#include "Aborto.h"
#include "Globais.h"
#include "Gravacao.h"
#include "Numeracao.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"

// Set by the constructor and cleared by the destructor only while it still points at that
// instance.
TDmProduto* DmProduto = nullptr;

namespace {
const QString FormatoTaxa = QStringLiteral("##,##0.00");
const QString Sim = QStringLiteral("T");

// The data set layer reads its fields from a statement: an empty selection of typed nulls
// gives the stock list its fields and no rows (an open list is emptied).
void CriaListaEstoque(ConjuntoDados& lista)
{
    lista.fecha();
    // rdb$database is Firebird's one-row system table, and "1 = 0" keeps it from returning that
    // row, so only the typed columns remain.
    lista.defineSql(QStringList{QStringLiteral("select cast(null as integer) as IDPRODUTO,"),
                                QStringLiteral("cast(null as varchar(50)) as DESCRICAO,"),
                                QStringLiteral("cast(null as varchar(3)) as UNIDADE"),
                                QStringLiteral("from rdb$database where 1 = 0")});
    lista.abre();
}

ConjuntoDados* Novo(QObject* dono, const QString& tabela, const QStringList& sql = {})
{
    // The module is passed as the parent, so Qt deletes each data set together with it.
    auto* d = new ConjuntoDados(gConexaoDados, dono);
    d->defineTabela(tabela);
    if (!sql.isEmpty())
        d->defineSql(sql);
    return d;
}

bool Reabre(ConjuntoDados& d)
{
    d.fecha();
    d.abre();
    // True only when the reopened set holds at least one row.
    return !d.vazio();
}

int DecimaisEstacao()
{
    const TFuncoesPAF* paf = TFuncoesPAF::Instancia();
    // Without a PAF instance, prices round to 2 decimals.
    return paf ? paf->gDecimais : 2;
}

int IDAtual(const ConjuntoDados& d)
{
    // Answers 0 for a closed or empty set, so the scroll and new-record handlers always get a
    // defined ID.
    return d.ativo() && !d.vazio() ? d.inteiro(QStringLiteral("ID")) : 0;
}

// --- products ------------------------------------------------------------------------------

void NovoProduto(ConjuntoDados& d, const TDmProduto::ConfigPreco& cfg)
{
    // The ID is drawn when the record is created, not when it is posted, so a cancelled insert
    // still uses up a number.
    d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("PRODUTOS")));
    d.defineValor(QStringLiteral("ATIVO"), Sim);
    d.defineValor(QStringLiteral("CONTROLAR_ESTOQUE"), QStringLiteral("S"));
    for (const char* campo : {"PERC_DESC", "PERC_COM", "PRECO_COMPRA", "PRECO_VENDA", "ESTOQUE", "ALIQUOTA_ICMS",
                              "ALIQUOTA_IPI", "TIPOPROD", "TIPO_PRODUTO"})
        d.defineValor(QLatin1String(campo), 0);
    d.defineValor(QStringLiteral("QUANT_CAIXA"), 1);
    d.defineValor(QStringLiteral("MARGEM_LUCRO"), cfg.margemLucro);
    d.defineValor(QStringLiteral("IPPT"), Sim);
    d.defineValor(QStringLiteral("IAT"), Sim);
    d.defineValor(QStringLiteral("EDITA_DESC_PED"), QStringLiteral("F"));
}

void CompletaProduto(ConjuntoDados& d, const TDmProduto::ConfigPreco& cfg)
{
    // The price is computed only when it is zero, so a price the user typed is kept.
    if (d.real(QStringLiteral("PRECO_VENDA")) == 0) {
        const double compra = d.real(QStringLiteral("PRECO_COMPRA"));
        const double margem = d.real(QStringLiteral("MARGEM_LUCRO"));
        double preco = 0;
        switch (cfg.tipoCalcPerc) {
        case 0:
            preco = compra * FatorPercentual(QStringLiteral("P"), margem);
            break;
        case 1:
            // The price is what remains after the margin: a margin of 100% or more leaves
            // nothing to divide by, and the user must fix it before the product can be saved.
            if (compra != 0 && margem >= 100) {
                Aviso(QStringLiteral("Atenção"),
                      QStringLiteral("A margem de lucro deve ser menor que 100% para calcular o preço de venda."));
                // The warning has already been shown, so the post is abandoned without another
                // message.
                throw AbortoSilencioso{};
            }
            if (compra != 0)
                preco = compra / FatorPercentual(QStringLiteral("N"), margem);
            break;
        default:
            // Any other TIPO_CALC_PERC leaves the price at 0.
            break;
        }
        // The computed price is rounded to the station's decimals before it is stored.
        d.defineValor(QStringLiteral("PRECO_VENDA"), Arredonda(DecimaisEstacao(), preco));
    }
    if (d.texto(QStringLiteral("EAN13")).trimmed().isEmpty())
        d.defineValor(QStringLiteral("EAN13"), ZerosEsquerda(QString::number(d.inteiro(QStringLiteral("ID"))), 13));
    // The signature is computed last, so it covers the price and EAN13 filled in above.
    d.defineValor(QStringLiteral("MD5REGISTRO"), AssinaturaRegistro(d));
}
} // namespace

TDmProduto::TDmProduto(QObject* parent)
    : QObject(parent),
      CdsProdutos(Novo(this, QStringLiteral("PRODUTOS"))),
      CdsGrupo(Novo(this, QStringLiteral("GRUPO"),
                    {QStringLiteral("select * from grupo"), QStringLiteral("order by grupo.descricao")})),
      CdsSubGrupo(Novo(this, QStringLiteral("SUBGRUPO"),
                       {QStringLiteral("select * from subgrupo"), QStringLiteral("where idgrupo = :pID")})),
      CdsEstoque(Novo(this, QStringLiteral("ESTOQUE"),
                      {QStringLiteral("select * from estoque"), QStringLiteral("where estoque.idproduto = :pIDProd"),
                       QStringLiteral("and estoque.idempresa = :pIDEmpresa")})),
      CdsProdutoClassificacao(Novo(this, QStringLiteral("PRODUTOS_CLASSIFICACAO"),
                                   {QStringLiteral("select * from produtos_classificacao")})),
      CdsListaEstoque(new ConjuntoDados(gConexaoDados, this))
{
    // The pointer is published before any setup, so it is already set even when the setup below
    // fails.
    DmProduto = this;
    CdsProdutos->setObjectName(QStringLiteral("CdsProdutos"));
    CdsGrupo->setObjectName(QStringLiteral("CdsGrupo"));
    CdsSubGrupo->setObjectName(QStringLiteral("CdsSubGrupo"));
    CdsEstoque->setObjectName(QStringLiteral("CdsEstoque"));
    CdsProdutoClassificacao->setObjectName(QStringLiteral("CdsProdutoClassificacao"));
    CdsListaEstoque->setObjectName(QStringLiteral("CdsListaEstoque"));
    ligaEventos();
    // Failures here are reported rather than thrown, so the module is always built with all six
    // data sets.
    try {
        // The price fields take the station's decimal mask only when a PAF instance exists;
        // otherwise they keep their default format.
        if (const TFuncoesPAF* paf = TFuncoesPAF::Instancia())
            for (const char* campo : {"PRECO_COMPRA", "PRECO_VENDA", "BASE_ST"})
                CdsProdutos->defineFormato(QLatin1String(campo), paf->gMascaraDec, paf->gMascaraDec);
        for (const char* campo : {"ALIQUOTA_ICMS", "ALIQUOTA_IPI", "MARGEM_LUCRO", "REDUCAO_BASE"})
            CdsProdutos->defineFormato(QLatin1String(campo), FormatoTaxa);
        for (const char* campo : {"ALIQUOTA", "REDUCAO", "ALIQUOTA_EFETIVA"})
            CdsProdutoClassificacao->defineFormato(QLatin1String(campo), FormatoTaxa);
        CriaListaEstoque(*CdsListaEstoque);
    } catch (const std::exception& e) {
        const QString mensagem = QStringLiteral("Houve uma falha ao inicializar modulo de comunicação com banco de dados. "
                                                "Informar ao suporte: ")
            + QString::fromStdString(e.what());
        // ExibeMensagens chooses between a message box and the error log.
        if (ExibeMensagens)
            Aviso(QStringLiteral("Atenção"), mensagem);
        else
            GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Criação do datamodulo"), mensagem);
    }
}

TDmProduto::~TDmProduto()
{
    // Clears the global only when no other instance has replaced it since.
    if (DmProduto == this)
        DmProduto = nullptr;
}

void TDmProduto::ligaEventos()
{
    // configPreco is called each time a handler fires, not captured once; while it is unset both
    // settings are 0.
    auto config = [this] { return configPreco ? configPreco() : ConfigPreco{}; };
    CdsProdutos->aoNovoRegistro = [config](ConjuntoDados& d) { NovoProduto(d, config()); };
    CdsProdutos->antesDeGravar = [config](ConjuntoDados& d) { CompletaProduto(d, config()); };
    // IDEmpresaAtual is read at each scroll, so the stock shown follows the company current at
    // that moment.
    CdsProdutos->aposRolagem = [this](ConjuntoDados& d) { Dados_Estoque(IDAtual(d), IDEmpresaAtual); };

    CdsGrupo->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("GRUPO")));
        d.defineValor(QStringLiteral("ATIVO"), Sim);
        d.defineValor(QStringLiteral("ATIVO_VENDA"), Sim);
    };
    CdsGrupo->aposRolagem = [this](ConjuntoDados& d) { Dados_SubGrupo(IDAtual(d)); };

    CdsSubGrupo->aoNovoRegistro = [this](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("SUBGRUPO")));
        // A new sub-group belongs to CdsGrupo's current row, or to group 0 when that set is closed
        // or empty.
        d.defineValor(QStringLiteral("IDGRUPO"), IDAtual(*CdsGrupo));
        d.defineValor(QStringLiteral("ATIVO"), Sim);
    };

    CdsEstoque->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("ESTOQUE")));
        d.defineValor(QStringLiteral("IDEMPRESA"), IDEmpresaAtual);
    };
    CdsEstoque->antesDeGravar = [](ConjuntoDados& d) { d.defineValor(QStringLiteral("MD5REGISTRO"), AssinaturaRegistro(d)); };

    CdsProdutoClassificacao->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("PRODUTOS_CLASSIFICACAO")));
        for (const char* campo : {"ALIQUOTA", "REDUCAO", "ALIQUOTA_EFETIVA"})
            d.defineValor(QLatin1String(campo), 0);
    };
}

bool TDmProduto::Dados_Produto(const QString& codigo, bool porReferencia)
{
    // The statement changes with each look-up, so the set is closed before it is replaced.
    CdsProdutos->fecha();
    CdsProdutos->defineSql(QStringList{QStringLiteral("select * from produtos"),
                                       QStringLiteral("where produtos.ativo = 'T'"),
                                       porReferencia ? QStringLiteral("and produtos.REFERENCIA = :pEAN13")
                                                     : QStringLiteral("and produtos.EAN13 = :pEAN13")});
    // A code longer than the column matches no product, but the engine refuses it as a
    // parameter ("string right truncation"): look for null instead, which matches nothing too,
    // so a scanned box code is simply not found.
    const QString coluna = porReferencia ? QStringLiteral("REFERENCIA") : QStringLiteral("EAN13");
    const InfoColuna* info = CdsProdutos->conexao() ? CdsProdutos->conexao()->coluna(QStringLiteral("PRODUTOS"), coluna) : nullptr;
    // The code is sent only when the column size is unknown, not positive, or large enough; for
    // example, with a column of 13, a 14-character code becomes a null parameter.
    const bool cabe = !info || info->tamanho <= 0 || codigo.size() <= info->tamanho;
    CdsProdutos->defineParametro(QStringLiteral("pEAN13"), cabe ? QVariant(codigo) : QVariant());
    return Reabre(*CdsProdutos);
}

bool TDmProduto::Dados_ProdutoID(int id)
{
    CdsProdutos->fecha();
    // Unlike Dados_Produto, there is no ATIVO filter here, so inactive products are found too.
    CdsProdutos->defineSql(QStringList{QStringLiteral("select * from produtos"), QStringLiteral("where produtos.id = :pID")});
    CdsProdutos->defineParametro(QStringLiteral("pID"), id);
    return Reabre(*CdsProdutos);
}

// The group statement is fixed at construction, so this look-up only reopens the set.
bool TDmProduto::Dados_Grupo() { return Reabre(*CdsGrupo); }

bool TDmProduto::Dados_SubGrupo(int idGrupo)
{
    CdsSubGrupo->fecha();
    // The parameter is set while the set is closed, so the reopen below uses the new group.
    CdsSubGrupo->defineParametro(QStringLiteral("pID"), idGrupo);
    return Reabre(*CdsSubGrupo);
}

bool TDmProduto::Dados_Estoque(int idProduto, int idEmpresa)
{
    CdsEstoque->fecha();
    CdsEstoque->defineParametro(QStringLiteral("pIDProd"), idProduto);
    CdsEstoque->defineParametro(QStringLiteral("pIDEmpresa"), idEmpresa);
    return Reabre(*CdsEstoque);
}

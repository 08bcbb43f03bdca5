#include "TDmProduto.h"

#include "Globais.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"

TDmProduto* DmProduto = nullptr;

namespace {
const QString FormatoTaxa = QStringLiteral("##,##0.00");

// The data set layer reads its fields from a statement: an empty selection of typed nulls
// gives the stock list its fields and no rows (an open list is emptied).
void CriaListaEstoque(ConjuntoDados& lista)
{
    lista.fecha();
    lista.defineSql(QStringList{QStringLiteral("select cast(null as integer) as IDPRODUTO,"),
                                QStringLiteral("cast(null as varchar(50)) as DESCRICAO,"),
                                QStringLiteral("cast(null as varchar(3)) as UNIDADE"),
                                QStringLiteral("from rdb$database where 1 = 0")});
    lista.abre();
}

ConjuntoDados* Novo(QObject* dono, const QString& tabela, const QStringList& sql = {})
{
    auto* d = new ConjuntoDados(gConexaoDados, dono);
    d->defineTabela(tabela);
    if (!sql.isEmpty())
        d->defineSql(sql);
    return d;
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
    DmProduto = this;
    CdsProdutos->setObjectName(QStringLiteral("CdsProdutos"));
    CdsGrupo->setObjectName(QStringLiteral("CdsGrupo"));
    CdsSubGrupo->setObjectName(QStringLiteral("CdsSubGrupo"));
    CdsEstoque->setObjectName(QStringLiteral("CdsEstoque"));
    CdsProdutoClassificacao->setObjectName(QStringLiteral("CdsProdutoClassificacao"));
    CdsListaEstoque->setObjectName(QStringLiteral("CdsListaEstoque"));
    try {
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
        if (ExibeMensagens)
            Aviso(QStringLiteral("Atenção"), mensagem);
        else
            GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Criação do datamodulo"), mensagem);
    }
}

TDmProduto::~TDmProduto()
{
    if (DmProduto == this)
        DmProduto = nullptr;
}

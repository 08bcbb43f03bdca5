/*
 * Builds the product search statement from a filter. A fixed select covers products with their
 * stock for one company, group and tax classification. Conditions and an optional sort are then
 * appended line by line, with every typed value bound as a named parameter. A sort field is
 * accepted only through a fixed map to SQL expressions, so the requested name itself never enters
 * the text. Invalid input throws ErroBanco before any statement runs.
 */
#include "ConsultaProdutos.h"

#include "Conexao.h"

#include <QHash>

namespace {
// Result field -> the expression the statement sorts by. The indexes of the schema match the
// ones on PRODUTOS (UPPER(DESCRICAO), UPPER(REFERENCIA), EAN13, PRECO_VENDA, ID, both ways).
const QHash<QString, QString>& ExpressoesDeOrdem()
{
    // Built once on first use. The keys are upper-case, so the lookup upper-cases the requested
    // name: "descricao" finds DESCRICAO.
    static const QHash<QString, QString> m{
        {QStringLiteral("ID"), QStringLiteral("produtos.id")},
        {QStringLiteral("EAN13"), QStringLiteral("produtos.ean13")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("upper(produtos.descricao)")},
        {QStringLiteral("REFERENCIA"), QStringLiteral("upper(produtos.referencia)")},
        {QStringLiteral("UNIDADE"), QStringLiteral("upper(produtos.unidade)")},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("estoque.quantidade")},
        {QStringLiteral("PRECO_VENDA"), QStringLiteral("produtos.preco_venda")},
        {QStringLiteral("IPPT"), QStringLiteral("upper(produtos.ippt)")},
        {QStringLiteral("IAT"), QStringLiteral("upper(produtos.iat)")},
        {QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("produtos.aliquota_icms")},
        {QStringLiteral("CST_INTERNO"), QStringLiteral("upper(a.cst_interno)")},
        {QStringLiteral("CFOP_INTERNO"), QStringLiteral("upper(a.cfop_interno)")},
    };
    return m;
}
} // namespace

ConsultaProdutos MontaConsultaProdutos(const FiltroProdutos& f)
{
    using M = FiltroProdutos::Modo;
    ConsultaProdutos c;
    c.sql = QStringList{
        QStringLiteral("select produtos.id,produtos.EAN13,produtos.descricao,"),
        QStringLiteral("produtos.referencia,produtos.unidade,"),
        QStringLiteral("estoque.quantidade,produtos.preco_venda,"),
        QStringLiteral("produtos.ippt,produtos.iat,produtos.ALIQUOTA_ICMS,"),
        QStringLiteral("a.cst_interno,a.cfop_interno from produtos"),
        QStringLiteral("left outer join estoque on (estoque.idproduto = produtos.id and"),
        QString(28, u' ') + QStringLiteral("estoque.idempresa = :pIDEmpresa)"),
        QStringLiteral("left outer join grupo on produtos.grupo = grupo.id"),
        QStringLiteral("left outer join produtos_classificacao a on a.id = produtos.clasificacao_fiscal"),
        QStringLiteral("where produtos.ativo = :pAtivo"),
    };
    // This condition sits in the where clause after a left join, so products without a group drop
    // out whenever `ativoVenda` is set.
    if (f.ativoVenda)
        c.sql << QStringLiteral("and grupo.ativo_venda = 'T'");
    switch (f.modo) {
    case M::PorCodigo: c.sql << QStringLiteral("and produtos.id = :pID"); break;
    case M::PorDescricao: c.sql << QStringLiteral("and upper(produtos.descricao) like :pLoc"); break;
    case M::PorReferencia: c.sql << QStringLiteral("and upper(produtos.referencia) like :pLoc"); break;
    }
    // Type 2 means both, so neither the condition nor pTipo is added. This check and the one for
    // the parameter must stay in step, so the text and the parameters name the same placeholders.
    if (f.tipo != 2)
        c.sql << QStringLiteral("and produtos.tipoprod = :pTipo");
    if (!f.ordem.isEmpty()) {
        const auto e = ExpressoesDeOrdem().constFind(f.ordem.toUpper());
        if (e == ExpressoesDeOrdem().cend())
            throw ErroBanco(QStringLiteral("A consulta de produtos não ordena pelo campo '%1'.").arg(f.ordem));
        // The engine's own placement of nulls (first ascending, last descending) is the one
        // an in-memory sort gives, and the one its indexes are walked in.
        c.sql << QStringLiteral("order by ") + *e + (f.decrescente ? QStringLiteral(" desc") : QString());
    }

    c.parametros.insert(QStringLiteral("pIDEmpresa"), f.idEmpresa);
    c.parametros.insert(QStringLiteral("pAtivo"), f.ativos ? QStringLiteral("T") : QStringLiteral("F"));
    if (f.modo == M::PorCodigo) {
        bool ok = false;
        // A code search takes only a whole number after trimming: " 42 " gives 42, while "4a" is
        // refused.
        const int id = f.texto.trimmed().toInt(&ok);
        if (!ok)
            throw ErroBanco(QStringLiteral("'%1' não é um valor inteiro válido.").arg(f.texto));
        c.parametros.insert(QStringLiteral("pID"), id);
    } else {
        // The text is upper-cased to match the upper() columns and wrapped in % on both sides, so
        // "cola" becomes "%COLA%".
        c.parametros.insert(QStringLiteral("pLoc"), QStringLiteral("%") + f.texto.toUpper() + QStringLiteral("%"));
    }
    if (f.tipo != 2)
        c.parametros.insert(QStringLiteral("pTipo"), f.tipo);
    return c;
}

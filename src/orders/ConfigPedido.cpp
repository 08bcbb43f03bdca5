/*
 * Builds the order settings for a company. Station values are copied when a station is given, then
 * the company's CONFIG row and EMPRESA.CRT are read from the database; a missing row leaves the
 * struct's own defaults.
 */
#include "ConfigPedido.h"

#include "Conexao.h"
#include "TFuncoesPAF.h"

#include <QSqlQuery>

namespace {
QString flag(const QVariant& v, const QString& padrao)
{
    // Values are trimmed and upper-cased, so " s " reads as "S"; a null or blank column falls back
    // to the caller's default.
    const QString t = v.toString().trimmed().toUpper();
    return t.isEmpty() ? padrao : t;
}
} // namespace

ConfigPedido CarregaConfigPedido(ConexaoBD& c, int idEmpresa, const TFuncoesPAF* estacao)
{
    ConfigPedido cfg;
    cfg.idEmpresa = idEmpresa;
    if (estacao) {
        cfg.caixa = estacao->gCaixa;
        cfg.decimais = estacao->gDecimais;
        cfg.tipoTef = estacao->sTipoTef;
    }
    const QVariantMap p{{QStringLiteral("pID"), idEmpresa}};
    {
        QSqlQuery& q = c.executa(QStringLiteral("select numped_seq, estoque_negatico, permitirvalornegativo,\n"
                                                "controlar_estcomp, ped_zera_pis_cofins_simples, tipodoc_padrao,\n"
                                                "cliente_padrao, vendedor_padrao, classifica_padrao, formapag_padrao\n"
                                                "from config where config.id_empresa = :pID"),
                                 p);
        // With no CONFIG row, the struct keeps "S" for numPedSeq, estoqueNegativo and
        // permitirValorNegativo, while a row with those columns blank gives "N".
        if (q.next()) {
            cfg.numPedSeq = flag(q.value(0), QStringLiteral("N"));
            cfg.estoqueNegativo = flag(q.value(1), QStringLiteral("N"));
            cfg.permitirValorNegativo = flag(q.value(2), QStringLiteral("N"));
            cfg.controlarEstComp = flag(q.value(3), QStringLiteral("N"));
            cfg.zeraPisCofinsSimples = flag(q.value(4), QStringLiteral("F"));
            cfg.tipoDocPadrao = q.value(5).toInt();
            cfg.clientePadrao = q.value(6).toInt();
            cfg.vendedorPadrao = q.value(7).toInt();
            cfg.classificaPadrao = q.value(8).toInt();
            cfg.formaPagPadrao = q.value(9).toInt();
        }
        // Ends the active result before the next statement runs on the same connection.
        q.finish();
    }
    const QVariant crt = c.valor(QStringLiteral("select empresa.crt from empresa where empresa.id = :pID"), p);
    // An invalid value leaves crt at 0.
    cfg.crt = crt.isValid() ? crt.toInt() : 0;
    return cfg;
}

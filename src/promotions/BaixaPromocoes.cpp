// The download of the service's promotions and the data sets over the stored ones.
#include "Conexao.h"
#include "LeitorPromocoes.h"
#include "ServicoScantech.h"
#include "uLibrary.h"

namespace {
const QByteArray kAcceptPromocoes = "application/json, text/plain; q=0.9, text/html;q=0.8,";
}

bool ServicoScantech::BaixarPromocoesScantech(int situacao)
{
    // Missing credentials are not an error: the method returns true without contacting the service
    // or refreshing the data sets.
    if (Config.sSCAUsuario.trimmed().isEmpty() || Config.sSCASenha.trimmed().isEmpty()
        || Config.sSCACodEmp.trimmed().isEmpty() || Config.sSCACodLocal.trimmed().isEmpty())
        return true;
    // Picks the state string kept in m_estado; other values keep the one from the previous
    // download.
    switch (situacao) {
    case 0: m_estado = QStringLiteral("PENDIENTE"); break;
    case 1: m_estado = QStringLiteral("ACEPTADA"); break;
    case 2: m_estado = QStringLiteral("RECHAZADA"); break;
    default: break;   // the state of the previous download stays
    }
    // Reset before the download, so a failure before parsing reports zero.
    m_novas = m_atualizadas = 0;
    try {
        PedidoScantech p;
        p.metodo = "GET";
        p.base = Config.sSCAURL1;
        p.recurso = RecursoPromocoes();
        p.accept = kAcceptPromocoes;
        p.acceptCharset = "utf-8, *;q=0.8";
        p.usuario = Config.sSCAUsuario;
        p.senha = Config.sSCASenha;
        p.tempoLimiteMs = TempoLimiteMs;
        p.limiteBytes = LimiteResposta;
        m_ultima = ExecutaScantech(p);
        if (!m_ultima.erro.isEmpty())
            throw ErroPromocoes(m_ultima.erro);
        // A status of 0 with no error text is taken to mean no address was configured.
        if (m_ultima.status == 0)
            throw ErroPromocoes(QStringLiteral("Endereço do Scantech não informado."));
        // Whatever the status, the answer is read: a refusal is not JSON and ends here.
        GravaDadosPromoaco(m_ultima.corpo.trimmed(), situacao);
        // Reloads CdsPromocao with every stored promotion after a successful save.
        Dados_Promocao();
        return true;
    } catch (const std::exception& e) {
        relataErro(QStringLiteral("Datamodulo"), QStringLiteral("Scantech"), QString::fromUtf8(e.what()));
        // The data set is reloaded even after a failure, so it shows what is stored. A failure of
        // that reload is ignored, and false is returned either way.
        try {
            Dados_Promocao();
        } catch (const std::exception&) {
        }
        return false;
    }
}

void ServicoScantech::GravaDadosPromoaco(const QByteArray& json, int situacao)
{
    // The counts are stored before the error check, so a partly failed reading still reports what
    // it did.
    const ResultadoLeitura r = GravaPromocoes(m_dados, json, situacao);
    m_novas = r.novas;
    m_atualizadas = r.atualizadas;
    if (!r.erro.isEmpty())
        throw ErroPromocoes(r.erro);
}

void ServicoScantech::abre(ConjuntoDados& d, const QString& sql, const QVariantMap& parametros)
{
    // Closed first so the SQL and parameters can be replaced; each parameter is then set by name.
    d.fecha();
    d.defineSql(sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        d.defineParametro(it.key(), it.value());
    d.abre();
}

bool ServicoScantech::Dados_Promocao()
{
    abre(*CdsPromocao, QStringLiteral("select * from sca_promocoes p"), {});
    return !CdsPromocao->vazio();
}

bool ServicoScantech::Dados_Promocao(int numero, bool porCodigo)
{
    // porCodigo selects on cod_promocao instead of id; both queries bind numero as :pID.
    abre(*CdsPromocao,
         porCodigo ? QStringLiteral("select * from sca_promocoes p\nwhere p.cod_promocao = :pID")
                   : QStringLiteral("select * from sca_promocoes p\nwhere p.id = :pID"),
         {{QStringLiteral("pID"), numero}});
    return !CdsPromocao->vazio();
}

bool ServicoScantech::Dados_PromoCond(const QString& codBarra)
{
    // Only this overload turns an ErroBanco into false; the others let it propagate.
    try {
        abre(*CdsPromoCond, QStringLiteral("select * from sca_det_cond_itens c\nwhere c.cod_barra = :pCodBarra"),
             {{QStringLiteral("pCodBarra"), codBarra}});
        return !CdsPromoCond->vazio();
    } catch (const ErroBanco&) {
        return false;
    }
}

bool ServicoScantech::Dados_PromoCond(int idPromocao)
{
    abre(*CdsPromoCond, QStringLiteral("select * from sca_det_cond_itens c\nwhere c.id_sca_promocoes = :pID"),
         {{QStringLiteral("pID"), idPromocao}});
    return !CdsPromoCond->vazio();
}

bool ServicoScantech::Dados_PromoBene(int idPromocao)
{
    abre(*CdsPromoBene, QStringLiteral("select * from sca_det_bene_itens b\nwhere b.id_sca_promocoes = :pID"),
         {{QStringLiteral("pID"), idPromocao}});
    return !CdsPromoBene->vazio();
}

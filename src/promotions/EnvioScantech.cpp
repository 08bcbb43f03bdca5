// Reports to the promotions service: each attempt sets the address, credentials and segments
// again, so a change of the company's settings counts from the next report.
#include "Conexao.h"
#include "DocumentosScantech.h"
#include "ServicoScantech.h"
#include "uLibrary.h"

#include <QUrl>

namespace {

// Accept header for both report posts: movements and daily closings.
const QByteArray kAcceptRelatorios = "application/json;q=0.9,text/plain;q=0.9,text/html";

// Each path segment is trimmed and percent-encoded, so "01 A" becomes "01%20A", and a "/" or "?"
// in a code cannot change the path.
QString segmento(const QString& valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor.trimmed())); }

} // namespace

// Binds the three datasets to their tables. Each new record takes its ID from a generator. New
// condition and benefit items also take the ID of the open, non-empty promotion. The timer repeats
// every 1800000 ms (30 minutes) but is not started here.
ServicoScantech::ServicoScantech(ConexaoBD& dados, QObject* parent)
    : QObject(parent),
      CdsPromocao(new ConjuntoDados(&dados, this)),
      CdsPromoCond(new ConjuntoDados(&dados, this)),
      CdsPromoBene(new ConjuntoDados(&dados, this)),
      TimerPromocao(new QTimer(this)),
      m_dados(dados)
{
    CdsPromocao->defineTabela(QStringLiteral("SCA_PROMOCOES"));
    CdsPromoCond->defineTabela(QStringLiteral("SCA_DET_COND_ITENS"));
    CdsPromoBene->defineTabela(QStringLiteral("SCA_DET_BENE_ITENS"));
    const auto novoId = [this](const char* gerador) {
        return [this, gerador](ConjuntoDados& d) {
            d.defineValor(QStringLiteral("ID"),
                          m_dados.valor(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(gerador))));
        };
    };
    CdsPromocao->aoNovoRegistro = novoId("SCA_PROMOCOES_ID");
    const auto novoItem = [this](const char* gerador) {
        return [this, gerador](ConjuntoDados& d) {
            d.defineValor(QStringLiteral("ID"),
                          m_dados.valor(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(gerador))));
            if (CdsPromocao->ativo() && !CdsPromocao->vazio())
                d.defineValor(QStringLiteral("ID_SCA_PROMOCOES"), CdsPromocao->valor(QStringLiteral("ID")));
        };
    };
    CdsPromoCond->aoNovoRegistro = novoItem("SCA_DET_COND_ITENS_ID");
    CdsPromoBene->aoNovoRegistro = novoItem("SCA_DET_BENE_ITENS_ID");
    TimerPromocao->setInterval(1800000);
    TimerPromocao->setSingleShot(false);
    connect(TimerPromocao, &QTimer::timeout, this, &ServicoScantech::TimerPromocaoTimer);
}

ServicoScantech::~ServicoScantech() = default;

// Each timer tick downloads promotions with argument 1.
void ServicoScantech::TimerPromocaoTimer() { BaixarPromocoesScantech(1); }

QString ServicoScantech::RecursoMovimentos() const
{
    return QStringLiteral("api-minoristas/api/v2/minoristas/%1/locales/%2/cajas/%3/movimientos")
        .arg(segmento(Config.sSCACodEmp), segmento(Config.sSCACodLocal), segmento(gCaixa));
}

QString ServicoScantech::RecursoFechamentos() const
{
    return QStringLiteral("api-minoristas/api/v2/minoristas/%1/locales/%2/cajas/%3/cierresDiarios")
        .arg(segmento(Config.sSCACodEmp), segmento(Config.sSCACodLocal), segmento(gCaixa));
}

QString ServicoScantech::RecursoPromocoes() const
{
    // m_estado goes in as the encoded value of the "estado" query item.
    return QStringLiteral("pmkt-rest-api/minoristas/%1/locales/%2/promocionesConLimitePorTicket?estado=%3")
        .arg(segmento(Config.sSCACodEmp), segmento(Config.sSCACodLocal), segmento(m_estado));
}

// Only an answer with no error and status exactly 200 is accepted. Any other status, such as 201
// or 500, is a refusal, and it stays in m_ultima for the messages that follow.
bool ServicoScantech::tenta(Endpoint e, const QString& base, const QStringList& memo)
{
    // An address the station does not use is never accepted, and the last real answer stays
    // the one the messages quote.
    if (base.trimmed().isEmpty())
        return false;
    PedidoScantech p;
    p.metodo = "POST";
    p.base = base;
    p.recurso = e == Endpoint::Movimentos ? RecursoMovimentos() : RecursoFechamentos();
    p.accept = kAcceptRelatorios;
    p.acceptCharset = "UTF-8";
    p.usuario = Config.sSCAUsuario;
    p.senha = Config.sSCASenha;
    // The document lines are joined with newlines and sent as UTF-8.
    p.corpo = memo.join(u'\n').toUtf8();
    p.temCorpo = true;
    p.tempoLimiteMs = TempoLimiteMs;
    p.limiteBytes = LimiteResposta;
    m_ultima = ExecutaScantech(p);
    return m_ultima.erro.isEmpty() && m_ultima.status == 200;
}

// A dialog is shown when ExibeMensagens is set, and otherwise the error is logged. Either way the
// password is masked.
void ServicoScantech::relataErro(const QString& area, const QString& rotina, const QString& erro)
{
    const QString texto = QStringLiteral("Erro: ") + SemSenha(erro, Config.sSCASenha);
    if (ExibeMensagens)
        Aviso(QStringLiteral("Atenção"), texto);
    else
        GravaLogErro(area, rotina, texto);
}

// The code shown is 0 when no answer came. The document is shown only if the user confirms and
// MostraJson is set.
void ServicoScantech::avisaRecusa(const QStringList& memo)
{
    QString texto = QStringLiteral("Erro ao enviar integração scantech! \r\nCódigo do erro: ") + QString::number(m_ultima.status);
    if (!m_ultima.erro.isEmpty())
        texto += QStringLiteral("\r\n") + m_ultima.erro;
    Aviso(QStringLiteral("Atenção"), texto);
    if (Confirma(QStringLiteral("Deseja visualizar arquivo Json de integração?"), true) && MostraJson)
        MostraJson(memo.join(u'\n'));
}

// Returns false without sending when no company code is set or the order is in offline
// contingency. Address 1 is tried first, then 2 and 3 only if they are not empty. An accepted sale
// is marked as sent, so VerificaEnviaCupomScantech does not pick it again. A refusal is logged
// without a dialog. A thrown error is reported through relataErro.
bool ServicoScantech::EnviaTextoVendaScanTech(int idPedido, QStringList& memo)
{
    if (Config.sSCACodEmp.trimmed().isEmpty())
        return false;
    try {
        const QVariant contingencia =
            m_dados.valor(QStringLiteral("select p.id from pedido p\nwhere p.id = :pID\nand p.protocolo_nfe = 'CONT.OFFLINE'"),
                          {{QStringLiteral("pID"), idPedido}});
        // A valid value means the order's protocol is the offline-contingency one.
        if (contingencia.isValid())
            return false;
        CriaTXTJSONCupom(memo, idPedido, false);
        bool aceito = tenta(Endpoint::Movimentos, Config.sSCAURL1, memo);
        if (!aceito && !Config.sSCAURL2.trimmed().isEmpty())
            aceito = tenta(Endpoint::Movimentos, Config.sSCAURL2, memo);
        if (!aceito && !Config.sSCAURL3.trimmed().isEmpty())
            aceito = tenta(Endpoint::Movimentos, Config.sSCAURL3, memo);
        if (aceito) {
            GravaCupomEnviado(idPedido);
        } else {
            // Every refused sale leaves its trace, whichever addresses the station uses.
            QString falha = QStringLiteral("Erro ao enviar integração scantech. Pedido ID: %1 Código do erro: %2")
                                .arg(idPedido)
                                .arg(m_ultima.status);
            if (!m_ultima.erro.isEmpty())
                falha += QStringLiteral(" ") + m_ultima.erro;
            GravaLogErro(QStringLiteral("Datamodulo"), QStringLiteral("Scantech"), SemSenha(falha, Config.sSCASenha));
        }
        return aceito;
    } catch (const std::exception& e) {
        relataErro(QStringLiteral("Datamodulo"), QStringLiteral("Sistema"), QString::fromUtf8(e.what()));
        return false;
    }
}

// Unlike the sale, there is no contingency check and no mark is written. A refusal opens the
// dialog from avisaRecusa.
bool ServicoScantech::CancelaTextoVendaScanTech(int idPedido, QStringList& memo)
{
    if (Config.sSCACodEmp.trimmed().isEmpty())
        return false;
    try {
        CriaTXTJSONCupom(memo, idPedido, true);
        bool aceito = false;
        // Attempts stop at the first acceptance. An empty address is refused by tenta without any
        // request.
        for (const QString* base : {&Config.sSCAURL1, &Config.sSCAURL2, &Config.sSCAURL3})
            if (!aceito)
                aceito = tenta(Endpoint::Movimentos, *base, memo);
        if (!aceito)
            avisaRecusa(memo);
        return aceito;
    } catch (const std::exception& e) {
        relataErro(QStringLiteral("DataModulo"), QStringLiteral("Scantech"), QString::fromUtf8(e.what()));
        return false;
    }
}

// The ids are collected and the query is finished before any send runs its own queries. The return
// counts accepted sales, and it is 0 when the query itself fails. memo ends holding the last
// document built.
int ServicoScantech::VerificaEnviaCupomScantech(QStringList& memo, const QDate& dia)
{
    QList<int> ids;
    try {
        QSqlQuery& q = m_dados.executa(QStringLiteral("select p.id from pedido p\n"
                                                      "where cast(p.data_pedido as date) = :pData\n"
                                                      "and (p.sinc_scantech is null or p.sinc_scantech <> 'S')\n"
                                                      "and p.confirmada = 'S'\n"
                                                      "and p.cancelado = 'N'\n"
                                                      "and p.nfe_tipoemiss = 1\n"
                                                      "order by p.id"),
                                       {{QStringLiteral("pData"), dia}});
        while (q.next())
            ids << q.value(0).toInt();
        q.finish();
    } catch (const std::exception& e) {
        relataErro(QStringLiteral("Datamodulo"), QStringLiteral("Sistema"), QString::fromUtf8(e.what()));
        return 0;
    }
    int aceitos = 0;
    for (const int id : ids)
        if (EnviaTextoVendaScanTech(id, memo))
            ++aceitos;
    return aceitos;
}

void ServicoScantech::GravaCupomEnviado(int idPedido)
{
    m_dados.executa(QStringLiteral("update pedido p set\np.sinc_scantech = 'S' \nwhere p.id = :pID"),
                    {{QStringLiteral("pID"), idPedido}});
}

// Returns true whenever the attempt ran, even when it was refused, and also when no company code
// is set. Acceptance is reported only through aceitoFora. false means an exception was caught.
bool ServicoScantech::EnviaTextoRelatScanTech(QStringList& memo, const QDate& dia, bool* aceitoFora)
{
    if (aceitoFora)
        *aceitoFora = false;
    if (Config.sSCACodEmp.trimmed().isEmpty())
        return true;
    try {
        CriaTXTJSONRelatorio(memo, dia);
        bool aceito = false;
        for (const QString* base : {&Config.sSCAURL1, &Config.sSCAURL2, &Config.sSCAURL3})
            if (!aceito)
                aceito = tenta(Endpoint::Fechamentos, *base, memo);
        if (aceitoFora)
            *aceitoFora = aceito;
        if (!aceito)
            avisaRecusa(memo);
        return true;
    } catch (const std::exception& e) {
        relataErro(QStringLiteral("Datamodulo"), QStringLiteral("Sistema"), QString::fromUtf8(e.what()));
        return false;
    }
}

bool ServicoScantech::VerificaFechamentoScantech(const QDate& dia)
{
    // True when any closing row exists for that day.
    return m_dados.valor(QStringLiteral("select count(*) from sca_fechamento f\nwhere cast(f.data_caixa as date) = :pData"),
                         {{QStringLiteral("pData"), dia}})
               .toInt()
        > 0;
}

// hora_enviado stores the current time on the base date 1899-12-30.
void ServicoScantech::GravaFechamentoScantech(const QString& retorno, const QDate& dia)
{
    // The column keeps the first 1000 characters of the answer.
    m_dados.executa(QStringLiteral("insert into sca_fechamento (id, data_caixa, data_enviado, hora_enviado, retorno)\n"
                                   "values (0, :pData, cast(current_date as timestamp),\n"
                                   "cast('1899-12-30 ' || cast(current_time as varchar(13)) as timestamp), :pRetorno)"),
                    {{QStringLiteral("pData"), QDateTime(dia, QTime(0, 0))}, {QStringLiteral("pRetorno"), retorno.left(1000)}});
}

// The promotions service from a script: documents, reports, the download and the application
// of promotions to an order.
#include "AplicaPromocoes.h"
#include "Comando.h"
#include "DadosPedidos.h"
#include "PromocoesPedido.h"
#include "Conexao.h"
#include "ServicoScantech.h"
#include "Sessao.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <memory>

namespace {

// Returns the session's open connection and throws ErroBanco when s.dados is null, so a command
// that needs the database stops with a database error before any query runs.
ConexaoBD& dados(Sessao& s)
{
    if (!s.dados)
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
    return *s.dados;
}

// The service with the company's settings and this station's register number. Failures are
// shown, which on the command line means written to standard error.
std::unique_ptr<ServicoScantech> servico(Sessao& s)
{
    ExibeMensagens = true;
    auto svc = std::make_unique<ServicoScantech>(dados(s));
    // The settings are read for the session's company (s.idEmpresa). exigeConfigurado and
    // PromocoesBaixar check fields of this Config later, so those checks follow whichever company
    // the session belongs to.
    svc->Config = LeConfigPromocoes(dados(s), s.idEmpresa);
    // This station object is local and exists only to read the station file and copy its register
    // number. It is destroyed when the function returns; only gCaixa and the time limit go on to
    // the service.
    TFuncoesPAF estacao;
    estacao.LeArquivoINI();
    svc->gCaixa = estacao.gCaixa;
    svc->TempoLimiteMs = TempoLimiteScantechEstacao();
    return svc;
}

// Only the company code is checked, after trimming, so a code of spaces counts as empty. The json,
// fechamento --json, aplicar and listar paths never call this, so they also work for a company
// without the integration configured.
void exigeConfigurado(const ServicoScantech& svc)
{
    if (svc.Config.sSCACodEmp.trimmed().isEmpty())
        throw Recusa(QStringLiteral("A integração Scantech não está configurada para esta empresa (código da empresa vazio)."));
}

// Parses the order number after trimming. Text that is not a positive integer ("0", "-3", "12a")
// is a usage error (ErroUso). A well-formed number with no row in pedido is a refusal (Recusa).
// For example, " 57 " becomes 57 and is then looked up.
int pedido(Sessao& s, const QString& texto)
{
    bool ok = false;
    const int id = texto.trimmed().toInt(&ok);
    if (!ok || id <= 0)
        throw ErroUso(QStringLiteral("PEDIDO deve ser o número (ID) do pedido: \"%1\"").arg(texto));
    // The lookup only tests whether a row exists: an invalid result from valor means there is no
    // such order.
    if (!dados(s).valor(QStringLiteral("select p.id from pedido p\nwhere p.id = :pID"), {{QStringLiteral("pID"), id}}).isValid())
        throw Recusa(QStringLiteral("Pedido %1 não encontrado.").arg(id));
    return id;
}

// The day/month/year format with slashes is tried first, then the ISO form with dashes. An
// impossible day, such as the 31st of February, is invalid in both formats and ends in the usage
// error.
QDate dia(const QString& texto)
{
    for (const QString& formato : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(texto.trimmed(), formato);
        if (d.isValid())
            return d;
    }
    throw ErroUso(QStringLiteral("DIA deve ser uma data (dd/mm/aaaa ou aaaa-mm-dd): \"%1\"").arg(texto));
}

// Built from the service's last response. The error text is added in parentheses only when it is
// non-empty, so a status of 401 with no text gives "Código do erro: 401".
QString codigoErro(const ServicoScantech& svc)
{
    const RespostaScantech& r = svc.UltimaResposta();
    return QStringLiteral("Código do erro: %1").arg(r.status) + (r.erro.isEmpty() ? QString() : QStringLiteral(" (") + r.erro + u')');
}

// The document as lines, and as an object for --json.
void documento(Resultado& r, const QStringList& memo)
{
    for (const QString& l : memo)
        r.linha(l);
    // The lines are also parsed together as JSON. If they do not form a JSON object, object() is
    // empty: the plain lines still print, and --json shows an empty object.
    r.objeto() = QJsonDocument::fromJson(memo.join(u'\n').toUtf8()).object();
}

// Builds the document locally and sends nothing, which is why it has no configuration check.
class PromocoesJson final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("promocoes"), QStringLiteral("json")}; }
    QString argumentos() const override { return QStringLiteral("PEDIDO [--cancelamento]"); }
    QString descricao() const override { return QStringLiteral("mostra o documento de venda (ou de cancelamento) do pedido"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        // The flag is accepted only as the second of exactly two arguments. Any other second word,
        // or a third argument, falls through to the usage error.
        const bool cancelamento = a.size() == 2 && a[1] == QLatin1String("--cancelamento");
        if (a.size() != 1 && !cancelamento)
            throw ErroUso(QStringLiteral("uso: caixa promocoes json PEDIDO [--cancelamento]"));
        const int id = pedido(s, a[0]);
        auto svc = servico(s);
        QStringList memo;
        svc->CriaTXTJSONCupom(memo, id, cancelamento);
        // An empty memo is how CriaTXTJSONCupom signals that there is no document for the order;
        // the refusal text names the two causes.
        if (memo.isEmpty())
            throw Recusa(QStringLiteral("O pedido %1 não tem documento para o Scantech: sem itens ou sem número de documento.").arg(id));
        documento(r, memo);
    }
};

// Reports one order's sale. The order must exist, the integration must have a company code, and
// the order must not be a contingency emission.
class PromocoesEnviar final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("promocoes"), QStringLiteral("enviar")}; }
    QString argumentos() const override { return QStringLiteral("PEDIDO"); }
    QString descricao() const override { return QStringLiteral("informa a venda do pedido ao Scantech"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 1)
            throw ErroUso(QStringLiteral("uso: caixa promocoes enviar PEDIDO"));
        const int id = pedido(s, a[0]);
        auto svc = servico(s);
        exigeConfigurado(*svc);
        // This check runs before anything is sent: an order whose protocolo_nfe is 'CONT.OFFLINE'
        // is refused here and never reaches the service.
        if (dados(s).valor(QStringLiteral("select p.id from pedido p\nwhere p.id = :pID\nand p.protocolo_nfe = 'CONT.OFFLINE'"),
                           {{QStringLiteral("pID"), id}})
                .isValid())
            throw Recusa(QStringLiteral("O pedido %1 foi emitido em contingência e não é informado ao Scantech.").arg(id));
        QStringList memo;
        // The text that was sent is collected in memo but never shown. On failure, the status and
        // error come from the service's last response through codigoErro.
        if (!svc->EnviaTextoVendaScanTech(id, memo))
            throw Recusa(QStringLiteral("A venda do pedido %1 não foi aceita pelo Scantech. ").arg(id) + codigoErro(*svc));
        r.linha(QStringLiteral("Venda do pedido %1 aceita pelo Scantech.").arg(id));
        r.objeto() = {{QStringLiteral("pedido"), id}, {QStringLiteral("aceito"), true}};
    }
};

// Unlike enviar, this does not check for contingency orders; any existing order can be cancelled
// once the company code is set.
class PromocoesCancelar final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("promocoes"), QStringLiteral("cancelar")}; }
    QString argumentos() const override { return QStringLiteral("PEDIDO"); }
    QString descricao() const override { return QStringLiteral("informa o cancelamento da venda do pedido ao Scantech"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 1)
            throw ErroUso(QStringLiteral("uso: caixa promocoes cancelar PEDIDO"));
        const int id = pedido(s, a[0]);
        auto svc = servico(s);
        exigeConfigurado(*svc);
        QStringList memo;
        if (!svc->CancelaTextoVendaScanTech(id, memo))
            throw Recusa(QStringLiteral("O cancelamento do pedido %1 não foi aceito pelo Scantech. ").arg(id) + codigoErro(*svc));
        r.linha(QStringLiteral("Cancelamento do pedido %1 aceito pelo Scantech.").arg(id));
        r.objeto() = {{QStringLiteral("pedido"), id}, {QStringLiteral("aceito"), true}};
    }
};

class PromocoesPendentes final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("promocoes"), QStringLiteral("pendentes")}; }
    QString argumentos() const override { return QStringLiteral("DIA"); }
    QString descricao() const override { return QStringLiteral("informa ao Scantech as vendas do dia ainda não aceitas"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 1)
            throw ErroUso(QStringLiteral("uso: caixa promocoes pendentes DIA"));
        const QDate d = dia(a[0]);
        auto svc = servico(s);
        exigeConfigurado(*svc);
        // Counts the day's orders that are confirmed, not cancelled, have nfe_tipoemiss 1, and are
        // not yet marked 'S' in sinc_scantech. A null mark counts as pending. The count is taken
        // before sending, so it is the number the service is expected to accept.
        const int pendentes = dados(s)
                                  .valor(QStringLiteral("select count(*) from pedido p\n"
                                                        "where cast(p.data_pedido as date) = :pData\n"
                                                        "and (p.sinc_scantech is null or p.sinc_scantech <> 'S')\n"
                                                        "and p.confirmada = 'S'\nand p.cancelado = 'N'\nand p.nfe_tipoemiss = 1"),
                                         {{QStringLiteral("pData"), d}})
                                  .toInt();
        QStringList memo;
        const int aceitas = svc->VerificaEnviaCupomScantech(memo, d);
        // With 5 pending and 3 accepted, the refusal reads "2 de 5". If aceitas is equal to or
        // greater than pendentes, the command succeeds.
        if (aceitas < pendentes)
            throw Recusa(QStringLiteral("%1 de %2 vendas pendentes do dia %3 não foram aceitas pelo Scantech. ")
                             .arg(pendentes - aceitas)
                             .arg(pendentes)
                             .arg(d.toString(QStringLiteral("dd/MM/yyyy")))
                         + codigoErro(*svc));
        r.linha(QStringLiteral("Vendas pendentes: %1; aceitas: %2").arg(pendentes).arg(aceitas));
        r.objeto() = {{QStringLiteral("pendentes"), pendentes}, {QStringLiteral("aceitas"), aceitas}};
    }
};

class PromocoesFechamento final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("promocoes"), QStringLiteral("fechamento")}; }
    QString argumentos() const override { return QStringLiteral("DIA [--json]"); }
    QString descricao() const override
    {
        return QStringLiteral("envia e registra o fechamento do dia; com --json só mostra o documento");
    }
    // --json is the result's own flag (r.json()), not an entry of a, which must hold only the day.
    // With it, the report is only built and shown. Without it, the order is: configuration check,
    // refusal if the closing is already registered, send, require acceptance, then record.
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 1)
            throw ErroUso(QStringLiteral("uso: caixa promocoes fechamento DIA [--json]"));
        const QDate d = dia(a[0]);
        auto svc = servico(s);
        QStringList memo;
        if (r.json()) {
            svc->CriaTXTJSONRelatorio(memo, d);
            if (memo.isEmpty())
                throw Recusa(QStringLiteral("Nenhum pedido confirmado com entrega no dia %1.").arg(d.toString(QStringLiteral("dd/MM/yyyy"))));
            documento(r, memo);
            return;
        }
        exigeConfigurado(*svc);
        if (svc->VerificaFechamentoScantech(d))
            throw Recusa(QStringLiteral("O fechamento do dia %1 já foi registrado.").arg(d.toString(QStringLiteral("dd/MM/yyyy"))));
        bool aceito = false;
        // The two failures differ. A false return means the report could not be sent at all and is
        // raised as ErroBanco. A sent but unaccepted report is a Recusa carrying the service's
        // error code.
        if (!svc->EnviaTextoRelatScanTech(memo, d, &aceito))
            throw ErroBanco(QStringLiteral("O fechamento do dia %1 não pôde ser enviado.").arg(d.toString(QStringLiteral("dd/MM/yyyy"))));
        if (!aceito)
            throw Recusa(QStringLiteral("O fechamento do dia %1 não foi aceito pelo Scantech. ").arg(d.toString(QStringLiteral("dd/MM/yyyy")))
                         + codigoErro(*svc));
        // The record stores the body of the accepted response and is written only after
        // acceptance, so a refused or unsent closing leaves nothing recorded here.
        svc->GravaFechamentoScantech(QString::fromUtf8(svc->UltimaResposta().corpo), d);
        r.linha(QStringLiteral("Fechamento do dia %1 enviado ao Scantech e registrado.").arg(d.toString(QStringLiteral("dd/MM/yyyy"))));
    }
};

class PromocoesBaixar final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("promocoes"), QStringLiteral("baixar")}; }
    QString argumentos() const override { return QStringLiteral("[--situacao 0|1|2]"); }
    QString descricao() const override
    {
        return QStringLiteral("baixa as promoções do Scantech: 0 pendentes, 1 aceitas (padrão), 2 rejeitadas");
    }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        int situacao = 1;
        // The only accepted form is exactly "--situacao N" with N from 0 to 2. No arguments keeps
        // the default of 1, and any other argument list is a usage error.
        if (a.size() == 2 && a[0] == QLatin1String("--situacao")) {
            bool ok = false;
            situacao = a[1].toInt(&ok);
            if (!ok || situacao < 0 || situacao > 2)
                throw ErroUso(QStringLiteral("--situacao deve ser 0, 1 ou 2"));
        } else if (!a.isEmpty()) {
            throw ErroUso(QStringLiteral("uso: caixa promocoes baixar [--situacao 0|1|2]"));
        }
        auto svc = servico(s);
        const ConfigPromocoes& c = svc->Config;
        // Downloading needs all four fields non-blank, a stricter check than exigeConfigurado,
        // which looks only at the company code.
        if (c.sSCAUsuario.trimmed().isEmpty() || c.sSCASenha.trimmed().isEmpty() || c.sSCACodEmp.trimmed().isEmpty()
            || c.sSCACodLocal.trimmed().isEmpty())
            throw Recusa(QStringLiteral("A integração Scantech não está configurada para esta empresa (usuário, senha, empresa e local)."));
        // On a false return the service's counters are still read, so the refusal reports how many
        // promotions were saved before the error.
        if (!svc->BaixarPromocoesScantech(situacao))
            throw Recusa(QStringLiteral("O download das promoções parou por um erro; as promoções lidas até ele foram gravadas "
                                        "(novas: %1, atualizadas: %2).")
                             .arg(svc->PromocoesNovas())
                             .arg(svc->PromocoesAtualizadas()));
        r.linha(QStringLiteral("Promoções novas: %1; atualizadas: %2").arg(svc->PromocoesNovas()).arg(svc->PromocoesAtualizadas()));
        r.objeto() = {{QStringLiteral("novas"), svc->PromocoesNovas()}, {QStringLiteral("atualizadas"), svc->PromocoesAtualizadas()}};
    }
};

class PromocoesAplicar final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("promocoes"), QStringLiteral("aplicar")}; }
    QString argumentos() const override { return QStringLiteral("PEDIDO"); }
    QString descricao() const override { return QStringLiteral("aplica as promoções aceitas em vigor aos itens do pedido"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 1)
            throw ErroUso(QStringLiteral("uso: caixa promocoes aplicar PEDIDO"));
        const int id = pedido(s, a[0]);
        // Each discount is posted again by the order rules: total, taxes and signature follow it.
        DadosPedidos pedidos;
        // The order settings come from the session's company and station, and LigaPromocoes is run
        // on them before the object is handed to AplicaDescontoScantech through
        // RepostaItemPromocao.
        pedidos.config = CarregaConfigPedido(dados(s), s.idEmpresa, s.estacao);
        LigaPromocoes(pedidos);
        const ResultadoPromocoes res = AplicaDescontoScantech(dados(s), id, RepostaItemPromocao(pedidos));
        // res.descontos is the count reported on the line and in JSON; res.sScanTech goes only to
        // the JSON object.
        r.linha(QStringLiteral("Descontos de promoção gravados no pedido %1: %2").arg(id).arg(res.descontos));
        r.objeto() = {{QStringLiteral("pedido"), id}, {QStringLiteral("descontos"), res.descontos},
                      {QStringLiteral("scantech"), res.sScanTech}};
    }
};

class PromocoesListar final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("promocoes"), QStringLiteral("listar")}; }
    QString argumentos() const override { return {}; }
    QString descricao() const override { return QStringLiteral("lista as promoções gravadas"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (!a.isEmpty())
            throw ErroUso(QStringLiteral("uso: caixa promocoes listar"));
        // The loop below reads columns by position (0 to 7), so the select list and the indexes
        // must change together. The last column counts each promotion's condition rows.
        QSqlQuery& q = dados(s).executa(
            QStringLiteral("select p.id, p.cod_promocao, p.titulo, p.tipo, p.vigencia_desde, p.vigencia_ate, p.situacao,\n"
                           "(select count(*) from sca_det_cond_itens c where c.id_sca_promocoes = p.id) as condicoes\n"
                           "from sca_promocoes p\norder by p.id"));
        QJsonArray lista;
        while (q.next()) {
            // Dates are formatted day/month/year for the lines and ISO for the JSON. A null date
            // becomes an invalid QDate and prints as an empty string in both.
            const QString desde = q.value(4).toDate().toString(QStringLiteral("dd/MM/yyyy"));
            const QString ate = q.value(5).toDate().toString(QStringLiteral("dd/MM/yyyy"));
            r.linha(QStringLiteral("%1\t%2\t%3\t%4\t%5 a %6\t%7\t%8")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toString())
                        .arg(q.value(3).isNull() ? QStringLiteral("-") : QString::number(q.value(3).toInt()))
                        .arg(desde, ate)
                        .arg(q.value(6).toInt())
                        .arg(q.value(7).toInt()));
            lista.append(QJsonObject{{QStringLiteral("id"), q.value(0).toInt()},
                                     {QStringLiteral("codigo"), q.value(1).toInt()},
                                     {QStringLiteral("titulo"), q.value(2).toString()},
                                     {QStringLiteral("tipo"), q.value(3).isNull() ? QJsonValue() : QJsonValue(q.value(3).toInt())},
                                     {QStringLiteral("vigencia_desde"), q.value(4).toDate().toString(Qt::ISODate)},
                                     {QStringLiteral("vigencia_ate"), q.value(5).toDate().toString(Qt::ISODate)},
                                     {QStringLiteral("situacao"), q.value(6).toInt()},
                                     {QStringLiteral("condicoes"), q.value(7).toInt()}});
        }
        // The query is released before the result is filled, since it is a reference to the
        // connection's query object.
        q.finish();
        r.objeto() = {{QStringLiteral("promocoes"), lista}};
    }
};

} // namespace

// Returns one newly owned instance of each of the eight promotion commands.
std::vector<std::unique_ptr<Comando>> ComandosDePromocoes()
{
    std::vector<std::unique_ptr<Comando>> c;
    c.push_back(std::make_unique<PromocoesJson>());
    c.push_back(std::make_unique<PromocoesEnviar>());
    c.push_back(std::make_unique<PromocoesCancelar>());
    c.push_back(std::make_unique<PromocoesPendentes>());
    c.push_back(std::make_unique<PromocoesFechamento>());
    c.push_back(std::make_unique<PromocoesBaixar>());
    c.push_back(std::make_unique<PromocoesAplicar>());
    c.push_back(std::make_unique<PromocoesListar>());
    return c;
}

// Tickets and lists printed from the command line: the conference ticket of an open tab, the
// kitchen ticket of an order, and the lists of open tabs and of items moved between them.
#include "BilhetesMesas.h"
#include "Comando.h"
#include "Conexao.h"
#include "DadosMesas.h"
#include "ImpressoraFiscal.h"
#include "OpcoesImpressao.h"
#include "Sessao.h"
#include "TFuncoesPAF.h"

namespace {

// Every command here needs the session's database; without it ErroBanco is thrown before any
// argument is looked up.
ConexaoBD& conexao(Sessao& s)
{
    if (!s.dados)
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
    return *s.dados;
}

// The one argument left after the printing options, or the usage text.
QString unico(const QStringList& resto, const QString& uso)
{
    // Exactly one word must remain, and it may be neither an option nor blank; "12 --x" leaves two
    // words and gives the usage text.
    if (resto.size() != 1 || resto[0].startsWith(QLatin1String("--")) || resto[0].trimmed().isEmpty())
        throw ErroUso(uso);
    return resto[0].trimmed();
}

// The station's fiscal-printer layer, printing on `--impressora` when given.
std::unique_ptr<ImpressoraFiscal> impressoraFiscal(const TFuncoesPAF& estacao, const OpcoesImpressao& o)
{
    // The station is copied, so replacing gImpressora for this command leaves the session's
    // station unchanged.
    TFuncoesPAF copia = estacao;
    if (o.temImpressora)
        copia.gImpressora = o.impressora;
    return CriaImpressoraFiscal(copia);
}

class ComandaConferencia final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("comanda"), QStringLiteral("conferencia")}; }
    QString argumentos() const override { return QStringLiteral("NUMERO [--impressora NOME | --fiscal] [--saida ARQUIVO]"); }
    QString descricao() const override
    {
        return QStringLiteral("imprime a conferência da comanda aberta: na impressora padrão (ou a nomeada), ou como "
                              "relatório gerencial da impressora fiscal da estação (--fiscal)");
    }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        // The printing options are taken out of a copy of the arguments, so only the tab number
        // should remain.
        QStringList resto = a;
        const OpcoesImpressao o = ExtraiOpcoesImpressao(resto, {QStringLiteral("--impressora"), QStringLiteral("--fiscal"), QStringLiteral("--saida")});
        const QString numero = unico(resto, QStringLiteral("uso: caixa comanda conferencia ") + argumentos());
        ConexaoBD& con = conexao(s);
        DadosMesas mesas(&con, &con, nullptr);
        // A result of 0 means no open tab has that number.
        const int id = mesas.LocalizaIDMesa(numero);
        if (id == 0)
            throw Recusa(QStringLiteral("A comanda %1 não está aberta.").arg(numero));
        bool impresso = false;
        if (o.fiscal) {
            // The fiscal path uses the session's station and puts its sContaCER in the JSON object
            // after printing.
            TFuncoesPAF& estacao = EstacaoDaSessao(s);
            auto ecf = impressoraFiscal(estacao, o);
            // A failure was already told by the box of the report.
            impresso = EmitirConferenciaMesa(con, id, *ecf, estacao);
            if (!impresso)
                throw Recusa(QStringLiteral("A conferência da comanda %1 não foi impressa.").arg(numero));
            r.objeto().insert(QStringLiteral("cer"), estacao.sContaCER);
        } else {
            // Without --impressora an empty printer name is passed.
            ImprimeOuRecusa([&] { impresso = EmitirConferenciaMesaNFCe(con, id, o.temImpressora ? o.impressora : QString()); });
            // A false answer here is reported as the tab not being open.
            if (!impresso)
                throw Recusa(QStringLiteral("A comanda %1 não está aberta.").arg(numero));
        }
        // Both paths reach the success line and the "comanda" field only when printing answered
        // true.
        r.linha(QStringLiteral("conferência da comanda %1 impressa").arg(numero));
        r.objeto().insert(QStringLiteral("comanda"), numero);
    }
};

class PedidoSenhaCozinha final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("pedido"), QStringLiteral("senha")}; }
    QString argumentos() const override { return QStringLiteral("PEDIDO [--impressora NOME] [--saida ARQUIVO]"); }
    QString descricao() const override
    {
        return QStringLiteral("imprime a senha do pedido para a cozinha, na impressora da estação (GERAL/IMPRESSORA) ou na nomeada");
    }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        QStringList resto = a;
        const OpcoesImpressao o = ExtraiOpcoesImpressao(resto, {QStringLiteral("--impressora"), QStringLiteral("--saida")});
        const QString texto = unico(resto, QStringLiteral("uso: caixa pedido senha ") + argumentos());
        bool ok = false;
        // The number must parse as an integer above 0; "0", "-3" and "12a" are all refused.
        const int idPedido = texto.toInt(&ok);
        if (!ok || idPedido <= 0)
            throw Recusa(QStringLiteral("Pedido inválido: %1").arg(texto));
        bool temSenha = false;
        // An empty result means the order does not exist; temSenha separately tells whether the
        // order has a ticket number.
        const std::optional<PedidoSenha> pedido = LePedidoSenha(conexao(s), idPedido, &temSenha);
        if (!pedido)
            throw Recusa(QStringLiteral("O pedido %1 não existe.").arg(idPedido));
        if (!temSenha)
            throw Recusa(QStringLiteral("O pedido %1 não tem senha.").arg(idPedido));
        // A named printer takes the place of the station's gImpressora.
        const QString impressora = o.temImpressora ? o.impressora : EstacaoDaSessao(s).gImpressora;
        ImprimeOuRecusa([&] { EmiteSenhaCozinha(*pedido, impressora); });
        r.linha(QString::number(pedido->senha));
        r.objeto().insert(QStringLiteral("senha"), pedido->senha);
    }
};

class ListaMesas final : public Comando {
public:
    // One class serves two commands: false lists the open tabs, and true lists the items moved
    // between them.
    explicit ListaMesas(bool transferidas) : m_transferidas(transferidas) {}
    QStringList palavras() const override
    {
        return {QStringLiteral("mesas"), m_transferidas ? QStringLiteral("transferidas") : QStringLiteral("abertas")};
    }
    QString argumentos() const override { return QStringLiteral("[--impressora NOME] [--saida ARQUIVO]"); }
    QString descricao() const override
    {
        return m_transferidas ? QStringLiteral("imprime a lista dos itens transferidos entre comandas abertas (relatório gerencial)")
                              : QStringLiteral("imprime a lista das comandas abertas (relatório gerencial)");
    }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        QStringList resto = a;
        const OpcoesImpressao o = ExtraiOpcoesImpressao(resto, {QStringLiteral("--impressora"), QStringLiteral("--saida")});
        // This command takes no positional argument, so anything left after the printing options
        // is a usage error.
        if (!resto.isEmpty())
            throw ErroUso(QStringLiteral("uso: caixa %1 %2").arg(palavras().join(u' '), argumentos()));
        ConexaoBD& con = conexao(s);
        TFuncoesPAF& estacao = EstacaoDaSessao(s);
        // The fiscal-printer layer is created for both lists, since each is printed as a report of
        // it.
        auto ecf = impressoraFiscal(estacao, o);
        bool impresso = false;
        ImprimeOuRecusa([&] { impresso = m_transferidas ? MesasTransferidas(con, *ecf, estacao) : MesasAbertas(con, *ecf, estacao); });
        // A false answer means there was nothing to list, which is reported as a line and not as a
        // refusal.
        if (!impresso)
            r.linha(m_transferidas ? QStringLiteral("nenhum item transferido entre comandas abertas")
                                   : QStringLiteral("nenhuma comanda aberta"));
        else
            r.linha(QStringLiteral("lista impressa"));
        // "impresso" and "cer" are in the JSON object whether or not anything was printed.
        r.objeto().insert(QStringLiteral("impresso"), impresso);
        r.objeto().insert(QStringLiteral("cer"), estacao.sContaCER);
    }

private:
    bool m_transferidas;
};

} // namespace

std::vector<std::unique_ptr<Comando>> ComandosDeBilhetes()
{
    std::vector<std::unique_ptr<Comando>> v;
    v.push_back(std::make_unique<ComandaConferencia>());
    v.push_back(std::make_unique<PedidoSenhaCozinha>());
    // The two ListaMesas instances become "mesas abertas" and "mesas transferidas".
    v.push_back(std::make_unique<ListaMesas>(false));
    v.push_back(std::make_unique<ListaMesas>(true));
    return v;
}

// Settling tabs at the register from the command line: tabs into one order, and the import
// of an open sale from an external sales database.
#include "Comando.h"
#include "Conexao.h"
#include "DadosMesas.h"
#include "DadosPedidos.h"
#include "PromocoesPedido.h"
#include "FechamentoMesas.h"
#include "Sessao.h"
#include "TFuncoesPAF.h"

#include <QLocale>

namespace {

// Formats an amount the Brazilian way with two decimals, so 1234.5 prints as "1.234,50".
QString dinheiro(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// A refusal of the rules is the user's to read (status 1); a connection lost stays a database failure.
[[noreturn]] void repassa(const ErroBanco& e)
{
    // Only a lost connection leaves as ErroBanco. Any other database error is rethrown as Recusa
    // with the same message text.
    if (e.conexaoPerdida())
        throw e;
    throw Recusa(e.mensagem());
}

// Closes one or more open tabs into a single order. Every number is resolved to a tab ID first,
// and FechamentoMesas is then called once with the whole list.
class ComandaFechar final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("comanda"), QStringLiteral("fechar")}; }
    QString argumentos() const override { return QStringLiteral("NUMERO [NUMERO...] [--status N]"); }
    QString descricao() const override
    {
        return QStringLiteral("fecha as comandas abertas dos números num só pedido, totalizado; escreve o ID do pedido e o total");
    }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa comanda fechar ") + argumentos();
        QStringList numeros;
        int status = 1;
        for (int i = 0; i < a.size(); ++i) {
            if (a[i] == QLatin1String("--status")) {
                bool ok = false;
                // A trailing "--status" with no value leaves ok false, so it is refused the same
                // way as a non-numeric value. Example: "--status 2" parses but is refused, and
                // "--status 0" is accepted.
                status = i + 1 < a.size() ? a[++i].toInt(&ok) : 0;
                if (!ok || status < 0 || status == 2)
                    throw ErroUso(QStringLiteral("--status deve ser um número diferente de 2 (0 deixa as comandas abertas)\n") + uso);
            } else if (a[i].startsWith(QLatin1String("--"))) {
                // Any other word starting with "--" is rejected. Everything else, including
                // something like "-5", is taken as a tab number.
                throw ErroUso(QStringLiteral("opção desconhecida: %1\n%2").arg(a[i], uso));
            } else {
                numeros << a[i];
            }
        }
        if (numeros.isEmpty())
            throw ErroUso(uso);
        // Checked before the module is built, because CarregaConfigPedido dereferences s.dados.
        if (!s.dados)
            throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
        DadosPedidos pedidos;
        pedidos.config = CarregaConfigPedido(*s.dados, s.idEmpresa, s.estacao);
        LigaPromocoes(pedidos);
        FechamentoMesas f(pedidos);
        QList<int> tabs;
        for (const QString& n : numeros) {
            // The number is trimmed before the lookup, and an ID of 0 is treated as "not open".
            const int id = f.mesas().LocalizaIDMesa(n.trimmed());
            if (id == 0)
                throw Recusa(QStringLiteral("A comanda %1 não está aberta.").arg(n));
            // The check runs on resolved IDs, so "12" and " 12" are caught as the same tab.
            if (tabs.contains(id))
                throw Recusa(QStringLiteral("A comanda %1 foi informada duas vezes.").arg(n));
            tabs << id;
        }
        FechamentoMesas::Fechamento feito;
        // Only ErroBanco is translated by repassa. Any other exception leaves executa unchanged.
        try {
            feito = f.FechaComandas(tabs, status);
        } catch (const ErroBanco& e) {
            repassa(e);
        }
        // The text line is "ID total", for example "345 87,90". The JSON object carries the raw
        // double.
        r.linha(QStringLiteral("%1 %2").arg(feito.idPedido).arg(dinheiro(feito.total)));
        r.objeto().insert(QStringLiteral("pedido"), feito.idPedido);
        r.objeto().insert(QStringLiteral("total"), feito.total);
    }
};

// Copies one tab's open sale from a separate Firebird sales database into this system through
// FechamentoMesas.
class ComandaImportar final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("comanda"), QStringLiteral("importar")}; }
    QString argumentos() const override { return QStringLiteral("NUMERO --banco CONEXAO [--conferencia]"); }
    QString descricao() const override
    {
        return QStringLiteral("traz a venda aberta da comanda de um banco de vendas externo (arquivo ou host:caminho; "
                              "usuário e senha do Firebird em ISC_USER e ISC_PASSWORD)");
    }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa comanda importar ") + argumentos();
        QString numero, banco;
        bool conferencia = false;
        for (int i = 0; i < a.size(); ++i) {
            if (a[i] == QLatin1String("--banco")) {
                if (i + 1 >= a.size())
                    throw ErroUso(uso);
                banco = a[++i];
            } else if (a[i] == QLatin1String("--conferencia")) {
                conferencia = true;
            } else if (a[i].startsWith(QLatin1String("--")) || !numero.isEmpty()) {
                throw ErroUso(uso);
            } else {
                numero = a[i];
            }
        }
        if (numero.isEmpty() || banco.isEmpty())
            throw ErroUso(uso);
        if (!s.dados)
            throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
        // A separately named connection, kept apart from the session's own s.dados.
        ConexaoBD externa(QStringLiteral("VendasExternas"));
        externa.defineDescricao(QStringLiteral("Vendas externas"));
        // The user defaults to SYSDBA when ISC_USER is unset. The password is empty when
        // ISC_PASSWORD is unset.
        externa.configura(banco, qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")), qEnvironmentVariable("ISC_PASSWORD"));
        QString erro;
        // Failing to open the external database is reported as a Recusa with the driver's text,
        // not as an ErroBanco.
        if (!externa.abre(&erro))
            throw Recusa(QStringLiteral("Não foi possível abrir o banco de vendas %1: %2").arg(banco, erro));
        DadosPedidos pedidos;
        pedidos.config = CarregaConfigPedido(*s.dados, s.idEmpresa, s.estacao);
        // Unlike comanda fechar, no promotions are linked to this module before it is handed over.
        FechamentoMesas f(pedidos);
        int id = 0;
        try {
            // Without a station, 0 and an empty string are passed in place of the station's
            // sContaCER and gDigito.
            id = f.ImportaDadosTabelasMesa(numero, conferencia, externa, s.estacao ? s.estacao->sContaCER : 0,
                                           s.estacao ? s.estacao->gDigito : QString());
        } catch (const ErroBanco& e) {
            repassa(e);
        }
        // An ID of 0 from the import is taken to mean the external database has no open sale for
        // that tab.
        if (id == 0)
            throw Recusa(QStringLiteral("Não há venda aberta da comanda %1 no banco de vendas.").arg(numero));
        r.linha(QString::number(id));
        r.objeto().insert(QStringLiteral("comanda"), id);
    }
};

} // namespace

// One instance of each tab command, in the order listed.
std::vector<std::unique_ptr<Comando>> ComandosDeFechamento()
{
    std::vector<std::unique_ptr<Comando>> v;
    v.push_back(std::make_unique<ComandaFechar>());
    v.push_back(std::make_unique<ComandaImportar>());
    return v;
}

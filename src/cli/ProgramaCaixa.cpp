/*
 * Runs one command line from start to finish. The global options are parsed and checked, and the
 * command is chosen by its leading words. Then the connection, the login and the choice of company
 * build the session the command runs in. Errors travel as exceptions, each kind mapped to a Saida
 * status: usage errors add the usage text, refusals give just their message, and any other
 * std::exception counts as a database failure. The command's output is held in Resultado and
 * written only on success.
 */
#include "ProgramaCaixa.h"

#include "Ambiente.h"
#include "Comando.h"
#include "Conexao.h"
#include "DialogosLinhaComando.h"
#include "RegrasLogin.h"
#include "Sessao.h"
#include "TDmCliente.h"
#include "TDmConexao.h"

#include <QDir>
#include <QTextStream>

namespace {

// Holds the global options. `palavras` keeps every other argument in order: the command's words,
// then its own arguments.
struct Opcoes {
    QString pasta;
    QString usuario;
    int empresa = 0;
    bool json = false;
    bool ajuda = false;
    QStringList palavras;
};

QString textoDeUso()
{
    QString t = QStringLiteral(
        "uso: caixa [--pasta PASTA] --usuario NOME [--empresa ID] [--json] COMANDO...\n"
        "  A senha vem da variável de ambiente CM_SENHA.\n"
        "  Saída: 0 feito, 1 recusado, 2 uso incorreto, 3 falha de banco de dados ou conexão.\n"
        "comandos:\n");
    // Each command adds two lines: its words with its argument summary, then its description
    // indented below.
    for (const auto& c : Comandos())
        t += QStringLiteral("  %1 %2\n      %3\n").arg(c->palavras().join(u' '), c->argumentos(), c->descricao());
    return t;
}

Opcoes leOpcoes(const QStringList& a)
{
    Opcoes o;
    for (int i = 0; i < a.size(); ++i) {
        const QString& x = a[i];
        // Takes the next argument as this option's value by advancing `i`. An option at the end
        // with nothing after it is a usage error.
        const auto valor = [&]() -> QString {
            if (i + 1 >= a.size())
                throw ErroUso(QStringLiteral("falta o valor de %1").arg(x));
            return a[++i];
        };
        if (x == QLatin1String("--pasta"))
            o.pasta = valor();
        else if (x == QLatin1String("--usuario"))
            o.usuario = valor();
        else if (x == QLatin1String("--empresa")) {
            bool ok = false;
            o.empresa = valor().toInt(&ok);
            // Text such as "abc" fails toInt, and zero or a negative number is refused, so 0 can
            // keep meaning "none asked" for empresaEscolhida.
            if (!ok || o.empresa <= 0)
                throw ErroUso(QStringLiteral("--empresa deve ser o número da empresa"));
        } else if (x == QLatin1String("--json"))
            o.json = true;
        else if (x == QLatin1String("--ajuda") || x == QLatin1String("-h") || x == QLatin1String("--help"))
            o.ajuda = true;
        else if (x == QLatin1String("--senha"))
            throw ErroUso(QStringLiteral("a senha não vai na linha de comando: use a variável de ambiente CM_SENHA"));
        else if (x.startsWith(QLatin1String("--")) && o.palavras.isEmpty())   // after the words: the command's own
            throw ErroUso(QStringLiteral("opção desconhecida: %1").arg(x));
        else
            o.palavras << x;
    }
    return o;
}

// The command whose words start the list, the longest match first; its arguments follow.
Comando* escolhe(const std::vector<std::unique_ptr<Comando>>& comandos, const QStringList& palavras, QStringList& resto)
{
    Comando* achado = nullptr;
    for (const auto& c : comandos) {
        const QStringList p = c->palavras();
        // A command matches when its words are a prefix of `palavras`, and a longer match wins.
        // With commands "x" and "x y", the words "x y z" pick "x y" and leave ["z"]. On equal
        // length the earlier command in the list stays.
        if (palavras.size() >= p.size() && palavras.mid(0, p.size()) == p
            && (!achado || p.size() > achado->palavras().size()))
            achado = c.get();
    }
    if (achado)
        resto = palavras.mid(achado->palavras().size());
    return achado;
}

int empresaEscolhida(ConexaoBD& c, int pedida)
{
    // When no --empresa is given, the login's company is used, and a result of 0 or less means
    // none is registered.
    if (pedida <= 0) {
        const int id = EmpresaDoLogin(c);
        if (id <= 0)
            throw Recusa(QStringLiteral("Nenhuma empresa cadastrada."));
        return id;
    }
    // A company asked for must exist; an empty result leaves the QVariant invalid.
    const QVariant id = c.valor(QStringLiteral("select empresa.id from empresa\nwhere empresa.id = :pID"),
                                {{QStringLiteral("pID"), pedida}});
    if (!id.isValid())
        throw Recusa(QStringLiteral("Empresa %1 não cadastrada.").arg(pedida));
    return pedida;
}

} // namespace

int ExecutaCaixa(const QStringList& argumentos)
{
    QTextStream saida(stdout);
    QTextStream erro(stderr);
    const auto falha = [&](Saida s, const QString& mensagem) {
        erro << mensagem << '\n';
        erro.flush();
        return static_cast<int>(s);
    };

    Opcoes o;
    Comando* comando = nullptr;
    QStringList resto;
    // The list is kept alive for the whole run because escolhe returns a raw pointer into it.
    const auto comandos = Comandos();
    try {
        o = leOpcoes(argumentos);
        if (o.ajuda) {
            saida << textoDeUso();
            return static_cast<int>(Saida::Feito);
        }
        comando = escolhe(comandos, o.palavras, resto);
        if (!comando)
            throw ErroUso(o.palavras.isEmpty() ? QStringLiteral("falta o comando")
                                               : QStringLiteral("comando desconhecido: %1").arg(o.palavras.join(u' ')));
        // Checked only after the command is known, so an unknown or missing command is reported
        // first.
        if (o.usuario.isEmpty())
            throw ErroUso(QStringLiteral("falta --usuario"));
        if (!qEnvironmentVariableIsSet("CM_SENHA"))
            throw ErroUso(QStringLiteral("falta a senha na variável de ambiente CM_SENHA"));
        if (!o.pasta.isEmpty()) {
            if (!QDir(o.pasta).exists())
                throw ErroUso(QStringLiteral("a pasta %1 não existe").arg(o.pasta));
            // Set before the connection is made; a failed connection names the configuration file
            // in this folder.
            DefinePastaPrograma(QDir(o.pasta).absolutePath());
        }
    } catch (const ErroUso& e) {
        return falha(Saida::Uso, QStringLiteral("caixa: ") + e.mensagem() + QStringLiteral("\n\n") + textoDeUso());
    }

    DialogosLinhaComando dialogos;
    // Every box raised from here on is answered by the command-line service. Restaura is declared
    // after `dialogos`, so it unsets the service on every way out of the function before
    // `dialogos` is destroyed.
    DefineServicoDialogos(&dialogos);
    struct Restaura {
        ~Restaura() { DefineServicoDialogos(nullptr); }
    } restaura;

    TDmConexao conexao;
    if (conexao.DataModuleCreate() != TDmConexao::Resultado::Pronto || !conexao.ConexaoDBX.conectada())
        return falha(Saida::Banco, QStringLiteral("caixa: sem conexão com o banco de dados (veja ConfigCx.ini em %1)")
                                       .arg(QDir::toNativeSeparators(PastaPrograma())));

    // Collects the command's output in the form chosen by --json until the run has succeeded.
    Resultado resultado(o.json);
    try {
        // As at the terminal's first login: an installation without users gets the default one.
        {
            TDmCliente cliente;
            // Adciona_UsuarioPadrao is tried only when Dados_Usuarios reports no users. If it
            // fails, ErroBanco is raised and the command never runs.
            if (!cliente.Dados_Usuarios() && !cliente.Adciona_UsuarioPadrao())
                throw ErroBanco(QStringLiteral("O usuário padrão não pôde ser gravado."));
        }
        const QString senha = qEnvironmentVariable("CM_SENHA");
        const ResultadoLogin login = VerificaLogin(conexao.ConexaoDBX, o.usuario, senha);
        if (login.situacao != ResultadoLogin::Situacao::Aceito)
            throw Recusa(MensagemLogin(login));
        Sessao& sessao = SessaoAtual();
        sessao.idUsuario = login.idUsuario;
        sessao.idFuncionario = login.idFuncionario;
        sessao.usuario = o.usuario.toUpper();
        sessao.idEmpresa = empresaEscolhida(conexao.ConexaoDBX, o.empresa);
        comando->executa(sessao, resto, resultado);
    } catch (const Recusa& e) {
        // Refusals exit with status 1 and only their message, without the "caixa: " prefix that
        // usage errors get.
        return falha(Saida::Recusado, e.mensagem());
    } catch (const ErroUso& e) {
        return falha(Saida::Uso, QStringLiteral("caixa: ") + e.mensagem());
    } catch (const std::exception& e) {
        // Anything else, database errors included, exits with the database status.
        return falha(Saida::Banco, QString::fromStdString(e.what()));
    }
    // Output reaches standard output only here, after the command returned without throwing.
    resultado.escreve(saida);
    return static_cast<int>(Saida::Feito);
}

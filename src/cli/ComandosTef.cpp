// The card-payment exchange with the station's manager program, for scripts and the register's
// front end: check, sale, administrative functions, cancellation, confirmation, undo, pending
// resolution, recharge and the payment receipt.
#include "Ambiente.h"
#include "Comando.h"
#include "ImpressaoBruta.h"
#include "OpcoesImpressao.h"
#include "ComprovanteTEF.h"
#include "ConfigConexao.h"
#include "Conexao.h"
#include "LocaisTEF.h"
#include "Sessao.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>

namespace {

// These two names go into the station object as the application and executable names sent with
// each request.
const QString kAplicacao = QStringLiteral("Controle de Mesas");
const QString kExecutavel = QStringLiteral("caixa");

// The arguments of one command: positional words and "--name value" / "--flag" options.
struct Argumentos {
    QStringList posicionais;
    QMap<QString, QString> valores;
    QStringList marcas;

    Argumentos(const QStringList& a, const QStringList& comValor, const QStringList& semValor, const QString& uso)
    {
        for (int i = 0; i < a.size(); ++i) {
            const QString& x = a[i];
            if (!x.startsWith(QLatin1String("--"))) {
                posicionais << x;
            } else if (comValor.contains(x)) {
                if (i + 1 >= a.size())
                    throw ErroUso(QStringLiteral("falta o valor de %1\n%2").arg(x, uso));
                valores.insert(x, a[++i]);
            } else if (semValor.contains(x)) {
                marcas << x;
            } else {
                throw ErroUso(QStringLiteral("opção desconhecida: %1\n%2").arg(x, uso));
            }
        }
    }
    bool tem(const QString& nome) const { return valores.contains(nome) || marcas.contains(nome); }
};

// Range limits are inclusive. A bad value is a Recusa, not a usage error, because the command's
// syntax was right.
int numero(const QString& texto, const QString& nome, int minimo, int maximo)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v < minimo || v > maximo)
        throw Recusa(QStringLiteral("%1 deve ser um número de %2 a %3: \"%4\"").arg(nome).arg(minimo).arg(maximo).arg(texto));
    return v;
}

// Digits only, as the manager takes amounts and documents.
QString digitos(const QString& texto, const QString& nome)
{
    // The text is trimmed and rejected whenever SomenteNumeros would change it, and also when it
    // is empty or longer than 12. It is returned as text, so leading zeros survive: " 0150 "
    // becomes "0150".
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 12 || SomenteNumeros(t) != t)
        throw Recusa(QStringLiteral("%1 deve ter só algarismos (até 12): \"%2\"").arg(nome, texto));
    return t;
}

// A field value goes into one request line: no line breaks.
QString umaLinha(const QString& texto, const QString& nome)
{
    // Only CR and LF are rejected. Empty text and surrounding spaces pass through unchanged.
    if (texto.contains(u'\r') || texto.contains(u'\n'))
        throw Recusa(QStringLiteral("%1 não pode ter quebra de linha").arg(nome));
    return texto;
}

// The station object with the station file, the pause of the connection file and this program's names.
TFuncoesPAF& estacao(Sessao& s)
{
    // Each call reads the station file again and refuses before changing anything if TEF is off.
    // The object is then set up and stored in s.estacao, so later code in the session uses this
    // configured instance.
    TFuncoesPAF* p = TFuncoesPAF::CrieInstancia();
    p->LeArquivoINI();
    if (!p->gTEF)
        throw Recusa(QStringLiteral("Esta estação não tem TEF: ative \"Possui TEF\" ([TEF] TEF=1 em %1).")
                         .arg(QDir::toNativeSeparators(TFuncoesPAF::ArquivoEstacao())));
    p->ArqTemp = ArquivoPrograma(QStringLiteral("INTPOS.001"));
    // A negative pause in the connection file is clamped to 0.
    p->gPausaTEF = qMax(0, LeArquivoConexao().tefPausaMs());
    p->gNOME_APLICACAO = kAplicacao;
    p->gNOME_EXECUTAVEL = kExecutavel;
    p->gVERSAO = VersaoArquivo();
    // The company name is filled only when the session has a database connection; without one,
    // gRazao_social keeps whatever the object already held.
    if (s.dados) {
        const QVariant razao = s.dados->valor(QStringLiteral("select empresa.razao_social from empresa\nwhere empresa.id = :pID"),
                                              {{QStringLiteral("pID"), s.idEmpresa}});
        p->gRazao_social = razao.toString();
    }
    s.estacao = p;
    // The card brand is reset to 0 before the TEF paths are loaded, so nothing from a previous
    // request carries over into this one.
    p->gBandeira = 0;
    p->CarregarDadosPathTEF();
    return *p;
}

// Without --cartao the card is 1. The upper limit is gCartoes but never below 1: with gCartoes 3,
// cards 1 to 3 are accepted; with 0, only card 1.
int cartao(const Argumentos& a, const TFuncoesPAF& p)
{
    return a.valores.contains(QStringLiteral("--cartao"))
        ? numero(a.valores.value(QStringLiteral("--cartao")), QStringLiteral("--cartao"), 1, qMax(1, p.gCartoes))
        : 1;
}

// The answer's fields, on the way out whatever the outcome.
void mostraResposta(const TFuncoesPAF& p, bool lida, bool aprovado, int controle, Resultado& r)
{
    // The receipt is reported only when the answer was read, approved, and the local copy file for
    // this card exists. Otherwise the JSON "comprovante" is 0.
    const bool comprovante = lida && aprovado
        && QFileInfo::exists(QDir(tef::PastaLocal(p)).filePath(tef::NomeCopiaLocal(controle)));
    r.linha(QStringLiteral("Aprovada: %1").arg(lida && aprovado ? QStringLiteral("sim") : QStringLiteral("não")));
    if (lida) {
        r.linha(QStringLiteral("Operação: ") + p.gOperacao);
        r.linha(QStringLiteral("Rede: ") + p.gNomeRede);
        r.linha(QStringLiteral("NSU: ") + p.gNSU);
        r.linha(QStringLiteral("Mensagem: ") + p.gMensagemOperador);
        if (comprovante)
            r.linha(QStringLiteral("Comprovante: %1 linhas (cartão %2)").arg(p.gQuantLinhas).arg(controle));
    }
    QJsonObject& o = r.objeto();
    // "respondida" and "aprovada" are always set. The transaction fields are added only when an
    // answer was read, so an unanswered request shows only these two keys.
    o.insert(QStringLiteral("respondida"), lida);
    o.insert(QStringLiteral("aprovada"), lida && aprovado);
    if (lida) {
        o.insert(QStringLiteral("operacao"), p.gOperacao);
        o.insert(QStringLiteral("rede"), p.gNomeRede);
        o.insert(QStringLiteral("nsu"), p.gNSU);
        o.insert(QStringLiteral("mensagem"), p.gMensagemOperador);
        o.insert(QStringLiteral("valor_original"), p.gVrOriginalTEF);
        o.insert(QStringLiteral("comprovante"), comprovante ? p.gQuantLinhas : 0);
    }
}

// Prints what was gathered and refuses: a declined or unanswered request ends the program with 1.
[[noreturn]] void recusa(Resultado& r, const QString& mensagem)
{
    // The result is written before throwing, so the fields already gathered (for example NSU and
    // message) still reach standard output when the command fails.
    QTextStream saida(stdout);
    r.escreve(saida);
    throw Recusa(mensagem);
}

// Reads the answer of the request just sent and reports it.
void resposta(TFuncoesPAF& p, int controle, Resultado& r)
{
    bool aprovado = false;
    QString mensagem;
    const bool lida = p.AnalizaArquivoRetorno(aprovado, mensagem, controle);
    // gAprovado is stored for every outcome. The operator message is replaced only when an answer
    // was read, so an unread answer keeps the previous message.
    p.gAprovado = aprovado;
    if (lida)
        p.gMensagemOperador = mensagem;
    // Shown before either refusal, so the lines and JSON are printed whether the request was
    // unanswered, declined or approved.
    mostraResposta(p, lida, aprovado, controle, r);
    if (!lida)
        recusa(r, p.gTEFSemResposta ? tef::MensagemSemResposta(p.gEsperaRespostaTEF)
                                    : QStringLiteral("O gerenciador padrão não recebeu a requisição ou a resposta não pôde ser lida."));
    if (!aprovado)
        recusa(r, QStringLiteral("Transação não aprovada: ") + mensagem);
}

class TefAtivo final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("tef"), QStringLiteral("ativo")}; }
    QString argumentos() const override { return {}; }
    QString descricao() const override { return QStringLiteral("verifica se o gerenciador padrão responde"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (!a.isEmpty())
            throw ErroUso(QStringLiteral("uso: caixa tef ativo"));
        TFuncoesPAF& p = estacao(s);
        // The result is stored in JSON first, so "ativo": false is printed by recusa before the
        // command fails.
        const bool ativo = p.VerificaGerenciadorPadrao();
        r.objeto().insert(QStringLiteral("ativo"), ativo);
        if (!ativo)
            recusa(r, QStringLiteral("O gerenciador padrão não respondeu."));
        r.linha(QStringLiteral("Gerenciador padrão ativo."));
    }
};

class TefVenda final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("tef"), QStringLiteral("venda")}; }
    QString argumentos() const override { return QStringLiteral("VALOR_EM_CENTAVOS --cupom N [--cheque] [--cartao K]"); }
    QString descricao() const override { return QStringLiteral("pagamento com cartão (ou cheque) pelo gerenciador padrão"); }
    void executa(Sessao& s, const QStringList& lista, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa tef venda ") + argumentos();
        const Argumentos a(lista, {QStringLiteral("--cupom"), QStringLiteral("--cartao")}, {QStringLiteral("--cheque")}, uso);
        if (a.posicionais.size() != 1 || !a.tem(QStringLiteral("--cupom")))
            throw ErroUso(uso);
        const QString valor = digitos(a.posicionais[0], QStringLiteral("VALOR_EM_CENTAVOS"));
        // "000" passes digitos but has the value 0, so the amount is checked separately.
        if (valor.toLongLong() <= 0)
            throw Recusa(QStringLiteral("VALOR_EM_CENTAVOS deve ser maior que zero"));
        TFuncoesPAF& p = estacao(s);
        const int k = cartao(a, p);
        // A new approval would overwrite the local copy, and the earlier transaction would be neither
        // confirmed nor undone.
        if (QFileInfo::exists(QDir(tef::PastaLocal(p)).filePath(tef::NomeCopiaLocal(k))))
            throw Recusa(QStringLiteral("O cartão %1 tem uma transação pendente: confirme-a, desfaça-a ou resolva as pendências "
                                        "antes de outra venda.")
                             .arg(k));
        p.gValor = valor;
        p.gNumeroCupom = digitos(a.valores.value(QStringLiteral("--cupom")), QStringLiteral("--cupom"));
        // The argument is 1 with --cheque and 2 otherwise; the answer is then read for card k, the
        // same number used by the pending-copy check.
        p.FuncaoVendaTEF(a.tem(QStringLiteral("--cheque")) ? 1 : 2);
        resposta(p, k, r);
    }
};

class TefAdm final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("tef"), QStringLiteral("adm")}; }
    QString argumentos() const override { return {}; }
    QString descricao() const override { return QStringLiteral("funções administrativas do gerenciador padrão"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (!a.isEmpty())
            throw ErroUso(QStringLiteral("uso: caixa tef adm"));
        TFuncoesPAF& p = estacao(s);
        p.FuncaoAdministrativaTEF();
        // Administrative functions always use control number 1.
        resposta(p, 1, r);
    }
};

class TefCancelar final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("tef"), QStringLiteral("cancelar")}; }
    QString argumentos() const override { return QStringLiteral("--rede R --nsu N --data D --hora H --valor CENTAVOS"); }
    QString descricao() const override { return QStringLiteral("cancela uma transação já confirmada"); }
    void executa(Sessao& s, const QStringList& lista, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa tef cancelar ") + argumentos();
        const QStringList nomes{QStringLiteral("--rede"), QStringLiteral("--nsu"), QStringLiteral("--data"),
                                QStringLiteral("--hora"), QStringLiteral("--valor")};
        const Argumentos a(lista, nomes, {}, uso);
        if (!a.posicionais.isEmpty())
            throw ErroUso(uso);
        // All five options are required. The network name is only checked for line breaks, while
        // the other four must be digits.
        for (const QString& n : nomes)
            if (!a.tem(n))
                throw ErroUso(QStringLiteral("falta %1\n%2").arg(n, uso));
        TFuncoesPAF& p = estacao(s);
        p.gNomeRede = umaLinha(a.valores.value(QStringLiteral("--rede")), QStringLiteral("--rede"));
        p.gNSU = digitos(a.valores.value(QStringLiteral("--nsu")), QStringLiteral("--nsu"));
        p.gData = digitos(a.valores.value(QStringLiteral("--data")), QStringLiteral("--data"));
        p.gHora = digitos(a.valores.value(QStringLiteral("--hora")), QStringLiteral("--hora"));
        p.gValor = digitos(a.valores.value(QStringLiteral("--valor")), QStringLiteral("--valor"));
        // A process of its own has no earlier request: the cancellation gets an identifier now.
        p.gIdentifica = tef::NovoIdentificador();
        // This call returns whether an answer was read. Approval and the message are then taken
        // from gAprovado and gMensagemOperador, so resposta is not used here.
        const bool lida = p.CancelarTransacaoTEF();
        mostraResposta(p, lida, p.gAprovado, 1, r);
        if (!lida)
            recusa(r, p.gTEFSemResposta ? tef::MensagemSemResposta(p.gEsperaRespostaTEF)
                                        : QStringLiteral("O gerenciador padrão não recebeu a requisição ou a resposta não pôde ser lida."));
        if (!p.gAprovado)
            recusa(r, QStringLiteral("Cancelamento não aprovado: ") + p.gMensagemOperador);
    }
};

class TefConfirmar final : public Comando {
public:
    // One class serves two commands: m_confirma picks between "confirmar" and "desfazer" in the
    // words, the help text and the call made.
    explicit TefConfirmar(bool confirma) : m_confirma(confirma) {}
    QStringList palavras() const override
    {
        return {QStringLiteral("tef"), m_confirma ? QStringLiteral("confirmar") : QStringLiteral("desfazer")};
    }
    QString argumentos() const override { return QStringLiteral("[--cartao K]"); }
    QString descricao() const override
    {
        return m_confirma ? QStringLiteral("confirma a transação do cartão K (1 sem --cartao)")
                          : QStringLiteral("desfaz a transação do cartão K (1 sem --cartao)");
    }
    void executa(Sessao& s, const QStringList& lista, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa tef %1 [--cartao K]").arg(palavras()[1]);
        const Argumentos a(lista, {QStringLiteral("--cartao")}, {}, uso);
        if (!a.posicionais.isEmpty())
            throw ErroUso(uso);
        TFuncoesPAF& p = estacao(s);
        const int k = cartao(a, p);
        const bool ok = m_confirma ? p.ConfirmaTransacao(k, {}) : p.NaoConfirmaTransacao(k, {}, true);
        // Card and NSU go into the JSON before the failure check, so recusa prints them too.
        r.objeto().insert(QStringLiteral("cartao"), k);
        r.objeto().insert(QStringLiteral("nsu"), p.gNSU);
        if (!ok)
            recusa(r, p.gTEFSemResposta ? tef::MensagemSemResposta(p.gEsperaStatusTEF)
                                        : QStringLiteral("Não há transação pendente do cartão %1.").arg(k));
        // Confirmed and taken by the manager: the sale is complete, its local copy is no longer pending.
        if (m_confirma && !p.gNSU.isEmpty())
            p.ApagaArquivosTEF(k);
        // A confirmation with an empty NSU deletes no files and reports that there was nothing to
        // confirm.
        if (m_confirma)
            r.linha(p.gNSU.isEmpty() ? QStringLiteral("A transação do cartão %1 não tem NSU: nada a confirmar.").arg(k)
                                     : QStringLiteral("Transação confirmada. NSU: %1").arg(p.gNSU));
        else
            r.linha(QStringLiteral("Transação desfeita. Rede: %1").arg(p.gNomeRede));
    }

private:
    bool m_confirma;
};

// Local copies and answers waiting in the program folder and the dial-up answer folder.
QStringList pendentes(const TFuncoesPAF& p)
{
    // Only files matching *.001 in the local folder are listed, sorted by name.
    QDir dir(tef::PastaLocal(p));
    dir.setNameFilters({QStringLiteral("*.001")});
    return dir.entryList(QDir::Files, QDir::Name);
}

class TefPendencias final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("tef"), QStringLiteral("pendencias")}; }
    QString argumentos() const override { return {}; }
    QString descricao() const override { return QStringLiteral("resolve as transações deixadas pendentes"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (!a.isEmpty())
            throw ErroUso(QStringLiteral("uso: caixa tef pendencias"));
        TFuncoesPAF& p = estacao(s);
        // What is still left after the resolution attempt goes into JSON and, if anything remains,
        // the command is refused.
        p.VerificaResolvePendenciaTEF();
        const QStringList restam = pendentes(p);
        r.objeto().insert(QStringLiteral("pendentes"), QJsonArray::fromStringList(restam));
        if (!restam.isEmpty())
            recusa(r, QStringLiteral("Ficaram transações pendentes: %1").arg(restam.join(QStringLiteral(", "))));
        r.linha(QStringLiteral("Nenhuma transação pendente."));
    }
};

class TefRecarga final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("tef"), QStringLiteral("recarga")}; }
    QString argumentos() const override { return QStringLiteral("DDD TELEFONE CEP"); }
    QString descricao() const override { return QStringLiteral("recarga de celular pré-pago"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 3)
            throw ErroUso(QStringLiteral("uso: caixa tef recarga DDD TELEFONE CEP"));
        const QString ddd = digitos(a[0], QStringLiteral("DDD"));
        const QString telefone = digitos(a[1], QStringLiteral("TELEFONE"));
        // The CEP is taken as its digits only when there are exactly eight of them: "12345-678"
        // becomes "12345678". Otherwise the original text goes to digitos, which refuses it if it
        // has any non-digit.
        const QString cep = digitos(SomenteNumeros(a[2]).size() == 8 ? SomenteNumeros(a[2]) : a[2], QStringLiteral("CEP"));
        TFuncoesPAF& p = estacao(s);
        p.FuncaoVendaRecarga(ddd, telefone, cep);
        resposta(p, 1, r);
    }
};

class TefComprovante final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("tef"), QStringLiteral("comprovante")}; }
    QString argumentos() const override
    {
        return QStringLiteral("--cartao K --copias N [--fiscal | --impressora NOME] [--saida ARQUIVO]");
    }
    QString descricao() const override
    {
        return QStringLiteral("comprovante do cartão K; com --saida grava no arquivo os bytes da impressão");
    }
    void executa(Sessao& s, const QStringList& lista, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa tef comprovante ") + argumentos();
        const Argumentos a(lista, {QStringLiteral("--cartao"), QStringLiteral("--copias"), QStringLiteral("--impressora"),
                                   QStringLiteral("--saida")},
                           {QStringLiteral("--fiscal")}, uso);
        // Checks run in this order: usage, then the --fiscal/--impressora conflict, then the
        // unavailable --fiscal mode. So a wrong combination is reported as a usage error first.
        if (!a.posicionais.isEmpty() || !a.tem(QStringLiteral("--cartao")) || !a.tem(QStringLiteral("--copias")))
            throw ErroUso(uso);
        if (a.tem(QStringLiteral("--fiscal")) && a.tem(QStringLiteral("--impressora")))
            throw ErroUso(QStringLiteral("--fiscal e --impressora não vão juntas\n") + uso);
        if (a.tem(QStringLiteral("--fiscal")))
            throw Recusa(QStringLiteral("A impressão do comprovante na impressora fiscal ainda não está disponível; "
                                        "use --impressora NOME ou --saida ARQUIVO."));
        // 0 to 9 copies are accepted.
        const int copias = numero(a.valores.value(QStringLiteral("--copias")), QStringLiteral("--copias"), 0, 9);
        TFuncoesPAF& p = estacao(s);
        const int k = cartao(a, p);
        // The stored receipt for card k is restored into the station object first; without one
        // there is nothing to print.
        if (!RetomaComprovanteTEF(p, k))
            throw Recusa(QStringLiteral("Não há comprovante do cartão %1.").arg(k));

        QByteArray trabalho;
        // The printer callback captures the bytes into trabalho instead of printing them, always
        // reporting success. If it is called more than once, only the last job is kept.
        p.ImpressoraAtual = [&trabalho](const QByteArray& bytes) {
            trabalho = bytes;
            return true;
        };
        if (!p.ImprimeTransacaoTEFNFCe(0, copias, 0.0, {}, {}, k))
            throw Recusa(QStringLiteral("O comprovante do cartão %1 não pôde ser montado.").arg(k));
        const QString saida = a.valores.value(QStringLiteral("--saida"));
        // --saida wins when both --saida and --impressora are given; with neither, the receipt is
        // shown as text.
        if (a.tem(QStringLiteral("--impressora")) && saida.isEmpty()) {
            const QString impressora = a.valores.value(QStringLiteral("--impressora"));
            ImprimeOuRecusa([&] { ImprimeBruto(impressora, QStringLiteral("Comprovante TEF"), trabalho); });
            r.linha(QStringLiteral("Comprovante do cartão %1 impresso em %2 (%3 bytes).").arg(k).arg(impressora).arg(trabalho.size()));
        } else if (!saida.isEmpty()) {
            QFile f(saida);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(trabalho) != trabalho.size())
                throw Recusa(QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(saida, f.errorString()));
            r.linha(QStringLiteral("Comprovante do cartão %1 gravado em %2 (%3 bytes).").arg(k).arg(saida).arg(trabalho.size()));
        } else {
            // Plain text: the printer's control characters are left out.
            QString texto = QString::fromLatin1(trabalho);
            texto.remove(u'\r').remove(QStringLiteral("\x1bi")).remove(u'\x0c');
            // Only pieces followed by a newline are kept, so text after the last newline is
            // dropped: "a\nb\n" gives the lines "a" and "b", and "a\nb" gives only "a".
            for (const QString& l : texto.split(u'\n', Qt::KeepEmptyParts).mid(0, texto.count(u'\n')))
                r.linha(l);
        }
        // Card and byte count go into JSON in every branch.
        r.objeto().insert(QStringLiteral("cartao"), k);
        r.objeto().insert(QStringLiteral("bytes"), int(trabalho.size()));
    }
};

} // namespace

// Returns nine newly owned commands; TefConfirmar is added twice, once for "confirmar" and once
// for "desfazer".
std::vector<std::unique_ptr<Comando>> ComandosDeTef()
{
    std::vector<std::unique_ptr<Comando>> c;
    c.push_back(std::make_unique<TefAtivo>());
    c.push_back(std::make_unique<TefVenda>());
    c.push_back(std::make_unique<TefAdm>());
    c.push_back(std::make_unique<TefCancelar>());
    c.push_back(std::make_unique<TefConfirmar>(true));
    c.push_back(std::make_unique<TefConfirmar>(false));
    c.push_back(std::make_unique<TefPendencias>());
    c.push_back(std::make_unique<TefRecarga>());
    c.push_back(std::make_unique<TefComprovante>());
    return c;
}

// The cash register's back office for scripts: shifts and their movements, withdrawals and
// additions with their receipts, the closing report, accounts, and stock closings.
#include "Caixa.h"
#include "Comando.h"
#include "Conexao.h"
#include "Contas.h"
#include "FechamentoEstoque.h"
#include "GuardaTransacao.h"
#include "ImpressaoBruta.h"
#include "ImpressoraFiscal.h"
#include "OpcoesImpressao.h"
#include "Recibos.h"
#include "RelatorioFechamento.h"
#include "Sessao.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"

#include <QJsonArray>
#include <QLocale>
#include <QSqlQuery>
#include <QTextStream>
#include <cmath>
#include <optional>

namespace {

QString P(const char* nome) { return QString::fromUtf8(nome); }

// Without a database connection every command here stops with ErroBanco before doing anything
// else.
ConexaoBD& dados(Sessao& s)
{
    if (!s.dados)
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
    return *s.dados;
}

// Brazilian format with two decimals and group separators: 1234.5 becomes "1.234,50".
QString dinheiro(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// The options of one command: "--nome valor" pairs and flags, the rest positional.
class Opcoes {
public:
    // The arguments are copied, and each word is read once, from left to right.
    Opcoes(QStringList argumentos, const QStringList& comValor, const QStringList& flags, const QString& uso)
        : m_uso(uso)
    {
        for (int i = 0; i < argumentos.size(); ++i) {
            const QString& a = argumentos[i];
            // The word after an option that takes a value is always taken as that value, even if
            // it starts with "--", so "--titular --x" sets the holder to "--x".
            if (comValor.contains(a)) {
                // An option that takes a value but comes last is a refusal (Recusa), not a usage
                // error.
                if (i + 1 >= argumentos.size())
                    throw Recusa(QStringLiteral("Falta o valor de %1.").arg(a));
                // Repeating an option that takes a value is a usage error; repeated flags are
                // simply listed again.
                if (m_valores.contains(a))
                    throw ErroUso(QStringLiteral("%1 repetido\n%2").arg(a, uso));
                m_valores.insert(a, argumentos[++i]);
            } else if (flags.contains(a)) {
                m_flags << a;
            } else if (a.startsWith(QLatin1String("--"))) {
                throw ErroUso(QStringLiteral("opção desconhecida: %1\n%2").arg(a, uso));
            } else {
                m_posicionais << a;
            }
        }
    }
    const QStringList& posicionais() const { return m_posicionais; }
    // Both bounds are inclusive: exigePosicionais(1, 1) demands exactly one positional word.
    void exigePosicionais(int minimo, int maximo) const
    {
        if (m_posicionais.size() < minimo || m_posicionais.size() > maximo)
            throw ErroUso(m_uso);
    }
    bool tem(const QString& nome) const { return m_valores.contains(nome) || m_flags.contains(nome); }
    // A required value: if it is absent, the usage error names the option.
    QString valor(const QString& nome) const
    {
        if (!m_valores.contains(nome))
            throw ErroUso(QStringLiteral("falta %1\n%2").arg(nome, m_uso));
        return m_valores.value(nome);
    }
    // An optional value: if it is absent, the default is returned and no error is raised.
    QString valor(const QString& nome, const QString& padrao) const { return m_valores.value(nome, padrao); }

private:
    QString m_uso;
    QHash<QString, QString> m_valores;
    QStringList m_flags;
    QStringList m_posicionais;
};

// Money typed with a comma or a point as the decimal separator; never negative.
double valor(const QString& texto, const QString& nome, bool positivo)
{
    // A comma becomes the decimal point only when no point is present: "150,00" reads as 150,
    // while "1.234,56" fails to parse and is refused.
    QString t = texto.trimmed();
    if (t.contains(u',') && !t.contains(u'.'))
        t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Besides parse failures, infinities, negatives and a leading "+" are refused, and so is 0
    // when positivo is set; "0" is accepted for a non-negative value.
    if (!ok || !std::isfinite(v) || v < 0.0 || (positivo && v == 0.0) || t.startsWith(u'+'))
        throw Recusa(QStringLiteral("%1 inválido: \"%2\" (um valor %3, como 150,00).")
                         .arg(nome, texto, positivo ? QStringLiteral("maior que zero") : QStringLiteral("não negativo")));
    // The accepted value passes through Arredonda(4, …) before it is used.
    return Arredonda(4, v);
}

// The text is trimmed before parsing, and the default upper bound is the largest int, so most
// callers are limited only by their lower bound.
int inteiro(const QString& texto, const QString& nome, int minimo, int maximo = 2147483647)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v < minimo || v > maximo)
        throw Recusa(QStringLiteral("%1 inválido: \"%2\".").arg(nome, texto));
    return v;
}

QDate data(const QString& texto, const QString& nome)
{
    // Only the exact yyyy-MM-dd form parses, and an impossible day such as the 30th of February is
    // refused.
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw Recusa(QStringLiteral("%1 inválida: \"%2\" (AAAA-MM-DD, uma data que existe).").arg(nome, texto));
    return d;
}

QString texto(const QString& t, const QString& nome, int largura, bool obrigatorio = true)
{
    // Blankness is checked on the trimmed text, but the length check and the returned value use
    // the text as typed, spaces included.
    if (obrigatorio && t.trimmed().isEmpty())
        throw Recusa(QStringLiteral("%1 não pode ficar em branco.").arg(nome));
    if (t.size() > largura)
        throw Recusa(QStringLiteral("%1 tem mais de %2 caracteres.").arg(nome).arg(largura));
    return t;
}

// Built anew on each call from the station's gCaixa and the session's company.
DadosCaixa caixaDaEstacao(Sessao& s) { return DadosCaixa(dados(s), EstacaoDaSessao(s).gCaixa, s.idEmpresa); }

const QString kSemCaixa = QStringLiteral("Não há caixa aberto nesta estação.");

// A user without a full name (the default one) is shown by the name he logs in with.
QString operadorDoTurno(DadosCaixa& caixa, const QString& nome)
{
    // The stored name is kept when it has text, or when no shift is current, since the login
    // lookup needs the current shift's operator id.
    if (!nome.trimmed().isEmpty() || !caixa.atual())
        return nome;
    // A missing user row yields an empty QVariant, so the name stays empty.
    return caixa.conexao()
        .valor(P("select u.usuario from usuarios u where u.id = :pID"), {{P("pID"), caixa.atual()->idOperador}})
        .toString();
}

// The station's open shift made current, or a refusal; the operator's name in `operador`.
void exigeCaixaAberto(DadosCaixa& caixa, QString* operador = nullptr)
{
    QString nome;
    QDate dia;
    // Both steps must succeed: VerificaCaixaAberto fills in the name and day, and
    // PosicionaTurnoAberto makes the open shift current, which the callers rely on when they later
    // read caixa.atual().
    if (!caixa.VerificaCaixaAberto(nome, dia) || !caixa.PosicionaTurnoAberto())
        throw Recusa(kSemCaixa);
    nome = operadorDoTurno(caixa, nome);
    if (operador)
        *operador = nome;
}

// ---------------------------------------------------------------- shifts

class TurnoAbrir final : public Comando {
public:
    QStringList palavras() const override { return {P("turno"), P("abrir")}; }
    QString argumentos() const override { return P("--funcionario ID --valor V"); }
    QString descricao() const override { return P("abre o caixa desta estação (o usuário conectado é o operador)"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        // No flags and no positional words: only the two options that take values are accepted.
        const Opcoes o(a, {P("--funcionario"), P("--valor")}, {}, P("uso: caixa turno abrir --funcionario ID --valor V"));
        o.exigePosicionais(0, 0);
        const int func = inteiro(o.valor(P("--funcionario")), P("Funcionário"), 1);
        // The opening value may be 0 but not negative.
        const double v = valor(o.valor(P("--valor")), P("Valor de abertura"), false);
        ConexaoBD& c = dados(s);
        // When no row comes back, the QVariant is invalid or null; either one means the employee
        // does not exist.
        const QVariant existe = c.valor(P("select f.id from funcionario f where f.id = :pID"), {{P("pID"), func}});
        if (!existe.isValid() || existe.isNull())
            throw Recusa(QStringLiteral("Funcionário %1 não cadastrado.").arg(func));
        DadosCaixa caixa = caixaDaEstacao(s);
        QString operador;
        QDate dia;
        // The shift must be both found and positioned to count as open; the refusal names the
        // operator the same way the status command does.
        if (caixa.VerificaCaixaAberto(operador, dia) && caixa.PosicionaTurnoAberto())
            throw Recusa(QStringLiteral("O caixa desta estação já está aberto desde %1 (operador %2).")
                             .arg(dia.toString(QStringLiteral("dd/MM/yyyy")), operadorDoTurno(caixa, operador)));
        // The connected user is the operator, as the description says; the employee id and the
        // station's gSerial are passed along with the opening value.
        const int id = caixa.AbreTurno(func, s.idUsuario, v, EstacaoDaSessao(s).gSerial);
        r.linha(QStringLiteral("Caixa aberto: turno %1, R$ %2.").arg(id).arg(dinheiro(v)));
        // Assigning the object replaces anything gathered before, so the JSON holds exactly these
        // three fields.
        r.objeto() = {{P("turno"), id}, {P("valor_abertura"), v}, {P("caixa"), caixa.caixa()}};
    }
};

class TurnoSituacao final : public Comando {
public:
    QStringList palavras() const override { return {P("turno"), P("situacao")}; }
    QString argumentos() const override { return {}; }
    QString descricao() const override { return P("mostra o caixa aberto desta estação e o saldo do dia"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        // The status command takes no arguments at all.
        if (!a.isEmpty())
            throw ErroUso(P("uso: caixa turno situacao"));
        DadosCaixa caixa = caixaDaEstacao(s);
        QString operador;
        QDate dia;
        const bool aberto = caixa.VerificaCaixaAberto(operador, dia) && caixa.PosicionaTurnoAberto();
        // Called even when nothing is open; in that case it returns the stored name unchanged.
        operador = operadorDoTurno(caixa, operador);
        // The day's totals are read whether or not a shift is open, so the balance line is always
        // written.
        const TotaisDia t = caixa.TotaisCaixaDia(DataAtual().date());
        QJsonObject& j = r.objeto();
        j.insert(P("aberto"), aberto);
        if (aberto) {
            r.linha(QStringLiteral("Caixa aberto: turno %1, desde %2, operador %3.")
                        .arg(caixa.atual()->id)
                        .arg(dia.toString(QStringLiteral("dd/MM/yyyy")), operador));
            j.insert(P("turno"), caixa.atual()->id);
            j.insert(P("operador"), operador);
            j.insert(P("abertura"), dia.toString(Qt::ISODate));
        } else {
            r.linha(kSemCaixa);
        }
        r.linha(QStringLiteral("Hoje: entradas R$ %1, saídas R$ %2, saldo R$ %3.")
                    .arg(dinheiro(t.credito), dinheiro(t.debito), dinheiro(t.saldo())));
        j.insert(P("entradas"), t.credito);
        j.insert(P("saidas"), t.debito);
        j.insert(P("saldo"), t.saldo());
    }
};

QString dc(const QString& t)
{
    // Spaces and case are ignored: " c " becomes "C".
    const QString v = t.trimmed().toUpper();
    if (v != QLatin1String("C") && v != QLatin1String("D"))
        throw Recusa(QStringLiteral("Tipo do movimento inválido: \"%1\" (C entrada, D saída).").arg(t));
    return v;
}

class TurnoMovimento final : public Comando {
public:
    QStringList palavras() const override { return {P("turno"), P("movimento")}; }
    QString argumentos() const override { return P("HISTORICO ORIGEM VALOR C|D"); }
    QString descricao() const override { return P("grava um movimento no caixa aberto"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        // Exactly four positional words and no options; a history with spaces must reach the
        // program as one argument.
        if (a.size() != 4)
            throw ErroUso(P("uso: caixa turno movimento HISTORICO ORIGEM VALOR C|D"));
        // The history is required and holds up to 50 characters; the origin may be blank and holds
        // up to 20.
        const QString historico = texto(a[0], P("HISTORICO"), 50);
        const QString origem = texto(a[1], P("ORIGEM"), 20, false);
        // A movement of 0 is refused because positivo is set.
        const double v = valor(a[2], P("Valor"), true);
        const QString tipo = dc(a[3]);
        DadosCaixa caixa = caixaDaEstacao(s);
        // The arguments are checked before the shift, so a malformed command is refused before the
        // drawer is looked up.
        exigeCaixaAberto(caixa);
        if (!caixa.Grava_MovCaixa(historico, origem, v, tipo))
            throw Recusa(P("O movimento não foi gravado (veja o log de erros)."));
        // caixa.atual() is set here because exigeCaixaAberto positioned the open shift.
        r.linha(QStringLiteral("Movimento gravado no turno %1: %2 R$ %3.").arg(caixa.atual()->id).arg(tipo, dinheiro(v)));
        r.objeto() = {{P("turno"), caixa.atual()->id}, {P("valor"), v}, {P("dc"), tipo}};
    }
};

class TurnoFechar final : public Comando {
public:
    QStringList palavras() const override { return {P("turno"), P("fechar")}; }
    QString argumentos() const override { return P("[DIA]"); }
    QString descricao() const override { return P("fecha o caixa aberto no DIA (AAAA-MM-DD; 0 ou nada: hoje) com o saldo do dia"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() > 1)
            throw ErroUso(P("uso: caixa turno fechar [DIA]"));
        // No argument, or "0", closes today; any other text must be a valid yyyy-MM-dd day.
        const QDate dia = a.isEmpty() || a[0].trimmed() == QLatin1String("0") ? DataAtual().date() : data(a[0], P("Data"));
        DadosCaixa caixa = caixaDaEstacao(s);
        // No shift open on that day and a failed closing both become refusals; only Fechado goes
        // on.
        switch (caixa.GravaFechamentoCaixaDiario(dia)) {
        case DadosCaixa::Fechamento::NenhumAberto:
            throw Recusa(QStringLiteral("Não há caixa aberto em %1 nesta estação.").arg(dia.toString(QStringLiteral("dd/MM/yyyy"))));
        case DadosCaixa::Fechamento::Falhou:
            throw Recusa(DadosCaixa::kErroFechamento);
        case DadosCaixa::Fechamento::Fechado:
            break;
        }
        // Reading the current shift after Fechado relies on the closing leaving that shift
        // current, with its valorFechamento filled in.
        const Turno& t = *caixa.atual();
        r.linha(QStringLiteral("Turno %1 fechado com saldo R$ %2.").arg(t.id).arg(dinheiro(t.valorFechamento)));
        r.objeto() = {{P("turno"), t.id}, {P("valor_fechamento"), t.valorFechamento}};
    }
};

// The receipt's and report's printer: the one named, or the station's.
int modeloImpressora(Sessao& s) { return EstacaoDaSessao(s).gModelImpTer; }

class TurnoRelatorio final : public Comando {
public:
    QStringList palavras() const override { return {P("turno"), P("relatorio")}; }
    QString argumentos() const override
    {
        return P("TURNO --declarado V --titular TEXTO [--texto | --impressora NOME] [--saida ARQUIVO]");
    }
    QString descricao() const override { return P("relatório de fechamento do turno (na impressora padrão sem --impressora)"); }
    void executa(Sessao& s, const QStringList& argumentos, Resultado& r) override
    {
        QStringList a = argumentos;
        // Printing options are taken out first, because Opcoes would reject them as unknown
        // options.
        const OpcoesImpressao imp = ExtraiOpcoesImpressao(a, {P("--texto"), P("--impressora"), P("--saida")});
        const Opcoes o(a, {P("--declarado"), P("--titular")}, {},
                       P("uso: caixa turno relatorio TURNO --declarado V --titular TEXTO [--texto | --impressora NOME] [--saida ARQUIVO]"));
        o.exigePosicionais(1, 1);
        // The shift is given by id, and any id that exists is accepted, whether the shift is open
        // or closed.
        const int turno = inteiro(o.posicionais()[0], P("Turno"), 1);
        const double declarado = valor(o.valor(P("--declarado")), P("Valor declarado"), false);
        const QString titular = o.valor(P("--titular"));
        ConexaoBD& c = dados(s);
        // The operator's full name is used, or the login when the full name is blank or only
        // spaces; with no matching user the left join gives null and the name is empty.
        QSqlQuery& q = c.executa(P("select c.caixa, coalesce(nullif(trim(u.nome_usuario), ''), u.usuario) from caixa c\n"
                                   "left join usuarios u on u.id = c.idoperador\n"
                                   "where c.id = :pID"),
                                 {{P("pID"), turno}});
        // The query is finished before the refusal, just as it is on the normal path.
        if (!q.next()) {
            q.finish();
            throw Recusa(QStringLiteral("Turno %1 não encontrado.").arg(turno));
        }
        DadosFechamento d;
        // The station number is read from the shift's own row, not from the station running the
        // command, and it selects the top-ups.
        d.caixa = q.value(0).toString();
        d.operador = q.value(1).toString();
        q.finish();
        d.titular = titular;
        d.idTurno = turno;
        d.declarado = declarado;
        const QStringList linhas = RetornaTextoFechamentoNFCe(c, d);
        // With --texto the lines are only returned and nothing is printed.
        if (imp.texto) {
            for (const QString& l : linhas)
                r.linha(l);
        } else {
            ImprimeOuRecusa([&] {
                // imp.impressora is passed as given, and the printer model is always the station's
                // gModelImpTer.
                ImprimeBruto(imp.impressora, P("Fechamento de Caixa"), TextoFechamentoNFCe(linhas, modeloImpressora(s)));
            });
            r.linha(QStringLiteral("Relatório do turno %1 impresso.").arg(turno));
        }
        // The JSON object carries the report's lines in both modes.
        r.objeto() = {{P("turno"), turno}, {P("linhas"), QJsonArray::fromStringList(linhas)}};
    }
};

// ---------------------------------------------------------------- withdrawals and additions

// The company's choice of a second copy of the receipts ("F").
bool segundaVia(Sessao& s)
{
    ConexaoBD& c = dados(s);
    // A missing config row gives an empty value, so segundaVia is false.
    const QVariant v = c.valor(P("select c.ped_uma_via_sangria_suprimento from config c where c.id_empresa = :pEmpresa"),
                               {{P("pEmpresa"), s.idEmpresa}});
    return v.toString().trimmed() == QLatin1String("F");
}

class Retirada final : public Comando {
public:
    explicit Retirada(bool sangria) : m_sangria(sangria) {}
    // One class serves two commands; m_sangria picks the words, the accepted options, the
    // movement's history and whether the movement is a debit or a credit.
    QStringList palavras() const override { return {m_sangria ? P("sangria") : P("suprimento")}; }
    QString argumentos() const override
    {
        return m_sangria ? P("VALOR --autorizado NOME [--motivo TEXTO] [--texto | --fiscal | --impressora NOME] [--saida ARQUIVO]")
                         : P("VALOR --autorizado NOME [--texto | --fiscal | --impressora NOME] [--saida ARQUIVO]");
    }
    QString descricao() const override
    {
        return m_sangria ? P("retira dinheiro do caixa aberto e imprime o recibo")
                         : P("põe dinheiro no caixa aberto e imprime o recibo");
    }
    void executa(Sessao& s, const QStringList& entrada, Resultado& r) override
    {
        const QString nome = m_sangria ? P("sangria") : P("suprimento");
        QStringList a = entrada;
        const OpcoesImpressao imp =
            ExtraiOpcoesImpressao(a, {P("--texto"), P("--fiscal"), P("--impressora"), P("--saida")});
        // Only a withdrawal accepts --motivo; on an addition it is an unknown option and so a
        // usage error.
        const QStringList comValor = m_sangria ? QStringList{P("--autorizado"), P("--motivo")} : QStringList{P("--autorizado")};
        const Opcoes o(a, comValor, {}, QStringLiteral("uso: caixa %1 %2").arg(nome, argumentos()));
        o.exigePosicionais(1, 1);
        DadosRecibo d;
        // The amount must be above 0, so the fiscal layer's "0 or less" case is not reached from
        // here.
        d.valor = valor(o.posicionais()[0], QStringLiteral("Valor da %1").arg(nome), true);
        d.autorizado = texto(o.valor(P("--autorizado")), P("Autorizado por"), 50);
        // The reason is optional, holds up to 200 characters, and is empty when not given.
        d.motivo = texto(o.valor(P("--motivo"), {}), P("Motivo"), 200, false);
        d.segundaVia = segundaVia(s);

        DadosCaixa caixa = caixaDaEstacao(s);
        // The shift check comes after every argument has been checked, and it fills in the
        // receipt's operator name.
        exigeCaixaAberto(caixa, &d.operador);
        // The movement is written and committed in its own transaction before any receipt is
        // attempted, so a later printing failure does not roll it back.
        const int idMov = EmTransacao(caixa.conexao(), [&](GuardaTransacao& t) {
            // A withdrawal is a "D" movement that carries the reason; an addition is a "C"
            // movement without one.
            const int id = m_sangria ? caixa.GravaMovCaixa(P("SANGRIA DE CAIXA"), P("SANGRIA"), d.valor, P("D"), d.motivo)
                                     : caixa.GravaMovCaixa(P("SUPRIMENTO DE CAIXA"), P("SUPRIMENTO"), d.valor, P("C"));
            t.commit();
            return id;
        });
        // The JSON object is filled before printing, so it already holds the movement id when
        // printing fails.
        r.objeto() = {{P("movimento"), idMov}, {P("turno"), caixa.atual()->id}, {P("valor"), d.valor}};

        // The money is recorded; a receipt that cannot be printed is said, never skipped quietly.
        const QString naoImpresso = QStringLiteral("A %1 de R$ %2 foi gravada (movimento %3), mas o recibo não foi impresso")
                                        .arg(nome, dinheiro(d.valor))
                                        .arg(idMov);
        // With --texto the receipt lines take the place of the success line and nothing is
        // printed.
        if (imp.texto) {
            const QStringList linhas = m_sangria ? RetornaTextoSangriaNFCe(d) : RetornaTextoSuprimentoNFCe(d);
            for (const QString& l : linhas)
                r.linha(l);
            return;
        }
        TFuncoesPAF& estacao = EstacaoDaSessao(s);
        if (imp.fiscal) {
            // The fiscal path uses the station as it is; --impressora applies only to the raw
            // receipt below.
            auto ecf = CriaImpressoraFiscal(estacao);
            const bool ok = m_sangria ? EfetuaSangria(*ecf, d.valor) : EfetuaSuprimento(*ecf, d.valor);
            // A false answer from the fiscal layer, which has already shown its own message,
            // becomes a refusal that still reports the movement id.
            if (!ok)
                throw Recusa(naoImpresso + QStringLiteral(": ") + kFalhaECF);
        } else {
            // A named printer takes the place of the station's gImpressora.
            const QString impressora = imp.temImpressora ? imp.impressora : estacao.gImpressora;
            try {
                if (m_sangria)
                    EfetuaSangriaNFCe(d, impressora, estacao.gModelImpTer);
                else
                    EfetuaSuprimentoNFCe(d, impressora, estacao.gModelImpTer);
            } catch (const ErroImpressao& e) {
                // Only printer errors are turned into this refusal, and its message keeps the
                // movement id so the recorded money can be traced.
                throw Recusa(naoImpresso + QStringLiteral(": ") + e.mensagem());
            }
        }
        // Reached only when the receipt was printed, on either the fiscal or the raw path.
        r.linha(QStringLiteral("%1 de R$ %2 gravada (movimento %3) e recibo impresso.")
                    .arg(m_sangria ? P("Sangria") : P("Suprimento"), dinheiro(d.valor))
                    .arg(idMov));
    }

private:
    bool m_sangria;
};

// ---------------------------------------------------------------- accounts

class ContasGerar final : public Comando {
public:
    QStringList palavras() const override { return {P("contas"), P("gerar")}; }
    QString argumentos() const override
    {
        return P("--tipo 0|1 --pedido ID --valor V --parcelas N --dias K --data AAAA-MM-DD [--numero N] --contato ID");
    }
    QString descricao() const override { return P("gera as parcelas a receber (0) ou a pagar (1) de um pedido"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        // Every option here takes a value, and no positional word is accepted.
        const Opcoes o(a,
                       {P("--tipo"), P("--pedido"), P("--valor"), P("--parcelas"), P("--dias"), P("--data"), P("--numero"),
                        P("--contato")},
                       {}, QStringLiteral("uso: caixa contas gerar %1").arg(argumentos()));
        o.exigePosicionais(0, 0);
        ParametrosContas p;
        // Type 0 is receivable and 1 payable; from 1 to 999 instalments and from 0 to 3650 days
        // are accepted.
        p.tipo = inteiro(o.valor(P("--tipo")), P("Tipo"), 0, 1);
        p.idPedido = inteiro(o.valor(P("--pedido")), P("Pedido"), 1);
        p.valor = valor(o.valor(P("--valor")), P("Valor"), true);
        p.parcelas = inteiro(o.valor(P("--parcelas")), P("Parcelas"), 1, 999);
        p.dias = inteiro(o.valor(P("--dias")), P("Dias"), 0, 3650);
        p.dataBase = data(o.valor(P("--data")), P("Data"));
        bool ok = true;
        // Without --numero the first number is 0.
        p.primeiroNumero = o.valor(P("--numero"), P("0")).trimmed().toLongLong(&ok);
        // The last instalment's number must fit in 10 digits: --numero 9999999998 with 3
        // instalments reaches 10000000000 and is refused.
        if (!ok || p.primeiroNumero < 0 || p.primeiroNumero + p.parcelas - 1 > 9999999999LL)
            throw Recusa(QStringLiteral("Número inválido: \"%1\" (até 10 algarismos).").arg(o.valor(P("--numero"))));
        p.idContato = inteiro(o.valor(P("--contato")), P("Contato"), 1);

        ConexaoBD& c = dados(s);
        // The order and the contact are checked before anything is generated, and the contact's
        // name and document are copied into the parameters.
        const QVariant pedido = c.valor(P("select p.id from pedido p where p.id = :pID"), {{P("pID"), p.idPedido}});
        if (!pedido.isValid() || pedido.isNull())
            throw Recusa(QStringLiteral("Pedido %1 não encontrado.").arg(p.idPedido));
        QSqlQuery& q = c.executa(P("select c.nome, c.cnpj_cpf from contato c where c.id = :pID"), {{P("pID"), p.idContato}});
        if (!q.next()) {
            q.finish();
            throw Recusa(QStringLiteral("Contato %1 não cadastrado.").arg(p.idContato));
        }
        p.contato = q.value(0).toString();
        p.docContato = q.value(1).toString();
        q.finish();
        // The highest account id before generation; the listing below keeps only rows above it, so
        // earlier accounts of the same order are not shown again.
        const QVariant antes = c.valor(P("select coalesce(max(c.id), 0) from contas c"));

        QString erro;
        // A failure comes back as false with its reason in erro, and is turned into a refusal.
        if (!Gerar_Contas(c, s.idEmpresa, p, &erro))
            throw Recusa(QStringLiteral("As contas não foram geradas: %1").arg(erro));

        QSqlQuery& g = c.executa(P("select c.id, c.numconta, c.serie, c.data_venc, c.valor_conta from contas c\n"
                                   "where c.idpedido = :pID and c.tipo = :pTipo and c.id > :pAntes\n"
                                   "order by c.id"),
                                 {{P("pID"), p.idPedido}, {P("pTipo"), p.tipo}, {P("pAntes"), antes.toInt()}});
        QJsonArray contas;
        while (g.next()) {
            const QDate venc = g.value(3).toDate();
            // One tab-separated line for each new account: id, number, series, due date and value.
            r.linha(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                        .arg(g.value(0).toInt())
                        .arg(g.value(1).toString())
                        .arg(g.value(2).toInt())
                        .arg(venc.toString(QStringLiteral("dd/MM/yyyy")), dinheiro(g.value(4).toDouble())));
            contas.append(QJsonObject{{P("id"), g.value(0).toInt()}, {P("numero"), g.value(1).toString()},
                                      {P("serie"), g.value(2).toInt()}, {P("vencimento"), venc.toString(Qt::ISODate)},
                                      {P("valor"), g.value(4).toDouble()}});
        }
        g.finish();
        r.objeto() = {{P("contas"), contas}};
    }
};

class ContasQuitar final : public Comando {
public:
    QStringList palavras() const override { return {P("contas"), P("quitar")}; }
    QString argumentos() const override { return P("ID [--desconto V] [--acrescimo V] [--juros V] [--multa V]"); }
    QString descricao() const override { return P("quita a conta e grava o movimento no caixa aberto"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        // All four adjustments are optional, default to 0 and may not be negative.
        const Opcoes o(a, {P("--desconto"), P("--acrescimo"), P("--juros"), P("--multa")}, {},
                       QStringLiteral("uso: caixa contas quitar %1").arg(argumentos()));
        o.exigePosicionais(1, 1);
        const int id = inteiro(o.posicionais()[0], P("Conta"), 1);
        Quitacao q;
        q.desconto = valor(o.valor(P("--desconto"), P("0")), P("Desconto"), false);
        q.acrescimo = valor(o.valor(P("--acrescimo"), P("0")), P("Acréscimo"), false);
        q.juros = valor(o.valor(P("--juros"), P("0")), P("Juros"), false);
        q.multa = valor(o.valor(P("--multa"), P("0")), P("Multa"), false);
        DadosCaixa caixa = caixaDaEstacao(s);
        // Settling needs an open shift, because the payment is written to it as a movement.
        exigeCaixaAberto(caixa);
        try {
            const ResultadoQuitacao res = QuitaConta(caixa, id, q);
            r.linha(QStringLiteral("Conta %1 quitada: R$ %2 (%3).").arg(id).arg(dinheiro(res.valorQuitado), res.historico));
            r.objeto() = {{P("conta"), id}, {P("valor_quitado"), res.valorQuitado}, {P("movimento"), res.idMovimento},
                          {P("historico"), res.historico}};
        } catch (const ErroQuitacao& e) {
            // The settlement's own refusal keeps its message as it is.
            throw Recusa(e.mensagem());
        } catch (const ErroBanco& e) {
            // A database error here is reported as a refusal instead of being left as ErroBanco.
            throw Recusa(QStringLiteral("A conta %1 não foi quitada e nada foi gravado: %2").arg(id).arg(e.mensagem()));
        }
    }
};

class ContasVencimento final : public Comando {
public:
    QStringList palavras() const override { return {P("contas"), P("vencimento")}; }
    QString argumentos() const override { return P("ID AAAA-MM-DD"); }
    QString descricao() const override { return P("muda o vencimento da conta"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        // Exactly two words and no options.
        if (a.size() != 2)
            throw ErroUso(P("uso: caixa contas vencimento ID AAAA-MM-DD"));
        const int id = inteiro(a[0], P("Conta"), 1);
        const QDate d = data(a[1], P("Data"));
        try {
            // Only ErroQuitacao becomes a refusal; a database error leaves as ErroBanco.
            AlteraDtVectoContaReceber(dados(s), id, d);
        } catch (const ErroQuitacao& e) {
            throw Recusa(e.mensagem());
        }
        r.linha(QStringLiteral("Conta %1 vence em %2.").arg(id).arg(d.toString(QStringLiteral("dd/MM/yyyy"))));
        r.objeto() = {{P("conta"), id}, {P("vencimento"), d.toString(Qt::ISODate)}};
    }
};

class ContasNumero final : public Comando {
public:
    QStringList palavras() const override { return {P("contas"), P("numero")}; }
    QString argumentos() const override { return P("ID NUMERO"); }
    QString descricao() const override { return P("muda o número da conta (completado com zeros até 10)"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 2)
            throw ErroUso(P("uso: caixa contas numero ID NUMERO"));
        const int id = inteiro(a[0], P("Conta"), 1);
        // The number is trimmed first, then required and limited to 10 characters.
        const QString numero = texto(a[1].trimmed(), P("Número"), 10);
        try {
            AlteraNumeroContaReceber(dados(s), id, numero);
        } catch (const ErroQuitacao& e) {
            throw Recusa(e.mensagem());
        }
        // The output shows the number after ZerosEsquerda(numero, 10), in the same form in the
        // line and in the JSON.
        r.linha(QStringLiteral("Conta %1: número %2.").arg(id).arg(ZerosEsquerda(numero, 10)));
        r.objeto() = {{P("conta"), id}, {P("numero"), ZerosEsquerda(numero, 10)}};
    }
};

// ---------------------------------------------------------------- stock

QString mes(const QString& t) { return QStringLiteral("%1").arg(inteiro(t, P("Mês"), 1, 12), 2, 10, QLatin1Char('0')); }
// The year must be from 1900 to 9999 and is kept as plain digits; the month helper above takes 1
// to 12 and pads it to two digits, so "3" becomes "03".
QString ano(const QString& t) { return QString::number(inteiro(t, P("Ano"), 1900, 9999)); }

class EstoqueFechar final : public Comando {
public:
    QStringList palavras() const override { return {P("estoque"), P("fechar")}; }
    QString argumentos() const override { return P("MES ANO"); }
    QString descricao() const override { return P("grava o estoque de todos os produtos no fechamento do mês"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 2)
            throw ErroUso(P("uso: caixa estoque fechar MES ANO"));
        // Both month and year are checked before the database is touched.
        const QString m = mes(a[0]), y = ano(a[1]);
        // The count returned is the number of products closed for that month.
        const int linhas = GravaFechamentoInicial(dados(s), s.idEmpresa, m, y);
        r.linha(QStringLiteral("Fechamento de %1/%2: %3 produtos.").arg(m, y).arg(linhas));
        r.objeto() = {{P("mes"), m}, {P("ano"), y}, {P("produtos"), linhas}};
    }
};

class EstoqueFechado final : public Comando {
public:
    QStringList palavras() const override { return {P("estoque"), P("fechado")}; }
    QString argumentos() const override { return P("MES ANO"); }
    QString descricao() const override { return P("diz se o mês teve o estoque fechado"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 2)
            throw ErroUso(P("uso: caixa estoque fechado MES ANO"));
        const QString m = mes(a[0]), y = ano(a[1]);
        ConexaoBD& c = dados(s);
        // Asked first, so the refusal is the program's message alone (no box on top of it).
        if (!VerificaFechamentoInicial(c, s.idEmpresa))
            throw Recusa(kSemFechamentoInicial);
        // With a closing already known to exist, this call only answers whether that month has
        // closing rows.
        const bool fechado = VerificaFechamentoAnterior(c, s.idEmpresa, m, y);
        r.linha(fechado ? QStringLiteral("%1/%2 fechado.").arg(m, y) : QStringLiteral("%1/%2 não fechado.").arg(m, y));
        r.objeto() = {{P("mes"), m}, {P("ano"), y}, {P("fechado"), fechado}};
    }
};

class EstoqueMovimento final : public Comando {
public:
    QStringList palavras() const override { return {P("estoque"), P("movimento")}; }
    QString argumentos() const override { return P("PRODUTO QUANTIDADE --entrada|--saida"); }
    QString descricao() const override { return P("lança uma entrada ou saída de estoque do produto"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        // Two flags and two positional words; the flags take no value.
        const Opcoes o(a, {}, {P("--entrada"), P("--saida")}, P("uso: caixa estoque movimento PRODUTO QUANTIDADE --entrada|--saida"));
        o.exigePosicionais(2, 2);
        // Both flags or neither give the same usage error, so exactly one must be set.
        if (o.tem(P("--entrada")) == o.tem(P("--saida")))
            throw ErroUso(P("uso: caixa estoque movimento PRODUTO QUANTIDADE --entrada|--saida"));
        const int produto = inteiro(o.posicionais()[0], P("Produto"), 1);
        // The quantity goes through the money parser, so it must be above 0 and may use a comma:
        // "2,5" is 2.5.
        const double q = valor(o.posicionais()[1], P("Quantidade"), true);
        // An entry is kind 1 and an exit kind 0, as MovimentaEstoque tells them apart.
        const int tipo = o.tem(P("--entrada")) ? 1 : 0;
        try {
            const double estoque = MovimentaEstoque(dados(s), s.idEmpresa, tipo, produto, q);
            r.linha(QStringLiteral("Estoque do produto %1: %2.")
                        .arg(produto)
                        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(estoque, 'f', 3)));
            // The JSON quantity carries the sign of the movement: an exit of 2.5 is reported as
            // -2.5.
            r.objeto() = {{P("produto"), produto}, {P("estoque"), estoque}, {P("quantidade"), tipo ? q : -q}};
        } catch (const std::invalid_argument&) {
            throw Recusa(QStringLiteral("Produto %1 não cadastrado.").arg(produto));
        }
    }
};

} // namespace

std::vector<std::unique_ptr<Comando>> ComandosDeCaixa()
{
    std::vector<std::unique_ptr<Comando>> v;
    v.push_back(std::make_unique<TurnoAbrir>());
    v.push_back(std::make_unique<TurnoSituacao>());
    v.push_back(std::make_unique<TurnoMovimento>());
    v.push_back(std::make_unique<TurnoFechar>());
    v.push_back(std::make_unique<TurnoRelatorio>());
    // The two Retirada instances give the "sangria" and "suprimento" commands.
    v.push_back(std::make_unique<Retirada>(true));
    v.push_back(std::make_unique<Retirada>(false));
    v.push_back(std::make_unique<ContasGerar>());
    v.push_back(std::make_unique<ContasQuitar>());
    v.push_back(std::make_unique<ContasVencimento>());
    v.push_back(std::make_unique<ContasNumero>());
    v.push_back(std::make_unique<EstoqueFechar>());
    v.push_back(std::make_unique<EstoqueFechado>());
    v.push_back(std::make_unique<EstoqueMovimento>());
    return v;
}

/*
 * Builds the withdrawal and addition receipts from one DadosRecibo. The typed names are stripped
 * of control characters first, and then the copies are put together as line lists. Those lists are
 * either returned, turned into CRLF bytes with the printer model's ending and sent as one raw job,
 * or replaced by a withdrawal or addition on the fiscal printer. The second copy is added only
 * when segundaVia is set.
 */
#include "Recibos.h"

#include "Ambiente.h"
#include "ImpressaoBruta.h"
#include "ImpressoraFiscal.h"
#include "uLibrary.h"

const QString kFalhaECF = QStringLiteral("Falha de comunicação com ECF!");

namespace {

const QString kRegua = QString(48, u'-');

// Date and time are read by separate calls to Agora(), once for each line that shows them.
QString data() { return Agora().date().toString(QStringLiteral("dd/MM/yyyy")); }
QString hora() { return Agora().time().toString(QStringLiteral("HH:mm")); }

QStringList corpoSangria(const DadosRecibo& d)
{
    // The body shared by both withdrawal copies; the value goes through FormataValor with 2
    // decimals.
    return {QStringLiteral("Data da Sangria:  ") + data(), QStringLiteral("Hora da Sangria:  ") + hora(),
            QStringLiteral("Operador Atual:   ") + d.operador, QStringLiteral("Autorizado por:   ") + d.autorizado,
            QStringLiteral("Valor da sangria: ") + FormataValor(0, 2, d.valor)};
}

QStringList primeiraSangria(const DadosRecibo& d)
{
    return QStringList{QStringLiteral("Sangria de Caixa")} + corpoSangria(d)
           + QStringList{QString(), QStringLiteral("via gerencia"), kRegua};
}

// Only the cashier's copy carries the reason, followed by a blank line, and the reason is left out
// when it is empty.
QStringList segundaSangria(const DadosRecibo& d)
{
    QStringList l{QStringLiteral("Sangria de Caixa"), QString()};
    if (!d.motivo.isEmpty())
        l << SemControles(d.motivo) << QString();
    return l + corpoSangria(d) + QStringList{QString(), QStringLiteral("via caixa"), kRegua};
}

// Addition receipts have a single layout, so a second copy repeats it word for word, "via
// gerencia" included.
QStringList viaSuprimento(const DadosRecibo& d)
{
    return {QStringLiteral("Suprimento de Caixa"),
            QStringLiteral("Data do suprimento: ") + data(),
            QStringLiteral("Hora da suprimento: ") + hora(),
            QStringLiteral("Operador Atual: ") + d.operador,
            QStringLiteral("Autorizado por: ") + d.autorizado,
            QStringLiteral("Valor do suprimento: ") + FormataValor(0, 2, d.valor),
            QString(),
            QStringLiteral("via gerencia"),
            kRegua};
}

QStringList brancas(int n) { return QStringList(n, QString()); }

// Names typed by people reach the printer without printer commands.
DadosRecibo limpo(DadosRecibo d)
{
    d.operador = SemControles(d.operador);
    d.autorizado = SemControles(d.autorizado);
    d.motivo = SemControles(d.motivo);
    return d;
}

bool fiscal(ImpressoraFiscal& ecf, double valor, bool sangria)
{
    // Written as a negated comparison so that a NaN value, like 0 or a negative one, also prints
    // nothing and answers true.
    if (!(valor > 0.0))
        return true;
    try {
        if (sangria)
            ecf.Sangria(valor, QStringLiteral("SANGRIA"), QStringLiteral("DINHEIRO"));
        else
            ecf.Suprimento(valor, QStringLiteral("SUPRIMENTO"), QStringLiteral("DINHEIRO"));
        return true;
    } catch (const ErroImpressao& e) {
        GravaLogErro(QStringLiteral("Impressora"), sangria ? QStringLiteral("EfetuaSangria") : QStringLiteral("EfetuaSuprimento"),
                     e.mensagem());
        Informacao(QStringLiteral("Atenção"), kFalhaECF);
        return false;
    }
}

} // namespace

QStringList RetornaTextoSangriaNFCe(const DadosRecibo& dados)
{
    const DadosRecibo d = limpo(dados);
    // The returned lines end the copies with 3 and then 2 blank lines, while the printed bytes
    // below use 4 after each copy.
    QStringList l = primeiraSangria(d) + brancas(3);
    if (d.segundaVia)
        l += segundaSangria(d) + brancas(2);
    return l;
}

QStringList RetornaTextoSuprimentoNFCe(const DadosRecibo& dados)
{
    const DadosRecibo d = limpo(dados);
    QStringList l = viaSuprimento(d) + brancas(2);
    if (d.segundaVia)
        l += viaSuprimento(d) + brancas(2);
    return l;
}

QByteArray TextoSangriaNFCe(const DadosRecibo& dados, int modeloImpressora)
{
    const DadosRecibo d = limpo(dados);
    QStringList l = primeiraSangria(d) + brancas(4);
    if (d.segundaVia)
        l += segundaSangria(d) + brancas(4);
    // Lines are joined with CRLF and the model's end of receipt is appended once after all copies,
    // so both copies make one job.
    return LinhasCRLF(l) + FimCupom(modeloImpressora);
}

QByteArray TextoSuprimentoNFCe(const DadosRecibo& dados, int modeloImpressora)
{
    const DadosRecibo d = limpo(dados);
    QStringList l = viaSuprimento(d) + brancas(4);
    if (d.segundaVia)
        l += viaSuprimento(d) + brancas(4);
    return LinhasCRLF(l) + FimCupom(modeloImpressora);
}

void EfetuaSangriaNFCe(const DadosRecibo& d, const QString& impressora, int modeloImpressora)
{
    ImprimeBruto(impressora, QStringLiteral("Teste"), TextoSangriaNFCe(d, modeloImpressora));
}

void EfetuaSuprimentoNFCe(const DadosRecibo& d, const QString& impressora, int modeloImpressora)
{
    ImprimeBruto(impressora, QStringLiteral("Teste"), TextoSuprimentoNFCe(d, modeloImpressora));
}

bool EfetuaSangria(ImpressoraFiscal& ecf, double valor) { return fiscal(ecf, valor, true); }
bool EfetuaSuprimento(ImpressoraFiscal& ecf, double valor) { return fiscal(ecf, valor, false); }

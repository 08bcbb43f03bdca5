/*
 * Builds the fiscal-printer object a station asks for, and drives the management report through
 * it. CriaImpressoraFiscal picks either SemImpressora, which throws its fixed reason on each
 * operation, or NaoFiscal, which gathers a document's header and lines in memory and sends them as
 * one raw job when it closes. NaoFiscal's four counters live only in the counters file and are
 * reread on each use, so every instance on the station shares them. The three wrappers at the end
 * catch ErroImpressao, log it, show one fixed message and answer false.
 */
#include "ImpressoraFiscal.h"

#include "IniArquivo.h"
#include "ModelosECF.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"
#include "Ambiente.h"

#include <QStringList>

const QString kErroComunicacaoImpressora = QStringLiteral("Erro ao comunicar com a impressora!!!");

namespace {

// Section of the counters file that holds the COO, GNF, GRG and CDC keys.
const QString kSecao = QStringLiteral("NAOFISCAL");

// The file is reopened on each read and write rather than kept open, so counters written by
// another instance are seen.
QString arquivoContadores() { return ArquivoPrograma(QStringLiteral("ContadoresECF.ini")); }

// Pads to six digits with leading zeros: 42 gives "000042". A value longer than six digits is kept
// whole.
QString numero(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// Model 0 and the models without a driver: every operation says why it cannot print.
class SemImpressora final : public ImpressoraFiscal {
public:
    explicit SemImpressora(QString motivo) : m_motivo(std::move(motivo)) {}
    void AbreRelatorioGerencial(int) override { falha(); }
    void LinhaRelatorioGerencial(const QString&) override { falha(); }
    void AbreCupomVinculado(int, const QString&, double) override { falha(); }
    void LinhaCupomVinculado(const QString&) override { falha(); }
    void FechaRelatorio() override { falha(); }
    // Cancelling has nothing to drop, so unlike the other operations it does not throw, and
    // Contadores answers all zeros.
    void CancelaRelatorio() override {}
    void Sangria(double, const QString&, const QString&) override { falha(); }
    void Suprimento(double, const QString&, const QString&) override { falha(); }
    ContadoresECF Contadores() const override { return {}; }

private:
    [[noreturn]] void falha() const { throw ErroImpressao(m_motivo); }
    QString m_motivo;
};

// A receipt printer in the fiscal printer's place: documents as raw text, numbered.
class NaoFiscal final : public ImpressoraFiscal {
public:
    NaoFiscal(QString impressora, int modeloImpressora)
        : m_impressora(std::move(impressora)), m_modeloImpressora(modeloImpressora)
    {
    }

    void AbreRelatorioGerencial(int indice) override
    {
        // A negative index is refused. Any other value is accepted and not used further, since the
        // heading is the same for every index.
        if (indice < 0)
            throw ErroImpressao(QStringLiteral("Índice de relatório gerencial inválido: %1").arg(indice));
        abre(Documento::Gerencial);
        // The heading shows the next number: with GRG at 4 in the file it ends "000005". The file
        // itself is raised only by conta, after the job is accepted.
        m_cabecalho = {QStringLiteral("RELATORIO GERENCIAL No. ") + numero(Contadores().grg + 1)};
    }

    void LinhaRelatorioGerencial(const QString& linha) override { linhaDe(Documento::Gerencial, linha); }

    void AbreCupomVinculado(int coo, const QString& formaPagamento, double valor) override
    {
        abre(Documento::Vinculado);
        // Three header lines: the next CDC number, the fiscal document's COO, and the payment name
        // cleaned of control characters, with the value formatted by FormataValor.
        m_cabecalho = {QStringLiteral("COMPROVANTE NAO FISCAL VINCULADO No. ") + numero(Contadores().cdc + 1),
                       QStringLiteral("COO: ") + numero(coo),
                       SemControles(formaPagamento) + QStringLiteral(": ") + FormataValor(0, 2, valor)};
    }

    void LinhaCupomVinculado(const QString& linha) override { linhaDe(Documento::Vinculado, linha); }

    void FechaRelatorio() override
    {
        if (m_aberto == Documento::Nenhum)
            throw ErroImpressao(QStringLiteral("Não há relatório aberto na impressora."));
        // The kind is saved before CancelaRelatorio resets m_aberto, because the job title and the
        // counter to raise both depend on it.
        const Documento doc = m_aberto;
        // The header comes first, then the lines, each ended CR LF, then the model's cut or form
        // feed.
        const QByteArray bytes = LinhasCRLF(m_cabecalho + m_linhas) + FimCupom(m_modeloImpressora);
        // The document is over whatever the printer answers: a failed close loses it.
        CancelaRelatorio();
        ImprimeBruto(m_impressora, doc == Documento::Gerencial ? QStringLiteral("Relatorio Gerencial")
                                                                : QStringLiteral("Comprovante Vinculado"),
                     bytes);
        // Reached only when ImprimeBruto returned. If it threw, the document is already dropped
        // and no counter moves.
        conta(doc);
    }

    void CancelaRelatorio() override
    {
        m_aberto = Documento::Nenhum;
        m_cabecalho.clear();
        m_linhas.clear();
    }

    void Sangria(double valor, const QString& descricao, const QString& formaPagamento) override
    {
        movimento(valor, descricao, formaPagamento);
    }

    void Suprimento(double valor, const QString& descricao, const QString& formaPagamento) override
    {
        movimento(valor, descricao, formaPagamento);
    }

    ContadoresECF Contadores() const override
    {
        // A missing key reads as 0, so a station without the file starts every counter at zero.
        IniArquivo ini(arquivoContadores());
        return {ini.LeInteiro(kSecao, QStringLiteral("COO"), 0), ini.LeInteiro(kSecao, QStringLiteral("GNF"), 0),
                ini.LeInteiro(kSecao, QStringLiteral("GRG"), 0), ini.LeInteiro(kSecao, QStringLiteral("CDC"), 0)};
    }

private:
    enum class Documento { Nenhum, Gerencial, Vinculado, Movimento };

    void abre(Documento doc)
    {
        if (m_aberto != Documento::Nenhum)
            throw ErroImpressao(QStringLiteral("Já há um relatório aberto na impressora."));
        // The printer is checked when the document opens, so a missing printer fails before any
        // line is collected; m_aberto is set only after the check passes, so a failed open leaves
        // nothing open.
        VerificaImpressora(m_impressora);
        m_aberto = doc;
    }

    void linhaDe(Documento doc, const QString& linha)
    {
        if (m_aberto != doc)
            throw ErroImpressao(doc == Documento::Gerencial ? QStringLiteral("Não há relatório gerencial aberto.")
                                                            : QStringLiteral("Não há comprovante vinculado aberto."));
        // Lines are kept, cleaned of control characters, until the close; nothing reaches the
        // printer yet.
        m_linhas << SemControles(linha);
    }

    void movimento(double valor, const QString& descricao, const QString& formaPagamento)
    {
        // Sangria and Suprimento share this path and print the same layout; only the description
        // the caller passes tells them apart.
        if (m_aberto != Documento::Nenhum)
            throw ErroImpressao(QStringLiteral("Já há um relatório aberto na impressora."));
        // Written as a negated comparison so that NaN fails too, along with zero and negative
        // values.
        if (!(valor > 0.0))
            throw ErroImpressao(QStringLiteral("O valor de %1 deve ser maior que zero.").arg(descricao));
        // Numbered from GNF: with GNF at 7 the first line ends "No. 000008". The document prints
        // at once, with no open or close step.
        const QStringList linhas{SemControles(descricao) + QStringLiteral(" No. ") + numero(Contadores().gnf + 1),
                                 SemControles(formaPagamento) + QStringLiteral(": ") + FormataValor(0, 2, valor)};
        ImprimeBruto(m_impressora, SemControles(descricao), LinhasCRLF(linhas) + FimCupom(m_modeloImpressora));
        conta(Documento::Movimento);
    }

    // Raised once the job was accepted, so a report that never printed is not counted.
    void conta(Documento doc)
    {
        // Every document raises COO and GNF; a report also raises GRG, a linked receipt CDC, and a
        // withdrawal or addition neither. Example: 10/10/3/2 after a linked receipt becomes
        // 11/11/3/3.
        ContadoresECF c = Contadores();
        ++c.coo;
        ++c.gnf;
        if (doc == Documento::Gerencial)
            ++c.grg;
        else if (doc == Documento::Vinculado)
            ++c.cdc;
        // A write failure after a successful print is reported as its own ErroImpressao, so the
        // caller knows the paper came out but the next document may reuse a number.
        try {
            IniArquivo ini(arquivoContadores());
            ini.GravaInteiro(kSecao, QStringLiteral("COO"), c.coo);
            ini.GravaInteiro(kSecao, QStringLiteral("GNF"), c.gnf);
            ini.GravaInteiro(kSecao, QStringLiteral("GRG"), c.grg);
            ini.GravaInteiro(kSecao, QStringLiteral("CDC"), c.cdc);
        } catch (const std::exception& e) {
            throw ErroImpressao(QStringLiteral("O documento foi impresso, mas os contadores não foram gravados: %1")
                                    .arg(QString::fromUtf8(e.what())));
        }
    }

    QString m_impressora;
    int m_modeloImpressora;
    Documento m_aberto = Documento::Nenhum;
    QStringList m_cabecalho;
    QStringList m_linhas;
};

// Logs the detailed message and shows only the fixed one. It always returns false, so each wrapper
// can return its result directly.
bool falhou(const ErroImpressao& e)
{
    // The detail goes to the log; the box says what the operator can act on.
    GravaLogErro(QStringLiteral("Impressora"), QStringLiteral("RelatorioGerencial"), e.mensagem());
    Erro(QStringLiteral("Erro"), kErroComunicacaoImpressora);
    return false;
}

} // namespace

std::unique_ptr<ImpressoraFiscal> CriaImpressoraFiscal(const TFuncoesPAF& estacao)
{
    // Models 0 and 1 are handled here; every other value, whether ModelosECF lists it or not, gets
    // SemImpressora with a reason naming it.
    switch (estacao.gModeloECF) {
    case 0:
        return std::make_unique<SemImpressora>(QStringLiteral("Nenhuma impressora fiscal configurada nesta estação."));
    case 1:
        return std::make_unique<NaoFiscal>(estacao.gImpressora, estacao.gModelImpTer);
    default: {
        const QStringList modelos = ModelosECF();
        // Index 0 is excluded and the list size is checked: model 5 is named "Schalter", while -3
        // or 40, outside the list, are named by their number.
        const QString nome = estacao.gModeloECF > 0 && estacao.gModeloECF < modelos.size()
                                 ? modelos[estacao.gModeloECF]
                                 : QString::number(estacao.gModeloECF);
        return std::make_unique<SemImpressora>(
            QStringLiteral("O modelo de impressora fiscal \"%1\" não é atendido por este programa.").arg(nome));
    }
    }
}

QByteArray FimCupom(int modeloImpressora)
{
    // This is appended after LinhasCRLF, whose last line already ends CR LF, so the leading CR LF
    // here adds the empty line.
    return modeloImpressora == 1 ? QByteArrayLiteral("\r\n\x1bi") : QByteArrayLiteral("\r\n\x0c");
}

bool AbreGerencial(ImpressoraFiscal& ecf, int indice)
{
    // Each wrapper catches only ErroImpressao; any other exception passes through to the caller.
    try {
        ecf.AbreRelatorioGerencial(indice);
        return true;
    } catch (const ErroImpressao& e) {
        return falhou(e);
    }
}

bool ImprimeLinhaGerencial(ImpressoraFiscal& ecf, const QString& linha)
{
    try {
        ecf.LinhaRelatorioGerencial(linha);
        return true;
    } catch (const ErroImpressao& e) {
        return falhou(e);
    }
}

bool FechaGerencial(ImpressoraFiscal& ecf)
{
    try {
        ecf.FechaRelatorio();
        return true;
    } catch (const ErroImpressao& e) {
        return falhou(e);
    }
}

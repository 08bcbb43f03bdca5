/*
 * Rebuilds the card receipt from the local copy of an approved answer. RetomaComprovanteTEF reads
 * the copy into gImprimeCampo29, gQuantLinhas and gLinhaCorte. PassosComprovanteTEF needs those
 * values already set, and turns them and the copy's lines into line steps and tear-off steps.
 * ImprimeTransacaoTEFNFCe copies the local copy to IMPRIME.000 and prints the steps as one text on
 * the non-fiscal printer.
 */
#include "ComprovanteTEF.h"

#include "ArquivosTEF.h"
#include "LocaisTEF.h"
#include "TFuncoesPAF.h"

#include <QFile>
#include <QFileInfo>

using namespace tef;

namespace {
QString SemAspas(QString valor) { return valor.remove(u'"'); }

int Numero(const QString& valor)
{
    bool ok = false;
    const int n = valor.trimmed().toInt(&ok);
    // Blank or non-numeric text counts as 0: " 3 " gives 3 and "abc" gives 0.
    return ok ? n : 0;
}
} // namespace

bool RetomaComprovanteTEF(TFuncoesPAF& p, int controle)
{
    QString texto;
    const QString copia = Arquivo(PastaLocal(p), NomeCopiaLocal(controle));
    if (!QFileInfo(copia).isFile() || !LeArquivo(copia, texto))
        return false;
    // A local copy exists only for an approved answer with receipt lines.
    bool aprovado = true;
    // Reset first, so a copy without 028 lines prints no 029 lines.
    p.gImprimeCampo29 = false;
    for (const QString& t : Linhas(texto)) {
        const Linha l = LeLinha(t);
        // Lines are read in order, so a 009 line affects only the 028 lines that come after it.
        if (l.campo == 9 && l.valor != QLatin1String("0"))
            aprovado = false;
        else if (l.campo == 28) {
            p.gQuantLinhas = 0;
            if (Numero(l.valor) > 0 && aprovado) {
                p.gQuantLinhas = Numero(l.valor);
                p.gImprimeCampo29 = true;
            }
            if (l.indice == 1)
                p.gLinhaCorte = Numero(l.valor);
        } else if ((l.campo == 710 || l.campo == 712 || l.campo == 714) && aprovado && Numero(l.valor) >= 1)
            p.gImprimeCampo29 = false;
    }
    return true;
}

QList<PassoComprovanteTEF> PassosComprovanteTEF(const TFuncoesPAF& p, const QStringList& linhas, int copias, bool fiscal)
{
    QList<PassoComprovanteTEF> passos;
    const auto linha = [&passos](const QString& texto) { passos.append({PassoComprovanteTEF::Tipo::Linha, texto}); };
    // An empty line where the vias part; on the fiscal printer the operator tears off the first one there.
    const auto corte = [&]() {
        linha({});
        if (fiscal)
            passos.append({PassoComprovanteTEF::Tipo::Destaque, {}});
    };
    const bool corteNaVia = p.sTipoTef != 0 && !p.sTEFViaUnica && p.gLinhaCorte > 0;
    // Each copy replays every line. impressas restarts at zero, so the cut falls at the same place
    // in every via.
    for (int j = 1; j <= copias; ++j) {
        int impressas = 0;   // 029 lines of this copy
        if (fiscal && j == 2 && p.sTEFViaUnica && p.gImprimeCampo29)
            corte();
        for (const QString& t : linhas) {
            // Example: with gLinhaCorte 3, once three 029 lines of the copy are printed, each line
            // read while the count stays at 3 is preceded by an empty line, plus a tear-off step
            // on the fiscal printer.
            if (corteNaVia && p.gLinhaCorte == impressas)
                corte();
            const Linha l = LeLinha(t);
            switch (l.campo) {
            case 29:
                if (p.gImprimeCampo29) {
                    ++impressas;
                    linha(SemAspas(l.valor));
                }
                break;
            case 711:
            case 713:
            case 715: linha(SemAspas(l.valor)); break;
            case 714:
                // A single-via receipt that prints 029 lines gets no separation at a 714 line.
                if (!p.sTEFViaUnica || !p.gImprimeCampo29)
                    corte();
                break;
            default: break;
            }
        }
    }
    return passos;
}

bool TFuncoesPAF::ImprimeTransacaoTEFNFCe(int tipo, int copias, double valor, const QString& documento,
                                          const QString& formaPagamento, int controle)
{
    Q_UNUSED(tipo);
    Q_UNUSED(valor);
    Q_UNUSED(documento);
    Q_UNUSED(formaPagamento);
    try {
        Espera(gPausaTEF);
        const QString pasta = PastaLocal(*this);
        const QString copia = Arquivo(pasta, NomeCopiaLocal(controle));
        if (!QFileInfo(copia).isFile())
            return false;
        const QString imprime = Arquivo(pasta, QStringLiteral("IMPRIME.000"));
        // QFile::copy does not overwrite an existing file, so a receipt left by an earlier print
        // is removed first.
        QFile::remove(imprime);
        if (!QFile::copy(copia, imprime))
            return false;
        ExibeMensagem(0, QStringLiteral("Imprimindo Cupom TEF"));
        QString texto;
        if (!LeArquivo(imprime, texto))
            return false;

        const QString quebra = QStringLiteral("\r\n");
        QString recibo = QStringLiteral("Documento Vinculado") + quebra;
        for (const PassoComprovanteTEF& passo : PassosComprovanteTEF(*this, Linhas(texto), copias, false))
            recibo += passo.texto + quebra;
        // The text ends with one of two control sequences, chosen by gModelImpTer. It reaches the
        // printer as ANSI bytes, and the result is false when no printer function is set.
        recibo += gModelImpTer != 0 ? QStringLiteral("\x1bi") : QStringLiteral("\x0c");
        return ImpressoraAtual && ImpressoraAtual(ParaArquivo(recibo));
    } catch (...) {
        return false;
    }
}

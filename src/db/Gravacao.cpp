/*
 * Saves and discards ConjuntoDados changes on the data set's connection, closes a window's data
 * sets and tests the back-office connection. It also builds the per-record signature text and
 * toggles grid sort indexes. Saving has two phases: a pending edit or insert is first posted into
 * the change log, then the log is applied inside a transaction and merged only after that apply
 * has succeeded.
 */
#include "Gravacao.h"

#include "Aborto.h"
#include "Assinatura.h"
#include "Ambiente.h"
#include "ConjuntoDados.h"
#include "Globais.h"
#include "uLibrary.h"

// An inactive data set, or one with no pending changes after the post, counts as saved and returns
// true without touching the connection.
bool GravaAlteracoes(ConjuntoDados& dados)
{
    if (!dados.ativo())
        return true;
    ConexaoBD* con = dados.conexao();
    try {
        if (dados.estado() == ConjuntoDados::Estado::Edicao || dados.estado() == ConjuntoDados::Estado::Insercao)
            dados.grava();
    } catch (const AbortoSilencioso&) {
        return false;   // the check has told the user already
    } catch (const std::exception& e) {
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("GravaAlteracoes ") + dados.tabela(),
                     QString::fromStdString(e.what()));
        return false;
    }
    if (dados.alteracoesPendentes() == 0)
        return true;
    // Inside a transaction someone else began, the writes join it: its owner commits or rolls back.
    const bool externa = con && con->emTransacao();
    try {
        if (!con)
            throw ErroBanco(QStringLiteral("Conjunto de dados sem conexão."));
        con->iniciaTransacao();
        dados.aplicaAlteracoes();
        if (!externa)
            con->confirmaTransacao();
        // Runs only after the apply, and after the commit when this call owns the transaction. A
        // failure before it keeps the change log for another try.
        dados.mesclaAlteracoes();
        return true;
    } catch (const std::exception& e) {
        // A caller's transaction is left for its owner to roll back; this call only reports false.
        if (con && !externa)
            con->desfazTransacao();
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("GravaAlteracoes ") + dados.tabela(),
                     QString::fromStdString(e.what()));
        return false;
    }
}

void CancelaAlteracoes(ConjuntoDados& dados)
{
    if (!dados.ativo())
        return;
    if (dados.estado() != ConjuntoDados::Estado::Navegacao)
        dados.cancela();
    if (dados.alteracoesPendentes() > 0)
        dados.cancelaAlteracoes();
}

void FechaDataSets(QObject* janela)
{
    if (!janela)
        return;
    // children() lists direct children only, so data sets owned by a nested object are not closed.
    for (QObject* filho : janela->children()) {
        if (auto* d = qobject_cast<ConjuntoDados*>(filho)) {
            CancelaAlteracoes(*d);
            d->fecha();
        }
    }
}

bool TestaConexaoRetaguarda()
{
    if (!gConexaoRetaguarda)
        return false;
    try {
        // Closing first makes abre start a new connection; any exception gives false.
        gConexaoRetaguarda->fecha();
        return gConexaoRetaguarda->abre() && gConexaoRetaguarda->conectada();
    } catch (...) {
        return false;
    }
}

// Joins the field values in field order with no separator, skipping MD5REGISTRO itself. NULL
// numbers count as 0 and NULL dates as DiaZero, so a NULL and a zero give the same text.
QString TextoAssinaturaRegistro(const ConjuntoDados& dados)
{
    QString t;
    for (int i = 0; i < dados.quantidadeCampos(); ++i) {
        const DefCampo& c = dados.campo(i);
        if (c.nome.compare(QLatin1String("MD5REGISTRO"), Qt::CaseInsensitive) == 0)
            continue;
        const QVariant v = dados.valor(i);
        switch (c.tipo) {
        case TipoCampo::Texto:
        case TipoCampo::TextoFixo:
            t += v.toString();
            break;
        case TipoCampo::Inteiro32:
            t += v.isNull() ? QStringLiteral("0") : QString::number(v.toInt());
            break;
        case TipoCampo::Real64:
            t += v.isNull() ? QStringLiteral("0") : TextoAssinaturaReal(v.toDouble());
            break;
        case TipoCampo::Data:
            t += TextoAssinaturaData(v.isNull() ? QDateTime(DiaZero(), QTime(0, 0)) : QDateTime(v.toDate(), QTime(0, 0)));
            break;
        case TipoCampo::Hora:
            // The time is put on DiaZero so only the time of day varies the text.
            t += TextoAssinaturaData(QDateTime(DiaZero(), v.isNull() ? QTime(0, 0) : v.toTime()));
            break;
        default:
            // Timestamps, small and large integers, single floats, numerics, memos, blobs
            // and booleans are left out of the signature.
            break;
        }
    }
    return t;
}

QString AssinaturaRegistro(const ConjuntoDados& dados) { return AssinaturaTexto(TextoAssinaturaRegistro(dados)); }

// campoLembrado holds the field last sorted ascending. A new field sorts ascending and is
// remembered. The same field again sorts descending and clears the memory, so clicks on PRECO,
// PRECO, PRECO give ascending, descending, ascending. Existing indexes are removed first on every
// call.
void OrdenaGrid(ConjuntoDados& dados, const QString& campo, QString& campoLembrado)
{
    dados.removeIndices();
    const QString nome = campo.toUpper();
    if (nome != campoLembrado) {
        campoLembrado = nome;
        const QString indice = QStringLiteral("OrdenarCres") + nome + QStringLiteral("dx");
        dados.adicionaIndice(indice, nome, false, true);
        dados.defineIndice(indice);
    } else {
        campoLembrado.clear();
        const QString indice = QStringLiteral("OrdenarDec") + nome + QStringLiteral("dx");
        dados.adicionaIndice(indice, nome, true, true);
        dados.defineIndice(indice);
    }
}

/*
 * Cancels one tab item inside a transaction run by EmTransacao. The item row is locked and read,
 * marked cancelled, and the tab's total is summed again from its live items and written, then
 * everything is committed. An exception becomes a Falhou result carrying the database's message.
 * MensagemCancelamento turns each result into the text shown.
 */
#include "CancelamentoItem.h"

#include "Conexao.h"
#include "DadosMesas.h"
#include "GuardaTransacao.h"
#include "uLibrary.h"

#include <QSqlQuery>

namespace {
// The lock taken by this read holds the row until the transaction ends, so a second station cannot
// cancel the same item twice.
const QString kItemTravado = QStringLiteral(
    "select mesas_itens.id_mesa, mesas_itens.cancelado from mesas_itens\n"
    "where mesas_itens.id = :pID\n"
    "with lock");
const QString kMarcaCancelado = QStringLiteral(
    "update mesas_itens set cancelado = 'S'\n"
    "where mesas_itens.id = :pID");
const QString kGravaTotal = QStringLiteral(
    "update mesas_abertas set valor = :pValor\n"
    "where mesas_abertas.id = :pID");
} // namespace

ResultadoCancelamento CancelaItemComanda(ConexaoBD& conexao, int idItem)
{
    using S = ResultadoCancelamento::Situacao;
    ResultadoCancelamento r;
    try {
        r = EmTransacao(conexao, [&](GuardaTransacao& t) {
            ResultadoCancelamento p;
            QSqlQuery& item = conexao.executa(kItemTravado, {{QStringLiteral("pID"), idItem}});
            if (!item.next()) {
                item.finish();
                p.situacao = S::ItemInexistente;
                return p;
            }
            p.idMesaAberta = item.value(0).toInt();
            // The flag is trimmed before comparing, so a padded "S " still counts as cancelled.
            const bool jaCancelado = item.value(1).toString().trimmed() == QLatin1String("S");
            item.finish();
            if (jaCancelado) {
                p.situacao = S::JaCancelado;
                return p;
            }
            conexao.executa(kMarcaCancelado, {{QStringLiteral("pID"), idItem}});
            // The sum is read after the update, and it only counts CANCELADO = 'N', so this item
            // is already left out. A tab with no live items gives a null sum, which reads as 0.
            p.total = conexao.valor(SqlMesas::TotalMesa, {{QStringLiteral("pIDMesa"), p.idMesaAberta}}).toDouble();
            conexao.executa(kGravaTotal, {{QStringLiteral("pValor"), p.total}, {QStringLiteral("pID"), p.idMesaAberta}});
            t.commit();
            p.situacao = S::Cancelado;
            return p;
        });
    } catch (const std::exception& e) {
        // Anything the lambda had filled is dropped, so a failure never reports a tab or a total.
        r = {};
        r.situacao = S::Falhou;
        r.erro = QString::fromStdString(e.what());
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Cancelamento do item %1").arg(idItem), r.erro);
    }
    return r;
}

QString MensagemCancelamento(const ResultadoCancelamento& r)
{
    using S = ResultadoCancelamento::Situacao;
    switch (r.situacao) {
    case S::Cancelado: return {};
    case S::ItemInexistente: return QStringLiteral("O item informado não existe.");
    case S::JaCancelado: return QStringLiteral("O item selecionado já esta cancelado!");
    case S::Falhou:
        return QStringLiteral("O cancelamento do item não foi gravado no banco de dados. Nada foi alterado; tente novamente.");
    }
    return {};
}

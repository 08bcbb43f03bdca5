/*
 * Builds a cash shift's closing report. Three queries gather sales by payment description, the
 * other movements by history, and the station's prepaid top-ups of the current date by kind. A
 * header with the closing time and the declared amount comes next, then one titled and totalled
 * section for each non-empty list. The lines are returned as text or joined into one raw print
 * job.
 */
#include "RelatorioFechamento.h"

#include "Ambiente.h"
#include "Conexao.h"
#include "ImpressaoBruta.h"
#include "ImpressoraFiscal.h"
#include "uLibrary.h"

#include <QSqlQuery>

namespace {

QString P(const char* nome) { return QString::fromLatin1(nome); }

const QString kRegua = QString(44, u'-');
const QString kTotal = QStringLiteral("            Total: ");

QString dinheiro(double v) { return FormataValor(0, 2, v); }

struct Linha {
    QString nome;
    double valor;
};

// A section with no rows is left out entirely, title and ruler included; every section that is
// shown ends with a blank line.
void secao(QStringList& l, const QString& titulo, const QVector<Linha>& linhas, bool brancaAntes)
{
    if (linhas.isEmpty())
        return;
    if (brancaAntes)
        l << QString();
    l << titulo << kRegua;
    double total = 0.0;
    for (const Linha& x : linhas) {
        l << SemControles(x.nome) + QStringLiteral(" - R$ ") + dinheiro(x.valor);
        // The total is carried row by row through Arredonda; rows of 100 and 50.5 give a total of
        // 150.5.
        total = Arredonda(4, total + x.valor);
    }
    l << kRegua << kTotal + dinheiro(total) << QString();
}

} // namespace

QStringList RetornaTextoFechamentoNFCe(ConexaoBD& c, const DadosFechamento& d)
{
    // Each order once, however many movements it has in the shift.
    QVector<Linha> vendas;
    {
        // The distinct subquery keeps one row per order, so an order with three movements in the
        // shift still adds its payments once. Only orders not cancelled count, and each
        // description's value is the paid sum minus its change, so 120 paid with 20 change counts
        // as 100.
        QSqlQuery& q = c.executa(QStringLiteral("select f.descricao, sum(f.valor) as valor,\n"
                                                "sum(f.troco) as troco\n"
                                                "from (select distinct x.idpedido from caixa_mov x\n"
                                                "      where x.id_caixa = :pID and x.idpedido > 0) o\n"
                                                "inner join pedido p on p.id = o.idpedido\n"
                                                "inner join pedido_formapag f on f.idpedido = p.id\n"
                                                "where p.cancelado = 'N'\n"
                                                "group by f.descricao"),
                                 {{P("pID"), d.idTurno}});
        while (q.next())
            vendas << Linha{q.value(0).toString(), Arredonda(4, q.value(1).toDouble() - q.value(2).toDouble())};
        q.finish();
    }
    QVector<Linha> outros;
    {
        // Movements with order 0 are the drawer's own entries, summed for each history text.
        QSqlQuery& q = c.executa(QStringLiteral("select x.historico, sum(x.valor) as valor from caixa_mov x\n"
                                                "where x.id_caixa = :pID\n"
                                                "and x.idpedido = 0\n"
                                                "group by x.historico"),
                                 {{P("pID"), d.idTurno}});
        while (q.next())
            outros << Linha{q.value(0).toString(), Arredonda(4, q.value(1).toDouble())};
        q.finish();
    }
    QVector<Linha> recargas;
    {
        // Top-ups are chosen by station and current date, not by shift, so two shifts of the same
        // day on one station show the same top-ups.
        QSqlQuery& q = c.executa(QStringLiteral("select r.tipo_documento, sum(r.valor) from RECARGAS r\n"
                                                "where r.caixa = :pCaixa\n"
                                                "and r.data = :pData\n"
                                                "group by r.tipo_documento"),
                                 {{P("pCaixa"), d.caixa}, {P("pData"), DataAtual()}});
        QString nome;   // a kind without a name of its own repeats the line before it
        while (q.next()) {
            const int tipo = q.value(0).toInt();
            // A null kind also reads as 0 through toInt, so the null check keeps it from being
            // named "Dinheiro".
            if (!q.value(0).isNull() && tipo == 0)
                nome = QStringLiteral("Dinheiro");
            else if (tipo == 2)
                nome = QStringLiteral("Cartao");
            recargas << Linha{nome, Arredonda(4, q.value(1).toDouble())};
        }
        q.finish();
    }

    // The clock is read once, so the date and time lines cannot disagree across midnight.
    const QDateTime agora = Agora();
    QStringList l{QStringLiteral("Relatorio de fechamento de caixa"),
                  QStringLiteral("Data Fechamento: ") + agora.date().toString(QStringLiteral("dd/MM/yyyy")),
                  QStringLiteral("Hora Fechamento: ") + agora.time().toString(QStringLiteral("HH:mm:ss")),
                  QStringLiteral("Operador Atual: ") + SemControles(d.operador),
                  QStringLiteral("Caixa aberto para: ") + SemControles(d.titular),
                  QStringLiteral("Valor informado na sangria: ") + dinheiro(d.declarado)};
    // Only the first section asks for a blank line before it; the later ones follow the blank line
    // that ends the section before them.
    secao(l, QStringLiteral("VENDAS DE NFC-e"), vendas, true);
    secao(l, QStringLiteral("REGISTROS DE CAIXA"), outros, false);
    secao(l, QStringLiteral("RESUMO DE RECARGAS DE PRE-PAGO"), recargas, false);
    return l;
}

QByteArray TextoFechamentoNFCe(const QStringList& linhas, int modeloImpressora)
{
    return LinhasCRLF(linhas) + FimCupom(modeloImpressora);
}

void ImprimirFechamentoNFCe(ConexaoBD& conexao, const DadosFechamento& d, const QString& impressora, int modeloImpressora)
{
    // All queries run before any byte is sent, so a failing query throws before a job is started.
    const QStringList linhas = RetornaTextoFechamentoNFCe(conexao, d);
    ImprimeBruto(impressora, QStringLiteral("Fechamento de Caixa"), TextoFechamentoNFCe(linhas, modeloImpressora));
}

// The sale and closing documents. Their lines, keys, order and number formats are the
// service's; every text value is escaped, so any description or bar code gives valid JSON.
#include "DocumentosScantech.h"

#include "Conexao.h"
#include "ServicoScantech.h"
#include "uLibrary.h"

#include <QSqlQuery>
#include <QVariant>

// Kind 2 is a card row. The TEF kind is compared trimmed and in upper case, so " credito " gives
// 10 and "DEBITO" gives 13.
int CodigoTipoPago(int tipoDocumento, const QString& tipoTef)
{
    switch (tipoDocumento) {
    case 2: return tipoTef.trimmed().toUpper() == QLatin1String("CREDITO") ? 10 : 13;
    case 1: return 11;
    case 4: return 12;
    default: return 9;
    }
}

QString NumeroScantech(double valor, int decimais)
{
    // The value is rounded to decimais places and any comma is replaced by a full stop. The sign
    // check drops the minus only when nothing but zeros and the point follow it, so "-0.00"
    // becomes "0.00" while "-0.10" stays.
    QString t = SubstituiCaractere(QString::number(valor, 'f', decimais), u',', QStringLiteral("."));
    // -0.00 is written 0.00
    if (t.startsWith(u'-') && t.mid(1).remove(u'0').remove(u'.').isEmpty())
        t.remove(0, 1);
    return t;
}

QString EscapaJson(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '"': r += QLatin1String("\\\""); break;
        case '\\': r += QLatin1String("\\\\"); break;
        case '\b': r += QLatin1String("\\b"); break;
        case '\f': r += QLatin1String("\\f"); break;
        case '\n': r += QLatin1String("\\n"); break;
        case '\r': r += QLatin1String("\\r"); break;
        case '\t': r += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    return r;
}

namespace {

// Columns are read by name. A null column gives an empty text or 0.
QString texto(const QSqlQuery& q, const char* campo) { return q.value(QLatin1String(campo)).toString(); }
double real(const QSqlQuery& q, const char* campo) { return q.value(QLatin1String(campo)).toDouble(); }

} // namespace

// Writes the sale document line by line into memo. memo stays empty when the order does not exist,
// has no active item, or has a document number without digits. A number that has digits but is not
// an integer, such as "12A", throws ErroBanco.
void ServicoScantech::CriaTXTJSONCupom(QStringList& memo, int idPedido, bool cancelamento)
{
    memo.clear();
    const QVariantMap id{{QStringLiteral("pID"), idPedido}};

    // The header values are copied out and the query is finished before the item query runs.
    QSqlQuery& cab = m_dados.executa(QStringLiteral("select p.* from pedido p\nwhere p.id = :pID"), id);
    if (!cab.next()) {
        cab.finish();
        return;
    }
    const QString numeroDoc = texto(cab, "NUMERO_DOC");
    const double descontoProd = real(cab, "DESCONTO_PROD");
    const double acrescimoProd = real(cab, "ACRESCIMO_PROD");
    const double valorTotal = real(cab, "VALOR_TOTAL");
    const QString cnpjcpf = texto(cab, "CNPJCPF");
    cab.finish();

    struct Item {
        QString produto, ean, descricao;
        double quantidade, valor, total, desconto, acrescimo;
    };
    QList<Item> itens;
    // A null cancelado counts as active. Ordering by id keeps the items in the order they were
    // added.
    QSqlQuery& qi = m_dados.executa(QStringLiteral("select i.* from pedido_itens i\nwhere i.idpedido = :pID\n"
                                                   "and (i.cancelado is null or i.cancelado <> 'S')\norder by i.id"),
                                    id);
    while (qi.next())
        itens.append({texto(qi, "IDPRODUTO"), texto(qi, "EAN13"), texto(qi, "DESCRICAO"), real(qi, "QUANTIDADE"),
                      real(qi, "VALOR"), real(qi, "VALOR_TOTAL"), real(qi, "DESCONTO"), real(qi, "ACRESCIMO")});
    qi.finish();
    if (itens.isEmpty())
        return;
    // "ABC" returns quietly with memo empty, while "12A" reaches toLongLong and throws.
    if (SomenteNumeros(numeroDoc).isEmpty())
        return;
    bool ok = false;
    const qlonglong numero = numeroDoc.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErroBanco(QStringLiteral("'%1' não é um número de documento válido.").arg(numeroDoc));

    struct Pago {
        int codigo;
        double importe;
    };
    QList<Pago> pagos;
    QSqlQuery& qp = m_dados.executa(QStringLiteral("select f.* from pedido_formapag f\nwhere f.idpedido = :pID\norder by f.id"), id);
    while (qp.next())
        pagos.append({CodigoTipoPago(qp.value(QStringLiteral("TIPO_DOCUMENTO")).toInt(), texto(qp, "TIPO_TEF")),
                      real(qp, "VALOR") - real(qp, "TROCO")});
    qp.finish();
    // An order without payment rows still gets one payment with code 9 and 0.00.
    if (pagos.isEmpty())
        pagos.append({9, 0.0});

    const QString q4 = QStringLiteral("    "), q8 = QStringLiteral("        ");
    // Date and time come from DataAtual and HoraAtual, written with zero milliseconds and a fixed
    // -03:00 offset.
    const QDateTime agora(DataAtual().date(), HoraAtual().time());
    memo << QStringLiteral("{");
    memo << q4 + QStringLiteral("\"fecha\": \"") + agora.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))
                + QStringLiteral(".000-0300\",");
    // A cancellation repeats the sale's number with a minus sign: 1234 becomes "-1234".
    memo << q4 + QStringLiteral("\"numero\": \"") + (cancelamento ? QStringLiteral("-") : QString()) + QString::number(numero)
                + QStringLiteral("\",");
    memo << q4 + QStringLiteral("\"descuentoTotal\": ") + NumeroScantech(descontoProd) + u',';
    memo << q4 + QStringLiteral("\"recargoTotal\": ") + NumeroScantech(acrescimoProd) + u',';
    // Currency code 986 and rate 1.00 are fixed, here and in each payment.
    memo << QStringLiteral("    \"codigoMoneda\": \"986\",");
    memo << QStringLiteral("    \"cotizacion\": 1.00,");
    memo << q4 + QStringLiteral("\"total\": ") + NumeroScantech(valorTotal) + u',';
    memo << (cancelamento ? QStringLiteral("    \"cancelacion\": true,") : QStringLiteral("    \"cancelacion\": false,"));
    // Only the digits of the customer's document are sent, or an empty text when there is none.
    memo << q4 + QStringLiteral("\"documentoCliente\": \"") + SomenteNumeros(cnpjcpf) + QStringLiteral("\",");
    memo << QStringLiteral("    \"detalles\":");
    memo << QStringLiteral("    [");
    for (int i = 0; i < itens.size(); ++i) {
        const Item& it = itens[i];
        memo << QStringLiteral("    {");
        memo << q8 + QStringLiteral("\"codigoArticulo\": \"") + EscapaJson(it.produto) + QStringLiteral("\",");
        memo << q8 + QStringLiteral("\"codigoBarras\": \"") + EscapaJson(it.ean) + QStringLiteral("\",");
        // RemoveCaracteres runs before escaping.
        memo << q8 + QStringLiteral("\"descripcionArticulo\": \"") + EscapaJson(RemoveCaracteres(it.descricao))
                    + QStringLiteral("\",");
        // Quantity has three decimals; every amount has two.
        memo << q8 + QStringLiteral("\"cantidad\": ") + NumeroScantech(it.quantidade, 3) + u',';
        memo << q8 + QStringLiteral("\"importeUnitario\": ") + NumeroScantech(it.valor) + u',';
        memo << q8 + QStringLiteral("\"importe\": ") + NumeroScantech(it.total) + u',';
        memo << q8 + QStringLiteral("\"descuento\": ") + NumeroScantech(it.desconto) + u',';
        memo << q8 + QStringLiteral("\"recargo\": ") + NumeroScantech(it.acrescimo);
        // A comma follows every item object except the last.
        memo << (i + 1 < itens.size() ? QStringLiteral("    },") : QStringLiteral("    }"));
    }
    memo << QStringLiteral("   ],") << QStringLiteral("   \"pagos\":") << QStringLiteral("   [");
    for (int i = 0; i < pagos.size(); ++i) {
        memo << QStringLiteral("   {");
        memo << q8 + QStringLiteral("\"codigoTipoPago\": ") + QString::number(pagos[i].codigo) + u',';
        memo << q8 + QStringLiteral("\"codigoMoneda\": \"986\",");
        memo << q8 + QStringLiteral("\"importe\": ") + NumeroScantech(pagos[i].importe) + u',';
        memo << q8 + QStringLiteral("\"cotizacion\": 1.00,");
        memo << q8 + QStringLiteral("\"documentoCliente\": null,");
        memo << q8 + QStringLiteral("\"bin\": null,");
        memo << q8 + QStringLiteral("\"codigoTarjeta\": null");
        memo << (i + 1 < pagos.size() ? QStringLiteral("   },") : QStringLiteral("   }"));
    }
    memo << QStringLiteral("   ]") << QStringLiteral("}");
}

// One grouped row sums the confirmed orders delivered on dia. Net sales count non-cancelled orders
// with nfe_tipoemiss 1. Cancelled amounts and counts include only orders already marked as sent.
// Movements count every order marked as sent. With no such orders there is no row and memo stays
// empty.
void ServicoScantech::CriaTXTJSONRelatorio(QStringList& memo, const QDate& dia)
{
    memo.clear();
    QSqlQuery& q = m_dados.executa(
        QStringLiteral("select cast(p.data_entrega as date) as dia,\n"
                       "sum(case when p.cancelado = 'N' and p.nfe_tipoemiss = 1 then p.valor_total else 0 end) as liquida,\n"
                       "sum(case when p.cancelado = 'S' and p.sinc_scantech = 'S' then p.valor_total else 0 end) as canceladas,\n"
                       "sum(case when p.sinc_scantech = 'S' then 1 else 0 end) as movimentos,\n"
                       "sum(case when p.cancelado = 'S' and p.sinc_scantech = 'S' then 1 else 0 end) as qtd_canceladas\n"
                       "from pedido p\n"
                       "where cast(p.data_entrega as date) between :pDataIni and :pDataFim\n"
                       "and p.confirmada = 'S'\n"
                       "group by 1"),
        {{QStringLiteral("pDataIni"), dia}, {QStringLiteral("pDataFim"), dia}});
    if (!q.next()) {
        q.finish();
        return;
    }
    const double liquida = real(q, "LIQUIDA"), canceladas = real(q, "CANCELADAS");
    const qlonglong movimentos = q.value(QStringLiteral("MOVIMENTOS")).toLongLong();
    const qlonglong qtdCanceladas = q.value(QStringLiteral("QTD_CANCELADAS")).toLongLong();
    q.finish();
    const QString q3 = QStringLiteral("   ");
    memo << QStringLiteral("{");
    memo << q3 + QStringLiteral("\"montoVentaLiquida\": ") + NumeroScantech(liquida) + u',';
    memo << q3 + QStringLiteral("\"montoCancelaciones\": ") + NumeroScantech(canceladas) + u',';
    memo << q3 + QStringLiteral("\"cantidadMovimientos\": ") + QString::number(movimentos) + u',';
    // The day is written as yyyy-MM-dd, for example 2024-05-17.
    memo << q3 + QStringLiteral("\"fechaVentas\": \"") + dia.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("\",");
    memo << q3 + QStringLiteral("\"cantidadCancelaciones\": ") + QString::number(qtdCanceladas);
    memo << QStringLiteral("}");
}

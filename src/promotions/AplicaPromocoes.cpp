/*
 * Reads promotions and order items from the database, either to mark one item or to write
 * promotion discounts to a finished order. VerificaPromocaoItem checks one bar code against the
 * condition items of promotions in force. AplicaDescontoScantech builds an Aplicacao that runs
 * inside one guarded transaction. It totals item quantities per bar code, finds the accepted
 * promotions in force whose conditions match, and applies each in ID order: kind 0 as
 * take-Q-pay-paga, kinds 3 and 4 over complete sets. Items are re-read for each promotion, so
 * discounts written by earlier promotions are seen through the aplicado flag and the stored
 * discount.
 */
#include "AplicaPromocoes.h"

#include "Conexao.h"
#include "GuardaTransacao.h"
#include "uLibrary.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <QList>
#include <QSqlQuery>
#include <cmath>

namespace {

// Both ends are inclusive and are compared with the database server's current_date.
const QString kEmVigor = QStringLiteral("p.vigencia_desde <= current_date\nand p.vigencia_ate >= current_date");

} // namespace

MarcaPromocao VerificaPromocaoItem(ConexaoBD& dados, const QString& codBarra)
{
    bool ok = false;
    // Spaces and leading zeros vanish in the conversion, so " 00123 " is looked up as "123".
    const qlonglong numero = codBarra.trimmed().toLongLong(&ok);
    if (!ok)
        throw CodigoBarrasInvalido(QStringLiteral("'%1' não é um código de barras numérico.").arg(codBarra));
    MarcaPromocao m;
    try {
        const QVariant tipo = dados.valor(QStringLiteral("select first 1 p.tipo from sca_promocoes p\n"
                                                         "join sca_det_cond_itens c on c.id_sca_promocoes = p.id\n"
                                                         "where c.cod_barra = :pCodBarra\nand ")
                                              + kEmVigor + QStringLiteral("\norder by p.id"),
                                          {{QStringLiteral("pCodBarra"), QString::number(numero)}});
        if (tipo.isValid()) {
            m.emPromocao = true;
            // A promotion whose kind is NULL still marks the item, with kind -1.
            m.tipo = tipo.isNull() ? -1 : tipo.toInt();
        }
    } catch (const ErroBanco& e) {
        // A query failure returns the default mark: not in promotion, kind -1.
        if (ExibeMensagens)
            Aviso(QStringLiteral("Atenção"), e.mensagem());
        else
            GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Scantech"), e.mensagem());
    }
    return m;
}

namespace {

// One row of pedido_itens. A flag column is true only when its trimmed text is "S", and a NULL
// tipo_desconto becomes -1.
struct Item {
    int id = 0;
    double quantidade = 0, valor = 0, desconto = 0, acrescimo = 0;
    bool cancelado = false, descPromo = false, aplicado = false;
    int tipo = -1;
};

struct Condicao {
    QString codBarra;
    int quantidade = 0;
};

struct Promocao {
    int id = 0, tipo = -1, limite = 0, paga = 0;
    double preco = 0, desconto = 0;
    QList<Condicao> condicoes;
};

class Aplicacao {
public:
    Aplicacao(ConexaoBD& c, int idPedido, const AposDescontoItem& apos) : m_c(c), m_pedido(idPedido), m_apos(apos) {}

    ResultadoPromocoes executa()
    {
        // Committed only after every promotion is applied; an exception skips the commit.
        GuardaTransacao t(m_c);
        // Quantities by bar code and the "some quantity above 1" test see every item,
        // cancelled ones included.
        QHash<QString, double> quantidades;
        bool quantMaior = false;
        for (const Item& i : leItens(false)) {
            // Keyed by the item's trimmed ean13 exactly as stored.
            quantidades[m_ean.value(i.id)] += i.quantidade;
            quantMaior = quantMaior || i.quantidade > 1;
        }
        for (const Promocao& p : lePromocoes(quantidades.keys()))
            aplica(p, quantidades, quantMaior);
        t.commit();
        return m_r;
    }

private:
    // The accepted promotions in force that have a condition product in the order, in the
    // order of their ID; the others cannot give a discount to it (S would be 0). Found from the
    // order's bar codes, so the cost follows the order's size rather than the promotions stored.
    QList<Promocao> lePromocoes(const QList<QString>& eans)
    {
        // A set, so a promotion matched by several codes is read only once.
        QSet<int> candidatas;
        for (const QString& ean : eans)
            for (const QString& codigo : codigosDoEan(ean)) {
                QSqlQuery& q = m_c.executa(QStringLiteral("select c.id_sca_promocoes from sca_det_cond_itens c\n"
                                                          "where c.cod_barra = :pCodBarra"),
                                           {{QStringLiteral("pCodBarra"), codigo}});
                while (q.next())
                    candidatas.insert(q.value(0).toInt());
                q.finish();
            }
        QList<int> ids(candidatas.cbegin(), candidatas.cend());
        // Sorted so promotions apply in ID order, which matters because earlier ones mark items as
        // applied.
        std::sort(ids.begin(), ids.end());
        QList<Promocao> lista;
        for (const int id : std::as_const(ids)) {
            QSqlQuery& q = m_c.executa(QStringLiteral("select p.id, p.tipo, p.limite_promo, p.paga, p.preco, p.desconto\n"
                                                      "from sca_promocoes p\nwhere p.id = :pID\nand ")
                                           + kEmVigor + QStringLiteral("\nand p.situacao = 1"),
                                       {{QStringLiteral("pID"), id}});
            // Promotions not in force or not accepted (situacao other than 1) are skipped.
            if (!q.next()) {
                q.finish();
                continue;
            }
            Promocao p;
            p.id = q.value(0).toInt();
            p.tipo = q.value(1).isNull() ? -1 : q.value(1).toInt();
            p.limite = q.value(2).toInt();
            p.paga = q.value(3).toInt();
            p.preco = q.value(4).toDouble();
            p.desconto = q.value(5).toDouble();
            q.finish();
            QSqlQuery& c = m_c.executa(QStringLiteral("select c.cod_barra, c.quantidade from sca_det_cond_itens c\n"
                                                      "where c.id_sca_promocoes = :pID\norder by c.id"),
                                       {{QStringLiteral("pID"), id}});
            while (c.next())
                p.condicoes.append({c.value(0).toString(), c.value(1).toInt()});
            c.finish();
            lista.append(p);
        }
        return lista;
    }

    // The condition bar codes that, zero-filled to 13 characters, give `ean`: the code itself
    // and, for a 13-character code, the same without each of its leading zeros.
    static QStringList codigosDoEan(const QString& ean)
    {
        // For "0007891234567" the list is "0007891234567", "007891234567", "07891234567" and
        // "7891234567". A code shorter than 13 characters gives an empty list and finds no
        // promotion.
        QStringList r;
        if (ean.size() > 13)
            r << ean;
        else if (ean.size() == 13)
            for (int i = 0; i < 13; ++i) {
                r << ean.mid(i);
                if (ean[i] != u'0')
                    break;
            }
        return r;
    }

    // The order's items; `soVivos` leaves cancelled items out.
    QList<Item> leItens(bool soVivos)
    {
        QList<Item> itens;
        QSqlQuery& q = m_c.executa(QStringLiteral("select i.id, i.quantidade, i.valor, i.desconto, i.acrescimo, i.cancelado,\n"
                                                  "i.desc_promo, i.tipo_desconto, i.desc_aplicado, i.ean13\n"
                                                  "from pedido_itens i\nwhere i.idpedido = :pID\norder by i.id"),
                                   {{QStringLiteral("pID"), m_pedido}});
        while (q.next()) {
            Item i;
            i.id = q.value(0).toInt();
            i.quantidade = q.value(1).toDouble();
            i.valor = q.value(2).toDouble();
            i.desconto = q.value(3).toDouble();
            i.acrescimo = q.value(4).toDouble();
            i.cancelado = q.value(5).toString().trimmed() == QLatin1String("S");
            i.descPromo = q.value(6).toString().trimmed() == QLatin1String("S");
            i.tipo = q.value(7).isNull() ? -1 : q.value(7).toInt();
            i.aplicado = q.value(8).toString().trimmed() == QLatin1String("S");
            m_ean.insert(i.id, q.value(9).toString().trimmed());
            if (!soVivos || !i.cancelado)
                itens.append(i);
        }
        q.finish();
        return itens;
    }

    // Writes the item's discount; false when the database refused it.
    bool grava(Item& i, double desconto)
    {
        try {
            // For example, valor 5.00, quantity 3, discount 2.00 and no surcharge give a total of
            // 13.00.
            const double total = Arredonda(2, i.valor * i.quantidade - desconto + i.acrescimo);
            m_c.executa(QStringLiteral("update pedido_itens i set\ni.desconto = :pDesconto,\ni.desc_aplicado = 'S',\n"
                                       "i.valor_total = :pTotal\nwhere i.id = :pID"),
                        {{QStringLiteral("pDesconto"), desconto}, {QStringLiteral("pTotal"), total}, {QStringLiteral("pID"), i.id}});
            // Runs inside the same transaction; an ErroBanco thrown by it also makes the discount
            // count as refused.
            if (m_apos)
                m_apos(m_c, i.id);
        } catch (const ErroBanco&) {
            return false;
        }
        // The in-memory item changes only after success, so later passes of the same promotion see
        // the new discount.
        i.desconto = desconto;
        i.aplicado = true;
        ++m_r.descontos;
        return true;
    }

    void aplica(const Promocao& p, const QHash<QString, double>& quantidades, bool quantMaior)
    {
        // S is the units of all condition products in the order. Q is the set size of the
        // condition with the most units, the first one on a tie. For example, A (Q 3) with 4 units
        // and B (Q 2) with 1 unit give S=5, Q=3, N=1.
        double s = 0, maior = -1;
        int q = 0;
        for (const Condicao& c : p.condicoes) {
            const double qc = quantidades.value(ZerosEsquerda(c.codBarra, 13), 0.0);
            s += qc;
            if (qc > maior) {
                maior = qc;
                q = c.quantidade;
            }
        }
        // No condition product in the order, or a set of no units (it cannot be counted).
        if (s <= 0 || q <= 0)
            return;
        qint64 n = static_cast<qint64>(std::floor(s / q));
        // A positive limite caps the number of sets.
        if (p.limite > 0 && p.limite < n)
            n = p.limite;
        switch (p.tipo) {
        case 0: levaPaga(p, q, n, quantMaior); break;
        case 3:
        case 4:
            if (s >= q)
                porUnidades(p, q, n);
            break;
        default: break;
        }
    }

    // Walks the live, marked kind-0 items in order, adding their units to w. Once w reaches Q, an
    // item gets Q − paga units of its price off. For example, Q=3, paga=2 and valor 4.00 give
    // 4.00, cut to 3.99 when quantMaior is false. With quantMaior set, only items of more than one
    // unit that are not yet applied qualify.
    void levaPaga(const Promocao& p, int q, qint64 n, bool quantMaior)
    {
        if (n <= 0)
            return;
        m_r.sScanTech = true;
        double w = 0;
        QList<Item> itens = leItens(true);
        bool aplicou = false;
        for (Item& i : itens) {
            if (i.cancelado || !i.descPromo || i.tipo != 0)
                continue;
            w += i.quantidade;
            if (w >= q && n > 0 && (!quantMaior || (i.quantidade > 1 && !i.aplicado))) {
                double d = i.valor * (q - p.paga);
                if (!quantMaior && d >= i.valor)
                    d = i.valor - 0.01;   // the item keeps one cent
                if (grava(i, d)) {
                    aplicou = true;
                    if (--n == 0)
                        break;
                    w -= q;
                }
            }
        }
        // While the last pass gave a discount and sets remain, items of more than two units get
        // one more set's discount added, as long as w still covers a set.
        while (aplicou && n > 0) {
            aplicou = false;
            for (Item& i : itens) {
                if (i.cancelado || !i.descPromo || i.tipo != 0 || i.quantidade <= 2 || w < q || n <= 0)
                    continue;
                if (grava(i, i.desconto + i.valor * (q - p.paga))) {
                    aplicou = true;
                    if (--n == 0)
                        break;
                    w -= q;
                }
            }
        }
    }

    // Kinds 3 (fixed price of a set) and 4 (percentage off) spread over N complete sets.
    void porUnidades(const Promocao& p, int q, qint64 n)
    {
        m_r.sScanTech = true;
        double u = static_cast<double>(n) * q;
        const double unitario = p.preco / q;
        QList<Item> itens = leItens(true);
        for (Item& i : itens) {
            if (u <= 0)
                break;
            if (i.cancelado || !i.descPromo || i.tipo != p.tipo || i.aplicado)
                continue;
            const double k = i.quantidade <= u ? i.quantidade : u;
            const double d = p.tipo == 3 ? (i.valor - unitario) * k : Arredonda(2, i.valor * p.desconto / 100.0) * k;
            if (grava(i, d))
                u -= k;
        }
    }

    ConexaoBD& m_c;
    const int m_pedido;
    // Refers to the caller's function object, which must outlive executa.
    const AposDescontoItem& m_apos;
    // Filled by every leItens call, mapping an item ID to its trimmed ean13.
    QHash<int, QString> m_ean;
    ResultadoPromocoes m_r;
};

} // namespace

ResultadoPromocoes AplicaDescontoScantech(ConexaoBD& dados, int idPedido, const AposDescontoItem& aposDesconto)
{
    return Aplicacao(dados, idPedido, aposDesconto).executa();
}

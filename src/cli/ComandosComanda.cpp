// The terminal's operations on tabs that a script may want: list, cancel, transfer, recount.
#include "CancelamentoItem.h"
#include "Comando.h"
#include "Conexao.h"
#include "DadosMesas.h"
#include "Sessao.h"
#include "TransferenciaComanda.h"

#include <QJsonArray>
#include <QLocale>
#include <QObject>
#include <QSqlQuery>

namespace {

const QString kNumeroDesconhecido = QStringLiteral("Não foi localizdo a comando para o numero informado");

// Every command calls this before its first query, so a session without a live connection fails
// with ErroBanco rather than a null dereference.
ConexaoBD& dados(Sessao& s)
{
    if (!s.dados)
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
    return *s.dados;
}

// Trims blanks before parsing, and refuses zero, negatives and non-numeric text with ErroUso: " 12
// " gives 12, while "0" or "12a" are refused and the message quotes the raw text and the argument
// name.
int inteiro(const QString& texto, const QString& nome)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v <= 0)
        throw ErroUso(QStringLiteral("%1 deve ser um número inteiro positivo: \"%2\"").arg(nome, texto));
    return v;
}

// MESAS.ID of the registered number, typed exactly as the register holds it.
int numeroRegistrado(ConexaoBD& c, const QString& numero)
{
    const QVariant id = c.valor(QStringLiteral("select mesas.id from mesas\nwhere mesas.numero_mesa = :pNumero"),
                                {{QStringLiteral("pNumero"), numero}});
    // An invalid variant means no register row matched, and a null one means the row has no id;
    // both give the same refusal as an unknown number.
    if (!id.isValid() || id.isNull())
        throw Recusa(kNumeroDesconhecido);
    return id.toInt();
}

// The open tab of a number; refused when the number is unknown or has none.
int comandaAberta(ConexaoBD& c, const QString& numero)
{
    const int idMesa = numeroRegistrado(c, numero);
    // Only the first row is read, so one open tab per register id is taken.
    QSqlQuery& q = c.executa(SqlMesas::MesaAbertaDoNumero, {{QStringLiteral("pIDMesa"), idMesa}});
    const bool achou = q.next();
    const int id = achou ? q.value(QStringLiteral("ID")).toInt() : 0;
    // The ID is read before finish() releases the result set, and the query is released before the
    // caller runs its next statement.
    q.finish();
    if (!achou)
        throw Recusa(QStringLiteral("A comanda %1 não está aberta.").arg(numero));
    return id;
}

// The item must be on the tab the user named: a typo in one number must not touch another tab.
void itemDaComanda(ConexaoBD& c, int idItem, int idMesaAberta, const QString& numero)
{
    const QVariant dono = c.valor(QStringLiteral("select mesas_itens.id_mesa from mesas_itens\nwhere mesas_itens.id = :pID"),
                                  {{QStringLiteral("pID"), idItem}});
    // An unknown item id yields an invalid variant and is refused the same way as an item that
    // sits on a different tab.
    if (!dono.isValid() || dono.toInt() != idMesaAberta)
        throw Recusa(QStringLiteral("O item %1 não está na comanda %2.").arg(idItem).arg(numero));
}

// Two decimals in Brazilian format with group separators, e.g. 1234.5 becomes "1.234,50".
QString dinheiro(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

class ComandaItens final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("comanda"), QStringLiteral("itens")}; }
    QString argumentos() const override { return QStringLiteral("NUMERO"); }
    QString descricao() const override { return QStringLiteral("lista os itens da comanda aberta do número"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        // Exactly one argument, the tab number as text, which is matched against the register as
        // typed.
        if (a.size() != 1)
            throw ErroUso(QStringLiteral("uso: caixa comanda itens NUMERO"));
        ConexaoBD& c = dados(s);
        const int id = comandaAberta(c, a[0]);
        QSqlQuery& q = c.executa(QStringLiteral("select * from mesas_itens\nwhere mesas_itens.id_mesa = :pID\norder by mesas_itens.id"),
                                 {{QStringLiteral("pID"), id}});
        QJsonArray itens;
        double total = 0.0;
        r.linha(QStringLiteral("Comanda %1").arg(a[0]));
        while (q.next()) {
            // Only the exact flag "S" (after trimming) counts as cancelled; cancelled items are
            // still listed but left out of the total, so items of 10.00 and 5.00 (cancelled) give
            // Total 10,00.
            const bool cancelado = q.value(QStringLiteral("CANCELADO")).toString().trimmed() == QLatin1String("S");
            const QString origem = q.value(QStringLiteral("NUMERO_MESA_ORIG")).toString();
            // The origin number is emitted only when ID_MESA_ORIGEM is positive; otherwise
            // "transferida_de" is absent from the JSON and from the text line.
            const bool transferida = q.value(QStringLiteral("ID_MESA_ORIGEM")).toInt() > 0;
            const double quant = q.value(QStringLiteral("QUANT")).toDouble();
            const double preco = q.value(QStringLiteral("PRECO_UNIT")).toDouble();
            const double valor = q.value(QStringLiteral("PRECO_TOTAL")).toDouble();
            if (!cancelado)
                total += valor;
            QJsonObject item{{QStringLiteral("item"), q.value(QStringLiteral("ID")).toInt()},
                             {QStringLiteral("produto"), q.value(QStringLiteral("ID_PRODUTO")).toInt()},
                             {QStringLiteral("descricao"), q.value(QStringLiteral("DESCRICAO")).toString()},
                             {QStringLiteral("quantidade"), quant},
                             {QStringLiteral("preco_unitario"), preco},
                             {QStringLiteral("total"), valor},
                             {QStringLiteral("cancelado"), cancelado}};
            if (transferida)
                item.insert(QStringLiteral("transferida_de"), origem);
            itens.append(item);
            // Tab-separated fields: item, product, description, quantity with three decimals, unit
            // price, line total; the two-string arg fills %5 and %6, and %7 and %8 become empty
            // strings when the item is neither cancelled nor transferred.
            r.linha(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6%7%8")
                        .arg(q.value(QStringLiteral("ID")).toInt())
                        .arg(q.value(QStringLiteral("ID_PRODUTO")).toInt())
                        .arg(q.value(QStringLiteral("DESCRICAO")).toString())
                        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(quant, 'f', 3))
                        .arg(dinheiro(preco), dinheiro(valor))
                        .arg(cancelado ? QStringLiteral("\tcancelado") : QString())
                        .arg(transferida ? QStringLiteral("\tMesa Transf. ") + origem : QString()));
        }
        q.finish();
        r.linha(QStringLiteral("Total: R$ %1").arg(dinheiro(total)));
        // The structured result repeats the printed data: the number as typed, the open tab's id,
        // the non-cancelled total and one object per item in id order.
        QJsonObject& o = r.objeto();
        o.insert(QStringLiteral("comanda"), a[0]);
        o.insert(QStringLiteral("id"), id);
        o.insert(QStringLiteral("total"), total);
        o.insert(QStringLiteral("itens"), itens);
    }
};

class ComandaCancelar final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("comanda"), QStringLiteral("cancelar")}; }
    QString argumentos() const override { return QStringLiteral("NUMERO ITEM"); }
    QString descricao() const override { return QStringLiteral("cancela o item (o número que \"comanda itens\" mostra)"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 2)
            throw ErroUso(QStringLiteral("uso: caixa comanda cancelar NUMERO ITEM"));
        // ITEM is validated before the connection is touched, so a malformed item is a usage error
        // even with no database.
        const int idItem = inteiro(a[1], QStringLiteral("ITEM"));
        ConexaoBD& c = dados(s);
        // The checks run in order: unknown number, no open tab, then item not on that tab; each is
        // a Recusa before any change is attempted.
        itemDaComanda(c, idItem, comandaAberta(c, a[0]), a[0]);
        const ResultadoCancelamento res = CancelaItemComanda(c, idItem);
        // A failed cancellation is a database error carrying the driver detail on a second line;
        // any other outcome that is not Cancelado is a plain refusal with the cancellation's own
        // message.
        if (res.situacao == ResultadoCancelamento::Situacao::Falhou)
            throw ErroBanco(MensagemCancelamento(res) + QStringLiteral("\n") + res.erro);
        if (res.situacao != ResultadoCancelamento::Situacao::Cancelado)
            throw Recusa(MensagemCancelamento(res));
        // The printed total is the one reported by the cancellation, not recomputed here.
        r.linha(QStringLiteral("Item %1 cancelado. Total da comanda %2: R$ %3").arg(idItem).arg(a[0], dinheiro(res.total)));
        // Assignment replaces the whole result object rather than adding keys to it.
        r.objeto() = {{QStringLiteral("item"), idItem}, {QStringLiteral("comanda"), a[0]},
                      {QStringLiteral("total"), res.total}, {QStringLiteral("cancelado"), true}};
    }
};

class ComandaTransferir final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("comanda"), QStringLiteral("transferir")}; }
    QString argumentos() const override { return QStringLiteral("NUMERO ITEM DESTINO"); }
    QString descricao() const override { return QStringLiteral("passa o item para a comanda aberta do número DESTINO"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 3)
            throw ErroUso(QStringLiteral("uso: caixa comanda transferir NUMERO ITEM DESTINO"));
        const int idItem = inteiro(a[1], QStringLiteral("ITEM"));
        ConexaoBD& c = dados(s);
        itemDaComanda(c, idItem, comandaAberta(c, a[0]), a[0]);
        // The desktop board's rule: cancelled items move too and stay cancelled.
        const PedidoTransferencia pedido{idItem, numeroRegistrado(c, a[2]), false};
        const ResultadoTransferencia res = TransfereItemComanda(c, pedido);
        // Same outcome mapping as cancellation: Falhou becomes ErroBanco with the detail, any
        // other non-Transferido outcome becomes Recusa.
        if (res.situacao == ResultadoTransferencia::Situacao::Falhou)
            throw ErroBanco(MensagemTransferencia(res) + QStringLiteral("\n") + res.erro);
        if (res.situacao != ResultadoTransferencia::Situacao::Transferido)
            throw Recusa(MensagemTransferencia(res));
        r.linha(QStringLiteral("Item %1 transferido da comanda %2 para a comanda %3.").arg(idItem).arg(a[0], a[2]));
        // When the transfer emptied the origin tab and closed it, an extra line reports it, and
        // the JSON flag carries the same fact.
        if (res.origemEncerrada)
            r.linha(QStringLiteral("A comanda %1 ficou sem itens e foi encerrada.").arg(a[0]));
        r.objeto() = {{QStringLiteral("item"), idItem},
                      {QStringLiteral("origem"), a[0]},
                      {QStringLiteral("destino"), a[2]},
                      {QStringLiteral("origem_encerrada"), res.origemEncerrada}};
    }
};

class ComandasRecontar final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("comandas"), QStringLiteral("recontar")}; }
    QString argumentos() const override { return {}; }
    QString descricao() const override
    {
        return QStringLiteral("grava o total de cada comanda aberta e encerra as que não têm itens");
    }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (!a.isEmpty())
            throw ErroUso(QStringLiteral("uso: caixa comandas recontar"));
        // Being declared first, it is destroyed after mesas, and the data sets parented to it are
        // released when executa returns or throws.
        QObject dono;   // owns the data sets; outlives `mesas`
        DadosMesas mesas(&dados(s), s.retaguarda, &dono);
        mesas.Dados_Mesa();   // the pass reads the register as the board holds it
        // A false result means there was nothing to recount and becomes a refusal; the count is
        // not printed.
        if (!mesas.RecalculaMesasAbertas())
            throw Recusa(QStringLiteral("Nenhuma comanda cadastrada."));
        // The open tabs are reloaded after the recount, so tabs it closed are no longer counted.
        mesas.Dados_MesasAbertas();
        const int abertas = mesas.CdsMesasAbertas->quantidade();
        r.linha(QStringLiteral("Comandas abertas: %1").arg(abertas));
        r.objeto() = {{QStringLiteral("abertas"), abertas}};
    }
};

} // namespace

// Builds the four tab commands in a fixed order; the caller takes ownership through the
// unique_ptrs.
std::vector<std::unique_ptr<Comando>> ComandosDeComanda()
{
    std::vector<std::unique_ptr<Comando>> c;
    c.push_back(std::make_unique<ComandaItens>());
    c.push_back(std::make_unique<ComandaCancelar>());
    c.push_back(std::make_unique<ComandaTransferir>());
    c.push_back(std::make_unique<ComandasRecontar>());
    return c;
}

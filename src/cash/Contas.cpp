/*
 * Reads, creates and settles rows of the CONTAS table, and edits their due date or number.
 * leContas turns every row of a query into a Conta by column name, and the two Dados_ functions
 * feed it. Gerar_Contas inserts all the instalments inside one EmTransacao. QuitaConta locks the
 * account row, marks it settled and records the matching movement through the DadosCaixa's current
 * shift in that same transaction. The caller must load a current shift first, with Dados_Caixa or
 * PosicionaTurnoAberto.
 */
#include "Contas.h"

#include "Caixa.h"
#include "Conexao.h"
#include "GuardaTransacao.h"
#include "uLibrary.h"
#include "Ambiente.h"

#include <QSqlQuery>

namespace {
QString P(const char* nome) { return QString::fromLatin1(nome); }
// Dates are written as timestamps at 00:00 of the given day.
QDateTime meiaNoite(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// Reads every remaining row of the query, then closes the result set with finish(). Column names
// are used exactly as the table spells them.
QVector<Conta> leContas(QSqlQuery& q)
{
    QVector<Conta> contas;
    while (q.next()) {
        Conta c;
        c.id = q.value(P("ID")).toInt();
        c.idContato = q.value(P("IDCONTATO")).toInt();
        c.dataLanc = q.value(P("DATA_LANC")).toDate();
        c.origem = q.value(P("ORIGEM")).toInt();
        c.idPedido = q.value(P("IDPEDIDO")).toInt();
        c.tipo = q.value(P("TIPO")).toInt();
        c.numConta = q.value(P("NUMCONTA")).toString();
        c.serie = q.value(P("SERIE")).toInt();
        c.dataVenc = q.value(P("DATA_VENC")).toDate();
        c.dataQuit = q.value(P("DATA_QUIT")).toDate();
        c.valorConta = q.value(P("VALOR_CONTA")).toDouble();
        c.valorDesconto = q.value(P("VALOR_DESCONTO")).toDouble();
        c.valorAcrescimo = q.value(P("VALOR_ACRESCIMO")).toDouble();
        c.juros = q.value(P("JUROS")).toDouble();
        c.multa = q.value(P("MULTA")).toDouble();
        c.valorQuitado = q.value(P("VALOR_QUITATO")).toDouble();
        c.status = q.value(P("STATUS")).toInt();
        c.contato = q.value(P("CONTATO")).toString();
        c.docContato = q.value(P("DOC_CONTATO")).toString();
        c.idOS = q.value(P("IDOS")).toInt();
        c.idEmpresa = q.value(P("IDEMPRESA")).toInt();
        contas << c;
    }
    q.finish();
    return contas;
}

} // namespace

bool Dados_Contas(ConexaoBD& conexao, int idConta, Conta& conta)
{
    // Only the first row returned is used.
    const QVector<Conta> l = leContas(conexao.executa(P("select * from contas\nwhere contas.id = :pID"), {{P("pID"), idConta}}));
    if (l.isEmpty())
        return false;
    conta = l.first();
    return true;
}

QVector<Conta> Dados_ContasPedido(ConexaoBD& conexao, int idPedido, int tipo)
{
    // Ordering by ID returns the instalments in the order they were inserted.
    return leContas(conexao.executa(P("select * from contas\nwhere contas.idpedido = :pID\nand contas.tipo = :pTipo\norder by contas.id"),
                                    {{P("pID"), idPedido}, {P("pTipo"), tipo}}));
}

bool Gerar_Contas(ConexaoBD& conexao, int idEmpresa, const ParametrosContas& p, QString* erro)
{
    try {
        EmTransacao(conexao, [&](GuardaTransacao& t) {
            // Instalments are numbered j = 1..parcelas and j is stored as SERIE. With parcelas 0
            // or less the loop does nothing, and the empty transaction is still committed and true
            // is returned.
            for (int j = 1; j <= p.parcelas; ++j) {
                // With primeiroNumero 500 and 3 instalments, the numbers are 500, 501 and 502.
                // With primeiroNumero 0 and idPedido 42, all three are numbered 42 and only SERIE
                // tells them apart. The number goes through ZerosEsquerda to 10 characters. With
                // dias 30, instalment 2 falls due 60 days after dataBase; the product is computed
                // in 64 bits.
                const qint64 numero = p.primeiroNumero != 0 ? p.primeiroNumero + j - 1 : qint64(p.idPedido);
                conexao.executa(
                    QStringLiteral("insert into contas (id, idcontato, data_lanc, idpedido, tipo, numconta, serie,\n"
                                   "data_venc, valor_conta, valor_desconto, valor_acrescimo, juros, multa,\n"
                                   "valor_quitato, status, contato, doc_contato, idos, idempresa)\n"
                                   "values (gen_id(contas_id, 1), :pContato, :pLanc, :pPedido, :pTipo, :pNumero,\n"
                                   ":pSerie, :pVenc, :pValor, 0, 0, 0, 0, 0, 0, :pNome, :pDoc, :pOS, :pEmpresa)"),
                    {{P("pContato"), p.idContato}, {P("pLanc"), DataAtual()}, {P("pPedido"), p.idPedido},
                     {P("pTipo"), p.tipo}, {P("pNumero"), ZerosEsquerda(QString::number(numero), 10)},
                     {P("pSerie"), j}, {P("pVenc"), meiaNoite(p.dataBase.addDays(qint64(j) * p.dias))},
                     {P("pValor"), p.valor}, {P("pNome"), p.contato}, {P("pDoc"), p.docContato},
                     {P("pOS"), p.idOS}, {P("pEmpresa"), idEmpresa}});
            }
            // The commit is reached only after every insert has succeeded. An ErroBanco from any
            // insert skips it and becomes false below.
            t.commit();
        });
        return true;
    } catch (const ErroBanco& e) {
        if (erro)
            *erro = e.mensagem();
        return false;
    }
}

// The due date is formatted with FormatoDataCurta. The text depends on the kind of account: a
// payable gives "PAGTO CONTA No" followed by the number, "/", the series and "VENC: ". A
// receivable gives "RECBTO CONTA No " with ", VENC: ". Any other tipo gives an empty string.
QString HistoricoQuitacao(int tipo, const QString& numConta, int serie, const QDate& vencimento)
{
    const QString venc = vencimento.toString(FormatoDataCurta());
    if (tipo == ContaPagar)
        return QStringLiteral("PAGTO CONTA No") + numConta + QStringLiteral("/") + QString::number(serie)
               + QStringLiteral("VENC: ") + venc;
    if (tipo == ContaReceber)
        return QStringLiteral("RECBTO CONTA No ") + numConta + QStringLiteral("/") + QString::number(serie)
               + QStringLiteral(", VENC: ") + venc;
    return {};
}

ResultadoQuitacao QuitaConta(DadosCaixa& caixa, int idConta, const Quitacao& q)
{
    ConexaoBD& con = caixa.conexao();
    // This check runs before the transaction starts, so no row is locked when there is no current
    // shift.
    if (!caixa.atual())
        throw ErroQuitacao(QStringLiteral("Não há caixa aberto nesta estação: a quitação não foi gravada."));
    return EmTransacao(con, [&](GuardaTransacao& t) {
        // The row is locked first: two stations settling it at once cannot both pay it.
        QSqlQuery& c = con.executa(QStringLiteral("select c.tipo, c.numconta, c.serie, c.data_venc, c.valor_conta, c.status\n"
                                                  "from contas c where c.id = :pID\n"
                                                  "with lock"),
                                   {{P("pID"), idConta}});
        if (!c.next()) {
            c.finish();
            throw ErroQuitacao(QStringLiteral("A conta %1 não existe.").arg(idConta));
        }
        const int tipo = c.value(0).toInt();
        const QString numero = c.value(1).toString();
        const int serie = c.value(2).toInt();
        const QDate venc = c.value(3).toDate();
        const double valorConta = c.value(4).toDouble();
        const int status = c.value(5).toInt();
        c.finish();
        // Every ErroQuitacao thrown inside the lambda skips the commit, so the account keeps its
        // previous state.
        if (status == 1)
            throw ErroQuitacao(QStringLiteral("A conta %1 já está quitada.").arg(idConta));

        ResultadoQuitacao r;
        // For example, a value of 100 with discount 5, surcharge 2, interest 1.5 and fine 2 gives
        // 100.5, rounded to 4 decimals.
        r.valorQuitado = Arredonda(4, valorConta - q.desconto + q.acrescimo + q.juros + q.multa);
        con.executa(QStringLiteral("update contas set data_quit = :pData, valor_desconto = :pDesconto,\n"
                                   "valor_acrescimo = :pAcrescimo, juros = :pJuros, multa = :pMulta,\n"
                                   "valor_quitato = :pQuitado, status = 1\n"
                                   "where contas.id = :pID"),
                    {{P("pData"), DataAtual()}, {P("pDesconto"), q.desconto}, {P("pAcrescimo"), q.acrescimo},
                     {P("pJuros"), q.juros}, {P("pMulta"), q.multa}, {P("pQuitado"), r.valorQuitado},
                     {P("pID"), idConta}});
        r.historico = HistoricoQuitacao(tipo, numero, serie, venc);
        // A tipo that is neither payable nor receivable leaves origem and dc empty.
        const QString origem = tipo == ContaPagar    ? QStringLiteral("CONTAS A PAGAR")
                               : tipo == ContaReceber ? QStringLiteral("CONTAS A RECEBER")
                                                      : QString();
        const QString dc = tipo == ContaPagar ? QStringLiteral("D") : tipo == ContaReceber ? QStringLiteral("C") : QString();
        // This runs inside the same transaction. If GravaMovCaixa throws, the update above is
        // never committed, and the account is not left settled without its cash movement.
        r.idMovimento = caixa.GravaMovCaixa(r.historico, origem, r.valorQuitado, dc);
        t.commit();
        return r;
    });
}

// The update runs with no filter on kind, so it changes any account with that ID. It has no
// transaction of its own. An affected-row count of 0 means no account has that ID.
void AlteraDtVectoContaReceber(ConexaoBD& conexao, int idConta, const QDate& vencimento)
{
    QSqlQuery& q = conexao.executa(QStringLiteral("update contas c set\nc.data_venc = :pDtVecto\nwhere c.id = :pID"),
                                   {{P("pDtVecto"), meiaNoite(vencimento)}, {P("pID"), idConta}});
    if (q.numRowsAffected() == 0)
        throw ErroQuitacao(QStringLiteral("A conta %1 não existe.").arg(idConta));
}

// The number is stored after ZerosEsquerda pads it to 10 characters. A zero affected-row count is
// reported as a missing account.
void AlteraNumeroContaReceber(ConexaoBD& conexao, int idConta, const QString& numero)
{
    QSqlQuery& q = conexao.executa(QStringLiteral("update contas c set\nc.numconta = :pNumConta\nwhere c.id = :pID"),
                                   {{P("pNumConta"), ZerosEsquerda(numero, 10)}, {P("pID"), idConta}});
    if (q.numRowsAffected() == 0)
        throw ErroQuitacao(QStringLiteral("A conta %1 não existe.").arg(idConta));
}

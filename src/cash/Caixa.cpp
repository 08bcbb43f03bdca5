/*
 * Reads and writes the shifts of one cash station, in table caixa, and their movements, in
 * caixa_mov, through a ConexaoBD. DadosCaixa is fixed to one station code and company when
 * constructed. The look-ups replace m_turnos or m_movimentos with fresh rows. GravaMovCaixa and
 * Grava_MovCaixa need atual() to return a shift, while GravaFechamentoCaixaDiario and AbreTurno
 * fill m_turnos themselves. Money is rounded to 4 decimals with Arredonda before it is stored or
 * totalled. Multi-step writes run in EmTransacao with an explicit commit, and database errors in
 * the wrapped writes are logged and turned into false or Fechamento::Falhou.
 */
#include "Caixa.h"

#include "Conexao.h"
#include "GuardaTransacao.h"
#include "uLibrary.h"

#include <QSqlQuery>
#include <stdexcept>

// Shown or logged when GravaFechamentoCaixaDiario fails, depending on ExibeMensagens.
const QString DadosCaixa::kErroFechamento = QStringLiteral("Erro ao efetuar fechamento!!!");

namespace {

// Builds parameter and column names from Latin-1 literals.
QString P(const char* nome) { return QString::fromLatin1(nome); }

// The shifts of the station joined with their operator, as the look-ups read them.
const QString kTurnoOperador = QStringLiteral(
    "select c.id, c.data_abertura, u.nome_usuario from caixa c\n"
    "left join usuarios u on u.id = c.idoperador\n"
    "where c.caixa = :pCaixa\n");

} // namespace

// For example, credito 150.5 and debito 40.25 give 110.25.
double TotaisDia::saldo() const { return Arredonda(4, credito - debito); }

DadosCaixa::DadosCaixa(ConexaoBD& conexao, QString caixa, int idEmpresa)
    : m_con(conexao), m_caixa(std::move(caixa)), m_idEmpresa(idEmpresa)
{
}

// Columns are read by name, so sql must return every field read here; the callers use select *. A
// missing column yields an invalid QVariant and so 0, an empty string or an invalid date. q refers
// into m_con, and finish releases its result set before returning.
QVector<Turno> DadosCaixa::leTurnos(const QString& sql, const QVariantMap& parametros)
{
    QVector<Turno> turnos;
    QSqlQuery& q = m_con.executa(sql, parametros);
    while (q.next()) {
        Turno t;
        t.id = q.value(P("ID")).toInt();
        t.dataAbertura = q.value(P("DATA_ABERTURA")).toDateTime();
        t.horaAbertura = q.value(P("HORA_ABERTURA")).toDateTime();
        t.valorAbertura = q.value(P("VALOR_ABERTURA")).toDouble();
        t.idFunc = q.value(P("IDFUNC")).toInt();
        t.dataFechamento = q.value(P("DATA_FECHAMENTO")).toDateTime();
        t.horaFechamento = q.value(P("HORA_FECHAMENTO")).toDateTime();
        t.valorFechamento = q.value(P("VALOR_FECHAMENTO")).toDouble();
        t.fechado = q.value(P("FECHADO")).toString();
        t.idEmpresa = q.value(P("IDEMPRESA")).toInt();
        t.caixa = q.value(P("CAIXA")).toString();
        t.numSerieFab = q.value(P("NUMSERIEFAB")).toString();
        t.idOperador = q.value(P("IDOPERADOR")).toInt();
        turnos << t;
    }
    q.finish();
    return turnos;
}

// Passing pSomenteAbertos 0 makes the or-condition true for every row, so closed shifts are
// included; 1 keeps only fechado = 'N'. The opening date is compared to midnight of dia. m_turnos
// is replaced even when no row matches.
bool DadosCaixa::Dados_Caixa(bool somenteAbertos, const QDate& dia)
{
    m_turnos = leTurnos(QStringLiteral("select * from caixa\n"
                                       "where caixa.data_abertura = :pData\n"
                                       "and caixa.caixa = :pCaixa\n"
                                       "and (:pSomenteAbertos = 0 or caixa.fechado = 'N')\n"
                                       "order by caixa.id"),
                        {{P("pData"), QDateTime(dia, QTime(0, 0))}, {P("pCaixa"), m_caixa},
                         {P("pSomenteAbertos"), somenteAbertos ? 1 : 0}});
    return !m_turnos.isEmpty();
}

// Finds every still-open shift of the station whatever its opening date, lowest id first.
bool DadosCaixa::PosicionaTurnoAberto()
{
    m_turnos = leTurnos(QStringLiteral("select * from caixa\n"
                                       "where caixa.caixa = :pCaixa\n"
                                       "and caixa.data_fechamento is null\n"
                                       "and caixa.fechado = 'N'\n"
                                       "order by caixa.id"),
                        {{P("pCaixa"), m_caixa}});
    return !m_turnos.isEmpty();
}

// The list is cleared first, so an empty result leaves no movements from an earlier shift.
bool DadosCaixa::Dados_CaixaMov(int idTurno)
{
    m_movimentos.clear();
    QSqlQuery& q = m_con.executa(QStringLiteral("select * from caixa_mov\n"
                                                "where caixa_mov.id_caixa = :pID\n"
                                                "order by caixa_mov.id"),
                                 {{P("pID"), idTurno}});
    while (q.next()) {
        MovimentoCaixa m;
        m.id = q.value(P("ID")).toInt();
        m.idCaixa = q.value(P("ID_CAIXA")).toInt();
        m.dataMov = q.value(P("DATA_MOV")).toDateTime();
        m.historico = q.value(P("HISTORICO")).toString();
        m.origem = q.value(P("ORIGEM")).toString();
        m.dc = q.value(P("DC")).toString();
        m.valor = q.value(P("VALOR")).toDouble();
        m.idFunc = q.value(P("IDFUNC")).toInt();
        m.idPedido = q.value(P("IDPEDIDO")).toInt();
        m.sincronizado = q.value(P("SINCRONIZADO")).toString();
        m.motivoSangria = q.value(P("MOTIVO_SANGRIA")).toString();
        m_movimentos << m;
    }
    q.finish();
    return !m_movimentos.isEmpty();
}

// The id comes from the generator caixa_id inside the transaction, and the row starts with
// valor_fechamento 0 and fechado 'N'. After the commit, m_turnos is replaced by this one shift. If
// the insert throws, the commit and the m_turnos update are skipped.
int DadosCaixa::AbreTurno(int idFunc, int idOperador, double valorAbertura, const QString& numSerieFab)
{
    return EmTransacao(m_con, [&](GuardaTransacao& t) {
        const int id = m_con.valor(QStringLiteral("select gen_id(caixa_id, 1) from rdb$database")).toInt();
        m_con.executa(QStringLiteral("insert into caixa (id, data_abertura, hora_abertura, valor_abertura, idfunc,\n"
                                     "valor_fechamento, fechado, idempresa, caixa, numseriefab, idoperador)\n"
                                     "values (:pID, :pData, :pHora, :pValor, :pFunc, 0, 'N', :pEmpresa, :pCaixa,\n"
                                     ":pSerie, :pOperador)"),
                      {{P("pID"), id}, {P("pData"), DataAtual()}, {P("pHora"), HoraAtual()},
                       {P("pValor"), Arredonda(4, valorAbertura)}, {P("pFunc"), idFunc},
                       {P("pEmpresa"), m_idEmpresa}, {P("pCaixa"), m_caixa}, {P("pSerie"), numSerieFab},
                       {P("pOperador"), idOperador}});
        t.commit();
        Turno novo;
        novo.id = id;
        novo.dataAbertura = DataAtual();
        novo.horaAbertura = HoraAtual();
        novo.valorAbertura = Arredonda(4, valorAbertura);
        novo.idFunc = idFunc;
        novo.fechado = QStringLiteral("N");
        novo.idEmpresa = m_idEmpresa;
        novo.caixa = m_caixa;
        novo.numSerieFab = numSerieFab;
        novo.idOperador = idOperador;
        m_turnos = {novo};
        return id;
    });
}

// Opens no transaction of its own and throws logic_error when there is no current shift. It stores
// idpedido 0 and the shift's idFunc. An empty motivo is written as NULL.
int DadosCaixa::GravaMovCaixa(const QString& historico, const QString& origem, double valor, const QString& dc,
                              const QString& motivo)
{
    const Turno* t = atual();
    if (!t)
        throw std::logic_error("nenhum turno de caixa corrente");
    const int id = m_con.valor(QStringLiteral("select gen_id(caixa_mov_id, 1) from rdb$database")).toInt();
    m_con.executa(QStringLiteral("insert into caixa_mov (id, id_caixa, data_mov, historico, origem, dc, valor,\n"
                                 "idfunc, idpedido, motivo_sangria)\n"
                                 "values (:pID, :pCaixa, :pData, :pHistorico, :pOrigem, :pDC, :pValor, :pFunc, 0,\n"
                                 ":pMotivo)"),
                  {{P("pID"), id}, {P("pCaixa"), t->id}, {P("pData"), DataAtual()}, {P("pHistorico"), historico},
                   {P("pOrigem"), origem}, {P("pDC"), dc}, {P("pValor"), Arredonda(4, valor)},
                   {P("pFunc"), t->idFunc}, {P("pMotivo"), motivo.isEmpty() ? QVariant() : QVariant(motivo)}});
    return id;
}

// The atual() check comes first, so the logic_error of GravaMovCaixa cannot escape from here.
// ErroBanco is logged and gives false; other exceptions propagate.
bool DadosCaixa::Grava_MovCaixa(const QString& historico, const QString& origem, double valor, const QString& dc,
                                const QString& motivo)
{
    if (!atual())
        return false;
    try {
        EmTransacao(m_con, [&](GuardaTransacao& t) {
            GravaMovCaixa(historico, origem, valor, dc, motivo);
            t.commit();
        });
        return true;
    } catch (const ErroBanco& e) {
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Grava_MovCaixa"), e.mensagem());
        return false;
    }
}

// Takes the oldest open shift of the station. Both outputs are cleared first, so false leaves an
// empty name and an invalid date. Columns are read by position: 1 is data_abertura and 2 is the
// operator's name. The name is empty when the left join finds no user.
bool DadosCaixa::VerificaCaixaAberto(QString& operador, QDate& dia)
{
    operador.clear();
    dia = QDate();
    QSqlQuery& q = m_con.executa(kTurnoOperador + QStringLiteral("and c.data_fechamento is null\n"
                                                                 "and c.fechado = 'N'\n"
                                                                 "order by c.id"),
                                 {{P("pCaixa"), m_caixa}});
    const bool achou = q.next();
    if (achou) {
        dia = q.value(1).toDate();
        operador = q.value(2).toString();
    }
    q.finish();
    return achou;
}

// Takes the oldest shift opened today, whether open or closed; column 0 is its id.
bool DadosCaixa::RetornaDadosCaixa(QString& operador, int& idTurno)
{
    operador.clear();
    idTurno = 0;
    QSqlQuery& q = m_con.executa(kTurnoOperador + QStringLiteral("and c.data_abertura = current_date\n"
                                                                 "order by c.id"),
                                 {{P("pCaixa"), m_caixa}});
    const bool achou = q.next();
    if (achou) {
        idTurno = q.value(0).toInt();
        operador = q.value(2).toString();
    }
    q.finish();
    return achou;
}

// Returns the latest opening date among closed shifts, or today when there is none or the date is
// null.
QDate DadosCaixa::RetornaDataUltCaixa()
{
    const QVariant v = m_con.valor(QStringLiteral("select first 1 c.data_abertura from caixa c\n"
                                                  "where c.caixa = :pCaixa\n"
                                                  "and c.data_fechamento is not null\n"
                                                  "and c.fechado = 'S'\n"
                                                  "order by c.data_abertura desc"),
                                   {{P("pCaixa"), m_caixa}});
    return v.isValid() && !v.isNull() ? v.toDate() : DataAtual().date();
}

// True only when the withdrawal is strictly below today's balance; a balance of 100 and a
// withdrawal of 100 give false.
bool DadosCaixa::VerificaSaldoCaixaRetirada(double retirada)
{
    return retirada < TotaisCaixaDia(DataAtual().date()).saldo();
}

// The half-open range from midnight of dia to midnight of the next day covers every time within
// the day. Debits count only movements with no order (idpedido null or 0). The result is zeros if
// no row comes back.
TotaisDia DadosCaixa::TotaisCaixaDia(const QDate& dia)
{
    // Credits of orders count only for non-cancelled orders paid with document type 0.
    QSqlQuery& q = m_con.executa(
        QStringLiteral("select\n"
                       "coalesce(sum(case when m.dc = 'C' and (coalesce(m.idpedido, 0) = 0 or exists(\n"
                       "  select 1 from pedido p where p.id = m.idpedido and p.cancelado = 'N' and exists(\n"
                       "  select 1 from pedido_formapag f where f.idpedido = p.id and f.tipo_documento = 0)))\n"
                       "  then m.valor else 0 end), 0),\n"
                       "coalesce(sum(case when m.dc = 'D' and coalesce(m.idpedido, 0) = 0 then m.valor else 0 end), 0)\n"
                       "from caixa_mov m\n"
                       "inner join caixa c on c.id = m.id_caixa\n"
                       "where c.caixa = :pCaixa\n"
                       "and m.data_mov >= :pDia and m.data_mov < :pDiaSeguinte"),
        {{P("pCaixa"), m_caixa}, {P("pDia"), QDateTime(dia, QTime(0, 0))},
         {P("pDiaSeguinte"), QDateTime(dia.addDays(1), QTime(0, 0))}});
    TotaisDia t;
    if (q.next()) {
        t.credito = Arredonda(4, q.value(0).toDouble());
        t.debito = Arredonda(4, q.value(1).toDouble());
    }
    q.finish();
    return t;
}

// An invalid dia means today. Only m_turnos.first(), the lowest-id open shift of that day, is
// closed, but its closing value is the balance of all movements of the station that day. The guard
// fechado = 'N' skips a row that is already closed, and the cached shift changes only after the
// commit.
DadosCaixa::Fechamento DadosCaixa::GravaFechamentoCaixaDiario(const QDate& dia)
{
    const QDate d = dia.isValid() ? dia : DataAtual().date();
    if (!Dados_Caixa(true, d))
        return Fechamento::NenhumAberto;
    try {
        EmTransacao(m_con, [&](GuardaTransacao& t) {
            const TotaisDia totais = TotaisCaixaDia(d);
            m_con.executa(QStringLiteral("update caixa set data_fechamento = :pData, hora_fechamento = :pHora,\n"
                                         "valor_fechamento = :pValor, fechado = 'S'\n"
                                         "where caixa.id = :pID and caixa.fechado = 'N'"),
                          {{P("pData"), DataAtual()}, {P("pHora"), HoraAtual()}, {P("pValor"), totais.saldo()},
                           {P("pID"), m_turnos.first().id}});
            t.commit();
            m_turnos.first().dataFechamento = DataAtual();
            m_turnos.first().horaFechamento = HoraAtual();
            m_turnos.first().valorFechamento = totais.saldo();
            m_turnos.first().fechado = QStringLiteral("S");
        });
        return Fechamento::Fechado;
    } catch (const ErroBanco& e) {
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Caixa"), e.mensagem());
        if (ExibeMensagens)
            Aviso(QStringLiteral("Atenção"), kErroFechamento);
        else
            GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Caixa"), kErroFechamento);
        return Fechamento::Falhou;
    }
}

// Deletes the movements of the order in any shift, with no transaction of its own. Because
// GravaMovCaixa stores idpedido 0, passing 0 removes every movement written there.
void DadosCaixa::LimpaRegistrosCaixa(int idPedido)
{
    m_con.executa(QStringLiteral("delete from caixa_mov m\nwhere m.idpedido = :pIDPedido"), {{P("pIDPedido"), idPedido}});
}

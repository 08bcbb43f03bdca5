#include "DadosMesas.h"

#include "Gravacao.h"
#include "Numeracao.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <exception>

DadosMesas* DmMesas = nullptr;

const QString SqlMesas::TotalMesa = QStringLiteral(
    "select sum(i.preco_total) from mesas_itens i\n"
    "where i.id_mesa = :pIDMesa\n"
    "and i.cancelado = 'N'");

const QString SqlMesas::MesaAbertaDoNumero = QStringLiteral(
    "select * from mesas_abertas\n"
    "where mesas_abertas.status = 0\n"
    "and mesas_abertas.id_mesa = :pIDMesa");

namespace {
const QString kItensDaMesa = QStringLiteral("select * from mesas_itens\nwhere mesas_itens.id_mesa = :pID");

const QString& kTotalMesa = SqlMesas::TotalMesa;


// Item count and live sum of every tab whose ID lies in a range: the open tabs just read.
// Only MESAS_ITENS is read (its ID_MESA index); tabs of other states in the range are ignored.
const QString kTotaisDaFaixa = QStringLiteral(
    "select i.id_mesa, count(*) as itens,\n"
    "sum(iif(i.cancelado = 'N', i.preco_total, null)) as total\n"
    "from mesas_itens i\n"
    "where i.id_mesa between :pPrimeira and :pUltima\n"
    "group by i.id_mesa");

// The changed tabs, written in one statement: a tab with item rows gets the sum of its live
// items (the tab-total statement's sum, 0 without any), a tab without gets STATUS 2. The IDs
// are the program's own, appended to the text.
const QString kGravaTotais = QStringLiteral(
    "update mesas_abertas m set\n"
    "valor = iif(exists(select 1 from mesas_itens i where i.id_mesa = m.id),\n"
    "  coalesce((select sum(i.preco_total) from mesas_itens i where i.id_mesa = m.id and i.cancelado = 'N'), 0),\n"
    "  valor),\n"
    "status = iif(exists(select 1 from mesas_itens i where i.id_mesa = m.id), status, 2)\n"
    "where m.id in (%1)");
// Below the engine's limit on the length of an IN list.
constexpr int IdsPorGravacao = 1000;

const QString& kMesaAbertaDoNumero = SqlMesas::MesaAbertaDoNumero;

const QString kMesaAbertaDigitada = QStringLiteral(
    "select mesas_abertas.id from mesas_abertas\n"
    "where mesas_abertas.numero_mesa = :pNumeroMesa\n"
    "and mesas_abertas.status = 0\n"
    "order by mesas_abertas.id");

// Every registered number: the largest is taken as a number, not as the text column orders it.
const QString kNumerosRegistrados = QStringLiteral("select distinct m.numero_mesa from mesas m");

const QString kContaNumeros = QStringLiteral("select count(*) from mesas");

const QString kRegistraComandas = QStringLiteral("execute procedure registra_comandas(:pNumComando,:pPriNumero)");

bool registroTemLinhas(const ConjuntoDados& mesas) { return mesas.ativo() && !mesas.vazio(); }
} // namespace

DadosMesas::DadosMesas(ConexaoBD* dados, ConexaoBD* retaguarda, QObject* dono)
    : CdsMesas(new ConjuntoDados(dados, dono)),
      CdsMesasAbertas(new ConjuntoDados(dados, dono)),
      CdsMesasItens(new ConjuntoDados(dados, dono)),
      m_dados(dados),
      m_retaguarda(retaguarda)
{
    CdsMesas->setObjectName(QStringLiteral("CdsMesas"));
    CdsMesas->defineSql(QStringLiteral("SELECT * FROM MESAS"));
    CdsMesas->defineTabela(QStringLiteral("MESAS"));
    CdsMesas->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("MESAS")));
    };

    CdsMesasAbertas->setObjectName(QStringLiteral("CdsMesasAbertas"));
    CdsMesasAbertas->defineSql(QStringLiteral("SELECT * FROM MESAS_ABERTAS\nWHERE MESAS_ABERTAS.STATUS = 0"));
    CdsMesasAbertas->defineTabela(QStringLiteral("MESAS_ABERTAS"));
    CdsMesasAbertas->aoNovoRegistro = [](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("MESAS_ABERTAS")));
        d.defineValor(QStringLiteral("DATA"), DataAtual());
        d.defineValor(QStringLiteral("HORA"), HoraAtual());
        d.defineValor(QStringLiteral("STATUS"), 0);
        d.defineValor(QStringLiteral("ID_VENDEDOR"), 0);
    };
    CdsMesasAbertas->aposRolagem = [this](ConjuntoDados&) { aposRolagemAbertas(); };

    CdsMesasItens->setObjectName(QStringLiteral("CdsMesasItens"));
    CdsMesasItens->defineSql(kItensDaMesa);
    CdsMesasItens->defineParametro(QStringLiteral("pID"), 0);
    CdsMesasItens->defineTabela(QStringLiteral("MESAS_ITENS"));
    CdsMesasItens->adicionaCampoCalculado(QStringLiteral("TRANSFERIDA"), TipoCampo::Texto, 30);
    CdsMesasItens->aoNovoRegistro = [this](ConjuntoDados& d) {
        d.defineValor(QStringLiteral("ID"), ProximoID(QStringLiteral("MESAS_ITENS")));
        d.defineValor(QStringLiteral("ID_MESA"), CdsMesasAbertas->valor(QStringLiteral("ID")));
        d.defineValor(QStringLiteral("CANCELADO"), QStringLiteral("N"));
    };
    CdsMesasItens->aoCalcularCampos = [](ConjuntoDados& d) {
        const bool transferida = d.inteiro(QStringLiteral("ID_MESA_ORIGEM")) > 0;
        d.defineValor(QStringLiteral("TRANSFERIDA"),
                      transferida ? QStringLiteral("Mesa Transf. ") + d.texto(QStringLiteral("NUMERO_MESA_ORIG"))
                                  : QString());
    };

    // Without a station file the mask is empty and money shows unformatted.
    const TFuncoesPAF* paf = TFuncoesPAF::Instancia();
    AplicaFormatos(paf ? paf->gMascaraDec : QString());
}

DadosMesas::~DadosMesas()
{
    if (DmMesas == this)
        DmMesas = nullptr;
}

void DadosMesas::AplicaFormatos(const QString& mascaraDec)
{
    CdsMesasAbertas->defineFormato(QStringLiteral("DATA"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("!99/99/0000;1; "));
    CdsMesasAbertas->defineFormato(QStringLiteral("HORA"), QStringLiteral("hh:mm"), QStringLiteral("!90:00;1;"));
    CdsMesasAbertas->defineFormato(QStringLiteral("VALOR"), mascaraDec, mascaraDec);
    CdsMesasItens->defineFormato(QStringLiteral("PRECO_UNIT"), mascaraDec, mascaraDec);
    CdsMesasItens->defineFormato(QStringLiteral("PRECO_TOTAL"), mascaraDec, mascaraDec);
    const QString quant = QStringLiteral("###,###,###0.000");
    CdsMesasItens->defineFormato(QStringLiteral("QUANT"), quant, quant);
}

// ---- reopening ---------------------------------------------------------------------------

bool DadosMesas::Dados_Mesa()
{
    CdsMesas->reabre();
    return !CdsMesas->vazio();
}

bool DadosMesas::Dados_MesasAbertas()
{
    CdsMesasAbertas->fecha();
    CdsMesasAbertas->limpaParametros();
    // Ordered by ID so the buttons keep their places from one refresh to the next.
    CdsMesasAbertas->defineSql(QStringList{QStringLiteral("select * from mesas_abertas"),
                                           QStringLiteral("where mesas_abertas.status = 0"),
                                           QStringLiteral("order by mesas_abertas.id")});
    CdsMesasAbertas->abre();
    return !CdsMesasAbertas->vazio();
}

bool DadosMesas::Dados_MesasItens(int idMesa)
{
    if (m_adiamentos > 0) {
        m_itensPendentes = true;
        m_idItensPendente = idMesa;
        return false;
    }
    carregaItens(idMesa);
    return !CdsMesasItens->vazio();
}

void DadosMesas::carregaItens(int idMesa)
{
    m_itensEmDia = 0;
    CdsMesasItens->fecha();
    CdsMesasItens->defineParametro(QStringLiteral("pID"), idMesa);
    CdsMesasItens->abre();
}

void DadosMesas::aposRolagemAbertas()
{
    const ConjuntoDados& ab = *CdsMesasAbertas;
    const int id = ab.vazio() ? 0 : ab.inteiro(QStringLiteral("ID"));
    if (id != 0 && id == m_itensEmDia && CdsMesasItens->ativo()) {
        // The list already shows that tab: whatever was asked before this move is moot.
        m_itensPendentes = false;
        return;
    }
    Dados_MesasItens(id);
}

void DadosMesas::ItemGravado(int idMesaAberta, bool comandaNova, const QVariantMap& linha)
{
    ConjuntoDados& itens = *CdsMesasItens;
    const bool daMesa = itens.ativo() && itens.parametro(QStringLiteral("pID")).toInt() == idMesaAberta;
    if (!daMesa && !(comandaNova && itens.ativo())) {
        Dados_MesasItens(idMesaAberta);
        return;
    }
    if (!daMesa) {
        itens.defineParametro(QStringLiteral("pID"), idMesaAberta);
        itens.esvazia();
    }
    itens.acrescentaGravada(linha);
    m_itensEmDia = idMesaAberta;
    // A reload held back for this tab would only read what the list now shows.
    if (m_itensPendentes && m_idItensPendente == idMesaAberta)
        m_itensPendentes = false;
}

DadosMesas::AdiaItens::~AdiaItens() noexcept(false)
{
    if (--m_d.m_adiamentos > 0 || !m_d.m_itensPendentes)
        return;
    m_d.m_itensPendentes = false;
    if (std::uncaught_exceptions() > 0)
        return;   // the routine failed; its error is the one to report
    m_d.carregaItens(m_d.m_idItensPendente);
}

// ---- statement catalogue -----------------------------------------------------------------

double DadosMesas::TotalItensMesa(int idMesaAberta)
{
    return m_dados->valor(kTotalMesa, {{QStringLiteral("pIDMesa"), idMesaAberta}}).toDouble();
}

bool DadosMesas::LocalizaMesaAberta(int idMesa, int* idMesaAberta)
{
    QSqlQuery& q = m_dados->executa(kMesaAbertaDoNumero, {{QStringLiteral("pIDMesa"), idMesa}});
    const bool achou = q.next();
    const int id = achou ? q.value(QStringLiteral("ID")).toInt() : 0;
    q.finish();
    if (idMesaAberta)
        *idMesaAberta = id;
    return achou;
}

int DadosMesas::LocalizaIDMesa(const QString& numeroMesa)
{
    ConexaoBD* con = m_retaguarda ? m_retaguarda : m_dados;
    return con->valor(kMesaAbertaDigitada, {{QStringLiteral("pNumeroMesa"), numeroMesa}}).toInt();
}

int DadosMesas::ProximoNumeroMesa()
{
    qint64 maior = 0;
    QSqlQuery& q = m_dados->executa(kNumerosRegistrados);
    while (q.next()) {
        // Numbers that are not whole numbers (a counter named "BALCAO") are passed over.
        const QString texto = q.value(0).toString().trimmed();
        if (texto.isEmpty() || texto.size() > 18
            || !std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        maior = std::max(maior, texto.toLongLong());
    }
    q.finish();
    return int(std::min<qint64>(maior, std::numeric_limits<int>::max() - 1)) + 1;
}

int DadosMesas::RegistraComandas(int quantidade, int primeiro)
{
    // The SQL driver treats a procedure call like a select and would leave its transaction
    // (and the new numbers) uncommitted until the statement is dropped: commit it here.
    const bool propria = !m_dados->emTransacao();
    if (propria)
        m_dados->iniciaTransacao();
    try {
        // The procedure passes over numbers that exist: what it added is what the count grew.
        const int antes = m_dados->valor(kContaNumeros).toInt();
        m_dados->executa(kRegistraComandas, {{QStringLiteral("pNumComando"), quantidade},
                                             {QStringLiteral("pPriNumero"), primeiro}});
        const int depois = m_dados->valor(kContaNumeros).toInt();
        if (propria)
            m_dados->confirmaTransacao();
        return depois - antes;
    } catch (...) {
        if (propria)
            m_dados->desfazTransacao();
        throw;
    }
}

// ---- recompute pass ----------------------------------------------------------------------

bool DadosMesas::RecalculaMesasAbertas()
{
    if (recalculoPorMesa)
        return RecalculaMesasAbertasPorMesa();

    AdiaItens adia(*this);
    ConjuntoDados& ab = *CdsMesasAbertas;
    const bool propria = !m_dados->emTransacao();
    if (propria)
        m_dados->iniciaTransacao();
    bool gravou = false;
    try {
        // Read inside the transaction, the list holds every row before the write.
        Dados_MesasAbertas();
        if (!registroTemLinhas(*CdsMesas)) {
            if (propria)
                m_dados->confirmaTransacao();
            return false;
        }
        struct Total {
            int itens = 0;
            double soma = 0.0;
        };
        QHash<int, Total> totais;
        if (!ab.vazio()) {
            ab.ultimo();
            const int ultima = ab.inteiro(QStringLiteral("ID"));
            ab.primeiro();
            const int primeira = ab.inteiro(QStringLiteral("ID"));
            QSqlQuery& q = m_dados->executa(kTotaisDaFaixa, {{QStringLiteral("pPrimeira"), primeira},
                                                             {QStringLiteral("pUltima"), ultima}});
            while (q.next())
                totais.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toDouble()});
            q.finish();
        }

        QStringList mudadas;
        ab.primeiro();
        while (!ab.fim()) {
            const Total t = totais.value(ab.inteiro(QStringLiteral("ID")));
            const QVariant valor = ab.valor(QStringLiteral("VALOR"));
            const bool muda = t.itens > 0 ? (valor.isNull() || valor.toDouble() != t.soma)
                                          : ab.inteiro(QStringLiteral("STATUS")) != 2;
            if (muda) {
                ab.edita();
                if (t.itens > 0)
                    ab.defineValor(QStringLiteral("VALOR"), t.soma);
                else
                    ab.defineValor(QStringLiteral("STATUS"), 2);
                ab.grava();
                mudadas << ab.texto(QStringLiteral("ID"));
            }
            ab.proximo();
        }
        // Rows whose values did not change are not written.
        for (int i = 0; i < mudadas.size(); i += IdsPorGravacao) {
            gravou = true;
            m_dados->executa(kGravaTotais.arg(mudadas.mid(i, IdsPorGravacao).join(u','))).finish();
        }
        if (propria)
            m_dados->confirmaTransacao();
    } catch (...) {
        if (propria)
            m_dados->desfazTransacao();
        // Another station holding one of the rows (or a rule of the database refusing one):
        // tab by tab, each in its own transaction, passing over the ones refused.
        if (!gravou || !propria || m_dados->emTransacao())
            throw;
        CancelaAlteracoes(ab);
        recalculaPorMesa();
        return true;
    }
    ab.mesclaAlteracoes();
    return true;
}

bool DadosMesas::RecalculaMesasAbertasPorMesa()
{
    AdiaItens adia(*this);
    Dados_MesasAbertas();
    if (!registroTemLinhas(*CdsMesas))
        return false;
    recalculaPorMesa();
    return true;
}

void DadosMesas::recalculaPorMesa()
{
    ConjuntoDados& ab = *CdsMesasAbertas;
    ab.primeiro();
    while (!ab.fim()) {
        const int id = ab.inteiro(QStringLiteral("ID"));
        carregaItens(id);
        ab.edita();
        if (!CdsMesasItens->vazio())
            ab.defineValor(QStringLiteral("VALOR"), TotalItensMesa(id));
        else
            ab.defineValor(QStringLiteral("STATUS"), 2);
        // A tab whose save fails keeps what the database holds; the pass goes on.
        if (!GravaAlteracoes(ab))
            CancelaAlteracoes(ab);
        ab.proximo();
    }
}

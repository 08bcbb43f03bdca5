#include "GravacaoItem.h"

#include "DadosMesas.h"
#include "Gravacao.h"
#include "uLibrary.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// Fetching the row is what takes the lock.
const QString kTravaNumero = QStringLiteral(
    "select mesas.id from mesas\n"
    "where mesas.id = :pIDMesa\n"
    "with lock");

// The tab's new total: the sum of its live items plus the new one, taken under the number's
// lock, just before the item goes in.
const QString kSomaNaComanda = QStringLiteral(
    "update mesas_abertas set valor = :pValor +\n"
    "coalesce((select sum(i.preco_total) from mesas_itens i where i.id_mesa = :pIDSoma and i.cancelado = 'N'), 0)\n"
    "where mesas_abertas.id = :pID\n"
    "returning valor");

const QString kAbreComanda = QStringLiteral(
    "insert into mesas_abertas (id, id_mesa, data, hora, valor, status, numero_mesa, id_vendedor)\n"
    "values (gen_id(mesas_abertas_id, 1), :pIDMesa, :pData, :pHora, :pValor, 0, :pNumero, :pVendedor)\n"
    "returning id");

const QString kInsereItem = QStringLiteral(
    "insert into mesas_itens (id, id_mesa, id_produto, quant, preco_unit, preco_total, cancelado, descricao)\n"
    "values (gen_id(mesas_itens_id, 1), :pIDMesa, :pProduto, :pQuant, :pPreco, :pTotal, 'N', :pDescricao)\n"
    "returning id");

// Waiting for another station ends in a conflict; the next transaction sees its work.
constexpr int MaximoTentativas = 5;

bool EhConflito(const QString& erro)
{
    const QString e = erro.toLower();
    return e.contains(QLatin1String("deadlock")) || e.contains(QLatin1String("conflict"));
}
} // namespace

ResultadoRegistro GravaItemComanda(DadosMesas& dados, const ItemRegistro& item,
                                   const std::function<int()>& escolheVendedor)
{
    using S = ResultadoRegistro::Situacao;
    ResultadoRegistro r;
    ConjuntoDados& abertas = *dados.CdsMesasAbertas;
    ConjuntoDados& itens = *dados.CdsMesasItens;
    ConexaoBD* con = abertas.conexao();
    bool vendedorEscolhido = false;
    int vendedor = 0;

    while (r.tentativas < MaximoTentativas) {
        ++r.tentativas;
        bool confirmando = false;
        try {
            if (!con)
                throw ErroBanco(QStringLiteral("Conjunto de dados sem conexão."));
            con->iniciaTransacao();
            QSqlQuery& trava = con->executa(kTravaNumero, {{QStringLiteral("pIDMesa"), item.idMesa}});
            const bool numeroExiste = trava.next();
            // The lock is taken while fetching: a conflict shows up here, not on execute.
            const QSqlError falhaTrava = trava.lastError();
            trava.finish();
            if (falhaTrava.isValid())
                throw ErroBanco(falhaTrava.databaseText().isEmpty() ? falhaTrava.text() : falhaTrava.databaseText());
            if (!numeroExiste)
                throw ErroBanco(QStringLiteral("O número %1 (ID %2) não está mais no cadastro de comandas.")
                                    .arg(item.numeroMesa)
                                    .arg(item.idMesa));

            int idAberta = 0;
            const bool existe = dados.LocalizaMesaAberta(item.idMesa, &idAberta);
            if (!existe && escolheVendedor && !vendedorEscolhido) {
                con->desfazTransacao();
                vendedor = escolheVendedor();
                vendedorEscolhido = true;
                --r.tentativas;   // asking is not a try
                continue;
            }

            if (!abertas.ativo())
                dados.Dados_MesasAbertas();
            // A tab opened since the board last read its list: read it again.
            if (existe && !abertas.localiza(QStringLiteral("ID"), idAberta)) {
                dados.Dados_MesasAbertas();
                if (!abertas.localiza(QStringLiteral("ID"), idAberta)) {
                    con->desfazTransacao();
                    r.situacao = S::ComandaForaDaLista;
                    return r;
                }
            }
            if (!itens.ativo())
                dados.Dados_MesasItens(0);

            const double valorItem = item.quant * item.preco;
            const QDateTime data = DataAtual(), hora = HoraAtual();
            double total = valorItem;
            if (existe) {
                total = con->valor(kSomaNaComanda, {{QStringLiteral("pID"), idAberta},
                                                    {QStringLiteral("pIDSoma"), idAberta},
                                                    {QStringLiteral("pValor"), valorItem}})
                            .toDouble();
            } else {
                idAberta = con->valor(kAbreComanda, {{QStringLiteral("pIDMesa"), item.idMesa},
                                                     {QStringLiteral("pData"), data},
                                                     {QStringLiteral("pHora"), hora},
                                                     {QStringLiteral("pValor"), total},
                                                     {QStringLiteral("pNumero"), item.numeroMesa},
                                                     {QStringLiteral("pVendedor"), vendedor}})
                               .toInt();
            }
            // Cut to the column as the data set cuts what is assigned to it.
            QString descricao = item.descricao;
            const int largura = itens.campo(QStringLiteral("DESCRICAO")).tamanho;
            if (largura > 0 && descricao.size() > largura)
                descricao.truncate(largura);
            const int idItem = con->valor(kInsereItem, {{QStringLiteral("pIDMesa"), idAberta},
                                                        {QStringLiteral("pProduto"), item.idProduto},
                                                        {QStringLiteral("pQuant"), item.quant},
                                                        {QStringLiteral("pPreco"), item.preco},
                                                        {QStringLiteral("pTotal"), valorItem},
                                                        {QStringLiteral("pDescricao"), descricao}})
                                   .toInt();
            confirmando = true;
            con->confirmaTransacao();

            try {
                // What was written, as the tables now hold it. The items first: moving the open-tab
                // list onto a new tab then finds them there and reads nothing.
                dados.ItemGravado(idAberta, !existe,
                                  {{QStringLiteral("ID"), idItem},
                                   {QStringLiteral("ID_MESA"), idAberta},
                                   {QStringLiteral("ID_PRODUTO"), item.idProduto},
                                   {QStringLiteral("QUANT"), item.quant},
                                   {QStringLiteral("PRECO_UNIT"), item.preco},
                                   {QStringLiteral("PRECO_TOTAL"), valorItem},
                                   {QStringLiteral("CANCELADO"), QStringLiteral("N")},
                                   {QStringLiteral("DESCRICAO"), descricao}});
                if (existe) {
                    abertas.atualizaGravada({{QStringLiteral("VALOR"), total}});
                } else {
                    abertas.acrescentaGravada({{QStringLiteral("ID"), idAberta},
                                               {QStringLiteral("ID_MESA"), item.idMesa},
                                               {QStringLiteral("DATA"), data},
                                               {QStringLiteral("HORA"), hora},
                                               {QStringLiteral("VALOR"), total},
                                               {QStringLiteral("STATUS"), 0},
                                               {QStringLiteral("NUMERO_MESA"), item.numeroMesa},
                                               {QStringLiteral("ID_VENDEDOR"), vendedor}});
                }
            } catch (const std::exception& e) {
                // Written all the same: the lists are read again instead.
                GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Registro de item: listas da comanda"),
                             QString::fromUtf8(e.what()));
                try {
                    dados.Dados_MesasAbertas();
                    abertas.localiza(QStringLiteral("ID"), idAberta);
                    dados.Dados_MesasItens(idAberta);
                } catch (const std::exception&) {
                }
            }
            r.situacao = S::Gravado;
            r.idMesaAberta = idAberta;
            r.abriuComanda = !existe;
            r.totalComanda = total;
            return r;
        } catch (const std::exception& e) {
            // Undoing must not hide why the write failed: a second failure here is dropped.
            try {
                if (con)
                    con->desfazTransacao();
                CancelaAlteracoes(abertas);
                CancelaAlteracoes(itens);
            } catch (...) {
            }
            r.erro = QString::fromStdString(e.what());
            // A connection lost before the commit took the whole transaction with it: the
            // next try (on a new connection) cannot write the item twice. Lost during the
            // commit, the item may be in: never tried again.
            const auto* banco = dynamic_cast<const ErroBanco*>(&e);
            const bool caiu = !confirmando && ((banco && banco->conexaoPerdida()) || (con && !con->conectada()));
            if (!EhConflito(r.erro) && !caiu)
                break;
        }
    }
    r.situacao = S::Falhou;
    GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Registro de item na comanda ") + item.numeroMesa, r.erro);
    return r;
}

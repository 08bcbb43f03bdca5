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
            const double total = item.quant * item.preco + (existe ? dados.TotalItensMesa(idAberta) : 0.0);

            if (!abertas.ativo())
                dados.Dados_MesasAbertas();
            if (existe) {
                // A tab opened since the board last read its list: read it again.
                if (!abertas.localiza(QStringLiteral("ID"), idAberta)) {
                    dados.Dados_MesasAbertas();
                    if (!abertas.localiza(QStringLiteral("ID"), idAberta)) {
                        con->desfazTransacao();
                        r.situacao = S::ComandaForaDaLista;
                        return r;
                    }
                }
                abertas.edita();
            } else {
                abertas.insere();
                abertas.defineValor(QStringLiteral("ID_MESA"), item.idMesa);
                abertas.defineValor(QStringLiteral("NUMERO_MESA"), item.numeroMesa);
                abertas.defineValor(QStringLiteral("ID_VENDEDOR"), vendedor);
            }
            abertas.defineValor(QStringLiteral("VALOR"), total);
            abertas.grava();
            const int idMesaAberta = abertas.inteiro(QStringLiteral("ID"));

            if (!itens.ativo())
                dados.Dados_MesasItens(idMesaAberta);
            itens.insere();
            itens.defineValor(QStringLiteral("ID_MESA"), idMesaAberta);
            itens.defineValor(QStringLiteral("ID_PRODUTO"), item.idProduto);
            itens.defineValor(QStringLiteral("DESCRICAO"), item.descricao);
            itens.defineValor(QStringLiteral("QUANT"), item.quant);
            itens.defineValor(QStringLiteral("PRECO_UNIT"), item.preco);
            itens.defineValor(QStringLiteral("PRECO_TOTAL"), item.quant * item.preco);
            itens.grava();

            // The tab row first, then the item, as every reader of the tables expects.
            abertas.aplicaAlteracoes();
            itens.aplicaAlteracoes();
            confirmando = true;
            con->confirmaTransacao();
            abertas.mesclaAlteracoes();
            itens.mesclaAlteracoes();
            r.situacao = S::Gravado;
            r.idMesaAberta = idMesaAberta;
            r.abriuComanda = !existe;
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

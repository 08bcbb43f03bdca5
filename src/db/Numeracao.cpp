// Record identifiers and the document-number reserve SEQUENCIA.
#include "Numeracao.h"

#include "Ambiente.h"
#include "Globais.h"
#include "GuardaTransacao.h"
#include "IniArquivo.h"
#include "ServicosTela.h"
#include "TDmConexao.h"
#include "uLibrary.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVector>

namespace {

// The names end up inside statement text, so only plain SQL names get that far.
void validaNome(const QString& nome)
{
    // The pattern is anchored, so the whole name must match: "PEDIDO" passes, while a name with a
    // space, quote or semicolon throws before any SQL is built.
    static const QRegularExpression valido(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_$]*")));
    if (!valido.match(nome).hasMatch())
        throw ErroBanco(QStringLiteral("Nome de gerador ou tabela inválido: \"%1\".").arg(nome));
}

// A null gConexaoDados becomes an ErroBanco, so callers never dereference a missing connection.
ConexaoBD& conexaoDados()
{
    if (!gConexaoDados)
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
    return *gConexaoDados;
}

QString textoDe(const std::exception& e) { return QString::fromStdString(e.what()); }

// Shorthand for numbers spliced into statement text.
QString n(qint64 valor) { return QString::number(valor); }

// Inserts of one refill. Each row committed on its own costs a transaction and a statement
// preparation per row (about 1 s for a block of 1000 here, against under 0.1 s this way), so
// the rows go in chunks: one transaction and one prepared insert per chunk. A failing insert
// still leaves every row before it in place: Firebird undoes only the failing statement, and
// what the open chunk holds is committed on the way out.
class InsercaoSequencia {
public:
    // Rows per chunk; a block of 1000 takes 10 commits.
    static constexpr int TamanhoLote = 100;

    // `data`: the day as a quoted literal, the same for the whole block.
    InsercaoSequencia(ConexaoBD& conexao, const QString& data)
        : m_con(conexao),
          m_propria(!conexao.emTransacao()),
          m_sql(QStringLiteral("INSERT INTO SEQUENCIA (CODIGO, SEQUENCIA, SEQUENCIA_TEMP, DATA, SERVIDOR) VALUES (:pCodigo, :pSequencia, "
                               ":pSequenciaTemp, ")
                + data + QStringLiteral(", :pServidor)"))
    {
    }
    // Commits whatever the open chunk holds when the object owns the transaction. If that commit
    // throws, the chunk is undone and the exception goes no further.
    ~InsercaoSequencia()
    {
        if (!m_propria || !m_con.emTransacao())
            return;
        try {
            m_con.confirmaTransacao();
        } catch (...) {
            m_con.desfazTransacao();
        }
    }

    void insere(int codigo, int sequencia, int sequenciaTemp, int servidor)
    {
        // The transaction opens lazily at the first row of each chunk, so after conclui the next
        // row starts a new one.
        if (m_propria && !m_con.emTransacao())
            m_con.iniciaTransacao();
        m_con.executa(m_sql, {{QStringLiteral("pCodigo"), codigo},
                              {QStringLiteral("pSequencia"), sequencia},
                              {QStringLiteral("pSequenciaTemp"), sequenciaTemp},
                              {QStringLiteral("pServidor"), servidor}});
        // Rows are counted only in owned mode; the 100th row of a chunk commits it.
        if (m_propria && ++m_pendentes >= TamanhoLote)
            conclui();
    }

    // With nothing open, this only resets the counter, so the explicit call and the destructor
    // never commit twice.
    void conclui()
    {
        m_pendentes = 0;
        if (m_propria && m_con.emTransacao())
            m_con.confirmaTransacao();
    }

private:
    ConexaoBD& m_con;
    const bool m_propria;   // a transaction the caller opened is left to the caller
    const QString m_sql;
    int m_pendentes = 0;
};

// Today as the date literal of the inserts.
QString literalHoje()
{
    // Today in the locale's short format, turned by DataAmericana into yyyy-MM-dd and quoted for
    // the statement text.
    const QString hoje = LocalRegional().toString(DataAtual().date(), FormatoDataCurta());
    return u'\'' + TDmConexao::DataAmericana(hoje) + u'\'';
}

} // namespace

// ---- record identifiers ------------------------------------------------------------------

int ProximoID(const QString& chave)
{
    validaNome(chave);
    // Inside a guarded write the identifier comes from that write's own database.
    ConexaoBD* emCurso = GuardaTransacao::conexaoAtual();
    // Inside a guarded write the number comes from that write's connection; otherwise from the
    // main one.
    ConexaoBD& c = emCurso ? *emCurso : conexaoDados();
    // Key "PEDIDO" reads GEN_ID(PEDIDO_ID,1): the generator goes up by one and the new value is
    // returned.
    return c.valor(QStringLiteral("SELECT GEN_ID(") + chave + QStringLiteral("_ID,1) FROM RDB$DATABASE")).toInt();
}

int ProximoIDMaximo(const QString& tabela)
{
    validaNome(tabela);
    // Always runs on the main connection, even inside a guarded write.
    return conexaoDados().valor(QStringLiteral("select max(id)+1 from ") + tabela).toInt();
}

void ReiniciaGerador(const QString& chave)
{
    validaNome(chave);
    // Restarting at 0 means the next GEN_ID(..., 1) returns 1.
    conexaoDados().executaDireto(QStringLiteral("ALTER SEQUENCE ") + chave + QStringLiteral("_ID RESTART WITH 0"));
}

// ---- the reserve -----------------------------------------------------------------------

int TDmConexao::proximoServidor()
{
    // Each call spends one number of the server sequence.
    return FDConexaoServer().valor(QStringLiteral("SELECT NEXTVAL( 'SEQ_NFCE_SEQUENCIA_SEQ' );")).toInt();
}

void TDmConexao::Sequencializa()
{
    CursorBanco cursor;

    // The order matters: the file must exist before it is read, and the server settings come from
    // it.
    if (!IniArquivo(ArquivoConexaoPadrao()).existe())
        GravaConfigPadrao();
    LeConfigConexao();

    // A server that will not open throws out of Sequencializa before the reserve is touched.
    if (!FDConexaoServer().conectada()) {
        QString erro;
        if (!abreServidor(&erro))
            throw ErroBanco(erro);
    }

    if (!ExisteTabelaSequencia()) {
        try {
            ConexaoDBX.executaDireto(QStringLiteral(
                "CREATE TABLE SEQUENCIA (CODIGO INTEGER NOT NULL, CODIGO_PEDIDO INTEGER, SEQUENCIA INTEGER NOT NULL, "
                "SEQUENCIA_TEMP INTEGER NOT NULL, DATA TIMESTAMP, SERVIDOR INTEGER, CONSTRAINT PK_SEQUENCIA PRIMARY KEY (CODIGO))"));
        } catch (const std::exception&) {
            // The statements below tell whether the table is usable.
        }
        // Runs after the create attempt, before the statements below use the table.
        ConexaoDBX.limpaCache();
    }

    QString geraPropria, inteligente;
    try {
        QSqlQuery& q = ConexaoDBX.executa(QStringLiteral("SELECT GERA_SEQUENCIA_PROPRIA, SEQUENCIA_INTELIGENTE FROM CONFIG"));
        if (q.next()) {
            geraPropria = q.value(0).toString().trimmed().toUpper();
            inteligente = q.value(1).toString().trimmed().toUpper();
        } else {
            // No CONFIG row counts as "F" for both flags: server mode, with used numbers marked.
            geraPropria = inteligente = QStringLiteral("F");
        }
        q.finish();
    } catch (const std::exception&) {
        // If CONFIG cannot be read, both flags are empty: own-number mode, and the marking step is
        // skipped.
        geraPropria.clear();
        inteligente.clear();
    }

    // Server mode only when GERA_SEQUENCIA_PROPRIA is exactly "F" after trimming and upper-casing;
    // "N" or an empty value chooses own numbers.
    const bool modoServidor = geraPropria == QLatin1String("F");
    // Free server rows: not bound to an order, and either still at SEQUENCIA_TEMP 0, as
    // preencheServidor inserts them, or renumbered.
    const QString contaServidor = QStringLiteral(
        "SELECT COUNT(*) FROM SEQUENCIA WHERE CODIGO_PEDIDO IS NULL AND (SEQUENCIA_TEMP = 0 OR SEQUENCIA <> SEQUENCIA_TEMP)");
    const QString contaProprias = QStringLiteral("SELECT COUNT(*) FROM SEQUENCIA WHERE SEQUENCIA = SEQUENCIA_TEMP AND CODIGO_PEDIDO IS NULL");
    int livres = 0;
    try {
        // Free rows below the highest order number are marked as used (CODIGO_PEDIDO = 1): with a
        // highest NUMERO_DOC of 500, a free row 480 is no longer counted.
        if (inteligente == QLatin1String("F"))
            ConexaoDBX.executa(QStringLiteral(
                "UPDATE SEQUENCIA SET CODIGO_PEDIDO = 1 WHERE CODIGO_PEDIDO IS NULL AND SEQUENCIA < (SELECT MAX(CAST(COALESCE(NUMERO_DOC, 0) AS "
                "INTEGER)) FROM PEDIDO WHERE UPPER(NUMERO_DOC) <> 'NULL' AND NUMERO_DOC <> '' )"));

        livres = ConexaoDBX.valor(modoServidor ? contaServidor : contaProprias).toInt();
        // A refill happens at or below the minimum: with igMinimo 10, exactly 10 free rows already
        // trigger one. Own mode refills only if the server-style count is also at or below the
        // minimum.
        if (livres <= igMinimo) {
            if (modoServidor)
                preencheServidor(proximoServidor());
            else if (ConexaoDBX.valor(contaServidor).toInt() <= igMinimo)
                preencheProprias(igReservado);
        }
    } catch (const std::exception& e) {
        // The cursor goes back to normal before any message is shown.
        cursor.restaura();
        if (modoServidor) {
            // livres is the count read before the failure, or 0 if counting itself failed.
            const QString aviso = QStringLiteral("Falha sequencial, informe ao suporte. Seq. restantes: ") + n(livres);
            if (Tela().faixaAviso)
                Tela().faixaAviso(aviso);
            else
                GravaLogErro(QStringLiteral("Sequencia"), QStringLiteral("Sequencializa"), aviso);
        } else
            Aviso(QStringLiteral("Atenção"),
                  QStringLiteral("Houve uma falha ao processar geração dos novos sequências junto ao servidor. Contate o suporte e informe.\nFalha: ")
                      + textoDe(e));
    }

    cursor.restaura();
    // The globals are published even after a reported failure.
    publica();
    gConexaoSequencia = &ConexaoSeq;
}

void TDmConexao::preencheServidor(int s)
{
    // Free own-number rows (SEQUENCIA = SEQUENCIA_TEMP) are dropped before a server-numbered block
    // is added.
    ConexaoDBX.executa(QStringLiteral("delete from sequencia where codigo_pedido is null and sequencia = sequencia_temp "));
    // CODIGO continues after the highest existing one, from 0 when the table is empty.
    int c = ConexaoDBX.valor(QStringLiteral("SELECT MAX(CODIGO) FROM SEQUENCIA")).toInt();
    const int d = ConexaoDBX.valor(QStringLiteral(
        "SELECT MAX(CAST(COALESCE(NUMERO_DOC, '0') AS INTEGER)) FROM PEDIDO WHERE UPPER(NUMERO_DOC) <> 'NULL' AND NUMERO_DOC <> '' ")).toInt();
    int proximo = s;
    // A server number not above the highest document number marks the older rows as used and
    // restarts the block after it: with s 495 and d 500, the first row gets 501.
    if (s <= d) {
        ConexaoDBX.executa(QStringLiteral("UPDATE SEQUENCIA SET CODIGO_PEDIDO = 0 WHERE SEQUENCIA < ") + n(d));
        proximo = d + 1;
    }

    InsercaoSequencia insercao(ConexaoDBX, literalHoje());
    for (int i = 0; i < igReservado; ++i) {
        ++c;
        // Each row stores the local number, 0 as SEQUENCIA_TEMP, and the server number drawn for
        // it.
        insercao.insere(c, proximo, 0, s);
        ++proximo;
        // A new server number is drawn for every row, so the server sequence advances with the
        // block.
        s = proximoServidor();
        // If the local numbering has passed the server's, the server sequence is moved up: with
        // proximo 502 and s 496, it restarts at 502.
        if (proximo > s) {
            // A user not allowed to move the server sequence still gets the block.
            try {
                FDConexaoServer().executaDireto(QStringLiteral("ALTER SEQUENCE seq_nfce_sequencia_seq RESTART WITH ") + n(proximo));
            } catch (const std::exception&) {
            }
        }
    }
    // Commits the last partial chunk; a block of 250 leaves 50 rows here.
    insercao.conclui();
}

void TDmConexao::preencheProprias(int quantidade)
{
    int c = ConexaoDBX.valor(QStringLiteral("SELECT MAX(CODIGO) FROM SEQUENCIA")).toInt();
    // Own numbers continue after the highest SEQUENCIA, e.g. 700 gives 701 onwards, with
    // SEQUENCIA_TEMP equal to it and SERVIDOR 1.
    int proximo = ConexaoDBX.valor(QStringLiteral("SELECT MAX(SEQUENCIA) FROM SEQUENCIA")).toInt();
    InsercaoSequencia insercao(ConexaoDBX, literalHoje());
    for (int i = 0; i < quantidade; ++i) {
        ++c;
        ++proximo;
        insercao.insere(c, proximo, proximo, 1);
    }
    insercao.conclui();
}

TDmConexao::Resultado TDmConexao::ReSequencializar()
{
    struct Usado {
        int pedido;
        int sequenciaTemp;
    };
    QVector<Usado> usados;
    int quantidade = 0;
    try {
        if (!IniArquivo(ArquivoConexaoPadrao()).existe())
            GravaConfigPadrao();
        LeConfigConexao();
        // Used own-number rows (bound to an order, SEQUENCIA = SEQUENCIA_TEMP) are the ones to
        // renumber; with none, the server is not contacted.
        quantidade = ConexaoDBX.valor(QStringLiteral(
            "SELECT COUNT(*) FROM SEQUENCIA WHERE SEQUENCIA = SEQUENCIA_TEMP AND CODIGO_PEDIDO IS NOT NULL")).toInt();
        if (quantidade == 0)
            return Resultado::Pronto;
        QSqlQuery& q = ConexaoDBX.executa(QStringLiteral(
            "SELECT CODIGO, CODIGO_PEDIDO, SEQUENCIA, SEQUENCIA_TEMP, DATA FROM SEQUENCIA WHERE SEQUENCIA = SEQUENCIA_TEMP AND CODIGO_PEDIDO IS NOT NULL"));
        while (q.next())
            usados.append({q.value(1).toInt(), q.value(3).toInt()});
        q.finish();
    } catch (const std::exception& e) {
        Aviso(QStringLiteral("Atenção"),
              QStringLiteral("Houve ao Resequencializar o Caixa. Favor informar a suporte: ") + textoDe(e).trimmed());
        return Resultado::EncerrarPrograma;
    }

    // Whatever stops the renumbering stops it quietly; the orders renumbered so far stay so.
    try {
        CursorBanco cursor;
        if (!FDConexaoServer().conectada()) {
            QString erro;
            if (!abreServidor(&erro))
                throw ErroBanco(erro);
        }
        int s = proximoServidor();
        // Bounded by both the count and the rows read, since the two statements may see different
        // rows.
        for (int i = 0; i < quantidade && i < usados.size(); ++i) {
            // Once SEQUENCIA differs from SEQUENCIA_TEMP, the row no longer counts among the used
            // own numbers.
            ConexaoDBX.executa(QStringLiteral("UPDATE SEQUENCIA SET SEQUENCIA = ") + n(s) + QStringLiteral(" WHERE SEQUENCIA_TEMP = ")
                               + n(usados[i].sequenciaTemp));
            // The document number is zero-padded to ten characters: 1234 becomes "0000001234".
            ConexaoDBX.executa(QStringLiteral("UPDATE PEDIDO SET NUMERO_DOC = '") + n(s).rightJustified(10, u'0')
                               + QStringLiteral("' WHERE ID = ") + n(usados[i].pedido));
            // Each order gets its own server number.
            s = proximoServidor();
        }
    } catch (const std::exception&) {
    }
    // Pronto is returned even when the renumbering stopped partway.
    return Resultado::Pronto;
}

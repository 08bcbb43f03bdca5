#pragma once
// An in-memory data set over one query: its rows (all of them, or a batch at a time), a cursor,
// browse/edit/insert states, a change log applied through a provider that names its table and
// locates rows by key alone.
#include "Campo.h"
#include "Conexao.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <functional>
#include <memory>

class ConjuntoDados : public QObject {
    Q_OBJECT
public:
    enum class Estado { Inativo, Navegacao, Edicao, Insercao };
    using Evento = std::function<void(ConjuntoDados&)>;

    explicit ConjuntoDados(ConexaoBD* conexao = nullptr, QObject* parent = nullptr);
    ~ConjuntoDados() override;

    // --- query -------------------------------------------------------------------------
    void defineConexao(ConexaoBD* c) { m_conexao = c; }
    ConexaoBD* conexao() const { return m_conexao; }
    // Replaces the statement; its ":pName" parameters become known with empty values.
    void defineSql(const QString& sql);
    void defineSql(const QStringList& linhas) { defineSql(linhas.join(u'\n')); }
    QString sql() const { return m_sql; }
    void defineParametro(const QString& nome, const QVariant& valor);
    QVariant parametro(const QString& nome) const { return m_parametros.value(nome); }
    QStringList nomesParametros() const { return m_parametros.keys(); }
    void limpaParametros() { m_parametros.clear(); }

    // --- provider ----------------------------------------------------------------------
    void defineTabela(const QString& tabela) { m_tabela = tabela; }
    QString tabela() const { return m_tabela; }
    void defineChave(const QStringList& campos) { m_chave = campos; }
    QStringList chave() const { return m_chave; }

    // Client-side calculated field, defined before opening.
    void adicionaCampoCalculado(const QString& nome, TipoCampo tipo, int tamanho = 0);
    // Display/edit format of a field, kept across reopenings.
    void defineFormato(const QString& campo, const QString& formatoExibicao, const QString& mascaraEdicao = {});

    // --- open and close ------------------------------------------------------------------
    void abre();      // throws ErroBanco
    // An empty data set kept in memory only, with these fields (no query, no provider).
    void criaEmMemoria(const QVector<DefCampo>& campos);
    void fecha();
    void reabre() { fecha(); abre(); }
    bool ativo() const { return m_estado != Estado::Inativo; }

    // --- rows on demand ------------------------------------------------------------------
    // With a batch above 0, abre() reads that many rows and keeps the query open for the rest,
    // read as the cursor, a search or a grid goes past the rows in memory; the last row read
    // closes it. With 0 (the default) every row is read at opening, as change logs and key
    // look-ups need. Opened inside an explicit transaction, or sorted in memory, a data set
    // reads every row (the transaction would end its query; a sort needs them all).
    void defineLote(int linhas) { m_lote = std::max(0, linhas); }
    int lote() const { return m_lote; }
    bool haMaisLinhas() const { return m_cursor != nullptr; }
    int linhasLidas() const { return m_ordem.size(); }   // the rows in memory
    // Reads up to `n` more rows (every one left when n < 0); returns how many came.
    // Throws ErroBanco (the rows read before stay; no more are read).
    int buscaMais(int n);
    void buscaTodas() { buscaMais(-1); }

    // --- cursor ----------------------------------------------------------------------
    int quantidade() const;   // every row: reads the ones still on the server
    bool vazio() const { return m_ordem.isEmpty(); }
    int posicao() const { return m_pos; }            // 0-based, -1 when empty
    bool fim() const { return m_eof; }
    bool inicio() const { return m_bof; }
    void primeiro();
    void ultimo();
    void proximo();
    void anterior();
    void movePara(int posicao);
    bool localiza(const QString& campo, const QVariant& valor, bool semCaixa = false, bool parcial = false);

    // --- fields ----------------------------------------------------------------------
    int quantidadeCampos() const { return m_campos.size(); }
    int indiceCampo(const QString& nome) const;
    const DefCampo& campo(int i) const { return m_campos.at(i); }
    const DefCampo& campo(const QString& nome) const;
    const QVector<DefCampo>& campos() const { return m_campos; }

    QVariant valor(const QString& nome) const;
    QVariant valor(int indice) const;
    QVariant valorNaPosicao(int posicao, int indice) const;   // for grids
    QVariant valorOriginal(const QString& nome) const;
    void defineValor(const QString& nome, const QVariant& v);
    bool ehNulo(const QString& nome) const { return valor(nome).isNull(); }
    QString texto(const QString& nome) const;
    int inteiro(const QString& nome) const;
    double real(const QString& nome) const;
    QDateTime dataHora(const QString& nome) const;

    // --- states ----------------------------------------------------------------------
    Estado estado() const { return m_estado; }
    void insere();   // Append
    void edita();
    void grava();    // Post: runs the before-post event; AbortoSilencioso leaves the state as it was
    void cancela();
    void exclui();

    // --- change log ------------------------------------------------------------------
    int alteracoesPendentes() const;
    void cancelaAlteracoes();      // back to what was read, pending edit included
    void mesclaAlteracoes();       // the log becomes the new original state
    // Writes the log through the provider on the data set's connection. Throws ErroBanco on the
    // first failure, leaving the log as it was. Returns the number of rows written.
    int aplicaAlteracoes();

    // --- rows this program has just written by its own statements ------------------------
    // They change what the data set shows as read from the database, never the change log,
    // and run no event but the calculated fields. Values are converted as when assigned.
    void esvazia();                                        // no rows, fields and state kept
    void acrescentaGravada(const QVariantMap& valores);    // a new last row; the cursor goes there
    void atualizaGravada(const QVariantMap& valores);      // fields of the current row

    // --- in-memory indexes --------------------------------------------------------------
    void adicionaIndice(const QString& nome, const QString& campo, bool descendente, bool semCaixa);
    void removeIndices();
    void defineIndice(const QString& nome);
    QString indiceAtual() const { return m_indiceAtual; }
    QStringList nomesIndices() const;

    // --- events ----------------------------------------------------------------------
    Evento aoNovoRegistro;
    Evento antesDeGravar;
    Evento aposRolagem;
    Evento aoCalcularCampos;

signals:
    void reiniciado();                  // opened, closed, resorted
    void linhaAlterada(int posicao);    // values of a visible row changed
    void posicaoAlterada(int posicao);
    void estadoAlterado();
    void linhasChegando(int primeira, int ultima);   // rows about to be added after the last one
    void linhasChegaram();

private:
    enum class Mudanca { Nenhuma, Inserida, Modificada };
    struct Linha {
        QVector<QVariant> valores;
        QVector<QVariant> originais;
        Mudanca mudanca = Mudanca::Nenhuma;
        quint64 seq = 0;
    };
    struct Indice {
        QString campo;
        bool descendente = false;
        bool semCaixa = true;
    };

    QVariant converteLido(const DefCampo& c, const QVariant& v) const;
    QVariant converteAtribuido(const DefCampo& c, const QVariant& v) const;
    void montaCampos(const class QSqlRecord& rec);
    const QVector<QVariant>& valoresAtuais() const;
    void calcula(QVector<QVariant>& valores);
    void ordena();
    void posiciona(int pos, bool avisa = true);
    void exigeAtivo() const;
    void gravaPendente();
    // Reads up to `n` rows of `q` (all with n < 0) converted into `destino`; false when the
    // result ended. Throws ErroBanco when a row cannot be read.
    bool leLinhas(QSqlQuery& q, int n, QList<Linha>& destino);
    // Rows still on the server until position `posicao` exists or the result ends.
    void buscaAte(int posicao);
    int buscaFatia(int n);

    ConexaoBD* m_conexao = nullptr;
    QString m_sql;
    QVariantMap m_parametros;
    QString m_tabela;
    QStringList m_chave{QStringLiteral("ID")};

    QVector<DefCampo> m_campos;
    QVector<DefCampo> m_calculados;
    QHash<QString, QPair<QString, QString>> m_formatos;
    QHash<QString, int> m_indicePorNome;

    int m_lote = 0;
    std::unique_ptr<QSqlQuery> m_cursor;   // open while rows are left on the server

    QList<Linha> m_linhas;
    QVector<int> m_ordem;          // visible order: indexes into m_linhas
    QList<Linha> m_excluidas;      // deleted rows that exist in the database
    quint64 m_seq = 0;

    Estado m_estado = Estado::Inativo;
    QVector<QVariant> m_buffer;   // edit/insert buffer
    int m_pos = -1;
    bool m_eof = true, m_bof = true;
    QVector<QVariant>* m_calcAlvo = nullptr;

    QHash<QString, Indice> m_indices;
    QString m_indiceAtual;
};

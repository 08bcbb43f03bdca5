/*
 * Keeps a query's result in memory as a set of rows that can be navigated and edited, and writes
 * the edits back to one table. abre runs the statement through ConexaoBD, builds the field list
 * from the catalogue or from the driver's descriptor, and converts each row into m_linhas. m_ordem
 * maps visible positions to rows, in read order or sorted by the active index. With a batch size
 * and no index, rows come a batch at a time from an open cursor; ultimo, quantidade, insere, an
 * index or a search past the end read the rest first. Edits go through m_buffer between edita or
 * insere and grava. Each changed row gets a kind and a sequence number, deleted rows wait in
 * m_excluidas, and aplicaAlteracoes replays them as SQL in the order they were made.
 */
#include "ConjuntoDados.h"

#include "Aborto.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <vector>

namespace {
// Firebird SQLDA type codes (without the nullable bit).
enum : int {
    SQL_TEXT_ = 452, SQL_VARYING_ = 448, SQL_SHORT_ = 500, SQL_LONG_ = 496, SQL_FLOAT_ = 482,
    SQL_DOUBLE_ = 480, SQL_TIMESTAMP_ = 510, SQL_BLOB_ = 520, SQL_TYPE_TIME_ = 560,
    SQL_TYPE_DATE_ = 570, SQL_INT64_ = 580, SQL_BOOLEAN_ = 32764
};

// A negative scale turns an integer or double column into Numerico, and so does a positive subtype
// for int64. For example, type 8 with scale -2 gives Numerico and with scale 0 gives Inteiro32.
// Codes not listed fall back to Texto.
TipoCampo tipoDoCatalogo(const InfoColuna& c)
{
    switch (c.tipo) {
    case 7: return c.escala < 0 ? TipoCampo::Numerico : TipoCampo::Inteiro16;
    case 8: return c.escala < 0 ? TipoCampo::Numerico : TipoCampo::Inteiro32;
    case 16: return (c.escala < 0 || c.subTipo > 0) ? TipoCampo::Numerico : TipoCampo::Inteiro64;
    case 10: return TipoCampo::Real32;
    case 27: return c.escala < 0 ? TipoCampo::Numerico : TipoCampo::Real64;
    case 35: return TipoCampo::DataHora;
    case 12: return TipoCampo::Data;
    case 13: return TipoCampo::Hora;
    case 14: return TipoCampo::TextoFixo;
    case 37: return TipoCampo::Texto;
    case 261: return c.subTipo == 1 ? TipoCampo::Memo : TipoCampo::Blob;
    case 23: return TipoCampo::Booleano;
    default: return TipoCampo::Texto;
    }
}

// Used when the catalogue has no entry for the column. Firebird's SQLDA codes are tried first; for
// other drivers, the value's meta type decides.
TipoCampo tipoDoDescritor(const QSqlField& f)
{
    // The low bit is masked off, so a nullable column matches the same case: 449 is read as 448,
    // which is Texto.
    switch (f.typeID() & ~1) {
    case SQL_TEXT_: return TipoCampo::TextoFixo;
    case SQL_VARYING_: return TipoCampo::Texto;
    // A positive precision reported by the driver makes the integer Numerico; the same rule holds
    // for the two cases below.
    case SQL_SHORT_: return f.precision() > 0 ? TipoCampo::Numerico : TipoCampo::Inteiro16;
    case SQL_LONG_: return f.precision() > 0 ? TipoCampo::Numerico : TipoCampo::Inteiro32;
    case SQL_INT64_: return f.precision() > 0 ? TipoCampo::Numerico : TipoCampo::Inteiro64;
    case SQL_FLOAT_: return TipoCampo::Real32;
    case SQL_DOUBLE_: return TipoCampo::Real64;
    case SQL_TIMESTAMP_: return TipoCampo::DataHora;
    case SQL_TYPE_DATE_: return TipoCampo::Data;
    case SQL_TYPE_TIME_: return TipoCampo::Hora;
    // Without the catalogue every blob is read as Memo, never as Blob.
    case SQL_BLOB_: return TipoCampo::Memo;
    case SQL_BOOLEAN_: return TipoCampo::Booleano;
    default: break;
    }
    // Other drivers: go by the value type.
    switch (f.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: return TipoCampo::Inteiro32;
    case QMetaType::Short: case QMetaType::UShort: return TipoCampo::Inteiro16;
    case QMetaType::LongLong: case QMetaType::ULongLong: return TipoCampo::Inteiro64;
    case QMetaType::Double: return TipoCampo::Real64;
    case QMetaType::Float: return TipoCampo::Real32;
    case QMetaType::QDate: return TipoCampo::Data;
    case QMetaType::QTime: return TipoCampo::Hora;
    case QMetaType::QDateTime: return TipoCampo::DataHora;
    case QMetaType::Bool: return TipoCampo::Booleano;
    case QMetaType::QByteArray: return TipoCampo::Blob;
    default: return TipoCampo::Texto;
    }
}

// Returns a three-way result, with null sorting before any value. A null against 5 gives 0 - 1 =
// -1, and two nulls give 0. When either side is a string, both are compared as text; values the
// ordering cannot rank answer 0.
int compara(const QVariant& a, const QVariant& b, bool semCaixa)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
    const auto ord = QVariant::compare(a, b);
    if (ord == QPartialOrdering::Less)
        return -1;
    if (ord == QPartialOrdering::Greater)
        return 1;
    return 0;
}

bool iguais(const QVariant& a, const QVariant& b)
{
    if (a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    // Both the ordering and the text form must agree. Values the ordering calls equivalent but
    // that print differently therefore count as a change.
    return compara(a, b, false) == 0 && a.toString() == b.toString();
}
} // namespace

ConjuntoDados::ConjuntoDados(ConexaoBD* conexao, QObject* parent) : QObject(parent), m_conexao(conexao) {}

ConjuntoDados::~ConjuntoDados() = default;

// The regex skips a colon that follows another colon or a word character, so in "where ID = :pID
// and X = Y::integer" only pID is taken. Names still present keep their values, names no longer
// present are dropped, and new ones start null.
void ConjuntoDados::defineSql(const QString& sql)
{
    m_sql = sql;
    // The statement's parameters become known; values already given to them are kept.
    static const QRegularExpression re(QStringLiteral(R"((?<![:\w]):([A-Za-z_]\w*))"));
    QVariantMap novos;
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const QString nome = it.next().captured(1);
        novos.insert(nome, m_parametros.value(nome));
    }
    m_parametros = novos;
}

void ConjuntoDados::defineParametro(const QString& nome, const QVariant& valor)
{
    // Stored without the colon, in the same form defineSql finds in the text.
    m_parametros.insert(nome.startsWith(u':') ? nome.mid(1) : nome, valor);
}

// Calculated fields are appended after the query's own fields at the next montaCampos or
// criaEmMemoria. One added to an open set therefore appears only after the set is opened again.
void ConjuntoDados::adicionaCampoCalculado(const QString& nome, TipoCampo tipo, int tamanho)
{
    DefCampo c;
    c.nome = nome.toUpper();
    c.tipo = tipo;
    c.tamanho = tamanho;
    c.calculado = true;
    m_calculados.push_back(c);
}

void ConjuntoDados::defineFormato(const QString& campo, const QString& formatoExibicao, const QString& mascaraEdicao)
{
    // Kept by name so the format survives a reopening; it is applied at once when the field
    // already exists.
    m_formatos.insert(campo.toUpper(), {formatoExibicao, mascaraEdicao});
    const int i = indiceCampo(campo);
    if (i >= 0) {
        m_campos[i].formatoExibicao = formatoExibicao;
        m_campos[i].mascaraEdicao = mascaraEdicao;
    }
}

// Each field asks the connection's catalogue, which may run a statement of its own while this
// query is still open.
void ConjuntoDados::montaCampos(const QSqlRecord& rec)
{
    m_campos.clear();
    m_indicePorNome.clear();
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        DefCampo c;
        c.nome = f.name().trimmed().toUpper();
        // A field without a table name, such as an expression, finds nothing here and falls back
        // to the descriptor.
        const InfoColuna* info = m_conexao ? m_conexao->coluna(f.tableName().trimmed(), c.nome) : nullptr;
        if (info) {
            c.tipo = tipoDoCatalogo(*info);
            c.tamanho = info->tamanho;
            c.escala = info->escala;
            c.obrigatorio = info->obrigatorio;
        } else {
            c.tipo = tipoDoDescritor(f);
            if (c.tipo == TipoCampo::Texto || c.tipo == TipoCampo::TextoFixo)
                c.tamanho = f.length() > 0 ? std::max(1, int(f.length()) / 4) : 0;
            c.obrigatorio = f.requiredStatus() == QSqlField::Required;
        }
        // Key flags come from m_chave, compared without case.
        c.chave = m_chave.contains(c.nome, Qt::CaseInsensitive);
        m_campos.push_back(c);
    }
    for (const DefCampo& c : m_calculados)
        m_campos.push_back(c);
    // The name index is built after the calculated fields are appended, so they are found by name
    // too. Saved formats are applied to every field here.
    for (int i = 0; i < m_campos.size(); ++i) {
        DefCampo& c = m_campos[i];
        m_indicePorNome.insert(c.nome, i);
        const auto fmt = m_formatos.constFind(c.nome);
        if (fmt != m_formatos.cend()) {
            c.formatoExibicao = fmt->first;
            c.mascaraEdicao = fmt->second;
        }
    }
}

QVariant ConjuntoDados::converteLido(const DefCampo& c, const QVariant& v) const
{
    if (v.isNull())
        return {};
    switch (c.tipo) {
    // With tamanho 3 and the value padded to nine characters, three are kept, so "ab" comes back
    // as "ab " with one space.
    case TipoCampo::TextoFixo: {
        QString s = v.toString();
        // The UTF-8 connection pads CHAR(n) to its byte width; keep n characters.
        if (c.tamanho > 0 && s.size() > c.tamanho)
            s.truncate(c.tamanho);
        return s;
    }
    case TipoCampo::Texto: return v.toString();
    case TipoCampo::Memo:
        // A memo may arrive as bytes, which are decoded as UTF-8.
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    case TipoCampo::Inteiro16:
    case TipoCampo::Inteiro32: return v.toInt();
    case TipoCampo::Inteiro64: return v.toLongLong();
    case TipoCampo::Real32:
    case TipoCampo::Real64:
    // Numerico is held as a double, like the floating types.
    case TipoCampo::Numerico: return v.toDouble();
    case TipoCampo::Data: return v.toDate();
    case TipoCampo::Hora: return v.toTime();
    case TipoCampo::DataHora: return v.toDateTime();
    case TipoCampo::Booleano: return v.toBool();
    case TipoCampo::Blob: return v.toByteArray();
    }
    return v;
}

QVariant ConjuntoDados::converteAtribuido(const DefCampo& c, const QVariant& v) const
{
    // Both an invalid value and a null value are stored as null.
    if (v.isNull() || !v.isValid())
        return {};
    switch (c.tipo) {
    case TipoCampo::Texto:
    case TipoCampo::TextoFixo: {
        QString s = v.toString();
        // Text longer than the field is cut without an error: with tamanho 5, "abcdefg" is stored
        // as "abcde". A tamanho of 0 means no limit.
        if (c.tamanho > 0 && s.size() > c.tamanho)
            s.truncate(c.tamanho);
        return s;
    }
    case TipoCampo::Memo: return v.toString();
    case TipoCampo::Inteiro16:
    case TipoCampo::Inteiro32: return v.toInt();
    case TipoCampo::Inteiro64: return v.toLongLong();
    case TipoCampo::Real32:
    case TipoCampo::Real64:
    case TipoCampo::Numerico: return v.toDouble();
    // A date-time given to a date or time field keeps only that part. A date given to a date-time
    // field gets midnight.
    case TipoCampo::Data: return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    case TipoCampo::Hora: return v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
    case TipoCampo::DataHora:
        return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    case TipoCampo::Booleano: return v.toBool();
    case TipoCampo::Blob: return v.toByteArray();
    }
    return v;
}

void ConjuntoDados::abre()
{
    // Opening an already open set does nothing; fecha must come first to run the statement again.
    if (ativo())
        return;
    if (!m_conexao)
        throw ErroBanco(QStringLiteral("Conjunto de dados sem conexão."));
    // A batch at a time only where the query can stay open and the rows need not all be here.
    const bool porLote = m_lote > 0 && !m_conexao->emTransacao() && m_indiceAtual.isEmpty();
    // Batches run only with a positive m_lote, outside an explicit transaction and with no index,
    // since a sort needs every row. Without batches, q is the connection's cached query, shared
    // with any other call using the same text.
    std::unique_ptr<QSqlQuery> proprio;
    if (porLote)
        proprio = m_conexao->abreCursor(m_sql, m_parametros);
    QSqlQuery& q = porLote ? *proprio : m_conexao->executa(m_sql, m_parametros);
    // The fields first (the catalogue's look-ups are statements of their own, beside this
    // open one), then each row converted as it arrives: no second copy of the raw rows.
    QList<Linha> linhas;
    bool acabou = true;
    try {
        montaCampos(q.record());
        // An n of -1 reads everything. acabou is false only when a batch filled up, which needs
        // the cursor of batch mode.
        acabou = !leLinhas(q, porLote ? m_lote : -1, linhas);
    } catch (...) {
        // Never half a result: the query goes with what it read.
        q.finish();
        throw;
    }
    // When rows are left on the server, the cursor is kept for buscaMais; otherwise the query ends
    // here.
    if (acabou)
        q.finish();
    else
        m_cursor = std::move(proprio);

    // Everything is replaced at once, and deletions pending from before are discarded.
    m_linhas = std::move(linhas);
    m_excluidas.clear();
    // Rows are placed in natural order first; ordena then applies the index, which is always empty
    // in batch mode.
    m_ordem.resize(m_linhas.size());
    for (int i = 0; i < m_ordem.size(); ++i)
        m_ordem[i] = i;
    m_estado = Estado::Navegacao;
    ordena();
    m_pos = m_ordem.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_ordem.isEmpty();
    emit reiniciado();
    emit estadoAlterado();
    // aposRolagem is called last, after the listeners have been reset.
    if (aposRolagem)
        aposRolagem(*this);
}

// An n below 0 reads to the end. Returns true when it stopped after n rows, so more may follow,
// and false when the query ran out. With n 100 and 250 rows left, it reads 100 and answers true.
bool ConjuntoDados::leLinhas(QSqlQuery& q, int n, QList<Linha>& destino)
{
    const int lidos = q.record().count();
    for (int k = 0; n < 0 || k < n; ++k) {
        if (!q.next()) {
            // A row that could not be read ends the loop like the last one: it is an error.
            const QSqlError falha = q.lastError();
            if (falha.isValid())
                throw ErroBanco(falha.databaseText().trimmed().isEmpty() ? falha.text() : falha.databaseText());
            return false;
        }
        Linha l;
        // Values beyond lidos, which are the calculated fields, stay null until calcula fills
        // them.
        l.valores.resize(m_campos.size());
        for (int i = 0; i < lidos; ++i)
            l.valores[i] = converteLido(m_campos[i], q.value(i));
        calcula(l.valores);
        l.originais = l.valores;   // shared until the row is changed
        destino.push_back(std::move(l));
    }
    return true;
}

int ConjuntoDados::buscaMais(int n)
{
    // In slices, each announced on its own: a long read never holds a second list of its rows.
    constexpr int Fatia = 4096;
    // An n below 0 reads until the cursor closes. An n of 10000 reads slices of 4096, 4096 and
    // 1808, or fewer when the cursor runs out first.
    int total = 0;
    while (m_cursor && (n < 0 || total < n))
        total += buscaFatia(n < 0 ? Fatia : std::min(n - total, Fatia));
    return total;
}

int ConjuntoDados::buscaFatia(int n)
{
    if (!m_cursor || n <= 0)
        return 0;
    QList<Linha> novas;
    bool acabou = true;
    QString erro;
    try {
        // On a read error, the rows read before it are still appended and announced, the cursor is
        // closed, and the error is thrown last.
        acabou = !leLinhas(*m_cursor, n, novas);
    } catch (const ErroBanco& e) {
        erro = e.mensagem();
    }
    if (acabou || !erro.isEmpty()) {
        m_cursor->finish();
        m_cursor.reset();
    }
    if (!novas.isEmpty()) {
        const int primeira = int(m_ordem.size());
        // The positions of the new rows are announced before the rows are appended; linhasChegaram
        // follows once they are in place.
        emit linhasChegando(primeira, primeira + int(novas.size()) - 1);
        for (Linha& l : novas) {
            m_linhas.push_back(std::move(l));
            // New rows go to the end of m_ordem, which keeps read order because batch mode runs
            // with no index.
            m_ordem.push_back(int(m_linhas.size()) - 1);
        }
        emit linhasChegaram();
    }
    if (!erro.isEmpty())
        throw ErroBanco(erro);
    return int(novas.size());
}

void ConjuntoDados::buscaAte(int posicao)
{
    // Reads at least a batch. With 100 rows loaded, m_lote 50 and posicao 120, it asks for max(50,
    // 21) = 50 rows.
    while (m_cursor && posicao >= m_ordem.size())
        buscaMais(std::max(m_lote, posicao - int(m_ordem.size()) + 1));
}

// The const_cast lets a const count read the remaining rows, which changes the set's contents.
int ConjuntoDados::quantidade() const
{
    // Counting them means having them all; the rows still on the server are read now.
    if (m_cursor)
        const_cast<ConjuntoDados*>(this)->buscaTodas();
    return m_ordem.size();
}

void ConjuntoDados::criaEmMemoria(const QVector<DefCampo>& campos)
{
    // Closes any previous content first. The fields come from the caller and are upper-cased here,
    // like those of a query.
    fecha();
    m_campos = campos;
    for (const DefCampo& c : m_calculados)
        m_campos.push_back(c);
    m_indicePorNome.clear();
    for (int i = 0; i < m_campos.size(); ++i) {
        m_campos[i].nome = m_campos[i].nome.toUpper();
        m_indicePorNome.insert(m_campos[i].nome, i);
        const auto fmt = m_formatos.constFind(m_campos[i].nome);
        if (fmt != m_formatos.cend()) {
            m_campos[i].formatoExibicao = fmt->first;
            m_campos[i].mascaraEdicao = fmt->second;
        }
    }
    m_linhas.clear();
    m_excluidas.clear();
    m_ordem.clear();
    m_estado = Estado::Navegacao;
    m_pos = -1;
    m_bof = m_eof = true;
    emit reiniciado();
    emit estadoAlterado();
}

void ConjuntoDados::fecha()
{
    // The cursor is released even for a closed set; the field definitions stay.
    m_cursor.reset();
    if (!ativo())
        return;
    m_estado = Estado::Inativo;
    m_linhas.clear();
    m_excluidas.clear();
    m_ordem.clear();
    m_buffer.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    emit reiniciado();
    emit estadoAlterado();
}

void ConjuntoDados::exigeAtivo() const
{
    if (!ativo())
        throw ErroBanco(QStringLiteral("Operação não permitida em conjunto de dados fechado."));
}

// Every move first writes a pending edit through grava, which may throw and leave the position
// unchanged.
void ConjuntoDados::gravaPendente()
{
    if (m_estado == Estado::Edicao || m_estado == Estado::Insercao)
        grava();
}

void ConjuntoDados::posiciona(int pos, bool avisa)
{
    // The position is clamped: with 5 rows, 9 becomes 4 and -2 becomes 0. An empty set gives -1.
    m_pos = m_ordem.isEmpty() ? -1 : std::clamp(pos, 0, int(m_ordem.size()) - 1);
    emit posicaoAlterada(m_pos);
    if (avisa && aposRolagem)
        aposRolagem(*this);
}

void ConjuntoDados::primeiro()
{
    exigeAtivo();
    gravaPendente();
    m_bof = true;
    m_eof = m_ordem.isEmpty();
    posiciona(0);
}

void ConjuntoDados::ultimo()
{
    exigeAtivo();
    gravaPendente();
    // All remaining rows are read before the last position is known.
    buscaTodas();
    m_eof = true;
    m_bof = m_ordem.isEmpty();
    posiciona(int(m_ordem.size()) - 1);
}

void ConjuntoDados::proximo()
{
    exigeAtivo();
    gravaPendente();
    m_bof = false;
    buscaAte(m_pos + 1);
    // At the end the position stays and only eof is set; no posicaoAlterada is emitted.
    if (m_pos + 1 >= m_ordem.size()) {
        m_eof = true;
        return;
    }
    m_eof = false;
    posiciona(m_pos + 1);
}

void ConjuntoDados::anterior()
{
    exigeAtivo();
    gravaPendente();
    m_eof = false;
    // The same happens at the start: the position stays and only bof is set.
    if (m_pos <= 0) {
        m_bof = true;
        return;
    }
    m_bof = false;
    posiciona(m_pos - 1);
}

void ConjuntoDados::movePara(int posicao)
{
    exigeAtivo();
    gravaPendente();
    m_bof = m_eof = false;
    // A position past the rows read so far pulls more from the cursor, and posiciona then clamps
    // it.
    buscaAte(posicao);
    posiciona(posicao);
}

bool ConjuntoDados::localiza(const QString& campo, const QVariant& valor, bool semCaixa, bool parcial)
{
    exigeAtivo();
    gravaPendente();
    const int c = indiceCampo(campo);
    if (c < 0)
        throw ErroBanco(QStringLiteral("Campo '%1' não encontrado.").arg(campo));
    // The target is first converted to the field's type, so "5" searched in an integer field
    // matches 5. The loop condition reads more rows once p reaches the end of those loaded, and
    // stops when the cursor is exhausted.
    const QVariant alvo = converteAtribuido(m_campos[c], valor);
    // The rows in memory first, then the ones still on the server, a batch at a time.
    for (int p = 0; p < m_ordem.size() || (m_cursor && (buscaAte(p), p < m_ordem.size())); ++p) {
        const QVariant& v = m_linhas[m_ordem[p]].valores[c];
        bool achou;
        // Partial matching applies only to string values. Other types use the exact comparison,
        // where a null target matches only null values.
        if (parcial && (v.typeId() == QMetaType::QString))
            achou = v.toString().startsWith(alvo.toString(), semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
        else
            achou = compara(v, alvo, semCaixa) == 0 && !(v.isNull() != alvo.isNull());
        if (achou) {
            m_bof = m_eof = false;
            posiciona(p);
            return true;
        }
    }
    return false;
}

int ConjuntoDados::indiceCampo(const QString& nome) const
{
    return m_indicePorNome.value(nome.toUpper(), -1);
}

const DefCampo& ConjuntoDados::campo(const QString& nome) const
{
    const int i = indiceCampo(nome);
    if (i < 0)
        throw ErroBanco(QStringLiteral("Campo '%1' não encontrado.").arg(nome));
    return m_campos[i];
}

// Priority goes to the row being calculated, then the edit buffer, then the current row. Outside
// any row, an empty static vector is returned.
const QVector<QVariant>& ConjuntoDados::valoresAtuais() const
{
    static const QVector<QVariant> vazio;
    if (m_calcAlvo)
        return *m_calcAlvo;
    if (m_estado == Estado::Edicao || m_estado == Estado::Insercao)
        return m_buffer;
    if (m_pos < 0 || m_pos >= m_ordem.size())
        return vazio;
    return m_linhas[m_ordem[m_pos]].valores;
}

QVariant ConjuntoDados::valor(int indice) const
{
    const auto& v = valoresAtuais();
    return indice >= 0 && indice < v.size() ? v[indice] : QVariant();
}

QVariant ConjuntoDados::valor(const QString& nome) const
{
    const int i = indiceCampo(nome);
    if (i < 0)
        throw ErroBanco(QStringLiteral("Campo '%1' não encontrado.").arg(nome));
    return valor(i);
}

QVariant ConjuntoDados::valorNaPosicao(int posicao, int indice) const
{
    // During an insert, position m_ordem.size() is the new record, and its values come from the
    // buffer.
    if (posicao == m_pos && (m_estado == Estado::Edicao || m_estado == Estado::Insercao))
        return m_buffer.value(indice);
    if (posicao < 0 || posicao >= m_ordem.size())
        return {};
    return m_linhas[m_ordem[posicao]].valores.value(indice);
}

QVariant ConjuntoDados::valorOriginal(const QString& nome) const
{
    const int i = indiceCampo(nome);
    if (i < 0 || m_pos < 0 || m_pos >= m_ordem.size())
        return {};
    // Reads the stored originals, not the buffer; an inserted row's originals are all null.
    return m_linhas[m_ordem[m_pos]].originais.value(i);
}

QString ConjuntoDados::texto(const QString& nome) const { return valor(nome).toString(); }
int ConjuntoDados::inteiro(const QString& nome) const { return valor(nome).toInt(); }
double ConjuntoDados::real(const QString& nome) const { return valor(nome).toDouble(); }
// A time alone gets the date 1899-12-30, and a date alone gets midnight.
QDateTime ConjuntoDados::dataHora(const QString& nome) const
{
    const QVariant v = valor(nome);
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

void ConjuntoDados::defineValor(const QString& nome, const QVariant& v)
{
    const int i = indiceCampo(nome);
    if (i < 0)
        throw ErroBanco(QStringLiteral("Campo '%1' não encontrado.").arg(nome));
    const DefCampo& c = m_campos[i];
    // During a calculation the value goes into the row being computed, with no state check.
    if (m_calcAlvo) {
        (*m_calcAlvo)[i] = converteAtribuido(c, v);
        return;
    }
    if (m_estado != Estado::Edicao && m_estado != Estado::Insercao)
        throw ErroBanco(QStringLiteral("O conjunto de dados não está em edição ou inclusão."));
    m_buffer[i] = converteAtribuido(c, v);
    // A change to a stored field recomputes the calculated ones. Changing a calculated field does
    // not, so a calculation that sets its own fields does not start again.
    if (!c.calculado)
        calcula(m_buffer);
    emit linhaAlterada(m_pos);
}

void ConjuntoDados::calcula(QVector<QVariant>& valores)
{
    if (!aoCalcularCampos || m_calculados.isEmpty())
        return;
    // The previous target is saved and restored, also on an exception, so a calculation nested
    // inside another leaves the outer target in place.
    QVector<QVariant>* anterior = m_calcAlvo;
    m_calcAlvo = &valores;
    try {
        aoCalcularCampos(*this);
    } catch (...) {
        m_calcAlvo = anterior;
        throw;
    }
    m_calcAlvo = anterior;
}

void ConjuntoDados::insere()
{
    exigeAtivo();
    gravaPendente();
    buscaTodas();   // the new record goes after the last row there is
    // The buffer starts all null; aoNovoRegistro may fill defaults before calcula runs.
    m_buffer = QVector<QVariant>(m_campos.size());
    m_estado = Estado::Insercao;
    // The new record sits after the last one while it is being inserted.
    m_pos = int(m_ordem.size());
    m_bof = m_eof = false;
    emit estadoAlterado();
    try {
        if (aoNovoRegistro)
            aoNovoRegistro(*this);
    } catch (...) {
        // A failing aoNovoRegistro leaves no half-started insert.
        cancela();
        throw;
    }
    calcula(m_buffer);
}

void ConjuntoDados::edita()
{
    exigeAtivo();
    if (m_estado == Estado::Edicao || m_estado == Estado::Insercao)
        return;
    if (m_pos < 0 || m_pos >= m_ordem.size())
        throw ErroBanco(QStringLiteral("Não há registro para editar."));
    // The buffer is a copy; the stored row changes only at grava.
    m_buffer = m_linhas[m_ordem[m_pos]].valores;
    m_estado = Estado::Edicao;
    emit estadoAlterado();
}

void ConjuntoDados::grava()
{
    if (m_estado != Estado::Edicao && m_estado != Estado::Insercao)
        return;
    if (antesDeGravar)
        antesDeGravar(*this);   // AbortoSilencioso propagates and leaves the state untouched
    for (int i = 0; i < m_campos.size(); ++i) {
        const DefCampo& c = m_campos[i];
        // Calculated fields are exempt from the required check.
        if (c.obrigatorio && !c.calculado && m_buffer[i].isNull())
            throw ErroBanco(QStringLiteral("O campo '%1' deve ter um valor.").arg(c.nome));
    }
    if (m_estado == Estado::Insercao) {
        Linha l;
        l.valores = m_buffer;
        // An inserted row's originals are all null, and it takes the next sequence number.
        l.originais = QVector<QVariant>(m_campos.size());
        l.mudanca = Mudanca::Inserida;
        l.seq = ++m_seq;
        m_linhas.push_back(std::move(l));
        m_ordem.push_back(int(m_linhas.size()) - 1);
        m_pos = int(m_ordem.size()) - 1;
    } else {
        Linha& l = m_linhas[m_ordem[m_pos]];
        bool mudou = false;
        for (int i = 0; i < m_campos.size(); ++i)
            if (!m_campos[i].calculado && !iguais(l.valores[i], m_buffer[i]))
                mudou = true;
        l.valores = m_buffer;
        // Only a row without a change kind becomes Modificada and takes a new number. An inserted
        // row edited again stays Inserida with its first number, so its insert keeps its place in
        // the order.
        if (mudou && l.mudanca == Mudanca::Nenhuma) {
            l.mudanca = Mudanca::Modificada;
            l.seq = ++m_seq;
        }
    }
    m_buffer.clear();
    m_estado = Estado::Navegacao;
    const int linha = m_ordem[m_pos];
    // With an index the row may move, so the set is re-sorted and the position follows the row.
    if (!m_indiceAtual.isEmpty()) {
        ordena();
        m_pos = int(m_ordem.indexOf(linha));
        emit reiniciado();
    } else {
        emit linhaAlterada(m_pos);
    }
    emit estadoAlterado();
}

void ConjuntoDados::cancela()
{
    if (m_estado != Estado::Edicao && m_estado != Estado::Insercao)
        return;
    const bool eraInsercao = m_estado == Estado::Insercao;
    m_buffer.clear();
    m_estado = Estado::Navegacao;
    emit estadoAlterado();
    if (eraInsercao) {
        // After a cancelled insert, the position returns to the last row.
        posiciona(int(m_ordem.size()) - 1);
        m_eof = m_ordem.isEmpty();
    } else {
        emit linhaAlterada(m_pos);
    }
}

void ConjuntoDados::exclui()
{
    exigeAtivo();
    if (m_estado == Estado::Insercao) {
        cancela();
        return;
    }
    if (m_estado == Estado::Edicao)
        cancela();
    if (m_pos < 0 || m_pos >= m_ordem.size())
        throw ErroBanco(QStringLiteral("Não há registro para excluir."));
    const int linha = m_ordem[m_pos];
    // A copy is taken because the row is removed from m_linhas below.
    Linha l = m_linhas[linha];
    // A row inserted and never applied is simply forgotten. Any other row waits in m_excluidas
    // with a new sequence number.
    if (l.mudanca != Mudanca::Inserida) {
        l.seq = ++m_seq;
        m_excluidas.push_back(l);
    }
    m_linhas.removeAt(linha);
    m_ordem.removeAt(m_pos);
    // Row numbers above the removed one shift down. Removing row 2 at position 1 of [3,2,0,1]
    // leaves [2,0,1].
    for (int& o : m_ordem)
        if (o > linha)
            --o;
    emit reiniciado();
    m_eof = m_ordem.isEmpty();
    // The same position now shows the next row, or the last one when the end was removed.
    posiciona(m_pos);
}

int ConjuntoDados::alteracoesPendentes() const
{
    // Counts pending deletions plus each row that has a change kind.
    int n = int(m_excluidas.size());
    for (const Linha& l : m_linhas)
        if (l.mudanca != Mudanca::Nenhuma)
            ++n;
    return n;
}

void ConjuntoDados::cancelaAlteracoes()
{
    if (!ativo())
        return;
    if (m_estado != Estado::Navegacao) {
        m_buffer.clear();
        m_estado = Estado::Navegacao;
    }
    QList<Linha> restantes;
    // Inserted rows are dropped and changed ones get their originals back. Deleted ones return
    // after the rest, before the index is applied again.
    for (Linha& l : m_linhas) {
        if (l.mudanca == Mudanca::Inserida)
            continue;
        l.valores = l.originais;
        l.mudanca = Mudanca::Nenhuma;
        restantes.push_back(l);
    }
    for (Linha& l : m_excluidas) {
        l.valores = l.originais;
        l.mudanca = Mudanca::Nenhuma;
        restantes.push_back(l);
    }
    m_excluidas.clear();
    m_linhas = restantes;
    m_ordem.resize(m_linhas.size());
    for (int i = 0; i < m_ordem.size(); ++i)
        m_ordem[i] = i;
    ordena();
    emit reiniciado();
    emit estadoAlterado();
    m_eof = m_ordem.isEmpty();
    // The position is kept when still in range; otherwise it moves to the last row.
    posiciona(std::min(m_pos, int(m_ordem.size()) - 1));
}

void ConjuntoDados::mesclaAlteracoes()
{
    // The current values become the originals and pending deletions are forgotten, so
    // alteracoesPendentes answers 0 afterwards.
    for (Linha& l : m_linhas) {
        l.originais = l.valores;
        l.mudanca = Mudanca::Nenhuma;
    }
    m_excluidas.clear();
}

int ConjuntoDados::aplicaAlteracoes()
{
    // Each statement goes through executa; no transaction is started or committed here.
    exigeAtivo();
    if (m_tabela.isEmpty())
        throw ErroBanco(QStringLiteral("Conjunto de dados sem tabela de atualização."));
    if (!m_conexao)
        throw ErroBanco(QStringLiteral("Conjunto de dados sem conexão."));

    struct Mud { const Linha* l; bool exclusao; };
    QVector<Mud> fila;
    for (const Linha& l : m_excluidas)
        fila.push_back({&l, true});
    for (const Linha& l : m_linhas)
        if (l.mudanca != Mudanca::Nenhuma)
            fila.push_back({&l, false});
    // Sequence numbers are unique, so changes reach the server in the order they were made. A
    // deletion of key 5 followed by an insert of key 5 runs the delete first.
    std::sort(fila.begin(), fila.end(), [](const Mud& a, const Mud& b) { return a.l->seq < b.l->seq; });

    // The key fields come from m_chave. With none, any pending change throws before anything is
    // written.
    QVector<int> chaves;
    for (int i = 0; i < m_campos.size(); ++i)
        if (!m_campos[i].calculado && m_chave.contains(m_campos[i].nome, Qt::CaseInsensitive))
            chaves.push_back(i);
    if (chaves.isEmpty() && !fila.isEmpty())
        throw ErroBanco(QStringLiteral("Tabela %1 sem campo chave para atualização.").arg(m_tabela));

    // The condition is built from the originals, so a row whose key was edited is still found by
    // its old key. A key at field 0 gives "where ID = :k0".
    auto condicaoChave = [&](const QVector<QVariant>& valores, QStringList& sql, QVariantMap& p) {
        QStringList partes;
        for (int k : chaves) {
            partes << QStringLiteral("%1 = :k%2").arg(m_campos[k].nome).arg(k);
            p.insert(QStringLiteral("k%1").arg(k), valores[k]);
        }
        sql << QStringLiteral("where ") + partes.join(QStringLiteral(" and "));
    };

    int escritas = 0;
    for (const Mud& m : fila) {
        QStringList sql;
        QVariantMap p;
        if (m.exclusao) {
            sql << QStringLiteral("delete from %1").arg(m_tabela);
            condicaoChave(m.l->originais, sql, p);
        } else if (m.l->mudanca == Mudanca::Inserida) {
            QStringList cols, vals;
            for (int i = 0; i < m_campos.size(); ++i) {
                // Null fields are left out of the insert entirely.
                if (m_campos[i].calculado || m.l->valores[i].isNull())
                    continue;
                cols << m_campos[i].nome;
                vals << QStringLiteral(":v%1").arg(i);
                p.insert(QStringLiteral("v%1").arg(i), m.l->valores[i]);
            }
            sql << QStringLiteral("insert into %1 (%2)").arg(m_tabela, cols.join(u','))
                << QStringLiteral("values (%1)").arg(vals.join(u','));
        } else {
            QStringList sets;
            for (int i = 0; i < m_campos.size(); ++i) {
                if (m_campos[i].calculado || iguais(m.l->valores[i], m.l->originais[i]))
                    continue;
                sets << QStringLiteral("%1 = :v%2").arg(m_campos[i].nome).arg(i);
                p.insert(QStringLiteral("v%1").arg(i), m.l->valores[i]);
            }
            // An update with no real change sends nothing and is not counted.
            if (sets.isEmpty())
                continue;
            sql << QStringLiteral("update %1 set %2").arg(m_tabela, sets.join(u','));
            condicaoChave(m.l->originais, sql, p);
        }
        // The lines are joined by newlines, giving for example "update T set NOME = :v1\nwhere ID
        // = :k0".
        QSqlQuery& q = m_conexao->executa(sql.join(u'\n'), p);
        const int afetadas = q.numRowsAffected();
        q.finish();
        // Only an update that touches no row is an error; a delete or an insert with zero rows
        // affected passes.
        if (!m.exclusao && m.l->mudanca == Mudanca::Modificada && afetadas == 0)
            throw ErroBanco(QStringLiteral("Registro não encontrado ou alterado por outro usuário."));
        ++escritas;
    }
    // Returns the number of statements sent. The changes stay pending until mesclaAlteracoes.
    return escritas;
}

void ConjuntoDados::esvazia()
{
    exigeAtivo();
    // No deletions are recorded, so emptying the set writes nothing on aplicaAlteracoes.
    m_cursor.reset();
    if (m_estado != Estado::Navegacao)
        cancela();
    m_linhas.clear();
    m_excluidas.clear();
    m_ordem.clear();
    m_pos = -1;
    m_bof = m_eof = true;
    emit reiniciado();
}

void ConjuntoDados::acrescentaGravada(const QVariantMap& valores)
{
    exigeAtivo();
    gravaPendente();
    // The row is added as already stored: its originals equal its values and it has no change
    // kind, so aplicaAlteracoes never writes it.
    buscaTodas();
    Linha l;
    l.valores.resize(m_campos.size());
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        // An unknown name throws before anything is added.
        const int i = indiceCampo(it.key());
        if (i < 0)
            throw ErroBanco(QStringLiteral("Campo '%1' não encontrado.").arg(it.key()));
        l.valores[i] = converteAtribuido(m_campos[i], it.value());
    }
    calcula(l.valores);
    l.originais = l.valores;
    m_linhas.push_back(std::move(l));
    m_ordem.push_back(int(m_linhas.size()) - 1);
    const int linha = int(m_linhas.size()) - 1;
    ordena();
    m_bof = m_eof = false;
    emit reiniciado();
    posiciona(int(m_ordem.indexOf(linha)));
}

void ConjuntoDados::atualizaGravada(const QVariantMap& valores)
{
    exigeAtivo();
    if (m_estado != Estado::Navegacao)
        throw ErroBanco(QStringLiteral("O conjunto de dados está em edição ou inclusão."));
    if (m_pos < 0 || m_pos >= m_ordem.size())
        throw ErroBanco(QStringLiteral("Não há registro para atualizar."));
    Linha& l = m_linhas[m_ordem[m_pos]];
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const int i = indiceCampo(it.key());
        if (i < 0)
            throw ErroBanco(QStringLiteral("Campo '%1' não encontrado.").arg(it.key()));
        const QVariant v = converteAtribuido(m_campos[i], it.value());
        l.valores[i] = v;
        // Values and originals change together, so the row does not become pending; calculated
        // values are recomputed in valores only.
        l.originais[i] = v;
    }
    calcula(l.valores);
    emit linhaAlterada(m_pos);
}

void ConjuntoDados::adicionaIndice(const QString& nome, const QString& campo, bool descendente, bool semCaixa)
{
    // The index is only registered here; it takes effect through defineIndice.
    m_indices.insert(nome, {campo.toUpper(), descendente, semCaixa});
}

void ConjuntoDados::removeIndices()
{
    m_indices.clear();
    // The current order is left as it is until the set is sorted again.
    m_indiceAtual.clear();
}

QStringList ConjuntoDados::nomesIndices() const { return m_indices.keys(); }

void ConjuntoDados::defineIndice(const QString& nome)
{
    if (!nome.isEmpty() && !m_indices.contains(nome))
        throw ErroBanco(QStringLiteral("Índice '%1' não encontrado.").arg(nome));
    // The row under the cursor is remembered, so the position follows it after the sort.
    const int linhaAtual = (m_pos >= 0 && m_pos < m_ordem.size()) ? m_ordem[m_pos] : -1;
    m_indiceAtual = nome;
    // On a closed set the name is only stored; abre applies it through ordena.
    if (!ativo())
        return;
    if (!nome.isEmpty())
        buscaTodas();   // a sort in memory needs every row
    if (nome.isEmpty()) {
        // With no index, sorting the row numbers restores read order.
        std::sort(m_ordem.begin(), m_ordem.end());
    } else {
        ordena();
    }
    m_pos = linhaAtual >= 0 ? int(m_ordem.indexOf(linhaAtual)) : m_pos;
    emit reiniciado();
    emit posicaoAlterada(m_pos);
}

void ConjuntoDados::ordena()
{
    if (m_indiceAtual.isEmpty())
        return;
    const Indice ind = m_indices.value(m_indiceAtual);
    const int c = indiceCampo(ind.campo);
    if (c < 0)
        return;
    // One key per row, taken once (a number, or the text as compared), then a plain sort:
    // no variant is converted or compared inside the sort.
    const TipoCampo tipo = m_campos[c].tipo;
    // Numbers, dates, times and booleans sort by a double. Data uses its Julian day, DataHora
    // milliseconds since the epoch, and Hora milliseconds since midnight.
    const bool numerica = m_campos[c].ehNumero() || tipo == TipoCampo::Data || tipo == TipoCampo::DataHora
                          || tipo == TipoCampo::Hora || tipo == TipoCampo::Booleano;
    struct Chave {
        int linha;
        bool nulo;
        double numero;
        QString texto;
    };
    std::vector<Chave> chaves;
    chaves.reserve(size_t(m_ordem.size()));
    for (int linha : std::as_const(m_ordem)) {
        const QVariant& v = m_linhas[linha].valores[c];
        Chave k{linha, v.isNull(), 0.0, {}};
        if (!k.nulo) {
            // Text keys compare by code unit, after case folding when semCaixa is set. A number
            // held in a text field sorts as text, so "10" comes before "2".
            if (!numerica)
                k.texto = ind.semCaixa ? v.toString().toCaseFolded() : v.toString();
            else if (tipo == TipoCampo::DataHora)
                k.numero = double(v.toDateTime().toMSecsSinceEpoch());
            else if (tipo == TipoCampo::Data)
                k.numero = double(v.toDate().toJulianDay());
            else if (tipo == TipoCampo::Hora)
                k.numero = double(v.toTime().msecsSinceStartOfDay());
            else if (tipo == TipoCampo::Booleano)
                k.numero = v.toBool() ? 1.0 : 0.0;
            else
                k.numero = v.toDouble();
        }
        chaves.push_back(std::move(k));
    }
    // Nulls before every value, as in the comparisons of the search.
    auto menor = [numerica](const Chave& a, const Chave& b) {
        if (a.nulo || b.nulo)
            return a.nulo && !b.nulo;
        return numerica ? a.numero < b.numero : a.texto < b.texto;
    };
    // Descending reverses the comparison, so nulls go last. The stable sort keeps rows with equal
    // keys in their current order.
    if (ind.descendente)
        std::stable_sort(chaves.begin(), chaves.end(), [&](const Chave& a, const Chave& b) { return menor(b, a); });
    else
        std::stable_sort(chaves.begin(), chaves.end(), menor);
    for (int i = 0; i < m_ordem.size(); ++i)
        m_ordem[i] = chaves[size_t(i)].linha;
}

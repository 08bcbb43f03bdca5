/*
 * Reads the promotions answer as a stream of parse events and writes each new promotion, with its
 * condition and benefit items, inside one transaction. Leitor turns the last key seen into a
 * pending action, and the scalar that follows fills the promotion being read. A new promotion is
 * written when the next "id" arrives, when an object closes after as many ids as "total" announced
 * with its end date already read, or when the text ends. A promotion whose code already exists
 * only gets its situation updated. A failure stops the parse but keeps what was already written.
 */
#include "LeitorPromocoes.h"

#include "Conexao.h"
#include "GuardaTransacao.h"

#include <QDate>
#include <QList>
#include <QVariant>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

using json = nlohmann::json;

// One scalar of the answer.
struct Valor {
    // Real keeps the number's source text, so comoTexto returns it as written: 1.50 stays "1.50".
    enum class Tipo { Nulo, Logico, Inteiro, Real, Texto } tipo = Tipo::Nulo;
    qint64 inteiro = 0;
    double real = 0.0;
    QString texto;

    QString comoTexto() const
    {
        switch (tipo) {
        case Tipo::Nulo: return {};
        // A boolean is stored in inteiro as 1 or 0.
        case Tipo::Logico: return inteiro ? QStringLiteral("true") : QStringLiteral("false");
        case Tipo::Inteiro: return QString::number(inteiro);
        case Tipo::Real: return texto;
        case Tipo::Texto: return texto;
        }
        return {};
    }
};

// What the next scalar will be used for, chosen by the key before it.
enum class Acao {
    Nenhuma, Total, Id, Titulo, Descricao, Tipo, Cantidad, CodigoBarras, Nombre, Precio, Descuento, Paga,
    VigenciaDesde, VigenciaHasta, Limite
};

enum class Secao { Nenhuma, Condicoes, Beneficios };

// Fields stay invalid until read and are written as typed NULLs.
struct Promocao {
    qint64 codigo = 0;
    QVariant titulo, descricao, tipo, autor, desde, ate, limite, preco, desconto, paga;
};

struct ItemPromocao {
    // true for a condition item, which has a quantity; false for a benefit item, which is stored
    // with 0.
    bool condicao = true;
    QString codBarra, descricao;
    int quantidade = 0;
};

// Typed null values, so each parameter binds as a NULL of its column's type. ou substitutes one
// when a field was never read.
QVariant nuloInteiro() { return QVariant(QMetaType::fromType<int>()); }
QVariant nuloReal() { return QVariant(QMetaType::fromType<double>()); }
QVariant nuloTexto() { return QVariant(QMetaType::fromType<QString>()); }
QVariant nuloData() { return QVariant(QMetaType::fromType<QDate>()); }
QVariant ou(const QVariant& v, QVariant nulo) { return v.isValid() ? v : nulo; }

class Leitor final : public nlohmann::json_sax<json> {
public:
    // m_situacao is written to every promotion, new or existing.
    Leitor(ConexaoBD& c, int situacao) : m_c(c), m_situacao(situacao) {}

    ResultadoLeitura resultado;
    bool parou = false;   // stopped at the announced end

    // ---- scalars ----
    bool null() override { return valor({}); }
    bool boolean(bool b) override { return valor({Valor::Tipo::Logico, b ? 1 : 0, 0.0, {}}); }
    bool number_integer(number_integer_t v) override { return valor({Valor::Tipo::Inteiro, v, double(v), {}}); }
    bool number_unsigned(number_unsigned_t v) override
    {
        // A value above the qint64 maximum is kept as Real with its decimal text. inteiro() then
        // rejects it, since its magnitude is not below 9e18.
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<qint64>::max()))
            return valor({Valor::Tipo::Real, 0, double(v), QString::number(v)});
        return valor({Valor::Tipo::Inteiro, qint64(v), double(v), {}});
    }
    bool number_float(number_float_t v, const string_t& s) override
    {
        return valor({Valor::Tipo::Real, 0, v, QString::fromStdString(s)});
    }
    bool string(string_t& s) override { return valor({Valor::Tipo::Texto, 0, 0.0, QString::fromStdString(s)}); }
    bool binary(binary_t&) override { return valor({}); }

    // ---- structure ----
    bool start_object(std::size_t) override { return abre(); }
    bool start_array(std::size_t) override { return abre(); }
    // Closing an array only changes the depth.
    bool end_array() override
    {
        --m_profundidade;
        return true;
    }
    bool end_object() override
    {
        --m_profundidade;
        // Reaching the announced count with the end date read ends the parse. Returning false
        // makes sax_parse return false, so fimDoTexto is not called again. Values read since the
        // last snapshot are kept.
        if (m_iniciado && m_lidas == m_total && m_fimVigencia) {
            if (m_nova)
                m_salva = m_atual;
            finaliza();
            parou = true;
            return false;
        }
        return true;
    }
    // "total" and "id" are recognised at any depth. The other keys act only while a new promotion
    // is being read.
    bool key(string_t& k) override
    {
        m_pendente = Acao::Nenhuma;
        m_chave = QString::fromStdString(k);
        if (!m_iniciado)
            return true;
        if (m_chave == QLatin1String("total"))
            m_pendente = Acao::Total;
        else if (m_chave == QLatin1String("id"))
            m_pendente = Acao::Id;
        else if (m_nova) {
            static const QHash<QString, Acao> acoes{
                {QStringLiteral("titulo"), Acao::Titulo},
                {QStringLiteral("descripcion"), Acao::Descricao},
                {QStringLiteral("tipo"), Acao::Tipo},
                {QStringLiteral("cantidad"), Acao::Cantidad},
                {QStringLiteral("codigoBarras"), Acao::CodigoBarras},
                {QStringLiteral("nombre"), Acao::Nombre},
                {QStringLiteral("precio"), Acao::Precio},
                {QStringLiteral("descuento"), Acao::Descuento},
                {QStringLiteral("paga"), Acao::Paga},
                {QStringLiteral("vigenciaDesde"), Acao::VigenciaDesde},
                {QStringLiteral("vigenciaHasta"), Acao::VigenciaHasta},
                {QStringLiteral("limitePromocionesPorTicket"), Acao::Limite}};
            // "autor" makes the next "descripcion" the author's, and "detalles" clears that.
            // "condiciones" and "beneficios" set the section for the items that follow.
            if (m_chave == QLatin1String("autor"))
                m_autor = true;
            else if (m_chave == QLatin1String("detalles"))
                m_autor = false;
            else if (m_chave == QLatin1String("condiciones"))
                m_secao = Secao::Condicoes;
            else if (m_chave == QLatin1String("beneficios"))
                m_secao = Secao::Beneficios;
            else
                m_pendente = acoes.value(m_chave, Acao::Nenhuma);
            // Any key that sets no value gives an item whose two texts are already known the
            // chance to be stored.
            if (m_pendente == Acao::Nenhuma)
                guardaItem();
        }
        return true;
    }
    // Only the first error is kept, with the position the library gives.
    bool parse_error(std::size_t posicao, const std::string&, const nlohmann::detail::exception&) override
    {
        return falha(QStringLiteral("Resposta do Scantech não é um JSON válido (posição %1).").arg(posicao));
    }

    // The end of the text: the promotion being read keeps only what was saved of it.
    void fimDoTexto() { finaliza(); }

    // Only the first error is kept. Clearing m_nova makes finaliza write nothing of the promotion
    // being read. Returning false stops the parse.
    bool falha(const QString& erro)
    {
        if (resultado.erro.isEmpty())
            resultado.erro = erro;
        m_nova = false;   // nothing of the promotion being read is written
        m_itens.clear();
        return false;
    }

private:
    // Objects and arrays both count toward the depth. The first structure only marks the start of
    // the answer.
    bool abre()
    {
        if (++m_profundidade > ProfundidadeMaximaPromocoes)
            return falha(QStringLiteral("Resposta do Scantech com mais de %1 níveis de aninhamento.")
                             .arg(ProfundidadeMaximaPromocoes));
        if (!m_iniciado) {
            m_iniciado = true;
            return true;
        }
        // A structure where a value was expected.
        const Acao a = m_pendente;
        m_pendente = Acao::Nenhuma;
        // An object or array after "total", "id" or a date key is an error. After any other key it
        // is skipped and the pending action is dropped.
        if (a == Acao::Total || a == Acao::Id || a == Acao::VigenciaDesde || a == Acao::VigenciaHasta)
            return falha(QStringLiteral("Valor inválido para \"%1\" na resposta do Scantech.").arg(m_chave));
        return true;
    }

    // A real counts only if it is whole (3.0 gives 3, 3.5 fails). A text is trimmed and parsed ("
    // 42 " gives 42). Null and booleans give nothing.
    std::optional<qint64> inteiro(const Valor& v) const
    {
        switch (v.tipo) {
        case Valor::Tipo::Inteiro: return v.inteiro;
        case Valor::Tipo::Real:
            if (std::isfinite(v.real) && std::floor(v.real) == v.real && std::fabs(v.real) < 9.0e18)
                return static_cast<qint64>(v.real);
            return std::nullopt;
        case Valor::Tipo::Texto: {
            bool ok = false;
            const qint64 n = v.texto.trimmed().toLongLong(&ok);
            return ok ? std::optional<qint64>(n) : std::nullopt;
        }
        default: return std::nullopt;
        }
    }
    // Null reads as 0.0. A text must parse to a finite number. A boolean is rejected.
    std::optional<double> real(const Valor& v) const
    {
        switch (v.tipo) {
        case Valor::Tipo::Inteiro:
        case Valor::Tipo::Real: return v.real;
        case Valor::Tipo::Nulo: return 0.0;
        case Valor::Tipo::Texto: {
            bool ok = false;
            const double d = v.texto.trimmed().toDouble(&ok);
            return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
        }
        default: return std::nullopt;
        }
    }
    bool invalido(const Valor& v)
    {
        // The message quotes at most 40 characters of the value.
        return falha(QStringLiteral("Valor inválido para \"%1\" na resposta do Scantech: %2").arg(m_chave, v.comoTexto().left(40)));
    }

    // "2024-05-17T00:00:00" -> 17/05/2024; a longer text has the day two characters further.
    bool data(const QString& texto, QVariant& destino)
    {
        // Year, month and day are taken from fixed positions. A date that does not form a valid
        // dd/MM/yyyy fails and stops the parse.
        const QString dia = texto.size() <= 32 ? texto.mid(8, 2) : texto.mid(10, 2);
        const QString dma = dia + u'/' + texto.mid(5, 2) + u'/' + texto.mid(0, 4);
        const QDate d = QDate::fromString(dma, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            return falha(QStringLiteral("'%1' não é uma data válida (\"%2\" na resposta do Scantech).").arg(dma, m_chave));
        destino = d;
        return true;
    }

    // A pending action is used by exactly one scalar. A scalar without one is ignored.
    bool valor(const Valor& v)
    {
        const Acao a = m_pendente;
        m_pendente = Acao::Nenhuma;
        if (!m_iniciado || a == Acao::Nenhuma)
            return true;
        try {
            switch (a) {
            case Acao::Total: {
                const auto n = inteiro(v);
                if (!n)
                    return invalido(v);
                // The expected number of promotions, compared with m_lidas when an object closes.
                m_total = *n;
                return true;
            }
            case Acao::Id: return novaPromocao(v);
            case Acao::Titulo: m_atual.titulo = v.comoTexto(); break;
            case Acao::Descricao:
                if (m_autor) {
                    m_atual.autor = v.comoTexto();
                    m_autor = false;
                } else {
                    m_atual.descricao = v.comoTexto();
                }
                break;
            case Acao::Tipo: {
                // An unknown type text leaves tipo unset, so it is written as NULL.
                static const QHash<QString, int> tipos{{QStringLiteral("LLEVA_PAGA"), 0},
                                                       {QStringLiteral("ADICIONAL_DESCUENTO"), 1},
                                                       {QStringLiteral("ADICIONAL_REGALO"), 2},
                                                       {QStringLiteral("PRECIO_FIJO"), 3},
                                                       {QStringLiteral("DESCUENTO_VARIABLE"), 4},
                                                       {QStringLiteral("DESCUENTO_FIJO"), 5}};
                const auto it = tipos.constFind(v.comoTexto().trimmed());
                if (it != tipos.constEnd())
                    m_atual.tipo = *it;
                break;
            }
            case Acao::Cantidad: {
                const auto d = real(v);
                if (!d)
                    return invalido(v);
                m_cantidad = *d;
                break;
            }
            case Acao::CodigoBarras: m_codBarra = v.comoTexto(); break;
            case Acao::Nombre:
                // An empty name becomes "SEM DESCRICAO", so the item can still be stored.
                m_nome = v.comoTexto();
                if (m_nome.trimmed().isEmpty())
                    m_nome = QStringLiteral("SEM DESCRICAO");
                break;
            case Acao::Precio:
            case Acao::Descuento:
            case Acao::Paga: {
                const auto d = real(v);
                if (!d)
                    return invalido(v);
                if (a == Acao::Precio)
                    m_atual.preco = *d;
                else if (a == Acao::Descuento)
                    m_atual.desconto = *d;
                else
                    m_atual.paga = static_cast<int>(*d);
                break;
            }
            case Acao::VigenciaDesde:
            case Acao::VigenciaHasta: {
                // A null or empty text leaves the date unset.
                if (v.tipo != Valor::Tipo::Texto && v.tipo != Valor::Tipo::Nulo)
                    return invalido(v);
                const QString t = v.comoTexto();
                if (!t.isEmpty() && !data(t, a == Acao::VigenciaDesde ? m_atual.desde : m_atual.ate))
                    return false;
                // This is a snapshot: if the text ends before the next id, the promotion is
                // written with the values held at this point.
                if (a == Acao::VigenciaHasta) {
                    m_salva = m_atual;
                    m_fimVigencia = true;
                }
                break;
            }
            case Acao::Limite: {
                const auto n = inteiro(v);
                if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
                    return invalido(v);
                m_atual.limite = static_cast<int>(*n);
                // The per-ticket limit also takes a snapshot.
                m_salva = m_atual;
                break;
            }
            case Acao::Nenhuma: break;
            }
            // After each value, an item with both texts known is stored.
            guardaItem();
            return true;
        } catch (const std::exception& e) {
            return falha(QString::fromUtf8(e.what()));
        }
    }

    // Both texts of an item known: it belongs to the section being read.
    void guardaItem()
    {
        // An item needs a bar code, a name and a section. A condition item needs a positive
        // quantity, truncated so that 2.7 gives 2; otherwise it is dropped, though its texts are
        // still cleared. m_cantidad is never cleared, so an item without its own quantity uses the
        // previous one.
        if (m_codBarra.isEmpty() || m_nome.isEmpty() || m_secao == Secao::Nenhuma)
            return;
        if (m_secao == Secao::Beneficios)
            m_itens.append({false, m_codBarra, m_nome, 0});
        else if (m_cantidad > 0)
            m_itens.append({true, m_codBarra, m_nome, static_cast<int>(m_cantidad)});
        m_codBarra.clear();
        m_nome.clear();
    }

    // A code outside the int range is an error. A promotion still being read is written first,
    // with every value read so far. An existing code only has its situation updated and is counted
    // in atualizadas; m_nova stays false, so its other fields are ignored.
    bool novaPromocao(const Valor& v)
    {
        const auto codigo = inteiro(v);
        if (!codigo || *codigo < std::numeric_limits<int>::min() || *codigo > std::numeric_limits<int>::max())
            return invalido(v);
        if (m_nova)
            m_salva = m_atual;
        finaliza();
        ++m_lidas;
        m_nova = m_autor = false;
        m_secao = Secao::Nenhuma;
        const QVariantMap p{{QStringLiteral("pID"), static_cast<int>(*codigo)}};
        const QVariant existe = m_c.valor(QStringLiteral("select first 1 p.id from sca_promocoes p\nwhere p.cod_promocao = :pID"), p);
        if (existe.isValid()) {
            // Only its state changes: the rest keeps the values of its first download.
            m_c.executa(QStringLiteral("update sca_promocoes p set\np.situacao = :pSituacao\nwhere p.cod_promocao = :pID"),
                        {{QStringLiteral("pID"), static_cast<int>(*codigo)}, {QStringLiteral("pSituacao"), m_situacao}});
            ++resultado.atualizadas;
            return true;
        }
        m_nova = true;
        // A new promotion starts empty apart from its code, with its end date not yet seen.
        m_fimVigencia = false;
        m_atual = Promocao();
        m_atual.codigo = *codigo;
        m_salva = m_atual;
        m_itens.clear();
        return true;
    }

    // Writes the promotion created by this answer: its values as last saved, and its items.
    void finaliza()
    {
        // m_nova is cleared first, so each promotion is written at most once. Texts are cut to 50,
        // 150 and 100 characters.
        if (!m_nova)
            return;
        m_nova = false;
        const Promocao& s = m_salva;
        const int id = m_c.valor(QStringLiteral("select gen_id(SCA_PROMOCOES_ID, 1) from rdb$database")).toInt();
        try {
            m_c.executa(QStringLiteral("insert into sca_promocoes (id, cod_promocao, titulo, descricao, tipo, autor,\n"
                                       "vigencia_desde, vigencia_ate, limite_promo, preco, desconto, paga, situacao)\n"
                                       "values (:pID, :pCodigo, :pTitulo, :pDescricao, :pTipo, :pAutor,\n"
                                       ":pDesde, :pAte, :pLimite, :pPreco, :pDesconto, :pPaga, :pSituacao)"),
                        {{QStringLiteral("pID"), id},
                         {QStringLiteral("pCodigo"), static_cast<int>(s.codigo)},
                         {QStringLiteral("pTitulo"), s.titulo.isValid() ? QVariant(s.titulo.toString().left(50)) : nuloTexto()},
                         {QStringLiteral("pDescricao"),
                          s.descricao.isValid() ? QVariant(s.descricao.toString().left(150)) : nuloTexto()},
                         {QStringLiteral("pTipo"), ou(s.tipo, nuloInteiro())},
                         {QStringLiteral("pAutor"), s.autor.isValid() ? QVariant(s.autor.toString().left(100)) : nuloTexto()},
                         {QStringLiteral("pDesde"), ou(s.desde, nuloData())},
                         {QStringLiteral("pAte"), ou(s.ate, nuloData())},
                         {QStringLiteral("pLimite"), ou(s.limite, nuloInteiro())},
                         {QStringLiteral("pPreco"), ou(s.preco, nuloReal())},
                         {QStringLiteral("pDesconto"), ou(s.desconto, nuloReal())},
                         {QStringLiteral("pPaga"), ou(s.paga, nuloInteiro())},
                         {QStringLiteral("pSituacao"), m_situacao}});
        } catch (const ErroBanco&) {
            m_itens.clear();   // refused by the database: not stored, nor are its items
            return;
        }
        ++resultado.novas;
        // The promotion is counted as new before its items are written, so an item that fails does
        // not undo it.
        for (const ItemPromocao& i : std::as_const(m_itens)) {
            // An item the table cannot hold (a bar code longer than its column) is skipped.
            if (i.codBarra.size() > 14)
                continue;
            try {
                if (i.condicao)
                    m_c.executa(QStringLiteral("insert into sca_det_cond_itens (id, id_sca_promocoes, cod_barra, descricao, quantidade)\n"
                                               "values (gen_id(SCA_DET_COND_ITENS_ID, 1), :pPromocao, :pCodBarra, :pDescricao, :pQuantidade)"),
                                {{QStringLiteral("pPromocao"), id},
                                 {QStringLiteral("pCodBarra"), i.codBarra},
                                 {QStringLiteral("pDescricao"), i.descricao.left(50)},
                                 {QStringLiteral("pQuantidade"), i.quantidade}});
                else
                    m_c.executa(QStringLiteral("insert into sca_det_bene_itens (id, id_sca_promocoes, cod_barra, descricao)\n"
                                               "values (gen_id(SCA_DET_BENE_ITENS_ID, 1), :pPromocao, :pCodBarra, :pDescricao)"),
                                {{QStringLiteral("pPromocao"), id},
                                 {QStringLiteral("pCodBarra"), i.codBarra},
                                 {QStringLiteral("pDescricao"), i.descricao.left(50)}});
            } catch (const ErroBanco&) {
            }
        }
        m_itens.clear();
    }

    ConexaoBD& m_c;
    const int m_situacao;
    bool m_iniciado = false;
    int m_profundidade = 0;
    Acao m_pendente = Acao::Nenhuma;
    QString m_chave;
    // m_total comes from "total", and m_lidas counts the ids seen at any depth.
    qint64 m_total = 0;
    qint64 m_lidas = 0;
    bool m_nova = false;
    bool m_autor = false;
    Secao m_secao = Secao::Nenhuma;
    bool m_fimVigencia = false;
    double m_cantidad = 0.0;
    QString m_codBarra, m_nome;
    Promocao m_atual, m_salva;
    QList<ItemPromocao> m_itens;
};

} // namespace

// The whole answer runs inside one transaction. sax_parse returns false when a handler stopped it,
// whether on an error or at the announced end, and fimDoTexto runs only when the text was read to
// its end. The transaction is committed in every case.
ResultadoLeitura GravaPromocoes(ConexaoBD& dados, const QByteArray& texto, int situacao)
{
    Leitor leitor(dados, situacao);
    GuardaTransacao transacao(dados);
    try {
        const bool inteiro = json::sax_parse(texto.constData(), texto.constData() + texto.size(), &leitor);
        if (inteiro)
            leitor.fimDoTexto();
    } catch (const std::exception& e) {
        leitor.falha(QString::fromUtf8(e.what()));
    }
    // What was finished before a failure stays.
    transacao.commit();
    // Holds the counts of new and updated promotions and the first error, if any.
    return leitor.resultado;
}

// Sales orders from the command line: create, items, payments, discounts, taxes, totals,
// stock and seals, each through the order module's own rules.
#include "Comando.h"
#include "Conexao.h"
#include "DadosPedidos.h"
#include "PromocoesPedido.h"
#include "Dialogos.h"
#include "DialogosLinhaComando.h"
#include "Gravacao.h"
#include "GuardaTransacao.h"
#include "Sessao.h"

#include <QJsonArray>
#include <QLocale>
#include <cmath>
#include <optional>

namespace {

// The largest amount or quantity a command takes: beyond it a typo, not a sale.
constexpr double kMaximo = 999999999.0;

// Arguments of one command: the positional ones and the "--name value" options it knows.
struct Argumentos {
    // Words that are not known options, in their original order.
    QStringList posicionais;
    // Options that take a value. QHash::insert replaces, so a repeated option keeps its last
    // value.
    QHash<QString, QString> opcoes;
    // Flag options that were present on the command line.
    QSet<QString> chaves;

    Argumentos(const QStringList& a, const QStringList& comValor, const QStringList& semValor, const QString& uso)
    {
        for (int i = 0; i < a.size(); ++i) {
            const QString& x = a[i];
            // A word not starting with "--", or the bare "--", is positional. This is why negative
            // numbers such as "-5" reach the positional list.
            if (!x.startsWith(QLatin1String("--")) || x.size() < 3) {
                posicionais << x;
            } else if (comValor.contains(x)) {
                // An option given as the last word, with no value after it, is a usage error.
                if (i + 1 >= a.size())
                    throw ErroUso(QStringLiteral("falta o valor de %1\n%2").arg(x, uso));
                // The next word is always taken as the value, even if it starts with "--". For
                // example, "--preco --desconto" gives the price the text "--desconto", which
                // numero then refuses.
                opcoes.insert(x, a[++i]);
            } else if (semValor.contains(x)) {
                chaves.insert(x);
            } else {
                throw ErroUso(QStringLiteral("opção desconhecida: %1\n%2").arg(x, uso));
            }
        }
    }
    // Returns nullopt when the option was not given, which keeps it distinct from an option given
    // with an empty value.
    std::optional<QString> opcao(const QString& nome) const
    {
        const auto i = opcoes.constFind(nome);
        return i == opcoes.constEnd() ? std::nullopt : std::optional<QString>(*i);
    }
};

double numero(const QString& texto, const QString& nome)
{
    QString t = texto.trimmed();
    // One decimal separator, a comma or a point.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || t.count(u'.') > 1)
        throw Recusa(QStringLiteral("%1: valor inválido \"%2\".").arg(nome, texto));
    // Bounds the magnitude on both sides. The limit is shown as "999.999.999" in the message.
    if (std::fabs(v) > kMaximo)
        throw Recusa(QStringLiteral("%1 fora do limite (até %2): \"%3\".")
                         .arg(nome, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(kMaximo, 'f', 0), texto));
    return v;
}

// Accepts only positive integers after trimming, so "0", "-3" and "abc" are all refused.
int identificador(const QString& texto, const QString& nome)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v <= 0)
        throw Recusa(QStringLiteral("%1: valor inválido \"%2\".").arg(nome, texto));
    return v;
}

// The order module of this run, with the company's settings.
class Modulo {
public:
    // Each command builds its own module: company and station settings are loaded and promotions
    // are linked before any order is touched.
    explicit Modulo(Sessao& s)
    {
        if (!s.dados)
            throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
        m_pedidos.config = CarregaConfigPedido(*s.dados, s.idEmpresa, s.estacao);
        LigaPromocoes(m_pedidos);
    }
    // Both operators hand out the module itself, so m->X and (*m).X reach DadosPedidos directly.
    DadosPedidos& operator*() { return m_pedidos; }
    DadosPedidos* operator->() { return &m_pedidos; }

    // Loads the order or refuses.
    int pedido(const QString& texto)
    {
        // Parses the ID and loads the order. Callers rely on this load before editing CdsPedidos,
        // as PedidoAjuste does.
        const int id = identificador(texto, QStringLiteral("Pedido"));
        if (!m_pedidos.Dados_Pedido(id))
            throw Recusa(QStringLiteral("Pedido %1 não encontrado.").arg(id));
        return id;
    }

private:
    DadosPedidos m_pedidos;
};

QString dinheiro(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// Integer types become JSON numbers and floating types become doubles. Date-times become ISO text,
// and every other type (bool included) becomes its string form. Null or invalid values become JSON
// null.
QJsonValue json(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonValue(v.toDouble());
    case QMetaType::QDateTime:
        return QJsonValue(v.toDateTime().toString(Qt::ISODate));
    default:
        return QJsonValue(v.toString());
    }
}

// Plain-text rendering for terminal lines. Doubles get four decimals with a point, so 2.5 prints
// as "2.5000". Date-times use day/month/year, and null prints as empty.
QString texto(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'f', 4);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

// One key per field name. If two fields share a name, the later one overwrites the earlier.
QJsonObject registro(const ConjuntoDados& d)
{
    QJsonObject o;
    for (int i = 0; i < d.quantidadeCampos(); ++i)
        o.insert(d.campo(i).nome, json(d.valor(i)));
    return o;
}

// Writes one "prefixNAME: value" line per field of the current record.
void linhas(const ConjuntoDados& d, const QString& prefixo, Resultado& r)
{
    for (int i = 0; i < d.quantidadeCampos(); ++i)
        r.linha(QStringLiteral("%1%2: %3").arg(prefixo, d.campo(i).nome, texto(d.valor(i))));
}

// Creates an order and prints its ID. The client and classification are checked to exist before
// the record is inserted.
class PedidoNovo final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("pedido"), QStringLiteral("novo")}; }
    QString argumentos() const override { return QStringLiteral("[--cliente ID] [--classificacao ID] [--numero N]"); }
    QString descricao() const override { return QStringLiteral("cria um pedido e escreve o seu ID"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa pedido novo ") + argumentos();
        const Argumentos arg(a, {QStringLiteral("--cliente"), QStringLiteral("--classificacao"), QStringLiteral("--numero")}, {}, uso);
        if (!arg.posicionais.isEmpty())
            throw ErroUso(uso);
        Modulo m(s);
        if (const auto n = arg.opcao(QStringLiteral("--numero"))) {
            // With sequential numbering ("S"), a hand-given number is refused outright instead of
            // being ignored.
            if (m->config.numPedSeq == QLatin1String("S"))
                throw Recusa(QStringLiteral("Os pedidos desta empresa são numerados em sequência: --numero não se aplica."));
            // The number is only validated here. The text itself is queued as the answer to the
            // next input prompt, and only when the dialog service is the command-line one.
            // Otherwise it has no effect.
            identificador(*n, QStringLiteral("Número do pedido"));
            if (auto* d = dynamic_cast<DialogosLinhaComando*>(&ServicoDialogos()))
                d->respondeEntrada(*n);
        }
        std::optional<int> cliente, classe;
        if (const auto c = arg.opcao(QStringLiteral("--cliente"))) {
            cliente = identificador(*c, QStringLiteral("Cliente"));
            if (!m->Dados_Contato(*cliente))
                throw Recusa(QStringLiteral("Cliente %1 não encontrado.").arg(*cliente));
        }
        if (const auto c = arg.opcao(QStringLiteral("--classificacao"))) {
            classe = identificador(*c, QStringLiteral("Classificação"));
            if (!m->Dados_PedidoClassificacao(0, *classe))
                throw Recusa(QStringLiteral("Classificação %1 não encontrada.").arg(*classe));
        }
        DadosPedidos& p = *m;
        p.Dados_Pedido(0);   // an empty data set to append to
        // PEDIDO_NUM is expected to be filled during insertion. If it is still blank, the new
        // record is cancelled so nothing half-made is saved.
        p.CdsPedidos->insere();
        if (p.CdsPedidos->texto(QStringLiteral("PEDIDO_NUM")).trimmed().isEmpty()) {
            p.CdsPedidos->cancela();
            throw Recusa(QStringLiteral("O pedido não foi criado: falta o número do pedido (--numero)."));
        }
        if (classe)
            p.CdsPedidos->defineValor(QStringLiteral("ID_CLASSIFICACAO"), *classe);
        // The customer's data (the default customer's when none is named) go into the order:
        // the delivery state decides the state rates.
        if (cliente)
            p.CdsPedidos->defineValor(QStringLiteral("IDCLIENTE"), *cliente);
        // Uses whatever IDCLIENTE the record holds now, whether given or default. If that contact
        // is not found, the customer data are simply not copied.
        if (p.Dados_Contato(p.CdsPedidos->inteiro(QStringLiteral("IDCLIENTE"))))
            p.PreencheDadosCliente(0);
        // The ID is read from the record before saving, and is the one printed afterwards.
        const int id = p.CdsPedidos->inteiro(QStringLiteral("ID"));
        if (!GravaAlteracoes(*p.CdsPedidos))
            throw Recusa(QStringLiteral("O pedido não foi gravado."));
        r.linha(QString::number(id));
        r.objeto().insert(QStringLiteral("id"), id);
        r.objeto().insert(QStringLiteral("pedido_num"), p.CdsPedidos->texto(QStringLiteral("PEDIDO_NUM")));
    }
};

// Adds one product line to an order. The running item number is restored from the database before
// insertion.
class PedidoItem final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("pedido"), QStringLiteral("item")}; }
    QString argumentos() const override
    {
        return QStringLiteral("PEDIDO PRODUTO QUANTIDADE [--preco V] [--desconto V] [--acrescimo V]");
    }
    QString descricao() const override { return QStringLiteral("inclui um item do produto (ID ou código de barras)"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa pedido item ") + argumentos();
        const Argumentos arg(a, {QStringLiteral("--preco"), QStringLiteral("--desconto"), QStringLiteral("--acrescimo")}, {}, uso);
        if (arg.posicionais.size() != 3)
            throw ErroUso(uso);
        // All numbers are parsed before the module is built, so bad input fails without any
        // database work. Absent options count as "0".
        const double quantidade = numero(arg.posicionais[2], QStringLiteral("Quantidade"));
        const double preco = numero(arg.opcao(QStringLiteral("--preco")).value_or(QStringLiteral("0")), QStringLiteral("Preço"));
        const double desconto = numero(arg.opcao(QStringLiteral("--desconto")).value_or(QStringLiteral("0")), QStringLiteral("Desconto"));
        const double acrescimo = numero(arg.opcao(QStringLiteral("--acrescimo")).value_or(QStringLiteral("0")), QStringLiteral("Acréscimo"));
        Modulo m(s);
        const int id = m.pedido(arg.posicionais[0]);
        // The product text is passed untrimmed. Either an ID or a barcode is accepted.
        if (!m->Dados_ProdutoCodigo(arg.posicionais[1]))
            throw Recusa(QStringLiteral("Produto não encontrado: \"%1\".").arg(arg.posicionais[1]));
        // A register keeps the running item number in memory; a new process continues it.
        m->sNumItem = s.dados->valor(QStringLiteral("select coalesce(max(num_item), 0) from pedido_itens where idpedido = :pID"),
                                     {{QStringLiteral("pID"), id}})
                          .toInt();
        // The argument order is price, discount, surcharge, quantity, which differs from the order
        // on the command line.
        if (!m->InsereItemCupom(preco, desconto, acrescimo, quantidade))
            throw Recusa(QStringLiteral("O item não foi incluído no pedido %1.").arg(id));
        // Output comes from the item record that was just inserted: ID, line total and
        // description.
        const ConjuntoDados& i = *m->CdsPedidoItens;
        r.linha(QStringLiteral("%1 %2 %3").arg(i.texto(QStringLiteral("ID")), dinheiro(i.real(QStringLiteral("VALOR_TOTAL"))),
                                              i.texto(QStringLiteral("DESCRICAO"))));
        // The JSON result is replaced by the whole item record, not added to.
        r.objeto() = registro(i);
    }
};

// Appends one payment record to an order and saves it.
class PedidoPagamento final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("pedido"), QStringLiteral("pagamento")}; }
    QString argumentos() const override
    {
        return QStringLiteral("PEDIDO TIPO_DOCUMENTO VALOR [--troco V] [--descricao TEXTO] [--tipo-tef TEXTO]");
    }
    QString descricao() const override { return QStringLiteral("registra um pagamento do pedido"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa pedido pagamento ") + argumentos();
        const Argumentos arg(a, {QStringLiteral("--troco"), QStringLiteral("--descricao"), QStringLiteral("--tipo-tef")}, {}, uso);
        if (arg.posicionais.size() != 3)
            throw ErroUso(uso);
        bool ok = false;
        // Type 0 is accepted, and only negative or non-numeric types are refused.
        const int tipo = arg.posicionais[1].trimmed().toInt(&ok);
        if (!ok || tipo < 0)
            throw Recusa(QStringLiteral("Tipo de documento inválido: \"%1\".").arg(arg.posicionais[1]));
        const double valor = numero(arg.posicionais[2], QStringLiteral("Valor"));
        const double troco = numero(arg.opcao(QStringLiteral("--troco")).value_or(QStringLiteral("0")), QStringLiteral("Troco"));
        // The amount must be above zero, and change may be zero. For example, "0" is refused,
        // while "10,00" with no --troco passes with change 0.
        if (valor <= 0 || troco < 0)
            throw Recusa(QStringLiteral("Não é permitido valores negativos!!!"));
        Modulo m(s);
        const int id = m.pedido(arg.posicionais[0]);
        ConjuntoDados& fp = *m->CdsPedidoFP;
        // The order's payments are loaded before insertion, so the new record joins that order's
        // data set.
        m->Dados_PedidoFP(id);
        fp.insere();
        fp.defineValor(QStringLiteral("TIPO_DOCUMENTO"), tipo);
        fp.defineValor(QStringLiteral("VALOR"), valor);
        fp.defineValor(QStringLiteral("TROCO"), troco);
        if (const auto d = arg.opcao(QStringLiteral("--descricao")))
            fp.defineValor(QStringLiteral("DESCRICAO"), *d);
        if (const auto t = arg.opcao(QStringLiteral("--tipo-tef")))
            fp.defineValor(QStringLiteral("TIPO_TEF"), *t);
        if (!GravaAlteracoes(fp))
            throw Recusa(QStringLiteral("O pagamento não foi gravado."));
        // The payment's ID is printed after saving.
        r.linha(fp.texto(QStringLiteral("ID")));
        r.objeto() = registro(fp);
    }
};

// Header discount or surcharge.
class PedidoAjuste final : public Comando {
public:
    // true builds "pedido desconto" and false builds "pedido acrescimo". Both share this code.
    explicit PedidoAjuste(bool desconto) : m_desconto(desconto) {}
    QStringList palavras() const override
    {
        return {QStringLiteral("pedido"), m_desconto ? QStringLiteral("desconto") : QStringLiteral("acrescimo")};
    }
    QString argumentos() const override { return QStringLiteral("PEDIDO VALOR"); }
    QString descricao() const override
    {
        return m_desconto ? QStringLiteral("define o desconto do pedido") : QStringLiteral("define o acréscimo do pedido");
    }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        // No option parsing happens here. A word like "--x" counts toward the two arguments and
        // then fails as an ID or a number.
        if (a.size() != 2)
            throw ErroUso(QStringLiteral("uso: caixa %1 %2").arg(palavras().join(u' '), argumentos()));
        // The sign is not checked here, unlike in pedido pagamento.
        const double valor = numero(a[1], m_desconto ? QStringLiteral("Desconto") : QStringLiteral("Acréscimo"));
        Modulo m(s);
        m.pedido(a[0]);
        ConjuntoDados& p = *m->CdsPedidos;
        // Only the one header field changes. Totalizing is the separate pedido totalizar step.
        p.edita();
        p.defineValor(m_desconto ? QStringLiteral("DESCONTO") : QStringLiteral("ACRESCIMO"), valor);
        if (!GravaAlteracoes(p))
            throw Recusa(QStringLiteral("O pedido não foi gravado."));
        r.linha(dinheiro(valor));
    }

private:
    bool m_desconto;
};

// Recomputes an order's taxes with a given CST and CFOP, then prints the four tax totals.
class PedidoTributos final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("pedido"), QStringLiteral("tributos")}; }
    QString argumentos() const override { return QStringLiteral("PEDIDO --cst X --cfop Y"); }
    QString descricao() const override { return QStringLiteral("recalcula os tributos com as alíquotas do estado de entrega"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa pedido tributos ") + argumentos();
        const Argumentos arg(a, {QStringLiteral("--cst"), QStringLiteral("--cfop")}, {}, uso);
        // Both options are required, along with exactly one order ID.
        if (arg.posicionais.size() != 1 || !arg.opcao(QStringLiteral("--cst")) || !arg.opcao(QStringLiteral("--cfop")))
            throw ErroUso(uso);
        const QString cst = *arg.opcao(QStringLiteral("--cst"));
        const QString cfop = *arg.opcao(QStringLiteral("--cfop"));
        // The length limits are checked before any database work.
        if (cst.size() > 3 || cfop.size() > 4)
            throw Recusa(QStringLiteral("CST tem até 3 caracteres e CFOP até 4."));
        Modulo m(s);
        const int id = m.pedido(arg.posicionais[0]);
        if (!m->CalcularTributoPedido(id, cst, cfop))
            throw Recusa(QStringLiteral("Os tributos do pedido %1 não foram recalculados.").arg(id));
        r.linha(QStringLiteral("ICMS %1 PIS %2 COFINS %3 FCP %4")
                    .arg(dinheiro(m->RetornaTotalValICMS(id)), dinheiro(m->RetornaTotalValPIS(id)),
                         dinheiro(m->RetornaTotalValCOFINS(id)), dinheiro(m->RetornaTotalValFCP(id))));
    }
};

// Steps that take only the order.
class PedidoPasso final : public Comando {
public:
    // The order of these values must match the nomes array in palavras, which is indexed by them.
    enum class Passo { Ratear, Atacado, Totalizar, Selar };
    explicit PedidoPasso(Passo p) : m_passo(p) {}
    QStringList palavras() const override
    {
        // Indexed by the enum's numeric value. Reordering either side swaps the command words.
        static const char* const nomes[] = {"ratear", "atacado", "totalizar", "selar"};
        return {QStringLiteral("pedido"), QLatin1String(nomes[int(m_passo)])};
    }
    QString argumentos() const override { return QStringLiteral("PEDIDO"); }
    QString descricao() const override
    {
        switch (m_passo) {
        case Passo::Ratear: return QStringLiteral("totaliza os tributos e rateia o desconto do pedido pelos itens");
        case Passo::Atacado: return QStringLiteral("aplica o desconto de atacado (caixa fechada) aos itens");
        case Passo::Totalizar: return QStringLiteral("totaliza o pedido; escreve o valor a pagar e o troco");
        case Passo::Selar: return QStringLiteral("renova as assinaturas do pedido e dos itens");
        }
        // Reached only for a value outside the enum.
        return {};
    }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 1)
            throw ErroUso(QStringLiteral("uso: caixa %1 PEDIDO").arg(palavras().join(u' ')));
        Modulo m(s);
        const int id = m.pedido(a[0]);
        switch (m_passo) {
        case Passo::Ratear:
            // The return value is not checked, so this step always reports success.
            m->RecalculaTotalTributo(id);
            r.linha(QStringLiteral("desconto rateado"));
            break;
        case Passo::Atacado:
            if (!m->VerificaDescontoAtacado(id))
                throw Recusa(QStringLiteral("O desconto de atacado não foi aplicado a todos os itens do pedido %1.").arg(id));
            r.linha(dinheiro(m->RetornaTotalDescItensCupom(id)));
            break;
        case Passo::Totalizar: {
            // resto receives the amount still to pay. diver is passed only because TotalizaCupom
            // requires it.
            double diver = 0, resto = 0;
            if (!m->TotalizaCupom(diver, resto, id))
                throw Recusa(QStringLiteral("O pedido %1 não foi totalizado.").arg(id));
            r.linha(QStringLiteral("a pagar %1").arg(dinheiro(resto)));
            // vTrocoCupom is read after TotalizaCupom, which is expected to leave the change
            // there.
            r.linha(QStringLiteral("troco %1").arg(dinheiro(m->vTrocoCupom)));
            r.objeto().insert(QStringLiteral("a_pagar"), resto);
            r.objeto().insert(QStringLiteral("troco"), m->vTrocoCupom);
            r.objeto().insert(QStringLiteral("valor_total"), m->CdsPedidos->real(QStringLiteral("VALOR_TOTAL")));
            break;
        }
        case Passo::Selar:
            if (!m->AjustarMD5Pedido(id))
                throw Recusa(QStringLiteral("As assinaturas do pedido %1 não foram todas renovadas.").arg(id));
            // Prints the order's MD5REGISTRO after the signatures are renewed.
            r.linha(m->CdsPedidos->texto(QStringLiteral("MD5REGISTRO")));
            break;
        }
    }

private:
    Passo m_passo;
};

// Moves stock for every loaded item of an order, either as an outflow or, with --devolver, as a
// return.
class PedidoEstoque final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("pedido"), QStringLiteral("estoque")}; }
    QString argumentos() const override { return QStringLiteral("PEDIDO [--devolver]"); }
    QString descricao() const override { return QStringLiteral("baixa (ou devolve) o estoque dos itens do pedido"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa pedido estoque ") + argumentos();
        const Argumentos arg(a, {}, {QStringLiteral("--devolver")}, uso);
        if (arg.posicionais.size() != 1)
            throw ErroUso(uso);
        Modulo m(s);
        const int id = m.pedido(arg.posicionais[0]);
        // Items are loaded first because Movimenta_Estoque receives CdsPedidoItens as its data
        // set.
        m->Dados_PedidoItens(id);
        // 1 requests a return and 0 a deduction.
        if (!m->Movimenta_Estoque(arg.chaves.contains(QStringLiteral("--devolver")) ? 1 : 0, *m->CdsPedidoItens))
            throw Recusa(QStringLiteral("O estoque do pedido %1 não foi movimentado.").arg(id));
        r.linha(QStringLiteral("estoque movimentado"));
    }
};

// The text form shows the header fields, then each item prefixed "item N " and each payment
// prefixed "pagamento ID ", each record after a blank line. The JSON form holds the same three
// parts.
class PedidoMostrar final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("pedido"), QStringLiteral("mostrar")}; }
    QString argumentos() const override { return QStringLiteral("PEDIDO"); }
    QString descricao() const override { return QStringLiteral("mostra o pedido, os itens ativos e os pagamentos"); }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        if (a.size() != 1)
            throw ErroUso(QStringLiteral("uso: caixa pedido mostrar PEDIDO"));
        Modulo m(s);
        const int id = m.pedido(a[0]);
        m->Dados_PedidoItens(id);
        m->Dados_PedidoFP(id);
        r.objeto().insert(QStringLiteral("pedido"), registro(*m->CdsPedidos));
        linhas(*m->CdsPedidos, QString(), r);
        QJsonArray itens, pagamentos;
        ConjuntoDados& i = *m->CdsPedidoItens;
        // The loop rewinds to the first record, so the cursor position left by loading does not
        // matter.
        for (i.primeiro(); !i.fim(); i.proximo()) {
            itens.append(registro(i));
            r.linha(QString());
            linhas(i, QStringLiteral("item %1 ").arg(i.inteiro(QStringLiteral("NUM_ITEM"))), r);
        }
        ConjuntoDados& f = *m->CdsPedidoFP;
        for (f.primeiro(); !f.fim(); f.proximo()) {
            pagamentos.append(registro(f));
            r.linha(QString());
            linhas(f, QStringLiteral("pagamento %1 ").arg(f.inteiro(QStringLiteral("ID"))), r);
        }
        r.objeto().insert(QStringLiteral("itens"), itens);
        r.objeto().insert(QStringLiteral("pagamentos"), pagamentos);
    }
};

// The company's tax regime: Simples Nacional (CRT 0) turns a sale's situation 00 into 041.
class EmpresaRegime final : public Comando {
public:
    QStringList palavras() const override { return {QStringLiteral("empresa"), QStringLiteral("regime")}; }
    QString argumentos() const override { return QStringLiteral("simples|normal [--zera-pis-cofins]"); }
    QString descricao() const override
    {
        return QStringLiteral("define o regime tributário da empresa (CRT 0 no Simples Nacional, 3 no normal)");
    }
    void executa(Sessao& s, const QStringList& a, Resultado& r) override
    {
        const QString uso = QStringLiteral("uso: caixa empresa regime ") + argumentos();
        const Argumentos arg(a, {}, {QStringLiteral("--zera-pis-cofins")}, uso);
        if (arg.posicionais.size() != 1
            || (arg.posicionais[0] != QLatin1String("simples") && arg.posicionais[0] != QLatin1String("normal")))
            throw ErroUso(uso);
        if (!s.dados)
            throw ErroBanco(QStringLiteral("Conexão com o banco de dados não está ativa."));
        // "simples" writes CRT 0 and "normal" writes CRT 3.
        const bool simples = arg.posicionais[0] == QLatin1String("simples");
        // The flag only counts with simples. "normal --zera-pis-cofins" is accepted but still
        // writes "F".
        const bool zera = simples && arg.chaves.contains(QStringLiteral("--zera-pis-cofins"));
        // Both updates run inside one transaction guard, and commit is called only after the
        // second has run.
        GuardaTransacao t(*s.dados);
        s.dados->executa(QStringLiteral("update empresa set crt = :pCRT where id = :pID"),
                         {{QStringLiteral("pCRT"), simples ? 0 : 3}, {QStringLiteral("pID"), s.idEmpresa}})
            .finish();
        s.dados->executa(QStringLiteral("update config set ped_zera_pis_cofins_simples = :pZera where id_empresa = :pID"),
                         {{QStringLiteral("pZera"), zera ? QStringLiteral("T") : QStringLiteral("F")}, {QStringLiteral("pID"), s.idEmpresa}})
            .finish();
        t.commit();
        // The confirmation names the regime and the CRT that was written.
        r.linha(simples ? QStringLiteral("Simples Nacional (CRT 0)") : QStringLiteral("regime normal (CRT 3)"));
    }
};

} // namespace

// PedidoAjuste is registered twice, once for discount and once for surcharge. PedidoPasso is
// registered four times, once per step.
std::vector<std::unique_ptr<Comando>> ComandosDePedido()
{
    std::vector<std::unique_ptr<Comando>> v;
    v.push_back(std::make_unique<PedidoNovo>());
    v.push_back(std::make_unique<PedidoItem>());
    v.push_back(std::make_unique<PedidoPagamento>());
    v.push_back(std::make_unique<PedidoAjuste>(true));
    v.push_back(std::make_unique<PedidoAjuste>(false));
    v.push_back(std::make_unique<PedidoTributos>());
    v.push_back(std::make_unique<PedidoPasso>(PedidoPasso::Passo::Ratear));
    v.push_back(std::make_unique<PedidoPasso>(PedidoPasso::Passo::Atacado));
    v.push_back(std::make_unique<PedidoPasso>(PedidoPasso::Passo::Totalizar));
    v.push_back(std::make_unique<PedidoPasso>(PedidoPasso::Passo::Selar));
    v.push_back(std::make_unique<PedidoEstoque>());
    v.push_back(std::make_unique<PedidoMostrar>());
    v.push_back(std::make_unique<EmpresaRegime>());
    return v;
}

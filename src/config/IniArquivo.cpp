#include "IniArquivo.h"

#include "Ambiente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace {

// Settings files are a few kilobytes; anything past this is not one of ours and is not
// loaded whole into memory (nor overwritten).
constexpr qint64 TamanhoMaximoArquivo = 16 * 1024 * 1024;

const QByteArray BomUtf8("\xEF\xBB\xBF");

enum class Codificacao { Latin1, Utf8ComBom };

struct Conteudo {
    enum Estado { Ausente, Lido, Ilegivel } estado = Ausente;
    Codificacao codificacao = Codificacao::Latin1;
    QStringList linhas;
};

// The profile functions trim blanks and tabs only: scrambled text may hold other characters
// that Unicode calls spaces (U+0085, U+00A0), and they belong to the value.
bool EhBranco(QChar c) { return c == u' ' || c == u'\t'; }

QStringView Apara(QStringView s)
{
    qsizetype ini = 0;
    qsizetype fim = s.size();
    while (ini < fim && EhBranco(s[ini]))
        ++ini;
    while (fim > ini && EhBranco(s[fim - 1]))
        --fim;
    return s.mid(ini, fim - ini);
}

bool EhAspas(QChar c) { return c == u'"' || c == u'\''; }

// A value enclosed in matching quotes is read without them, as Windows does.
QString ValorDaLinha(QStringView bruto)
{
    QStringView v = Apara(bruto);
    if (v.size() >= 2 && EhAspas(v.front()) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.left(IniArquivo::TamanhoMaximoValor).toString();
}

// Quoting what the reader would otherwise trim or unquote makes every value round-trip,
// and Windows reads the quoted form the same way.
QString ValorParaLinha(const QString& valor)
{
    if (valor.isEmpty())
        return valor;
    const bool bordaBranca = EhBranco(valor.front()) || EhBranco(valor.back());
    const bool citado = valor.size() >= 2 && EhAspas(valor.front()) && valor.back() == valor.front();
    return (bordaBranca || citado) ? u'"' + valor + u'"' : valor;
}

bool MesmoNome(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Section name of a header line, or a null view when the line is not a header.
QStringView NomeSecao(QStringView linha)
{
    const QStringView t = Apara(linha);
    if (!t.startsWith(u'['))
        return {};
    const qsizetype fecha = t.indexOf(u']');
    const QStringView nome = Apara(fecha < 0 ? t.mid(1) : t.mid(1, fecha - 1));
    return nome.isNull() ? QStringView(u"") : nome;
}

// Key name of a "key=value" line; empty for comments, blanks and lines without a key.
QStringView NomeChave(QStringView linha, qsizetype* posIgual)
{
    const QStringView t = Apara(linha);
    if (t.isEmpty() || t.front() == u';')
        return {};
    const qsizetype igual = linha.indexOf(u'=');
    if (igual < 0)
        return {};
    const QStringView nome = Apara(linha.left(igual));
    if (nome.isEmpty())
        return {};
    if (posIgual)
        *posIgual = igual;
    return nome;
}

struct Posicao {
    qsizetype secao = -1;        // header line of the first matching section
    qsizetype chave = -1;        // line of the key inside it
    qsizetype ultimaChave = -1;  // last key line of the section (where a new key goes)
    qsizetype posIgual = -1;
};

Posicao Localiza(const QStringList& linhas, const QString& secao, const QString& chave)
{
    Posicao p;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QStringView linha(linhas[i]);
        const QStringView nomeSecao = NomeSecao(linha);
        if (!nomeSecao.isNull()) {
            if (p.secao >= 0)
                break;   // the section ended; a later duplicate is not looked at
            if (MesmoNome(nomeSecao, secao)) {
                p.secao = i;
                p.ultimaChave = i;
            }
            continue;
        }
        if (p.secao < 0)
            continue;
        qsizetype igual = -1;
        const QStringView nome = NomeChave(linha, &igual);
        if (nome.isEmpty())
            continue;
        p.ultimaChave = i;
        if (p.chave < 0 && !chave.isNull() && MesmoNome(nome, chave)) {
            p.chave = i;
            p.posIgual = igual;
        }
    }
    return p;
}

QString ResolveNome(const QString& caminho)
{
    const QFileInfo fi(caminho);
    if (fi.exists() || fi.isSymLink())
        return caminho;
    const QDir pasta = fi.absoluteDir();
    if (!pasta.exists())
        return caminho;
    const QStringList nomes = pasta.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& nome : nomes)
        if (MesmoNome(nome, fi.fileName()))
            return pasta.filePath(nome);
    return caminho;
}

Conteudo Carrega(const QString& arquivo)
{
    Conteudo c;
    const QFileInfo fi(arquivo);
    if (!fi.exists() && !fi.isSymLink())
        return c;
    c.estado = Conteudo::Ilegivel;
    if (!fi.isFile() || fi.size() > TamanhoMaximoArquivo)
        return c;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    // The size was checked above; readAll grows with what is there instead of reserving the limit.
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError || bytes.size() > TamanhoMaximoArquivo)
        return c;

    QString texto;
    if (bytes.startsWith(BomUtf8)) {
        c.codificacao = Codificacao::Utf8ComBom;
        texto = QString::fromUtf8(bytes.constData() + BomUtf8.size(), bytes.size() - BomUtf8.size());
    } else {
        texto = QString::fromLatin1(bytes);
    }
    c.linhas = texto.split(u'\n');
    if (!c.linhas.isEmpty() && c.linhas.last().isEmpty())
        c.linhas.removeLast();   // the final line break
    for (QString& linha : c.linhas)
        if (linha.endsWith(u'\r'))
            linha.chop(1);
    c.estado = Conteudo::Lido;
    return c;
}

bool InteiroDecimal(const QString& texto, int* valor)
{
    const qsizetype inicio = (texto.startsWith(u'-') || texto.startsWith(u'+')) ? 1 : 0;
    if (texto.size() <= inicio)
        return false;
    for (qsizetype i = inicio; i < texto.size(); ++i)
        if (texto[i] < u'0' || texto[i] > u'9')
            return false;
    bool ok = false;
    *valor = texto.toInt(&ok, 10);
    return ok;
}

[[noreturn]] void Falha(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

QString Local(const QString& secao, const QString& chave, const QString& arquivo)
{
    return QStringLiteral("[%1] %2 do arquivo %3").arg(secao, chave, QDir::toNativeSeparators(arquivo));
}

bool NomeValido(const QString& nome)
{
    return !nome.isEmpty() && !nome.contains(u'\n') && !nome.contains(u'\r') && !nome.contains(u'=')
        && !nome.contains(u']') && !EhBranco(nome.front()) && !EhBranco(nome.back());
}

} // namespace

IniArquivo::IniArquivo(QString caminho) : m_caminho(std::move(caminho)) {}

QString IniArquivo::caminho() const { return ResolveNome(m_caminho); }

bool IniArquivo::existe() const { return QFileInfo::exists(caminho()); }

QString IniArquivo::LeTexto(const QString& secao, const QString& chave, const QString& padrao) const
{
    const Conteudo c = Carrega(caminho());
    if (c.estado != Conteudo::Lido)
        return padrao;
    const Posicao p = Localiza(c.linhas, secao, chave);
    if (p.chave < 0)
        return padrao;
    return ValorDaLinha(QStringView(c.linhas[p.chave]).mid(p.posIgual + 1));
}

int IniArquivo::LeInteiro(const QString& secao, const QString& chave, int padrao) const
{
    int valor = 0;
    return InteiroDecimal(LeTexto(secao, chave), &valor) ? valor : padrao;
}

bool IniArquivo::LeBooleano(const QString& secao, const QString& chave, bool padrao) const
{
    int valor = 0;
    return InteiroDecimal(LeTexto(secao, chave), &valor) ? valor != 0 : padrao;
}

double IniArquivo::LeReal(const QString& secao, const QString& chave, double padrao) const
{
    const QString texto = LeTexto(secao, chave);
    if (texto.isEmpty())
        return padrao;
    QLocale local = LocalRegional();
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double valor = local.toDouble(texto, &ok);
    return ok && std::isfinite(valor) ? valor : padrao;
}

bool IniArquivo::ExisteSecao(const QString& secao) const
{
    const Conteudo c = Carrega(caminho());
    return c.estado == Conteudo::Lido && Localiza(c.linhas, secao, QString()).secao >= 0;
}

bool IniArquivo::ExisteChave(const QString& secao, const QString& chave) const
{
    const Conteudo c = Carrega(caminho());
    return c.estado == Conteudo::Lido && Localiza(c.linhas, secao, chave).chave >= 0;
}

void IniArquivo::GravaTexto(const QString& secao, const QString& chave, const QString& valor)
{
    const QString arquivo = caminho();
    if (!NomeValido(secao) || !NomeValido(chave))
        Falha(QStringLiteral("Nome de seção ou chave inválido em %1.").arg(Local(secao, chave, arquivo)));
    // A line break would end the line early and turn the rest of the value into other keys.
    if (valor.contains(u'\n') || valor.contains(u'\r'))
        Falha(QStringLiteral("O valor da chave %1 contém quebra de linha e não foi gravado.")
                  .arg(Local(secao, chave, arquivo)));

    Conteudo c = Carrega(arquivo);
    if (c.estado == Conteudo::Ilegivel)
        Falha(QStringLiteral("Não foi possível gravar a chave %1: o arquivo não pode ser lido.")
                  .arg(Local(secao, chave, arquivo)));

    const Posicao p = Localiza(c.linhas, secao, chave);
    const QString texto = ValorParaLinha(valor);
    if (p.secao < 0) {
        if (!c.linhas.isEmpty() && !Apara(c.linhas.last()).isEmpty())
            c.linhas.append(QString());
        c.linhas.append(u'[' + secao + u']');
        c.linhas.append(chave + u'=' + texto);
    } else if (p.chave >= 0) {
        // The name keeps the case it was found in.
        const QString nome = Apara(QStringView(c.linhas[p.chave]).left(p.posIgual)).toString();
        c.linhas[p.chave] = nome + u'=' + texto;
    } else {
        c.linhas.insert(p.ultimaChave + 1, chave + u'=' + texto);
    }

    const QString junto = c.linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = c.codificacao == Codificacao::Utf8ComBom ? BomUtf8 + junto.toUtf8() : junto.toLatin1();

    QSaveFile f(arquivo);
    f.setDirectWriteFallback(true);   // a read-only folder with a writable file still takes writes
    if (!f.open(QIODevice::WriteOnly))
        Falha(QStringLiteral("Não foi possível gravar a chave %1: %2").arg(Local(secao, chave, arquivo), f.errorString()));
    if (f.write(bytes) != bytes.size()) {
        const QString erro = f.errorString();
        f.cancelWriting();
        Falha(QStringLiteral("Não foi possível gravar a chave %1: %2").arg(Local(secao, chave, arquivo), erro));
    }
    if (!f.commit())
        Falha(QStringLiteral("Não foi possível gravar a chave %1: %2").arg(Local(secao, chave, arquivo), f.errorString()));
}

void IniArquivo::GravaInteiro(const QString& secao, const QString& chave, int valor)
{
    GravaTexto(secao, chave, QString::number(valor));
}

void IniArquivo::GravaBooleano(const QString& secao, const QString& chave, bool valor)
{
    GravaTexto(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniArquivo::GravaReal(const QString& secao, const QString& chave, double valor)
{
    QLocale local = LocalRegional();
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    GravaTexto(secao, chave, local.toString(valor, 'g', QLocale::FloatingPointShortest));
}

/*
 * Reads and edits settings files in the profile format: sections in brackets, key=value lines and
 * ';' comments, with names compared case-insensitively. An IniArquivo loads its file lazily into a
 * Conteudo, which holds the lines, the detected encoding and an index of the first section and
 * first key of each name. It reloads whenever the resolved name, the size or the modification time
 * changes on disk. Reads consult the index and return the caller's default for anything absent or
 * unusable. Each write edits a copy of the lines and encodes it in the file's own encoding with
 * CRLF endings. It then replaces the file through QSaveFile and only after that updates the memory
 * copy.
 */
#include "IniArquivo.h"

#include "Ambiente.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace {

// Byte-order marks: the encoding is taken from them on load and kept on every rewrite, so a UTF-16
// file stays UTF-16.
const QByteArray BomUtf8("\xEF\xBB\xBF");
const QByteArray BomUtf16LE("\xFF\xFE");
const QByteArray BomUtf16BE("\xFE\xFF");

// Latin1 stands for any file without a mark, UTF-8 without BOM included: each byte becomes one
// character and is written back as the same byte, so such a file keeps its bytes through an edit.
enum class Codificacao { Latin1, Utf8ComBom, Utf16LE, Utf16BE };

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
    // Only a matching pair counts: 'abc' gives abc, while a mixed pair or a lone quote is kept
    // whole. The result is cut to TamanhoMaximoValor characters.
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
    // A value with a blank at either end, or wrapped in a matching quote pair, is wrapped in
    // double quotes. So 'a' is written as "'a'", and the reader strips only the outer double
    // quotes and gets 'a' back.
    const bool bordaBranca = EhBranco(valor.front()) || EhBranco(valor.back());
    const bool citado = valor.size() >= 2 && EhAspas(valor.front()) && valor.back() == valor.front();
    return (bordaBranca || citado) ? u'"' + valor + u'"' : valor;
}

bool MesmoNome(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The index key of a name: equal for names that MesmoNome takes as equal.
QString Dobra(QStringView nome) { return nome.toString().toCaseFolded(); }

// Section name of a header line, or a null view when the line is not a header.
QStringView NomeSecao(QStringView linha)
{
    const QStringView t = Apara(linha);
    if (!t.startsWith(u'['))
        return {};
    // Text after the first ']' is ignored, and a missing ']' takes the rest of the line, so
    // "[DADOS] ; x" and "[DADOS" both name DADOS.
    const qsizetype fecha = t.indexOf(u']');
    const QStringView nome = Apara(fecha < 0 ? t.mid(1) : t.mid(1, fecha - 1));
    // An empty name still counts as a header, so "[]" ends the section before it instead of being
    // read as a key line.
    return nome.isNull() ? QStringView(u"") : nome;
}

// Key name of a "key=value" line; empty for comments, blanks and lines without a key.
QStringView NomeChave(QStringView linha, qsizetype* posIgual)
{
    const QStringView t = Apara(linha);
    if (t.isEmpty() || t.front() == u';')
        return {};
    // The first '=' splits name from value, so "A=b=c" is key A with value "b=c"; the position is
    // taken in the untrimmed line.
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

QString ResolveNome(const QString& caminho)
{
    const QFileInfo fi(caminho);
    // A path that exists, even as a dangling link, is kept. Otherwise the folder is searched for a
    // case-insensitive match: "ConfigCx.ini" finds "CONFIGCX.INI", and the first match in name
    // order wins.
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

// Splits at CRLF, LF or a lone CR, as Windows does; a final line break ends the last line.
QStringList Linhas(QStringView texto)
{
    QStringList linhas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c != u'\n' && c != u'\r')
            continue;
        linhas.append(texto.mid(inicio, i - inicio).toString());
        // CR followed by LF is one break. "a\r\nb\rc\n" gives a, b, c, and "a\n\n" gives a and one
        // empty line.
        if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < texto.size())
        linhas.append(texto.mid(inicio).toString());
    return linhas;
}

bool InteiroDecimal(const QString& texto, int* valor)
{
    // Only an optional sign and ASCII digits pass, so "12abc", "0x10", "1.5" and an empty text
    // fail and the caller's default applies; a number outside int makes toInt fail too.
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
    // Rejects names the reader could not find again: '=' would split a key, ']' would end a
    // header, a line break would split the line, and blanks at the ends would be trimmed.
    return !nome.isEmpty() && !nome.contains(u'\n') && !nome.contains(u'\r') && !nome.contains(u'=')
        && !nome.contains(u']') && !EhBranco(nome.front()) && !EhBranco(nome.back());
}

QString Decodifica(QStringDecoder::Encoding codificacao, QByteArrayView bytes, bool* ok)
{
    // Stateless decoding with hasError() catches invalid UTF-8 or broken UTF-16, which the loader
    // flags as NaoTexto.
    QStringDecoder decodificador(codificacao, QStringDecoder::Flag::Stateless);
    QString texto = decodificador.decode(bytes);
    *ok = !decodificador.hasError();
    return texto;
}

} // namespace

// ---- content in memory --------------------------------------------------------------------

struct IniArquivo::Conteudo {
    // Ausente means no file. Lido means the text was parsed, NaoTexto files included. Ilegivel
    // covers a folder, a non-regular file, an oversize file or a failed read; reads then give
    // defaults and writes throw.
    enum Estado { Ausente, Lido, Ilegivel } estado = Ausente;
    Problema problema = Problema::Nenhum;
    QString erro;   // the system's reason when it refused the read
    Codificacao codificacao = Codificacao::Latin1;
    QStringList linhas;

    // What the file was when read: a change on disk (size, time, identity) reloads it.
    QString arquivo;
    qint64 tamanho = -1;
    QDateTime modificado;
    bool pasta = false;

    // Only the first section of a name counts; in it, only the first key of a name.
    struct Secao {
        // ultimaChave starts at the header and advances over each key line, so a new key lands
        // after the last key and ahead of any trailing blank or comment lines. With the header at
        // 3, keys at 4 and 5 and a blank at 6, the new key is inserted at 6.
        qsizetype cabecalho = -1;
        qsizetype ultimaChave = -1;   // where a new key goes
        QHash<QString, qsizetype> chaves;
    };
    QHash<QString, Secao> secoes;

    void indexa()
    {
        secoes.clear();
        // atual starts null, so lines before the first header belong to no section and are
        // skipped.
        Secao* atual = nullptr;
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            const QStringView linha(linhas[i]);
            const QStringView nomeSecao = NomeSecao(linha);
            if (!nomeSecao.isNull()) {
                const QString chave = Dobra(nomeSecao);
                // When "[DADOS]" appears twice, the keys under the second copy are never indexed.
                // A key found only there reads as missing, and a write adds it to the first copy.
                if (secoes.contains(chave)) {
                    atual = nullptr;   // a later duplicate is not looked at
                } else {
                    atual = &secoes[chave];
                    atual->cabecalho = i;
                    atual->ultimaChave = i;
                }
                continue;
            }
            if (!atual)
                continue;
            const QStringView nome = NomeChave(linha, nullptr);
            if (nome.isEmpty())
                continue;
            // ultimaChave advances even over a repeated key, while chaves keeps the first line of
            // each name.
            atual->ultimaChave = i;
            const QString chave = Dobra(nome);
            if (!atual->chaves.contains(chave))
                atual->chaves.insert(chave, i);
        }
    }

    const Secao* secao(const QString& nome) const
    {
        const auto it = secoes.constFind(Dobra(nome));
        return it == secoes.cend() ? nullptr : &it.value();
    }

    // Line of the key, or -1.
    qsizetype linhaChave(const QString& nomeSecao, const QString& chave) const
    {
        const Secao* s = secao(nomeSecao);
        if (!s)
            return -1;
        return s->chaves.value(Dobra(chave), -1);
    }

    bool mudouNoDisco(const QString& atual) const
    {
        const QFileInfo fi(atual);
        const bool existe = fi.exists() || fi.isSymLink();
        // A different resolved name always reloads. A file that is still absent does not reload,
        // and a cached file that has since disappeared reloads to Ausente.
        if (atual != arquivo)
            return true;
        if (!existe)
            return estado != Ausente;
        if (estado == Ausente)
            return true;
        return fi.isDir() != pasta || fi.size() != tamanho || fi.lastModified() != modificado;
    }

    void carrega(const QString& caminho)
    {
        *this = Conteudo();
        arquivo = caminho;
        const QFileInfo fi(caminho);
        if (!fi.exists() && !fi.isSymLink())
            return;
        estado = Ilegivel;
        tamanho = fi.size();
        modificado = fi.lastModified();
        pasta = fi.isDir();
        if (pasta) {
            problema = Problema::Pasta;
            return;
        }
        if (!fi.isFile()) {
            problema = Problema::Ilegivel;
            return;
        }
        if (fi.size() > TamanhoMaximoArquivo) {
            problema = Problema::Grande;
            return;
        }
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            problema = Problema::Ilegivel;
            erro = f.errorString();
            return;
        }
        // The size was checked above; read no further than the limit whatever grows meanwhile.
        const QByteArray bytes = f.read(TamanhoMaximoArquivo + 1);
        if (f.error() != QFileDevice::NoError) {
            problema = Problema::Ilegivel;
            erro = f.errorString();
            return;
        }
        if (bytes.size() > TamanhoMaximoArquivo) {
            problema = Problema::Grande;
            return;
        }

        QString texto;
        bool valido = true;
        if (bytes.startsWith(BomUtf8)) {
            codificacao = Codificacao::Utf8ComBom;
            texto = Decodifica(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(BomUtf8.size()), &valido);
        } else if (bytes.startsWith(BomUtf16LE)) {
            codificacao = Codificacao::Utf16LE;
            texto = Decodifica(QStringDecoder::Utf16LE, QByteArrayView(bytes).sliced(BomUtf16LE.size()), &valido);
        } else if (bytes.startsWith(BomUtf16BE)) {
            codificacao = Codificacao::Utf16BE;
            texto = Decodifica(QStringDecoder::Utf16BE, QByteArrayView(bytes).sliced(BomUtf16BE.size()), &valido);
        } else {
            texto = QString::fromLatin1(bytes);
        }
        // A settings file never holds NUL: what does is some other kind of file. It is still read
        // the way Windows would read it, so that callers that only take defaults go on as before.
        if (!valido || texto.contains(QChar(u'\0')))
            problema = Problema::NaoTexto;
        linhas = Linhas(texto);
        estado = Lido;
        indexa();
    }

    QByteArray bytes() const
    {
        // Lines are always joined with CRLF plus a final break, whatever the file used before, so
        // the first edit also normalizes line ends.
        const QString junto = linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        switch (codificacao) {
        case Codificacao::Utf8ComBom:
            return BomUtf8 + junto.toUtf8();
        case Codificacao::Utf16LE:
        case Codificacao::Utf16BE: {
            const bool le = codificacao == Codificacao::Utf16LE;
            QStringEncoder codificador(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
            return (le ? BomUtf16LE : BomUtf16BE) + QByteArray(codificador.encode(junto));
        }
        case Codificacao::Latin1:
            break;
        }
        return junto.toLatin1();
    }
};

IniArquivo::IniArquivo(QString caminho) : m_caminho(std::move(caminho)) {}

IniArquivo::~IniArquivo() = default;

// The cache is created on the first call and reloaded when mudouNoDisco says so. Each call
// resolves the name and queries the file, so even a plain read checks the disk.
IniArquivo::Conteudo& IniArquivo::conteudo() const
{
    const QString arquivo = ResolveNome(m_caminho);
    if (!m_conteudo) {
        m_conteudo = std::make_unique<Conteudo>();
        m_conteudo->carrega(arquivo);
    } else if (m_conteudo->mudouNoDisco(arquivo)) {
        m_conteudo->carrega(arquivo);
    }
    return *m_conteudo;
}

QString IniArquivo::caminho() const { return ResolveNome(m_caminho); }

// QFileInfo::exists is true for a folder too, so a folder in the file's place counts as existing.
bool IniArquivo::existe() const { return QFileInfo::exists(caminho()); }

qint64 IniArquivo::tamanho() const
{
    const Conteudo& c = conteudo();
    return c.estado == Conteudo::Ausente ? 0 : c.tamanho;
}

IniArquivo::Problema IniArquivo::problema() const { return conteudo().problema; }

QString IniArquivo::descricaoProblema() const
{
    const Conteudo& c = conteudo();
    switch (c.problema) {
    case Problema::Nenhum:
        return {};
    case Problema::Pasta:
        return QStringLiteral("há uma pasta com o nome do arquivo");
    case Problema::Grande:
        return QStringLiteral("o arquivo tem %1 bytes, grande demais para um arquivo de configuração").arg(c.tamanho);
    case Problema::Ilegivel:
        return c.erro.isEmpty() ? QStringLiteral("o arquivo não pode ser lido")
                                : QStringLiteral("o arquivo não pode ser lido (%1)").arg(c.erro);
    case Problema::NaoTexto:
        return QStringLiteral("o arquivo não é um arquivo de texto");
    }
    return {};
}

QString IniArquivo::LeTexto(const QString& secao, const QString& chave, const QString& padrao) const
{
    const Conteudo& c = conteudo();
    // Any state but Lido returns padrao, so a folder or an oversize or unreadable file reads like
    // a missing one; a key present with an empty value returns "" instead.
    if (c.estado != Conteudo::Lido)
        return padrao;
    const qsizetype linha = c.linhaChave(secao, chave);
    if (linha < 0)
        return padrao;
    const QStringView texto(c.linhas[linha]);
    return ValorDaLinha(texto.mid(texto.indexOf(u'=') + 1));
}

int IniArquivo::LeInteiro(const QString& secao, const QString& chave, int padrao) const
{
    int valor = 0;
    // LeTexto without a default gives empty text for a missing key, which InteiroDecimal rejects,
    // so a missing key and a value such as "SIM" both give padrao.
    return InteiroDecimal(LeTexto(secao, chave), &valor) ? valor : padrao;
}

bool IniArquivo::LeBooleano(const QString& secao, const QString& chave, bool padrao) const
{
    int valor = 0;
    // Any nonzero integer is true, such as "2" or "-1"; "true" as text is not an integer and gives
    // padrao.
    return InteiroDecimal(LeTexto(secao, chave), &valor) ? valor != 0 : padrao;
}

double IniArquivo::LeReal(const QString& secao, const QString& chave, double padrao) const
{
    const QString texto = LeTexto(secao, chave);
    if (texto.isEmpty())
        return padrao;
    QLocale local = LocalRegional();
    // Group separators are refused, so under a comma-decimal locale "1.234,5" gives padrao rather
    // than a misread number; infinities and NaN give padrao too.
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double valor = local.toDouble(texto, &ok);
    return ok && std::isfinite(valor) ? valor : padrao;
}

bool IniArquivo::ExisteSecao(const QString& secao) const
{
    const Conteudo& c = conteudo();
    return c.estado == Conteudo::Lido && c.secao(secao) != nullptr;
}

bool IniArquivo::ExisteChave(const QString& secao, const QString& chave) const
{
    const Conteudo& c = conteudo();
    return c.estado == Conteudo::Lido && c.linhaChave(secao, chave) >= 0;
}

void IniArquivo::GravaTexto(const QString& secao, const QString& chave, const QString& valor)
{
    // Names and value are checked before the file is touched, so these exceptions leave disk and
    // memory unchanged.
    if (!NomeValido(secao) || !NomeValido(chave))
        Falha(QStringLiteral("Nome de seção ou chave inválido em %1.").arg(Local(secao, chave, caminho())));
    // A line break would end the line early and turn the rest of the value into other keys.
    if (valor.contains(u'\n') || valor.contains(u'\r'))
        Falha(QStringLiteral("O valor da chave %1 contém quebra de linha e não foi gravado.")
                  .arg(Local(secao, chave, caminho())));

    Conteudo& c = conteudo();
    const QString arquivo = c.arquivo;
    // A NaoTexto file is Lido and can be edited, keeping its encoding; only Ilegivel stops here.
    if (c.estado == Conteudo::Ilegivel)
        Falha(QStringLiteral("Não foi possível gravar a chave %1: o arquivo não pode ser lido.")
                  .arg(Local(secao, chave, arquivo)));

    // The memory copy changes only once the file did: a failed write leaves both as they were.
    QStringList linhas = c.linhas;
    const Conteudo::Secao* s = c.secao(secao);
    const qsizetype linhaChave = c.linhaChave(secao, chave);
    const QString texto = ValorParaLinha(valor);
    bool indexar = true;
    if (!s) {
        // A new section goes at the end, after one blank line unless the file is empty or already
        // ends in a blank.
        if (!linhas.isEmpty() && !Apara(linhas.last()).isEmpty())
            linhas.append(QString());
        linhas.append(u'[' + secao + u']');
        linhas.append(chave + u'=' + texto);
    } else if (linhaChave >= 0) {
        // The name keeps the case it was found in.
        const QStringView antiga(linhas[linhaChave]);
        const qsizetype igual = antiga.indexOf(u'=');
        const QString nova = Apara(antiga.left(igual)).toString() + u'=' + texto;
        // Comparing decoded values skips the rewrite when only quoting or spacing differ. The size
        // test keeps a value longer than TamanhoMaximoValor, whose read is cut, from passing for
        // its own prefix.
        const bool mesmoValor = ValorDaLinha(antiga.mid(igual + 1)) == valor && valor.size() <= TamanhoMaximoValor;
        if (nova == antiga || mesmoValor) {
            // Nothing to change on disk; a file of secrets is still closed to other accounts.
            if (m_privado)
                QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return;
        }
        linhas[linhaChave] = nova;
        // Replacing a line moves no other line, so the index stays valid; inserted lines shift the
        // later ones and need indexa.
        indexar = false;
    } else {
        linhas.insert(s->ultimaChave + 1, chave + u'=' + texto);
    }

    Conteudo novo;
    novo.codificacao = c.codificacao;
    novo.linhas = std::move(linhas);
    const QByteArray bytes = novo.bytes();

    // QSaveFile writes elsewhere and replaces the file on commit, so outside the direct-write
    // fallback a failure before commit leaves the old file whole.
    QSaveFile f(arquivo);
    f.setDirectWriteFallback(true);   // a read-only folder with a writable file still takes writes
    if (!f.open(QIODevice::WriteOnly))
        Falha(QStringLiteral("Não foi possível gravar a chave %1: %2").arg(Local(secao, chave, arquivo), f.errorString()));
    // Set on the file being written, before any byte of a secret reaches it.
    if (m_privado)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(bytes) != bytes.size()) {
        const QString erro = f.errorString();
        f.cancelWriting();
        Falha(QStringLiteral("Não foi possível gravar a chave %1: %2").arg(Local(secao, chave, arquivo), erro));
    }
    if (!f.commit())
        Falha(QStringLiteral("Não foi possível gravar a chave %1: %2").arg(Local(secao, chave, arquivo), f.errorString()));
    if (m_privado)
        QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    c.linhas = std::move(novo.linhas);
    c.estado = Conteudo::Lido;
    if (indexar)
        c.indexa();
    // The fingerprint is refreshed so the next conteudo() does not take this object's own write
    // for an outside change and reload.
    const QFileInfo fi(arquivo);
    c.tamanho = fi.size();
    c.modificado = fi.lastModified();
    c.pasta = false;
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
    // Writes the shortest text that reads back to the same double, with the regional decimal
    // separator and no grouping, which is the form LeReal accepts; 0.5 gives "0,5" under a comma
    // locale.
    GravaTexto(secao, chave, local.toString(valor, 'g', QLocale::FloatingPointShortest));
}

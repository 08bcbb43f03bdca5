/*
 * Helpers for the file exchange with the card-payment manager. Every lookup goes through Arquivo,
 * so Existe, Apaga, EsperaArquivo and Publica match names without regard to case. A request built
 * with Requisicao is written by GravaTemporaria and only then moved into place by Publica. Answers
 * are split by Linhas and parsed by LeLinha, and Espera keeps the Qt event loop running during
 * every wait.
 */
#include "ArquivosTEF.h"

#include "TextoAnsi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace tef {

QString CaminhoLocal(const QString& caminho)
{
#ifdef Q_OS_WIN
    return caminho;
#else
    QString c = caminho;
    // Example: C:\TEF\Req becomes C:/TEF/Req.
    return c.replace(u'\\', u'/');
#endif
}

QString Arquivo(const QString& pasta, const QString& nome)
{
    const QDir dir(CaminhoLocal(pasta));
    const QStringList nomes = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The exact name first: two entries that differ only in case are possible here.
    if (nomes.contains(nome))
        return dir.filePath(nome);
    for (const QString& n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return dir.filePath(nome);
}

bool Existe(const QString& pasta, const QString& nome) { return QFileInfo(Arquivo(pasta, nome)).isFile(); }

void Apaga(const QString& pasta, const QString& nome)
{
    const QString a = Arquivo(pasta, nome);
    if (QFileInfo(a).isFile())
        QFile::remove(a);
}

void Espera(int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        // With ms zero or negative the events run once and the function returns. Sleeping in
        // slices of at most 20 ms keeps the events flowing.
        const qint64 falta = ms - t.elapsed();
        if (falta <= 0)
            return;
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(falta, 20)));
    }
}

bool EsperaArquivo(const QString& pasta, const QString& nome, qint64 limiteMs, int passoMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (Existe(pasta, nome))
            return true;
        if (t.elapsed() >= limiteMs)
            return false;
        // The file is checked before the timeout is tested, so a file already there is found even
        // with limiteMs 0. With limiteMs 5000 and passoMs 1000 the folder is looked at about six
        // times.
        Espera(static_cast<int>(qMin<qint64>(passoMs, limiteMs - t.elapsed())));
    }
}

QByteArray ParaArquivo(const QString& texto) { return ParaAnsi(texto); }

bool GravaTemporaria(const QString& pastaReq, const QString& texto, QString* erro)
{
    QFile f(Arquivo(pastaReq, QStringLiteral("IntPos.tmp")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    const QByteArray bytes = ParaArquivo(texto);
    // The text is encoded to the ANSI code page first, so bytes are compared, and a short write
    // counts as a failure.
    const bool ok = f.write(bytes) == bytes.size();
    if (!ok && erro)
        *erro = f.errorString();
    f.close();
    return ok;
}

void Publica(const QString& pastaReq)
{
    Apaga(pastaReq, QStringLiteral("IntPos.001"));
    QFile::rename(Arquivo(pastaReq, QStringLiteral("IntPos.tmp")), QDir(CaminhoLocal(pastaReq)).filePath(QStringLiteral("IntPos.001")));
}

QString DeArquivo(const QByteArray& bytes)
{
#ifdef Q_OS_WIN
    QStringDecoder d(QStringConverter::System);
    return d(bytes);
#else
    return QString::fromLatin1(bytes);
#endif
}

namespace {
int numero(QStringView s)
{
    if (s.size() != 3)
        return -1;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return -1;
    return s.toInt();
}
} // namespace

Linha LeLinha(const QString& texto)
{
    Linha l;
    l.texto = texto;
    l.campo = numero(QStringView(texto).left(3));
    if (texto.size() >= 7 && texto[3] == u'-')
        l.indice = numero(QStringView(texto).mid(4, 3));
    // The value starts after "FFF-III = ", which is ten characters: "012-000 = 123456" gives field
    // 12, index 0 and value "123456". A shorter line gives an empty value.
    l.valor = texto.mid(10);
    return l;
}

QStringList Linhas(const QString& texto)
{
    QStringList linhas = texto.split(u'\n');
    for (QString& l : linhas)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // Only the empty piece after a final line break is dropped, so "a\r\nb\r\n" gives two lines.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

Requisicao& Requisicao::campo(int numero, int indice, const QString& valor)
{
    // Both numbers are zero-padded to three digits: campo(0, 0, "CNF") appends "000-000 = CNF" and
    // CR LF.
    m_texto += QStringLiteral("%1-%2 = %3\r\n").arg(numero, 3, 10, QChar(u'0')).arg(indice, 3, 10, QChar(u'0')).arg(valor);
    return *this;
}

Requisicao& Requisicao::bruto(const QString& texto)
{
    m_texto += texto;
    return *this;
}

Requisicao& Requisicao::fecha()
{
    m_texto += QStringLiteral("999-999 = 0\r\n");
    return *this;
}

} // namespace tef

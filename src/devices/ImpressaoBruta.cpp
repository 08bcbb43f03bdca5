/*
 * Sends raw printer bytes either to a file or to the platform's print system, and converts text
 * into the Windows-1252 bytes those printers take. One mutex-guarded Saida, shared by the whole
 * process, decides the path. While it names a file, printing and checking work on that file;
 * otherwise they go to the Windows spooler, to CUPS, or, in builds with neither, throw. After a
 * file is set, the first document truncates it and later ones append. Failures are reported by
 * throwing ErroImpressao with a Portuguese message.
 */
#include "ImpressaoBruta.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <winspool.h>
#elif defined(CM_TEM_CUPS)
#include <cups/cups.h>
#endif

namespace {

// An empty arquivo means printing goes to the system. primeiro stays true until the first complete
// write after the file is set.
struct Saida {
    QMutex trava;
    QString arquivo;
    bool primeiro = true;
};

Saida& saida()
{
    static Saida s;
    return s;
}

// Characters of Windows-1252 at 0x80..0x9F; 0 where the code page has none.
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Code points below 0x80, and those from 0xA0 to 0xFF, have the same value in Windows-1252 and are
// cast directly. Other code points are searched in the table, where index i stands for byte 0x80 +
// i; anything not found becomes '?'.
char byte1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kFaixa80[i] != 0 && kFaixa80[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

void gravaArquivo(Saida& s, const QByteArray& bytes)
{
    // The file is opened for each document, so it is closed again after every write.
    QFile f(s.arquivo);
    const QIODevice::OpenMode modo = s.primeiro ? (QIODevice::WriteOnly | QIODevice::Truncate)
                                                : (QIODevice::WriteOnly | QIODevice::Append);
    if (!f.open(modo) || f.write(bytes) != bytes.size() || !f.flush())
        throw ErroImpressao(QStringLiteral("Não foi possível gravar a impressão no arquivo \"%1\": %2")
                                .arg(s.arquivo, f.errorString()));
    // This is set only after a full write, so a failed first write leaves the next one truncating
    // again.
    s.primeiro = false;
}

QString nomeImpressora(const QString& impressora)
{
    return impressora.isEmpty() ? QStringLiteral("impressora padrão") : QStringLiteral("impressora \"%1\"").arg(impressora);
}

#if defined(Q_OS_WIN)

std::wstring nomeSpooler(const QString& impressora)
{
    if (!impressora.isEmpty())
        return impressora.toStdWString();
    // The first call, with no buffer, only reports the needed length, which includes the
    // terminating null.
    DWORD tamanho = 0;
    GetDefaultPrinterW(nullptr, &tamanho);
    std::wstring nome(tamanho, L'\0');
    if (tamanho == 0 || !GetDefaultPrinterW(nome.data(), &tamanho))
        throw ErroImpressao(QStringLiteral("Nenhuma impressora padrão definida nesta estação."));
    // Drops the terminating null counted in tamanho.
    nome.resize(tamanho > 0 ? tamanho - 1 : 0);
    return nome;
}

QString erroSistema()
{
    // This must run right after the failing call, before another API call replaces the thread's
    // last error.
    return QString::fromStdString(std::system_category().message(int(GetLastError())));
}

void imprimeSistema(const QString& impressora, const QString& titulo, const QByteArray& bytes)
{
    std::wstring nome = nomeSpooler(impressora);
    HANDLE h = nullptr;
    if (!OpenPrinterW(nome.data(), &h, nullptr))
        throw ErroImpressao(QStringLiteral("Não foi possível abrir a %1: %2").arg(nomeImpressora(impressora), erroSistema()));
    std::wstring doc = titulo.toStdWString();
    // The RAW datatype hands the bytes to the printer without driver processing.
    wchar_t tipo[] = L"RAW";
    DOC_INFO_1W info{doc.data(), nullptr, tipo};
    bool ok = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info)) != 0;
    DWORD escritos = 0;
    if (ok) {
        ok = StartPagePrinter(h) && WritePrinter(h, const_cast<char*>(bytes.constData()), DWORD(bytes.size()), &escritos)
             && escritos == DWORD(bytes.size()) && EndPagePrinter(h);
        // EndDocPrinter runs whenever the document was started, even after a failed page or write;
        // its own failure also counts.
        ok = EndDocPrinter(h) && ok;
    }
    // The error text is read before ClosePrinter, which could change the last error.
    const QString erro = ok ? QString() : erroSistema();
    ClosePrinter(h);
    if (!ok)
        throw ErroImpressao(QStringLiteral("Não foi possível imprimir na %1: %2").arg(nomeImpressora(impressora), erro));
}

void verificaSistema(const QString& impressora)
{
    std::wstring nome = nomeSpooler(impressora);
    HANDLE h = nullptr;
    if (!OpenPrinterW(nome.data(), &h, nullptr))
        throw ErroImpressao(QStringLiteral("Não foi possível abrir a %1: %2").arg(nomeImpressora(impressora), erroSistema()));
    // This only proves the printer can be opened; nothing is sent.
    ClosePrinter(h);
}

#elif defined(CM_TEM_CUPS)

QString erroCups() { return QString::fromUtf8(cupsLastErrorString()); }

// The queue's name as the print system knows it; the default queue for an empty name.
QByteArray destino(const QString& impressora)
{
    // A null name asks for the default destination. The UTF-8 temporary lives until the call
    // returns.
    cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, impressora.isEmpty() ? nullptr : impressora.toUtf8().constData(),
                                      nullptr);
    if (!d) {
        // The look-up answers "no such printer" also when the scheduler is down: ask it directly.
        http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
        // errno is read right after the connection attempt, before httpClose can change it.
        const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
        if (http)
            httpClose(http);
        else
            throw ErroImpressao(QStringLiteral("O sistema de impressão não responde (%1): %2")
                                    .arg(QString::fromUtf8(cupsServer()), motivo));
        if (impressora.isEmpty())
            throw ErroImpressao(QStringLiteral("Nenhuma impressora padrão definida nesta estação."));
        throw ErroImpressao(QStringLiteral("A impressora \"%1\" não existe nesta estação.").arg(impressora));
    }
    // The name is copied before cupsFreeDests releases the destination.
    const QByteArray nome(d->name);
    cupsFreeDests(1, d);
    return nome;
}

void imprimeSistema(const QString& impressora, const QString& titulo, const QByteArray& bytes)
{
    const QByteArray nome = destino(impressora);
    const QByteArray doc = titulo.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, nome.constData(), doc.constData(), 0, nullptr);
    // A job id of 0 or below means the queue refused the job.
    if (job <= 0)
        throw ErroImpressao(QStringLiteral("A %1 recusou a impressão: %2").arg(nomeImpressora(impressora), erroCups()));
    // The last-document flag is set, so this one document is the whole job.
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, nome.constData(), job, doc.constData(), CUPS_FORMAT_RAW, 1)
              == HTTP_STATUS_CONTINUE;
    // An empty document sends no data but is still finished.
    if (ok && !bytes.isEmpty())
        ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE;
    // The document must be finished even after a failed write, to release the connection.
    const ipp_status_t fim = cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData());
    // Statuses above IPP_STATUS_OK_CONFLICTING are errors. The message is read before
    // cupsCancelJob2, so the cancellation cannot overwrite it.
    if (!ok || fim > IPP_STATUS_OK_CONFLICTING) {
        const QString erro = erroCups();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, nome.constData(), job, 0);
        throw ErroImpressao(QStringLiteral("Não foi possível imprimir na %1: %2").arg(nomeImpressora(impressora), erro));
    }
}

// Checking means only looking the queue up; nothing is sent.
void verificaSistema(const QString& impressora) { destino(impressora); }

#else

[[noreturn]] void semSistema()
{
    throw ErroImpressao(QStringLiteral("Este programa foi gerado sem suporte a impressão."));
}
void imprimeSistema(const QString&, const QString&, const QByteArray&) { semSistema(); }
void verificaSistema(const QString&) { semSistema(); }

#endif

} // namespace

// One byte per UTF-16 unit, so the result has the same length as the text. For example, 'é'
// (U+00E9) becomes byte 0xE9, and characters the code page lacks become '?'.
QByteArray ParaWindows1252(const QString& texto)
{
    QByteArray b;
    b.reserve(texto.size());
    for (QChar c : texto)
        b.append(byte1252(c.unicode()));
    return b;
}

// Every line, the last included, ends with CR LF; an empty list gives no bytes.
QByteArray LinhasCRLF(const QStringList& linhas)
{
    QByteArray b;
    for (const QString& l : linhas)
        b += ParaWindows1252(l) + QByteArrayLiteral("\r\n");
    return b;
}

QString SemControles(const QString& texto)
{
    QString t;
    t.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // Drops C0 controls (tab and newline included), DEL and the range 0x80–0x9F, so "A\tB\n"
        // becomes "AB".
        if (u >= 32 && u != 127 && !(u >= 0x80 && u <= 0x9F))
            t.append(c);
    }
    return t;
}

void ImprimeBruto(const QString& impressora, const QString& titulo, const QByteArray& bytes)
{
    Saida& s = saida();
    // The file name and primeiro are read and changed under the lock, so documents from several
    // threads are appended one after another.
    QMutexLocker trava(&s.trava);
    if (!s.arquivo.isEmpty()) {
        gravaArquivo(s, bytes);
        return;
    }
    // The lock is released before the print system is called, so a slow spooler does not hold up
    // other threads. A file set after this point does not affect this document.
    trava.unlock();
    imprimeSistema(impressora, titulo, bytes);
}

void VerificaImpressora(const QString& impressora)
{
    Saida& s = saida();
    QMutexLocker trava(&s.trava);
    if (!s.arquivo.isEmpty()) {
        // Checked without creating or touching the file: a document refused later writes nothing.
        const QFileInfo info(s.arquivo);
        // An existing path must be a regular, writable file; a path that does not exist yet needs
        // a writable directory.
        const bool gravavel = info.exists() ? (info.isFile() && info.isWritable()) : QFileInfo(info.absolutePath()).isWritable();
        if (!gravavel)
            throw ErroImpressao(QStringLiteral("Não foi possível gravar a impressão no arquivo \"%1\".").arg(s.arquivo));
        return;
    }
    trava.unlock();
    verificaSistema(impressora);
}

// An empty name turns the redirect off. Resetting primeiro makes the next document truncate the
// file.
void DefineArquivoSaidaImpressao(const QString& arquivo)
{
    Saida& s = saida();
    QMutexLocker trava(&s.trava);
    s.arquivo = arquivo;
    s.primeiro = true;
}

QString ArquivoSaidaImpressao()
{
    Saida& s = saida();
    QMutexLocker trava(&s.trava);
    // The name is read under the lock, so it is never seen half-changed.
    return s.arquivo;
}

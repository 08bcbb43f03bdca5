/*
 * Appends failure entries to one log file per day, in an area folder under the dated log folder.
 * It is built on `Agora`, `LocalRegional` and `ParaAnsi`. `GravaLogErro` reads the existing file,
 * appends two stamped lines, and rewrites the whole file through `QSaveFile`. Every error, thrown
 * or returned, is dropped.
 */
#include "Ambiente.h"
#include "TextoAnsi.h"
#include "uLibrary.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

bool ExibeMensagens = false;

namespace {
QString g_pastaLog;

// Windows ignores letter case in folder names and the callers spell their areas both ways
// ("DataModulo", "Datamodulo"); elsewhere we reuse whichever spelling is already on disk.
QString PastaDaArea(const QString& raiz, const QString& area)
{
    const QDir base(raiz);
    if (area.isEmpty())
        return base.path();
    if (base.exists()) {
        const QStringList existentes = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (!existentes.contains(area)) {
            for (const QString& nome : existentes)
                if (nome.compare(area, Qt::CaseInsensitive) == 0)
                    return base.filePath(nome);
        }
    }
    return base.filePath(area);
}

QString Carimbo()
{
    const QDateTime agora = Agora();
    const QLocale local = LocalRegional();
    return local.toString(agora.date(), FormatoDataCurta()) + u' '
        + local.toString(agora.time(), FormatoHoraLonga());
}
} // namespace

QString PastaLogDatado()
{
    if (!g_pastaLog.isEmpty())
        return g_pastaLog;
#ifdef Q_OS_WIN
    // A fixed Windows path is used unless `DefinePastaLogDatado` has set one.
    return QStringLiteral("C:\\nfce\\exec\\log\\");
#else
    return PastaPrograma() + QStringLiteral("/log/");
#endif
}

void DefinePastaLogDatado(const QString& pasta) { g_pastaLog = pasta; }

void GravaLogErro(const QString& area, const QString& rotina, const QString& falha)
{
    // Logging a failure must never become a failure of its own: every error here is dropped.
    try {
        const QString pasta = PastaDaArea(QDir::fromNativeSeparators(PastaLogDatado()), area);
        if (!QDir().mkpath(pasta))
            return;
        // The file name is the short date with slashes and colons turned into underscores, for
        // example `dd_MM_yyyy.log`.
        QString nome = LocalRegional().toString(Agora().date(), FormatoDataCurta());
        nome.replace(u'/', u'_').replace(u':', u'_');
        const QString caminho = QDir(pasta).filePath(nome + QStringLiteral(".log"));

        QByteArray conteudo;
        QFile atual(caminho);
        if (atual.exists()) {
            // An existing file that cannot be read is left alone rather than overwritten with only
            // the new lines.
            if (!atual.open(QIODevice::ReadOnly))
                return;
            conteudo = atual.readAll();
            atual.close();
            // Ends an unterminated last line first, so the new entry starts on its own line.
            if (!conteudo.isEmpty() && !conteudo.endsWith('\n'))
                conteudo += QuebraDeLinha();
        }
        // Each entry is two lines with the same kind of stamp, the routine and the failure,
        // encoded by `ParaAnsi`.
        conteudo += ParaAnsi(Carimbo() + QStringLiteral(" - Rotina: ") + rotina) + QuebraDeLinha();
        conteudo += ParaAnsi(Carimbo() + QStringLiteral(" - Falha : ") + falha) + QuebraDeLinha();

        QSaveFile arquivo(caminho);
        // The direct-write fallback lets the rewrite happen where a temporary file cannot be
        // created next to the log.
        arquivo.setDirectWriteFallback(true);
        if (!arquivo.open(QIODevice::WriteOnly))
            return;
        // A short write cancels the save, so the file on disk keeps its previous content.
        if (arquivo.write(conteudo) != conteudo.size()) {
            arquivo.cancelWriting();
            return;
        }
        arquivo.commit();
    } catch (...) {
    }
}

/*
 * Holds the process service the program uses, together with its system implementation.
 * ServicoProcessos answers the service set with DefineServicoProcessos, or a static
 * ProcessosSistema when none is set. The real implementation starts programs detached through
 * QProcess. To close one, it posts a window close on Windows or sends SIGTERM elsewhere, checking
 * the process first only on Linux.
 */
#include "Processos.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#endif

namespace {
// Not owned; ServicoProcessos falls back to the system service while this is null.
Processos* g_servico = nullptr;

#if defined(Q_OS_LINUX)
// Process ids are reused: only signal a process whose command line still names the program.
bool AindaExecuta(qint64 pid, const QString& programa)
{
    QFile arquivo(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    // An empty canonical path means the program file does not exist, so no argument can match.
    const QString alvo = QFileInfo(programa).canonicalFilePath();
    if (alvo.isEmpty())
        return false;
    // cmdline holds NUL-separated arguments. Any argument resolving to the program counts, not
    // only the first.
    const QList<QByteArray> argumentos = arquivo.readAll().split('\0');
    for (const QByteArray& a : argumentos) {
        if (a.isEmpty())
            continue;
        if (QFileInfo(QString::fromLocal8Bit(a)).canonicalFilePath() == alvo)
            return true;
    }
    return false;
}
#endif
} // namespace

Processos& ServicoProcessos()
{
    static ProcessosSistema sistema;
    return g_servico ? *g_servico : sistema;
}

void DefineServicoProcessos(Processos* servico) { g_servico = servico; }

bool ProcessosSistema::iniciaDesacoplado(const QString& programa, const QString& pasta, qint64* pid)
{
    return QProcess::startDetached(programa, {}, pasta, pid);
}

void ProcessosSistema::pedeFechamento(qint64 pid, const QString& programa, const QString& titulo)
{
#ifdef Q_OS_WIN
    Q_UNUSED(pid);
    Q_UNUSED(programa);
    // On Windows the pid is ignored: the top-level window found with this exact title gets
    // WM_CLOSE, whoever started it.
    if (HWND janela = FindWindowW(nullptr, reinterpret_cast<LPCWSTR>(titulo.utf16())))
        PostMessageW(janela, WM_CLOSE, 0, 0);
#else
    Q_UNUSED(titulo);
    // With kill, pid 0 or a negative pid would signal a whole process group, so such values are
    // skipped.
    if (pid <= 0)
        return;
#if defined(Q_OS_LINUX)
    if (!AindaExecuta(pid, programa))
        return;
#else
    Q_UNUSED(programa);
#endif
    // The keyboard treats SIGTERM as its window's close request.
    ::kill(static_cast<pid_t>(pid), SIGTERM);
#endif
}

#include "TecladoVirtual.h"

#include "Ambiente.h"
#include "Instalacao.h"
#include "Processos.h"

#include <QFileInfo>
#include <QList>
#include <utility>

namespace {
// Keyboards started by this run that have not been asked to close yet.
QList<qint64>& Iniciados()
{
    static QList<qint64> pids;
    return pids;
}

QString NomeTeclado() { return Instalacao::Le().tecladoVirtual; }

QString NomeArquivo(const QString& nome)
{
#ifdef Q_OS_WIN
    if (!nome.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        return nome + QStringLiteral(".exe");
#endif
    return nome;
}
} // namespace

QString ProgramaTecladoVirtual() { return ArquivoPrograma(NomeArquivo(NomeTeclado())); }

void FechaTecladoVirtual()
{
    const QString nome = NomeTeclado();
    const QString programa = ArquivoPrograma(NomeArquivo(nome));
    // The window is titled with the program's name, without the extension.
    const QString titulo = QFileInfo(nome).completeBaseName();
    const QList<qint64> pids = std::exchange(Iniciados(), {});
    Processos& processos = ServicoProcessos();
    // Windows finds a keyboard by its title, even one this run did not start.
    if (pids.isEmpty())
        processos.pedeFechamento(0, programa, titulo);
    for (qint64 pid : pids)
        processos.pedeFechamento(pid, programa, titulo);
}

void AbreTecladoVirtual()
{
    FechaTecladoVirtual();
    const QString programa = ProgramaTecladoVirtual();
    if (!QFileInfo(programa).isFile())
        return;
    qint64 pid = 0;
    if (ServicoProcessos().iniciaDesacoplado(programa, PastaPrograma(), &pid) && pid > 0)
        Iniciados().append(pid);
}

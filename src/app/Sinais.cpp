#include "Sinais.h"

#include <QObject>

#ifdef Q_OS_UNIX
#include <QLibrary>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_tubo[2] = {-1, -1};

extern "C" void AnotaSinal(int sinal)
{
    const int erro = errno;   // the interrupted code may be looking at it
    const char c = static_cast<char>(sinal);
    [[maybe_unused]] const ssize_t n = ::write(g_tubo[1], &c, 1);
    errno = erro;
}

// The Firebird client puts in its own handlers the first time it attaches (they shut every
// connection down on another thread while the program goes on, or crash it on the way out), and
// it keeps any handler found as one more to call. So it attaches here once, to a name that opens
// nothing, and ours then go in over its own and are the only ones.
void AntecipaClienteFirebird()
{
    QLibrary cliente(QStringLiteral("fbclient"), 2);
    if (!cliente.load())
        return;   // no client library: nothing to pre-empt
    using Anexa = intptr_t (*)(intptr_t* status, short tamanho, const char* nome, unsigned int* banco, short dpb,
                               const char* parametros);
    const auto anexa = reinterpret_cast<Anexa>(cliente.resolve("isc_attach_database"));
    if (!anexa)
        return;
    intptr_t status[20] = {};
    unsigned int banco = 0;
    anexa(status, 0, "", &banco, 0, nullptr);
}

} // namespace

void InstalaSinaisEncerramento()
{
    if (g_tubo[0] >= 0 || ::pipe2(g_tubo, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    AntecipaClienteFirebird();
    struct sigaction acao = {};
    acao.sa_handler = AnotaSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sinal, &acao, nullptr);
}

void AoSinalEncerramento(QObject* dono, std::function<void()> encerra)
{
    if (g_tubo[0] < 0)
        return;
    auto* vigia = new QSocketNotifier(g_tubo[0], QSocketNotifier::Read, dono);
    QObject::connect(vigia, &QSocketNotifier::activated, dono, [encerra = std::move(encerra)] {
        char lidos[64];
        while (::read(g_tubo[0], lidos, sizeof lidos) > 0) {
        }
        encerra();
    });
}

#else

void InstalaSinaisEncerramento() {}

void AoSinalEncerramento(QObject*, std::function<void()>) {}

#endif

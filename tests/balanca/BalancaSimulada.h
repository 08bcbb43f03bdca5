#pragma once
// A scale on the far end of a pseudo-terminal: the code under test opens the slave side as
// its serial port, and this object answers on the master side from a thread of its own, as
// the scale would.
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

class BalancaSimulada {
public:
    BalancaSimulada()
    {
        m_mestre = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_mestre < 0 || grantpt(m_mestre) != 0 || unlockpt(m_mestre) != 0)
            return;
        // A full line must not block the thread: what does not fit is dropped, as on a wire.
        fcntl(m_mestre, F_SETFL, fcntl(m_mestre, F_GETFL) | O_NONBLOCK);
        if (const char* nome = ptsname(m_mestre))
            m_porta = QString::fromLocal8Bit(nome);
        m_linha = std::thread([this] { roda(); });
    }
    ~BalancaSimulada()
    {
        m_parar = true;
        if (m_linha.joinable())
            m_linha.join();
        if (m_mestre >= 0)
            ::close(m_mestre);
    }
    BalancaSimulada(const BalancaSimulada&) = delete;
    BalancaSimulada& operator=(const BalancaSimulada&) = delete;

    // The slave side's path ("/dev/pts/N"); empty when no pseudo-terminal could be made.
    QString porta() const { return m_porta; }

    // Each ENQ is answered with the next of these; the last one repeats.
    void respondePedidos(const QList<QByteArray>& respostas)
    {
        std::lock_guard<std::mutex> g(m_trava);
        m_respostas = respostas;
        m_continuo.clear();
    }
    // Reads requests and answers none.
    void silencia() { respondePedidos({}); }
    // Sends these frames one after the other every `intervaloMs`, unasked; the last repeats.
    void transmite(const QList<QByteArray>& quadros, int intervaloMs)
    {
        std::lock_guard<std::mutex> g(m_trava);
        m_respostas.clear();
        m_continuo = quadros;
        m_intervaloMs = intervaloMs;
    }
    int pedidos() const { return m_pedidos; }

    // The line settings the port was opened with (the slave's, read through the master).
    bool configuracao(termios* t) const { return m_mestre >= 0 && tcgetattr(m_mestre, t) == 0; }

private:
    void escreve(const QByteArray& b)
    {
        if (!b.isEmpty())
            (void)!::write(m_mestre, b.constData(), size_t(b.size()));
    }

    void roda()
    {
        using namespace std::chrono;
        auto proximoQuadro = steady_clock::now();
        while (!m_parar) {
            pollfd p{m_mestre, POLLIN, 0};
            const int n = ::poll(&p, 1, 10);
            if (n > 0 && (p.revents & POLLIN)) {
                char buf[64];
                const ssize_t lidos = ::read(m_mestre, buf, sizeof buf);
                for (ssize_t i = 0; i < lidos; ++i) {
                    if (buf[i] != 0x05)
                        continue;
                    ++m_pedidos;
                    QByteArray resposta;
                    {
                        std::lock_guard<std::mutex> g(m_trava);
                        if (!m_respostas.isEmpty())
                            resposta = m_respostas.size() > 1 ? m_respostas.takeFirst() : m_respostas.first();
                    }
                    escreve(resposta);
                }
            } else if (n > 0) {
                std::this_thread::sleep_for(milliseconds(10));   // nobody on the slave side yet
            }
            QByteArray quadro;
            {
                std::lock_guard<std::mutex> g(m_trava);
                if (!m_continuo.isEmpty() && steady_clock::now() >= proximoQuadro) {
                    quadro = m_continuo.size() > 1 ? m_continuo.takeFirst() : m_continuo.first();
                    proximoQuadro = steady_clock::now() + milliseconds(m_intervaloMs);
                }
            }
            escreve(quadro);
        }
    }

    int m_mestre = -1;
    QString m_porta;
    std::thread m_linha;
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_pedidos{0};
    std::mutex m_trava;
    QList<QByteArray> m_respostas;
    QList<QByteArray> m_continuo;
    int m_intervaloMs = 50;
};

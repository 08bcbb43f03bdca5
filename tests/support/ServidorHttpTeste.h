#pragma once
// An HTTP server on an ephemeral 127.0.0.1 port, run on its own thread for the life of the
// object: serves the files it was given, answers POSTs with a fixed text while keeping their
// bodies, and records every request line ("GET /path").
#include <httplib.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <mutex>
#include <thread>

class ServidorHttpTeste {
public:
    ServidorHttpTeste()
    {
        m_servidor.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> trava(m_mutex);
            const QString caminho = QString::fromStdString(req.path);
            m_pedidos << QStringLiteral("GET ") + caminho;
            const auto it = m_arquivos.constFind(caminho);
            if (it == m_arquivos.constEnd()) {
                res.status = 404;
                return;
            }
            res.set_content(it->toStdString(), "application/octet-stream");
        });
        m_servidor.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> trava(m_mutex);
            const QString caminho = QString::fromStdString(req.path);
            m_pedidos << QStringLiteral("POST ") + caminho;
            m_corpos[caminho] = QByteArray::fromStdString(req.body);
            res.set_content(m_respostaPost.toStdString(), "text/plain; charset=utf-8");
        });
        // Bound and listening on return: connections queue until the thread accepts them.
        m_porta = m_servidor.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_servidor.listen_after_bind(); });
        // stop() only reaches a server that is already running: wait for it.
        while (m_porta > 0 && !m_servidor.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~ServidorHttpTeste()
    {
        m_servidor.stop();
        m_thread.join();
    }

    ServidorHttpTeste(const ServidorHttpTeste&) = delete;
    ServidorHttpTeste& operator=(const ServidorHttpTeste&) = delete;

    bool ativo() const { return m_porta > 0; }
    // "http://127.0.0.1:<port>/"
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_porta); }

    void arquivo(const QString& caminho, const QByteArray& conteudo)
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_arquivos[caminho] = conteudo;
    }
    void remove(const QString& caminho)
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_arquivos.remove(caminho);
    }
    void respostaPost(const QByteArray& texto)
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_respostaPost = texto;
    }

    QStringList pedidos() const
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        return m_pedidos;
    }
    void limpaPedidos()
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_pedidos.clear();
    }
    QByteArray corpo(const QString& caminho) const
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        return m_corpos.value(caminho);
    }

private:
    httplib::Server m_servidor;
    int m_porta = -1;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_arquivos;
    QHash<QString, QByteArray> m_corpos;
    QStringList m_pedidos;
    QByteArray m_respostaPost = "ok";
};

#pragma once
// What the benchmarks share: a demo database in a folder the Firebird server can read, a
// connection to it, timing with the statements counted, and the run on the embedded engine and
// (when CM_FB_SERVIDOR and ISC_PASSWORD are set) on the server over TCP.
#include "Ambiente.h"
#include "Conexao.h"
#include "Esquema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

inline std::unique_ptr<ConexaoBD> conecta(const QString& banco, const QString& usuario, const QString& senha)
{
    auto c = std::make_unique<ConexaoBD>(QUuid::createUuid().toString(QUuid::Id128));
    c->configura(banco, usuario, senha);
    QString erro;
    if (!c->abre(&erro))
        throw ErroBanco(erro);
    return c;
}

struct Medida {
    double ms = 0;
    double comandos = 0;
    int vezes = 0;
    void soma(qint64 ns, qint64 cmds)
    {
        ms += ns / 1e6;
        comandos += double(cmds);
        ++vezes;
    }
    double msMedio() const { return vezes ? ms / vezes : 0; }
    double cmdsMedio() const { return vezes ? comandos / vezes : 0; }
};

// Times `f` and counts the statements it ran on `c`.
template <class F>
void mede(ConexaoBD& c, Medida& m, F&& f)
{
    const qint64 antes = c.comandosExecutados();
    QElapsedTimer t;
    t.start();
    f();
    m.soma(t.nsecsElapsed(), c.comandosExecutados() - antes);
}

// A demo installation in a temporary folder; the program folder points at it.
struct BancoDemo {
    QTemporaryDir pasta{QDir::tempPath() + QStringLiteral("/cm-bench-XXXXXX")};
    QString usuario = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    QString senha = qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("bench"));
    QString arquivo = pasta.filePath(QStringLiteral("bench.fdb"));

    BancoDemo()
    {
        // The server reads and writes the file as its own user.
        QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        DefinePastaPrograma(pasta.path());
        CriaBancoInstalacao(arquivo, usuario, senha, true);
        QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                           | QFile::ReadOther | QFile::WriteOther);
    }

    // Runs `mede(motor, banco)` embedded and, when the server is known, over TCP. Returns the
    // program's exit status.
    int emCadaMotor(const std::function<void(const QString&, const QString&)>& mede) const
    {
        try {
            mede(QStringLiteral("embutido"), arquivo);
            const QString servidor = qEnvironmentVariable("CM_FB_SERVIDOR");
            if (!servidor.isEmpty() && qEnvironmentVariableIsSet("ISC_PASSWORD"))
                mede(QStringLiteral("TCP"), servidor + u':' + arquivo);
            else
                std::printf("(sem CM_FB_SERVIDOR/ISC_PASSWORD: medição por TCP não feita)\n");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "falha: %s\n", e.what());
            return 1;
        }
        return 0;
    }
};

} // namespace bench

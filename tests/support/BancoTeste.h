#pragma once
// Fresh embedded Firebird databases for tests: a template is built once and copied for every
// case (copying is much faster than creating). The demo installation is built once per CTest
// run by the fixture test `banco_demo`; a program run on its own builds it itself.
#include "Conexao.h"
#include "Esquema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <memory>

class BancoTeste {
public:
    // `preparo` fills the template the first time (e.g. run a script); nullptr leaves it empty.
    static QString modelo(const QString& nome, const std::function<void(ConexaoBD&)>& preparo)
    {
        static QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(nome + QStringLiteral(".fdb"));
        if (!QFile::exists(arquivo)) {
            CriaBancoVazio(arquivo, usuario(), senha());
            if (preparo) {
                ConexaoBD c(QStringLiteral("modelo-") + nome);
                c.configura(arquivo, usuario(), senha());
                QString erro;
                if (!c.abre(&erro))
                    throw ErroBanco(erro);
                preparo(c);
                c.fecha();
            }
        }
        return arquivo;
    }

    // The demo installation (the schema at its current version with the demo data), as this
    // program's private copy: nothing ever opens the file the whole run shares.
    static QString demo()
    {
        static QTemporaryDir pasta;
        static QString arquivo;
        if (arquivo.isEmpty()) {
            const QString destino = pasta.filePath(QStringLiteral("demo.fdb"));
            const QString daExecucao = qEnvironmentVariable("CM_DEMO_BANCO");
            if (daExecucao.isEmpty()) {
                CriaBancoInstalacao(destino, usuario(), senha(), true);
            } else {
                if (!QFile::exists(daExecucao))
                    throw ErroBanco(QStringLiteral("O banco de demonstração da execução não existe: %1 (o teste banco_demo o cria)")
                                        .arg(daExecucao));
                if (!QFile::copy(daExecucao, destino))
                    throw ErroBanco(QStringLiteral("Não foi possível copiar %1").arg(daExecucao));
                QFile(destino).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            }
            arquivo = destino;
        }
        return arquivo;
    }

    // A fresh copy of the demo installation in the folder `destino`; returns its path.
    static QString copiaDemo(const QString& destino) { return copia(demo(), destino); }

    // A copy of the template in `destino` (a folder); returns the new file's path.
    static QString copia(const QString& modelo, const QString& destino)
    {
        const QString arquivo = QDir(destino).filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb"));
        QFile::copy(modelo, arquivo);
        QFile(arquivo).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        return arquivo;
    }

    // `arquivo` as the test Firebird server names it ("host:path", from CM_FB_SERVIDOR), its
    // folder and the file opened to the server's user, which reads and writes them.
    static QString noServidor(const QString& arquivo)
    {
        QFile::setPermissions(QFileInfo(arquivo).absolutePath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                  | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                           | QFile::ReadOther | QFile::WriteOther);
        return qEnvironmentVariable("CM_FB_SERVIDOR") + u':' + arquivo;
    }

    // An open connection to `arquivo` (a file, or a server's "host:path").
    static std::unique_ptr<ConexaoBD> conecta(const QString& arquivo, const QString& nome = {})
    {
        auto c = std::make_unique<ConexaoBD>(nome.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128) : nome);
        c->configura(arquivo, usuario(), senha());
        QString erro;
        if (!c->abre(&erro))
            throw ErroBanco(erro);
        return c;
    }

    // The database behind `c` is gone (a file removed, a server away): the connection is
    // closed, and every access fails because the next one cannot open it again.
    static void perdeBanco(ConexaoBD& c)
    {
        c.fecha();
        c.configura(QDir::temp().filePath(QStringLiteral("banco-perdido-") + QUuid::createUuid().toString(QUuid::Id128)
                                          + QStringLiteral("/DADOS.FDB")),
                    usuario(), senha());
    }

    static QString usuario() { return qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")); }
    // The embedded engine does not check it; the server run sets its own through ISC_PASSWORD.
    static QString senha() { return qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("teste")); }
};

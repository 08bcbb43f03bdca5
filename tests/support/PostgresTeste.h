#pragma once
// A database of its own on the test PostgreSQL cluster for each test program, so no other
// program moves a sequence under it: created on first use, dropped by remove().
#include "Conexao.h"
#include "ServicosTeste.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUuid>

#include <memory>

class PostgresTeste {
public:
    // An open connection to `banco` on the cluster (the program's own database when empty).
    static std::unique_ptr<ConexaoBD> conecta(const QString& banco = {})
    {
        auto c = std::make_unique<ConexaoBD>(QUuid::createUuid().toString(QUuid::Id128), QStringLiteral("QPSQL"));
        c->configura(banco.isEmpty() ? PostgresTeste::banco() : banco, usuario(), senha(), host(), porta());
        QString erro;
        if (!c->abre(&erro))
            throw ErroBanco(erro);
        return c;
    }

    // The program's database, created the first time it is asked for.
    static QString banco()
    {
        QString& nome = proprio();
        if (nome.isEmpty()) {
            const QString novo = QStringLiteral("%1_%2")
                                     .arg(QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower())
                                     .arg(QCoreApplication::applicationPid());
            auto c = conecta(qEnvironmentVariable("CM_PG_BANCO"));
            c->executaDireto(QStringLiteral("DROP DATABASE IF EXISTS ") + novo);
            c->executaDireto(QStringLiteral("CREATE DATABASE ") + novo);
            c->fecha();
            nome = novo;
        }
        return nome;
    }

    // Drops the program's database, if it was created.
    static void remove()
    {
        QString& nome = proprio();
        if (nome.isEmpty())
            return;
        auto c = conecta(qEnvironmentVariable("CM_PG_BANCO"));
        c->executaDireto(QStringLiteral("DROP DATABASE IF EXISTS ") + nome);
        c->fecha();
        nome.clear();
    }

    static QString host() { return qEnvironmentVariable("CM_PG_HOST"); }
    static int porta() { return qEnvironmentVariable("CM_PG_PORTA").toInt(); }
    static QString usuario() { return qEnvironmentVariable("CM_PG_USUARIO"); }
    static QString senha() { return qEnvironmentVariable("CM_PG_SENHA"); }

private:
    static QString& proprio()
    {
        static QString nome;
        return nome;
    }
};

#pragma once
// A station of its own for each test: a scratch program folder, a copy of a demo database
// (company 1 with its CONFIG row, three employees, no users) opened by a real connection
// module, and the shared modules created over it as the program creates them.
#include "Ambiente.h"
#include "BancoTeste.h"
#include "Dialogos.h"
#include "Globais.h"
#include "TDmCliente.h"
#include "TDmConexao.h"
#include "TDmNorvel.h"
#include "TDmProduto.h"
#include "uLibrary.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class AmbienteUsuarios {
public:
    QTemporaryDir pasta;
    QString banco;
    std::unique_ptr<TDmConexao> conexao;
    std::unique_ptr<TDmNorvel> norvel;
    std::unique_ptr<TDmCliente> cliente;
    std::unique_ptr<TDmProduto> produto;

    AmbienteUsuarios()
    {
        DefinePastaPrograma(pasta.path());
        DefinePastaLogDatado(pasta.filePath(QStringLiteral("log")));
        ExibeMensagens = false;
        banco = BancoTeste::copiaDemo(pasta.path());
        conexao = std::make_unique<TDmConexao>();
        for (ConexaoBD* c : {&conexao->ConexaoDBX, &conexao->ConexaoRet}) {
            c->configura(banco, BancoTeste::usuario(), BancoTeste::senha());
            QString erro;
            if (!c->abre(&erro))
                throw ErroBanco(erro);
        }
        gConexaoDados = &conexao->ConexaoDBX;
        gConexaoRetaguarda = &conexao->ConexaoRet;
        IDEmpresaAtual = 1;
    }

    ~AmbienteUsuarios()
    {
        produto.reset();
        cliente.reset();
        norvel.reset();
        conexao.reset();
        gConexaoDados = nullptr;
        gConexaoRetaguarda = nullptr;
        ExibeMensagens = false;
        DefinePastaLogDatado(QString());
        DefinePastaPrograma(QString());
    }

    // The modules in the program's order (the shared one first).
    void criaModulos()
    {
        norvel = std::make_unique<TDmNorvel>(*conexao);
        cliente = std::make_unique<TDmCliente>();
        produto = std::make_unique<TDmProduto>();
    }

    // Statements run on a connection of their own, as another program of the installation would.
    void executa(const QString& sql, const QVariantMap& parametros = {}) const
    {
        BancoTeste::conecta(banco)->executa(sql, parametros);
    }
    QVariant valor(const QString& sql) const { return BancoTeste::conecta(banco)->valor(sql); }

    void gravaArquivo(const QString& nome, const QByteArray& conteudo) const
    {
        QFile f(pasta.filePath(nome));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
};

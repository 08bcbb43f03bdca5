#pragma once
// Helpers of the configuration and backup tests: a station folder the Firebird server can
// read, with a copy of the demo database, and a digest of a database's rows to compare an original with its
// restored copy.
#include "Ambiente.h"
#include "BancoTeste.h"
#include "ConfigConexao.h"
#include "IniArquivo.h"
#include "Segredo.h"
#include "ServicosTeste.h"
#include "uLibrary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// A program folder for one test: open to the server process, with Dados/ and the dated logs.
class EstacaoTeste {
public:
    EstacaoTeste()
    {
        const auto aberta = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(m_pasta.path(), aberta);
        DefinePastaPrograma(m_pasta.path());
        DefineArquivoChaveInstalacao(QString());
        DefinePastaLogDatado(m_pasta.filePath(QStringLiteral("log")));
        QDir().mkpath(m_pasta.filePath(QStringLiteral("Dados")));
        QFile::setPermissions(m_pasta.filePath(QStringLiteral("Dados")), aberta);
    }
    ~EstacaoTeste()
    {
        DefinePastaLogDatado({});
        DefinePastaPrograma({});
    }
    QString pasta() const { return m_pasta.path(); }
    QString arquivo(const QString& nome) const { return m_pasta.filePath(nome); }

    // A fresh copy of the demo database at Dados/DADOS.FDB.
    QString banco() const
    {
        const QString destino = m_pasta.filePath(QStringLiteral("Dados/DADOS.FDB"));
        QFile::remove(destino);
        QFile::copy(BancoTeste::demo(), destino);
        QFile(destino).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        return destino;
    }

    // ConfigCx.ini with `caminho` for both the main and back-office databases.
    void configura(const QString& caminho) const
    {
        ConfigConexao c;
        c.dadosPath = c.retaguardaPath = caminho;
        c.dadosUsuario = c.retaguardaUsuario = BancoTeste::usuario();
        c.dadosSenha = c.retaguardaSenha = BancoTeste::senha();
        c.servidorDriver = DriverSemEmbaralhar;
        GravaArquivoConexao(ArquivoConexaoPadrao(), c);
    }

private:
    QTemporaryDir m_pasta;
};

// Row count and a hash of every row (ordered by ID) of the tables that matter to a restore.
inline QStringList RetratoBanco(const QString& banco)
{
    static int n = 0;
    auto c = BancoTeste::conecta(banco, QStringLiteral("retrato-%1").arg(++n));
    QStringList retrato;
    for (const char* tabela : {"PRODUTOS", "ESTOQUE", "GRUPO", "FUNCIONARIO", "NCM"}) {
        QSqlQuery& q = c->executa(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(tabela)));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        int linhas = 0;
        while (q.next()) {
            ++linhas;
            for (int i = 0; i < q.record().count(); ++i)
                hash.addData(q.value(i).toString().toUtf8() + '\x1f');
            hash.addData("\x1e");
        }
        q.finish();
        retrato << QStringLiteral("%1 %2 %3").arg(QLatin1String(tabela)).arg(linhas).arg(QString::fromLatin1(hash.result().toHex()));
    }
    c->fecha();
    return retrato;
}

inline int LinhasDe(const QString& banco, const QString& tabela)
{
    static int n = 0;
    auto c = BancoTeste::conecta(banco, QStringLiteral("linhas-%1").arg(++n));
    const int linhas = c->valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
    c->fecha();
    return linhas;
}

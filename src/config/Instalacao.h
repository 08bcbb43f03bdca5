#pragma once
// Settings shared by every station of one installation, kept in "Instalacao.ini" of the
// program folder, section INSTALACAO: the two scrambler keys (equal to those of the other
// programs that share the database and the station file), the built-in passwords and a few
// paths. Each value has a default, so a station without the file works as shipped.
#include <QString>
#include <QStringList>

struct Instalacao {
    static constexpr quint8 ChaveFiscalPadrao = 0xA5;     // high bit set: scrambled ASCII stays
    static constexpr quint8 ChaveServidorPadrao = 0xB3;   // clear of the control characters

    quint8 chaveFiscal = ChaveFiscalPadrao;       // CHAVE_FISCAL: users' passwords, station serial and total
    quint8 chaveServidor = ChaveServidorPadrao;   // CHAVE_SERVIDOR: integration-server section of ConfigCx.ini
    QString senhaBancoPadrao = QStringLiteral("quietfern");        // SENHA_BANCO_PADRAO
    QString senhaMaster = QStringLiteral("suporte#master");        // SENHA_MASTER
    QString senhaUsuarioPadrao = QStringLiteral("1234");            // SENHA_USUARIO_PADRAO
    QString pastaLog;                                               // PASTA_LOG; empty: the platform's
    QString tecladoVirtual = QStringLiteral("tecladovirtual");     // TECLADO_VIRTUAL

    // Names of the secrets found protected but impossible to open here (never their values).
    QStringList segredosIlegiveis;

    // Reads the file now. Secrets may be protected or, as typed by the installer, plain; a
    // protected one that does not open here is left empty and named in `segredosIlegiveis`.
    static Instalacao Le();
    // Writes every value, the secrets protected. Throws std::runtime_error on failure.
    void Grava() const;

    QString EmbaralhaFiscal(const QString& texto) const;
    QString EmbaralhaServidor(const QString& texto) const;

    // The supervisor check: both texts in upper case. An empty master password (unset or not
    // readable on this station) accepts nothing.
    bool ConfereSenhaMaster(const QString& digitada) const;
};

QString ArquivoInstalacao();

// The two scramblers with the keys of this installation (reads the file on each call).
QString EmbaralhaFiscal(const QString& texto);
QString EmbaralhaServidor(const QString& texto);

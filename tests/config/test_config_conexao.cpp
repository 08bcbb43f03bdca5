// The connection file ConfigCx.ini: defaults, the SERVIDOR scrambling rule, protected and
// older passwords, the defaults file and the dialog's reset.
#include "ApoioConfig.h"
#include "ConfigConexao.h"
#include "IniArquivo.h"

#include <QFileInfo>

#include <stdexcept>

namespace {
// XOR key expected for scrambled SERVIDOR values when Instalacao.ini sets none;
// chaveDoServidorDaInstalacao shows CHAVE_SERVIDOR=77 taking its place.
constexpr quint8 ChaveServidor = 0xB3;   // the installation default
}

// Each test first builds a PastaTeste, so files go into a fresh temporary program folder with a
// fresh installation key. Disk contents are checked through ValorBruto and LeBruto, not through
// the reader under test.
class TestConfigConexao : public QObject {
    Q_OBJECT

private slots:
    void padroesSemArquivo();
    void secaoServidorAusente();
    void servidorLido_data();
    void servidorLido();
    void configPadrao();
    void configPadraoComSenhaDaInstalacao();
    void servidorIdaEVolta_data();
    void servidorIdaEVolta();
    void servidorLegadoEmbaralhado();
    void senhasLegadasProtegidasAoGravar();
    void senhaDeOutraInstalacao();
    void chaveDoServidorDaInstalacao();
    void reseta();
    void gravacaoFalhaSemExporSenha();
    void arquivoComNomeEmOutraCaixa();
};

void TestConfigConexao::padroesSemArquivo()
{
    PastaTeste pasta;
    const QString banco = QDir::toNativeSeparators(pasta.arquivo("Dados/DADOS.FDB"));
    // The default database is Dados/DADOS.FDB under the program folder, in native separators, and
    // it serves both DADOS and RETAGUARDA.
    QCOMPARE(CaminhoBancoPadrao(), banco);

    // With no file at all, the reader returns defaults: SYSDBA, the built-in password, RESERVADO
    // 1000, MINIMO 100, and a tefTimer of 1 giving a 1000 ms pause.
    const ConfigConexao c = LeArquivoConexao(pasta.arquivo("ConfigCx.ini"));
    QCOMPARE(c.dadosPath, banco);
    QCOMPARE(c.dadosUsuario, QStringLiteral("SYSDBA"));
    QCOMPARE(c.dadosSenha, QStringLiteral("quietfern"));
    QCOMPARE(c.retaguardaPath, banco);
    QCOMPARE(c.retaguardaUsuario, QStringLiteral("SYSDBA"));
    QCOMPARE(c.retaguardaSenha, QStringLiteral("quietfern"));
    QCOMPARE(c.reservado, 1000);
    QCOMPARE(c.minimo, 100);
    QCOMPARE(c.tefTimer, 1);
    QCOMPARE(c.tefPausaMs(), 1000);
    QCOMPARE(c.sslLib, QStringLiteral("libCapicom"));
    QCOMPARE(c.layout, 0);
    QVERIFY(!c.selecionaVendedor);
    QVERIFY(c.segredosIlegiveis.isEmpty());

    // The dialog shows empty texts, 1000, 100, false and 0.
    const ConfigConexao d = LeArquivoConexao(pasta.arquivo("ConfigCx.ini"), PadroesConexao::Dialogo);
    // Every text field is empty in dialog mode, including sslLib, which is "libCapicom" in normal
    // mode.
    for (const QString& t : {d.dadosPath, d.dadosUsuario, d.dadosSenha, d.retaguardaPath, d.retaguardaUsuario,
                             d.retaguardaSenha, d.servidorDriver, d.servidorHost, d.servidorDatabase,
                             d.servidorUsuario, d.servidorSenha, d.sslLib})
        QCOMPARE(t, QString());
    QCOMPARE(d.reservado, 1000);
    QCOMPARE(d.minimo, 100);
    QVERIFY(!d.falhaServidor && !d.sequenciaLocal && !d.sequenciaMenor && !d.suporteOnline && !d.selecionaVendedor);
    QCOMPARE(d.corFonteIcon, 0);
    QCOMPARE(d.fechamento, 0);
}

// Without SERVIDOR the key names are read as values and, the kind not being "PostgreSql",
// unscrambled like stored ones; the host is never unscrambled.
void TestConfigConexao::secaoServidorAusente()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ConfigCx.ini");
    GravaBruto(arquivo, "[DADOS]\r\nPATH=/srv/caixa.fdb\r\n");

    const ConfigConexao c = LeArquivoConexao(arquivo);
    QCOMPARE(c.dadosPath, QStringLiteral("/srv/caixa.fdb"));
    // Each expected value is the key name XORed with the default key; HOSTNAME is compared with
    // the plain name.
    QCOMPARE(c.servidorDriver, Xor("DRIVERNAME", ChaveServidor));
    QCOMPARE(c.servidorHost, QStringLiteral("HOSTNAME"));
    QCOMPARE(c.servidorDatabase, Xor("DATABASE", ChaveServidor));
    QCOMPARE(c.servidorUsuario, Xor("USER_NAME", ChaveServidor));
    QCOMPARE(c.servidorSenha, Xor("PASSWORD", ChaveServidor));
    // The unscrambled kind matches neither known server name in any case, so a file without
    // SERVIDOR does not name a usable server.
    const QString tipo = c.servidorDriver.trimmed().toUpper();
    QVERIFY(tipo != QStringLiteral("POSTGRESQL") && tipo != QStringLiteral("FIREBIRD"));

    // Dialog mode shows the same absent section as empty fields instead.
    const ConfigConexao d = LeArquivoConexao(arquivo, PadroesConexao::Dialogo);
    QCOMPARE(d.servidorDriver, QString());
    QCOMPARE(d.servidorHost, QString());
    QCOMPARE(d.servidorDatabase, QString());
    QCOMPARE(d.servidorUsuario, QString());
    QCOMPARE(d.servidorSenha, QString());
}

// Only the exact stored text "PostgreSql" is taken as plain. Other case, a trailing blank or a
// scrambled Firebird are all XORed back.
void TestConfigConexao::servidorLido_data()
{
    QTest::addColumn<QString>("driverGuardado");
    QTest::addColumn<bool>("embaralhado");
    QTest::newRow("PostgreSql exato fica claro") << "PostgreSql" << false;
    QTest::newRow("postgresql em outra caixa e desembaralhado") << "postgresql" << true;
    QTest::newRow("PostgreSql com espaco e desembaralhado") << "PostgreSql " << true;
    QTest::newRow("Firebird embaralhado") << Xor("Firebird", ChaveServidor) << true;
}

// The kind as stored, compared exactly, decides; the host is plain either way.
void TestConfigConexao::servidorLido()
{
    QFETCH(QString, driverGuardado);
    QFETCH(bool, embaralhado);
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ConfigCx.ini");
    // Quoted so that a trailing blank survives the reader's trimming.
    GravaBruto(arquivo, Latin1("[SERVIDOR]\r\nDRIVERNAME=\"" + driverGuardado
                               + "\"\r\nHOSTNAME=h1\r\nDATABASE=db\r\nUSER_NAME=us\r\nPASSWORD=pw\r\n"));
    // The reader XORs scrambled values, so the expected value is the XOR of what was stored. For
    // the Firebird row, XORing twice gives back "Firebird".
    const auto lido = [&](const QString& v) { return embaralhado ? Xor(v, ChaveServidor) : v; };
    const ConfigConexao c = LeArquivoConexao(arquivo);
    QCOMPARE(c.servidorDriver, lido(driverGuardado));
    QCOMPARE(c.servidorHost, QStringLiteral("h1"));
    QCOMPARE(c.servidorDatabase, lido("db"));
    QCOMPARE(c.servidorUsuario, lido("us"));
    QCOMPARE(c.servidorSenha, lido("pw"));
}

void TestConfigConexao::configPadrao()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ConfigCx.ini");
    // GravaConfigPadrao writes the given path into DADOS and RETAGUARDA with SYSDBA and a plain
    // PostgreSql driver. It leaves host, database and user empty and sets the counters to 1000 and
    // 100.
    GravaConfigPadrao(arquivo, "/srv/dados/DADOS.FDB");

    QCOMPARE(ValorBruto(arquivo, "DADOS", "PATH"), QStringLiteral("/srv/dados/DADOS.FDB"));
    QCOMPARE(ValorBruto(arquivo, "DADOS", "USUARIO"), QStringLiteral("SYSDBA"));
    QCOMPARE(ValorBruto(arquivo, "RETAGUARDA", "PATH"), QStringLiteral("/srv/dados/DADOS.FDB"));
    QCOMPARE(ValorBruto(arquivo, "RETAGUARDA", "USUARIO"), QStringLiteral("SYSDBA"));
    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "DRIVERNAME"), QStringLiteral("PostgreSql"));
    for (const char* chave : {"HOSTNAME", "DATABASE", "USER_NAME"})
        QCOMPARE(ValorBruto(arquivo, "SERVIDOR", chave), QString(""));
    QCOMPARE(ValorBruto(arquivo, "CONTROLE_SEQUENCIAL", "RESERVADO"), QStringLiteral("1000"));
    QCOMPARE(ValorBruto(arquivo, "CONTROLE_SEQUENCIAL", "MINIMO"), QStringLiteral("100"));
    // Every password key holds a PROT1: protected value, so the built-in password never appears in
    // the bytes.
    for (const char* secao : {"DADOS", "RETAGUARDA"})
        QVERIFY(ValorBruto(arquivo, secao, "SENHA").startsWith(QStringLiteral("PROT1:")));
    QVERIFY(ValorBruto(arquivo, "SERVIDOR", "PASSWORD").startsWith(QStringLiteral("PROT1:")));
    QVERIFY(!LeBruto(arquivo).contains("quietfern"));
    const IniArquivo ini(arquivo);
    // The default file has no SEQUENCIA section and no FALHASERVIDOR key.
    QVERIFY(!ini.ExisteSecao("SEQUENCIA"));
    QVERIFY(!ini.ExisteChave("CONTROLE_SEQUENCIAL", "FALHASERVIDOR"));

    const ConfigConexao c = LeArquivoConexao(arquivo);
    QCOMPARE(c.dadosSenha, QStringLiteral("quietfern"));
    QCOMPARE(c.retaguardaSenha, QStringLiteral("quietfern"));
    QCOMPARE(c.servidorDriver, QStringLiteral("PostgreSql"));
    // The protected server password reads back as empty.
    QCOMPARE(c.servidorSenha, QString());
    QCOMPARE(c.servidorHost, QString());
}

// The built-in database password is an installation setting.
void TestConfigConexao::configPadraoComSenhaDaInstalacao()
{
    PastaTeste pasta;
    GravaBruto(pasta.arquivo("Instalacao.ini"), "[INSTALACAO]\r\nSENHA_BANCO_PADRAO=outra-senha\r\n");
    const QString arquivo = pasta.arquivo("ConfigCx.ini");
    // SENHA_BANCO_PADRAO in Instalacao.ini replaces the built-in password when there is no file.
    QCOMPARE(LeArquivoConexao(arquivo).dadosSenha, QStringLiteral("outra-senha"));

    // Without a path argument the default path is used, and the installation password is stored
    // protected, never plain.
    GravaConfigPadrao(arquivo);
    QCOMPARE(ValorBruto(arquivo, "DADOS", "PATH"), CaminhoBancoPadrao());
    QVERIFY(!LeBruto(arquivo).contains("outra-senha"));
    QCOMPARE(LeArquivoConexao(arquivo).dadosSenha, QStringLiteral("outra-senha"));
}

// Only the exact "PostgreSql" is stored plain; any other kind, including other case and an empty
// one, is stored XORed.
void TestConfigConexao::servidorIdaEVolta_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("embaralhado");
    QTest::newRow("PostgreSql") << "PostgreSql" << false;
    QTest::newRow("Firebird") << "Firebird" << true;
    QTest::newRow("postgresql em outra caixa") << "postgresql" << true;
    QTest::newRow("vazio") << "" << true;
}

// The dialog's save and a reopen: values come back as typed, the host always plain, the
// password always protected.
void TestConfigConexao::servidorIdaEVolta()
{
    QFETCH(QString, driver);
    QFETCH(bool, embaralhado);
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ConfigCx.ini");

    ConfigConexao cfg;
    cfg.servidorDriver = driver;
    cfg.servidorHost = "10.0.0.5";
    // ç and ã are both below 256, so the XOR round trip through the Latin-1 file gives the path
    // back intact.
    cfg.servidorDatabase = "/dados/Integração.fdb";
    cfg.servidorUsuario = "integra";
    cfg.servidorSenha = "s3nh@-servidor";
    cfg.dadosPath = "/srv/caixa.fdb";
    cfg.dadosUsuario = "CAIXA";
    cfg.dadosSenha = "senha-caixa";
    cfg.retaguardaPath = "/srv/caixa.fdb";
    cfg.retaguardaUsuario = "RET";
    cfg.retaguardaSenha = "senha-ret";
    cfg.reservado = 500;
    cfg.minimo = 50;
    cfg.sequenciaMenor = true;
    cfg.selecionaVendedor = true;
    cfg.sslLib = "libOpenSSL";
    cfg.layout = 5;
    cfg.corFonteIcon = 2;
    cfg.fechamento = 1;
    GravaArquivoConexao(arquivo, cfg);

    // The expected stored bytes: the XOR of the value for scrambled kinds, the value itself for
    // PostgreSql.
    const auto guardado = [&](const QString& v) { return embaralhado ? Xor(v, ChaveServidor) : v; };
    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "DRIVERNAME"), guardado(driver));
    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "HOSTNAME"), QStringLiteral("10.0.0.5"));
    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "DATABASE"), guardado(cfg.servidorDatabase));
    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "USER_NAME"), guardado("integra"));
    QVERIFY(ValorBruto(arquivo, "SERVIDOR", "PASSWORD").startsWith(QStringLiteral("PROT1:")));
    // Booleans are stored as "1" and "0".
    QCOMPARE(ValorBruto(arquivo, "CONTROLE_SEQUENCIAL", "SEQUENCIAMENOR"), QStringLiteral("1"));
    QCOMPARE(ValorBruto(arquivo, "CONTROLE_SEQUENCIAL", "FALHASERVIDOR"), QStringLiteral("0"));
    const QByteArray bruto = LeBruto(arquivo);
    // Neither plain passwords nor their XOR forms may appear: every password goes through
    // protection, not scrambling.
    for (const char* senha : {"s3nh@-servidor", "senha-caixa", "senha-ret"}) {
        QVERIFY2(!bruto.contains(senha), senha);
        QVERIFY2(!bruto.contains(Latin1(Xor(senha, ChaveServidor))), senha);
    }

    const ConfigConexao c = LeArquivoConexao(arquivo);
    QCOMPARE(c.servidorDriver, driver);
    QCOMPARE(c.servidorHost, cfg.servidorHost);
    QCOMPARE(c.servidorDatabase, cfg.servidorDatabase);
    QCOMPARE(c.servidorUsuario, cfg.servidorUsuario);
    QCOMPARE(c.servidorSenha, cfg.servidorSenha);
    QCOMPARE(c.dadosPath, cfg.dadosPath);
    QCOMPARE(c.dadosUsuario, cfg.dadosUsuario);
    QCOMPARE(c.dadosSenha, cfg.dadosSenha);
    QCOMPARE(c.retaguardaUsuario, cfg.retaguardaUsuario);
    QCOMPARE(c.retaguardaSenha, cfg.retaguardaSenha);
    QCOMPARE(c.reservado, 500);
    QCOMPARE(c.minimo, 50);
    QVERIFY(c.sequenciaMenor && c.selecionaVendedor && !c.falhaServidor && !c.suporteOnline && !c.sequenciaLocal);
    QCOMPARE(c.sslLib, QStringLiteral("libOpenSSL"));
    QCOMPARE(c.layout, 5);
    QCOMPARE(c.corFonteIcon, 2);
    QCOMPARE(c.fechamento, 1);
    QVERIFY(c.segredosIlegiveis.isEmpty());
}

// A file from an older installation: Firebird stored scrambled, the password scrambled too.
void TestConfigConexao::servidorLegadoEmbaralhado()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ConfigCx.ini");
    const QString conteudo = QStringLiteral("[SERVIDOR]\r\nDRIVERNAME=") + Xor("Firebird", ChaveServidor)
        + "\r\nHOSTNAME=srv01\r\nDATABASE=" + Xor("C:\\dados\\seq.fdb", ChaveServidor) + "\r\nUSER_NAME="
        + Xor("SYSDBA", ChaveServidor) + "\r\nPASSWORD=" + Xor("antiga", ChaveServidor) + "\r\n";
    GravaBruto(arquivo, Latin1(conteudo));

    ConfigConexao c = LeArquivoConexao(arquivo);
    QCOMPARE(c.servidorDriver, QStringLiteral("Firebird"));
    QCOMPARE(c.servidorHost, QStringLiteral("srv01"));
    QCOMPARE(c.servidorDatabase, QStringLiteral("C:\\dados\\seq.fdb"));
    QCOMPARE(c.servidorUsuario, QStringLiteral("SYSDBA"));
    QCOMPARE(c.servidorSenha, QStringLiteral("antiga"));

    // A save rewrites the old scrambled password as PROT1:. DATABASE stays XORed with the same key
    // because the kind is Firebird, and a reopen still yields "antiga".
    GravaArquivoConexao(arquivo, c);
    QVERIFY(ValorBruto(arquivo, "SERVIDOR", "PASSWORD").startsWith(QStringLiteral("PROT1:")));
    QVERIFY(!LeBruto(arquivo).contains(Latin1(Xor("antiga", ChaveServidor))));
    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "DATABASE"), Xor("C:\\dados\\seq.fdb", ChaveServidor));
    QCOMPARE(LeArquivoConexao(arquivo).servidorSenha, QStringLiteral("antiga"));
}

// Plain passwords of an older installation are used as found and protected by the next save.
void TestConfigConexao::senhasLegadasProtegidasAoGravar()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ConfigCx.ini");
    GravaBruto(arquivo, "[DADOS]\r\nPATH=/srv/a.fdb\r\nUSUARIO=SYSDBA\r\nSENHA=velha-dados\r\n"
                        "[RETAGUARDA]\r\nPATH=/srv/a.fdb\r\nSENHA=velha-ret\r\n"
                        "[SEQUENCIA]\r\nPATH=/srv/seq.fdb\r\nSENHA=velha-seq\r\n"
                        "[SERVIDOR]\r\nDRIVERNAME=PostgreSql\r\nHOSTNAME=pg\r\nDATABASE=nfce\r\nUSER_NAME=pg\r\nPASSWORD=velha-pg\r\n"
                        "[EXTRA]\r\nMANTER=sim\r\n");

    const ConfigConexao c = LeArquivoConexao(arquivo);
    QCOMPARE(c.dadosSenha, QStringLiteral("velha-dados"));
    QCOMPARE(c.retaguardaSenha, QStringLiteral("velha-ret"));
    QCOMPARE(c.sequenciaSenha, QStringLiteral("velha-seq"));
    QCOMPARE(c.servidorSenha, QStringLiteral("velha-pg"));
    QCOMPARE(c.servidorDatabase, QStringLiteral("nfce"));

    // The save protects every password, including the SEQUENCIA one. It leaves the SEQUENCIA path
    // and the unknown EXTRA section as they were.
    GravaArquivoConexao(arquivo, c);
    const QByteArray bruto = LeBruto(arquivo);
    for (const char* velha : {"velha-dados", "velha-ret", "velha-seq", "velha-pg"})
        QVERIFY2(!bruto.contains(velha), velha);
    QVERIFY(ValorBruto(arquivo, "DADOS", "SENHA").startsWith(QStringLiteral("PROT1:")));
    QVERIFY(ValorBruto(arquivo, "SEQUENCIA", "SENHA").startsWith(QStringLiteral("PROT1:")));
    QCOMPARE(ValorBruto(arquivo, "SEQUENCIA", "PATH"), QStringLiteral("/srv/seq.fdb"));
    QCOMPARE(ValorBruto(arquivo, "EXTRA", "MANTER"), QStringLiteral("sim"));

    const ConfigConexao d = LeArquivoConexao(arquivo);
    QCOMPARE(d.dadosSenha, QStringLiteral("velha-dados"));
    QCOMPARE(d.retaguardaSenha, QStringLiteral("velha-ret"));
    QCOMPARE(d.sequenciaSenha, QStringLiteral("velha-seq"));
    QCOMPARE(d.servidorSenha, QStringLiteral("velha-pg"));
}

// A password sealed by another installation reads empty, is reported by name, and a save that
// leaves it empty keeps what is stored.
void TestConfigConexao::senhaDeOutraInstalacao()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ConfigCx.ini");
    // A second key file makes a sealed value the folder's own key cannot open; setting an empty
    // name afterwards returns to the folder's key.
    GravaBruto(pasta.arquivo("outra.chave"), QByteArray(32, '\x33'));
    DefineArquivoChaveInstalacao(pasta.arquivo("outra.chave"));
    const QString deOutra = ProtegeSegredo("senha-de-outra");
    DefineArquivoChaveInstalacao(QString());
    GravaBruto(arquivo, Latin1("[DADOS]\r\nPATH=/a.fdb\r\nSENHA=" + deOutra + "\r\n[RETAGUARDA]\r\nSENHA=ret\r\n"));

    ConfigConexao c = LeArquivoConexao(arquivo);
    QCOMPARE(c.dadosSenha, QString());
    // Each unreadable secret is named as SECTION/KEY, and it reads as an empty value.
    QCOMPARE(c.segredosIlegiveis, QStringList{QStringLiteral("DADOS/SENHA")});
    QCOMPARE(c.retaguardaSenha, QStringLiteral("ret"));

    // Saving with that field empty keeps the stored sealed text byte for byte; a non-empty value
    // replaces it.
    GravaArquivoConexao(arquivo, c);
    QCOMPARE(ValorBruto(arquivo, "DADOS", "SENHA"), deOutra);

    c.dadosSenha = "nova";
    GravaArquivoConexao(arquivo, c);
    QCOMPARE(LeArquivoConexao(arquivo).dadosSenha, QStringLiteral("nova"));
}

// The server scrambling key comes from the installation settings.
void TestConfigConexao::chaveDoServidorDaInstalacao()
{
    PastaTeste pasta;
    // CHAVE_SERVIDOR=77 is a decimal byte that replaces the default key both when writing and when
    // reading back.
    GravaBruto(pasta.arquivo("Instalacao.ini"), "[INSTALACAO]\r\nCHAVE_SERVIDOR=77\r\n");
    const QString arquivo = pasta.arquivo("ConfigCx.ini");
    ConfigConexao cfg;
    cfg.servidorDriver = "Firebird";
    cfg.servidorDatabase = "base";
    cfg.servidorUsuario = "u";
    GravaArquivoConexao(arquivo, cfg);
    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "DRIVERNAME"), Xor("Firebird", 77));
    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "DATABASE"), Xor("base", 77));
    QCOMPARE(LeArquivoConexao(arquivo).servidorDriver, QStringLiteral("Firebird"));
}

void TestConfigConexao::reseta()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ConfigCx.ini");
    GravaBruto(arquivo, Latin1("[SERVIDOR]\r\nDRIVERNAME=" + Xor("Firebird", ChaveServidor)
                               + "\r\nHOSTNAME=srv\r\n[CONTROLE_SEQUENCIAL]\r\nRESERVADO=5\r\nFALHASERVIDOR=1\r\n"
                                 "SUPORTEONLINE=1\r\n[INTERFACE]\r\nLAYOUT=3\r\n"));
    // The reset keeps the stored driver as it was, still scrambled. It writes placeholder texts
    // for host, database and user, protects every password and sets USUARIO to SYSDBA in three
    // sections.
    ResetaArquivoConexao(arquivo, "/srv/DADOS.FDB", "/srv/SEQ_NFCE.FDB");

    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "DRIVERNAME"), Xor("Firebird", ChaveServidor));
    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "HOSTNAME"), QStringLiteral("IP aqui"));
    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "DATABASE"), QStringLiteral("Nome Banco de Dados aqui"));
    QCOMPARE(ValorBruto(arquivo, "SERVIDOR", "USER_NAME"), QStringLiteral("Usuario do banco"));
    QVERIFY(ValorBruto(arquivo, "SERVIDOR", "PASSWORD").startsWith(QStringLiteral("PROT1:")));
    for (const char* secao : {"DADOS", "RETAGUARDA", "SEQUENCIA"}) {
        QCOMPARE(ValorBruto(arquivo, secao, "USUARIO"), QStringLiteral("SYSDBA"));
        QVERIFY(ValorBruto(arquivo, secao, "SENHA").startsWith(QStringLiteral("PROT1:")));
    }
    QCOMPARE(ValorBruto(arquivo, "DADOS", "PATH"), QStringLiteral("/srv/DADOS.FDB"));
    // The first path argument serves both DADOS and RETAGUARDA; the second is the SEQUENCIA path.
    QCOMPARE(ValorBruto(arquivo, "RETAGUARDA", "PATH"), QStringLiteral("/srv/DADOS.FDB"));
    QCOMPARE(ValorBruto(arquivo, "SEQUENCIA", "PATH"), QStringLiteral("/srv/SEQ_NFCE.FDB"));
    // Counters return to 1000 and 100 and every flag to "0", while sections outside the reset,
    // such as INTERFACE, are left as they were.
    QCOMPARE(ValorBruto(arquivo, "CONTROLE_SEQUENCIAL", "RESERVADO"), QStringLiteral("1000"));
    QCOMPARE(ValorBruto(arquivo, "CONTROLE_SEQUENCIAL", "MINIMO"), QStringLiteral("100"));
    for (const char* chave : {"FALHASERVIDOR", "SEQUENCIALOCAL", "SEQUENCIAMENOR", "SUPORTEONLINE", "SELECIONAVENDEDOR"})
        QCOMPARE(ValorBruto(arquivo, "CONTROLE_SEQUENCIAL", chave), QStringLiteral("0"));
    QCOMPARE(ValorBruto(arquivo, "INTERFACE", "LAYOUT"), QStringLiteral("3"));

    const ConfigConexao c = LeArquivoConexao(arquivo);
    QCOMPARE(c.dadosSenha, QStringLiteral("quietfern"));
    QCOMPARE(c.sequenciaSenha, QStringLiteral("quietfern"));
    // The server password placeholder is stored protected and reads back as "Senha do banco".
    QCOMPARE(c.servidorSenha, QStringLiteral("Senha do banco"));
    QCOMPARE(c.servidorDriver, QStringLiteral("Firebird"));

    // Without arguments the program folder gives the two paths.
    ResetaArquivoConexao(arquivo);
    // The SEQUENCIA default is Dados/SEQ_NFCE.FDB under the program folder, in native separators.
    QCOMPARE(ValorBruto(arquivo, "SEQUENCIA", "PATH"), QDir::toNativeSeparators(pasta.arquivo("Dados/SEQ_NFCE.FDB")));
}

void TestConfigConexao::gravacaoFalhaSemExporSenha()
{
    PastaTeste pasta;
    // A folder with the file's name makes the write fail.
    QVERIFY(QDir(pasta.path()).mkdir("ConfigCx.ini"));
    ConfigConexao cfg;
    cfg.servidorDriver = "Firebird";
    cfg.servidorSenha = "senha-servidor-xyz";
    cfg.dadosSenha = "senha-dados-xyz";
    try {
        GravaArquivoConexao(pasta.arquivo("ConfigCx.ini"), cfg);
        QFAIL("gravou sobre uma pasta");
    } catch (const std::runtime_error& e) {
        const QString msg = QString::fromUtf8(e.what());
        QVERIFY2(msg.contains(QStringLiteral("ConfigCx.ini")), qPrintable(msg));
        QVERIFY(!msg.contains(QStringLiteral("xyz")));
    }
}

// The file name is matched case-insensitively, and so are section and key names: configCX.INI with
// [dados]/path is found and read.
void TestConfigConexao::arquivoComNomeEmOutraCaixa()
{
    PastaTeste pasta;
    GravaBruto(pasta.arquivo("configCX.INI"), "[dados]\r\npath=/srv/achado.fdb\r\n");
    QCOMPARE(LeArquivoConexao(ArquivoConexaoPadrao()).dadosPath, QStringLiteral("/srv/achado.fdb"));
    // The default save without arguments writes into that same file, so no second file with the
    // canonical name appears.
    GravaConfigPadrao();
    const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files);
    QVERIFY(arquivos.contains(QStringLiteral("configCX.INI")));
    QVERIFY(!arquivos.contains(QStringLiteral("ConfigCx.ini")));
    QCOMPARE(ValorBruto(pasta.arquivo("configCX.INI"), "dados", "PATH"), CaminhoBancoPadrao());
}

// Supplies main() with a QCoreApplication and no GUI; the .moc include is needed because Q_OBJECT
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestConfigConexao)
#include "test_config_conexao.moc"

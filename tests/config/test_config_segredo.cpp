// Protected form of secrets: round trip, binding to the installation key, failures.
#include "ApoioConfig.h"
#include "Segredo.h"

#include <QFileInfo>

#include <stdexcept>

// Checks ProtegeSegredo, AbreSegredo and EstaProtegido against the installation key file. That
// file is named by ArquivoChaveInstalacao, and DefineArquivoChaveInstalacao can point it
// elsewhere. Protected text starts with PROT1:, uses only visible ASCII, and opens only with the
// key it was made with. Values without that exact prefix are returned unchanged, with ok set.
// ProtegeSegredo creates the key on first use and throws std::runtime_error when no usable key can
// be had. AbreSegredo fails by returning empty text with ok false.
class TestSegredo : public QObject {
    Q_OBJECT

private slots:
    void idaEVolta_data();
    void idaEVolta();
    void naoRevelaTamanhoNemRepete();
    void valorLegadoVoltaComoEsta_data();
    void valorLegadoVoltaComoEsta();
    void naoAbre_data();
    void naoAbre();
    void arquivoDeChave();
    void chaveIndisponivel_data();
    void chaveIndisponivel();
};

void TestSegredo::idaEVolta_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("vazio") << QString();
    QTest::newRow("senha") << QStringLiteral("quietfern");
    QTest::newRow("acentos") << QStringLiteral("çãé ñ Ü");
    // Characters outside Latin-1 survive the round trip, so the text is not narrowed to single
    // bytes.
    QTest::newRow("fora do latin-1") << QStringLiteral("senha€✓");
    QTest::newRow("longa") << QString(3000, u'k');
    QString todos;
    for (int c = 1; c < 256; ++c)
        todos += QChar(c);
    // Every code from 1 to 255 in one string must also come back intact.
    QTest::newRow("codigos 1 a 255") << todos;
}

void TestSegredo::idaEVolta()
{
    QFETCH(QString, texto);
    PastaTeste pasta;
    const QString guardado = ProtegeSegredo(texto);
    QVERIFY(guardado.startsWith(QStringLiteral("PROT1:")));
    QVERIFY(EstaProtegido(guardado));
    // Empty text is skipped, since every string contains it.
    if (!texto.isEmpty())
        QVERIFY(!guardado.contains(texto));
    for (const QChar c : guardado)
        QVERIFY2(c.unicode() > 32 && c.unicode() < 127, "texto guardado fora do ASCII visivel");

    bool ok = false;
    QCOMPARE(AbreSegredo(guardado, &ok), texto);
    QVERIFY(ok);
}

// A fresh nonce each time, and short passwords padded to one size.
void TestSegredo::naoRevelaTamanhoNemRepete()
{
    PastaTeste pasta;
    const QString a = ProtegeSegredo("abc");
    // Protecting the same text twice must give different results.
    QVERIFY(a != ProtegeSegredo("abc"));
    // Empty and 20-character passwords give the same length, and 40 characters a longer one, so
    // short passwords are padded to a common size.
    QCOMPARE(ProtegeSegredo("").size(), a.size());
    QCOMPARE(ProtegeSegredo("abcdefghijklmnopqrst").size(), a.size());
    QVERIFY(ProtegeSegredo(QString(40, u'x')).size() > a.size());
}

void TestSegredo::valorLegadoVoltaComoEsta_data()
{
    QTest::addColumn<QString>("valor");
    QTest::newRow("claro") << QStringLiteral("masterkey");
    QTest::newRow("vazio") << QString();
    // A legacy value scrambled with a one-byte key also passes through unchanged.
    QTest::newRow("embaralhado") << Xor(QStringLiteral("Firebird"), 0xB3);
    // The prefix must be exact and at the start; a lowercase or shifted prefix counts as a legacy
    // value.
    QTest::newRow("prefixo em minusculas") << QStringLiteral("prot1:abc");
    QTest::newRow("prefixo no meio") << QStringLiteral("xPROT1:abc");
}

void TestSegredo::valorLegadoVoltaComoEsta()
{
    QFETCH(QString, valor);
    PastaTeste pasta;
    QVERIFY(!EstaProtegido(valor));
    bool ok = false;
    QCOMPARE(AbreSegredo(valor, &ok), valor);
    QVERIFY(ok);
}

void TestSegredo::naoAbre_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("outra chave de instalacao") << "outraChave";
    QTest::newRow("chave de instalacao apagada") << "semChave";
    QTest::newRow("adulterado") << "adulterado";
    QTest::newRow("truncado") << "truncado";
    QTest::newRow("base64 invalido") << "base64";
    QTest::newRow("so o prefixo") << "prefixo";
}

void TestSegredo::naoAbre()
{
    QFETCH(QString, caso);
    PastaTeste pasta;
    QString guardado = ProtegeSegredo("senha-da-estacao");
    if (caso == "outraChave") {
        GravaBruto(pasta.arquivo("outra.chave"), QByteArray(32, '\x5a'));
        DefineArquivoChaveInstalacao(pasta.arquivo("outra.chave"));
    } else if (caso == "semChave") {
        // The key file in use is deleted after protecting.
        QVERIFY(QFile::remove(ArquivoChaveInstalacao()));
    } else if (caso == "adulterado") {
        // Changing one middle character must make opening fail, not yield altered text.
        const qsizetype meio = guardado.size() / 2;
        guardado[meio] = guardado[meio] == u'A' ? u'B' : u'A';
    } else if (caso == "truncado") {
        guardado = guardado.left(20);
    } else if (caso == "base64") {
        guardado = QStringLiteral("PROT1:!!!nao-e-base64!!!");
    } else {
        guardado = QStringLiteral("PROT1:");
    }

    // ok starts true, so the test sees AbreSegredo set it to false.
    bool ok = true;
    QCOMPARE(AbreSegredo(guardado, &ok), QString());
    QVERIFY(!ok);
    if (caso == "semChave")   // opening never makes a new key
        QVERIFY(!QFileInfo::exists(pasta.arquivo("Instalacao.chave")));
}

// Made on first use: 32 bytes, for the owner's eyes only; kept after.
void TestSegredo::arquivoDeChave()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("Instalacao.chave");
    // By default the key is Instalacao.chave in the test folder, and it does not exist before the
    // first protect.
    QCOMPARE(ArquivoChaveInstalacao(), arquivo);
    QVERIFY(!QFileInfo::exists(arquivo));

    const QString guardado = ProtegeSegredo("x");
    const QByteArray chave = LeBruto(arquivo);
    QCOMPARE(chave.size(), 32);
    QVERIFY(chave != QByteArray(32, '\0'));
    // Whoever reads the key opens the station's passwords: owner only.
    const auto modo = [&arquivo] { return QFileInfo(arquivo).permissions() & 0x7077; };
    QCOMPARE(modo(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ProtegeSegredo("y");
    // A second protect reuses the key and leaves no other file in the folder.
    QCOMPARE(LeBruto(arquivo), chave);
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("Instalacao.chave")});

    // An installation key placed by the installer is used as it is.
    const QByteArray propria(32, '\x11');
    GravaBruto(arquivo, propria);
    QVERIFY(QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther));
    const QString comPropria = ProtegeSegredo("z");
    QCOMPARE(LeBruto(arquivo), propria);
    QCOMPARE(modo(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);   // an open key is closed on use
    QCOMPARE(AbreSegredo(comPropria), QStringLiteral("z"));
    bool ok = true;
    // A value made with the generated key no longer opens once the file holds other bytes.
    AbreSegredo(guardado, &ok);
    QVERIFY(!ok);
}

void TestSegredo::chaveIndisponivel_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("pasta inexistente") << "semPasta";
    QTest::newRow("arquivo curto") << "curto";
}

void TestSegredo::chaveIndisponivel()
{
    QFETCH(QString, caso);
    PastaTeste pasta;
    if (caso == "semPasta") {
        // A key path inside a folder that does not exist cannot be created.
        DefineArquivoChaveInstalacao(pasta.arquivo("nao/existe/Instalacao.chave"));
    } else {
        // A 10-byte key file is refused as it is and not extended, so its length stays 10.
        GravaBruto(pasta.arquivo("Instalacao.chave"), QByteArray(10, '\x7'));
    }
    try {
        ProtegeSegredo("senha-que-nao-aparece");
        QFAIL("protegeu sem chave de instalacao");
    } catch (const std::runtime_error& e) {
        const QString msg = QString::fromUtf8(e.what());
        // The message starts with a fixed text and never includes the password being protected.
        QVERIFY2(msg.startsWith(QStringLiteral("Não foi possível proteger a senha")), qPrintable(msg));
        QVERIFY(!msg.contains(QStringLiteral("senha-que-nao-aparece")));
    }
    if (caso == "curto")
        QCOMPARE(LeBruto(pasta.arquivo("Instalacao.chave")).size(), 10);
}

QTEST_GUILESS_MAIN(TestSegredo)
#include "test_config_segredo.moc"

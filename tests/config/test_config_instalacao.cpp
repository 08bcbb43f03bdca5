// Installation settings: scrambler keys, built-in passwords and the supervisor check.
#include "ApoioConfig.h"
#include "Instalacao.h"

// Checks how Instalacao::Le fills the installation settings from Instalacao.ini, and how Grava
// writes them back. It also checks that the fiscal and server scrambling follow the keys just read
// and that ConfereSenhaMaster decides as expected. Each test first makes a PastaTeste, so the ini
// file and the installation key used to protect passwords live only in that folder. The file is
// written under differently cased names, instalacao.INI and Instalacao.ini, and the section as
// [instalacao] and [INSTALACAO], and is found either way. Plain passwords are accepted on reading,
// and Grava stores them in the PROT1: form.
class TestInstalacao : public QObject {
    Q_OBJECT

private slots:
    void padroes();
    void chaves_data();
    void chaves();
    void segredosClarosEProtegidos();
    void segredoIlegivel();
    void senhaMaster_data();
    void senhaMaster();
};

void TestInstalacao::padroes()
{
    PastaTeste pasta;
    // With no ini file in the folder, Le yields the built-in values checked below, and pastaLog
    // stays empty.
    const Instalacao i = Instalacao::Le();
    QCOMPARE(i.chaveFiscal, quint8(0xA5));
    QCOMPARE(i.chaveServidor, quint8(0xB3));
    QCOMPARE(i.senhaBancoPadrao, QStringLiteral("quietfern"));
    QCOMPARE(i.senhaMaster, QStringLiteral("suporte#master"));
    QCOMPARE(i.senhaUsuarioPadrao, QStringLiteral("1234"));
    QCOMPARE(i.pastaLog, QString());
    QCOMPARE(i.tecladoVirtual, QStringLiteral("tecladovirtual"));
    // With no file, the free scrambling functions must already agree with the Xor reference at the
    // default keys.
    QCOMPARE(EmbaralhaFiscal("Ab1"), Xor("Ab1", 0xA5));
    QCOMPARE(EmbaralhaServidor("Ab1"), Xor("Ab1", 0xB3));
    // Keys with the high bit set keep scrambled ASCII out of the control characters.
    for (const QChar c : EmbaralhaFiscal(" ~09AZaz") + EmbaralhaServidor(" ~09AZaz"))
        QVERIFY(c.unicode() >= 0x80);
}

void TestInstalacao::chaves_data()
{
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<int>("esperada");
    // 0 and 255 are the two ends of the accepted byte range, and both are kept as read.
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("255") << QByteArray("255") << 255;
    QTest::newRow("90") << QByteArray("90") << 90;
    // Out-of-range, negative or non-decimal text falls back to the default 0xA5 rather than being
    // truncated, so 256 does not wrap to 0.
    QTest::newRow("256 fora da faixa") << QByteArray("256") << 0xA5;
    QTest::newRow("negativa") << QByteArray("-1") << 0xA5;
    QTest::newRow("texto") << QByteArray("A5") << 0xA5;
}

void TestInstalacao::chaves()
{
    QFETCH(QByteArray, valor);
    QFETCH(int, esperada);
    PastaTeste pasta;
    // CHAVE_SERVIDOR=1 is fixed in every row to show that the server key is read on its own, even
    // when the fiscal key falls back.
    GravaBruto(pasta.arquivo("instalacao.INI"), "[instalacao]\r\nCHAVE_FISCAL=" + valor + "\r\nCHAVE_SERVIDOR=1\r\n");
    const Instalacao i = Instalacao::Le();
    QCOMPARE(int(i.chaveFiscal), esperada);
    QCOMPARE(int(i.chaveServidor), 1);
    // After Le, both the member and the free functions use the key just read; for the row "90",
    // each character of "senha" is combined with 90.
    QCOMPARE(i.EmbaralhaFiscal("senha"), Xor("senha", quint8(esperada)));
    QCOMPARE(EmbaralhaFiscal("senha"), Xor("senha", quint8(esperada)));
    QCOMPARE(EmbaralhaServidor("senha"), Xor("senha", 1));
}

// As typed by the installer they are used as found; saved, they are protected.
void TestInstalacao::segredosClarosEProtegidos()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("Instalacao.ini");
    GravaBruto(arquivo, "[INSTALACAO]\r\nSENHA_BANCO_PADRAO=banco-1\r\nSENHA_MASTER=mestre-2\r\n"
                        "SENHA_USUARIO_PADRAO=9876\r\nPASTA_LOG=/var/log/mesas\r\nTECLADO_VIRTUAL=onboard\r\n");
    // Plain values typed into the file are taken as found, with no PROT1: prefix required.
    Instalacao i = Instalacao::Le();
    QCOMPARE(i.senhaBancoPadrao, QStringLiteral("banco-1"));
    QCOMPARE(i.senhaMaster, QStringLiteral("mestre-2"));
    QCOMPARE(i.senhaUsuarioPadrao, QStringLiteral("9876"));
    QCOMPARE(i.pastaLog, QStringLiteral("/var/log/mesas"));
    QCOMPARE(i.tecladoVirtual, QStringLiteral("onboard"));

    // Grava rewrites the same file: none of the three passwords may stay in clear, each gets the
    // PROT1: prefix, and the fiscal key is written in decimal, 0xA5 as 165.
    i.Grava();
    const QByteArray bruto = LeBruto(arquivo);
    for (const char* s : {"banco-1", "mestre-2", "9876"})
        QVERIFY2(!bruto.contains(s), s);
    for (const char* chave : {"SENHA_BANCO_PADRAO", "SENHA_MASTER", "SENHA_USUARIO_PADRAO"})
        QVERIFY(ValorBruto(arquivo, "INSTALACAO", chave).startsWith(QStringLiteral("PROT1:")));
    QCOMPARE(ValorBruto(arquivo, "INSTALACAO", "CHAVE_FISCAL"), QStringLiteral("165"));

    // A fresh Le must open the protected values and report none as unreadable.
    const Instalacao j = Instalacao::Le();
    QCOMPARE(j.senhaBancoPadrao, QStringLiteral("banco-1"));
    QCOMPARE(j.senhaMaster, QStringLiteral("mestre-2"));
    QCOMPARE(j.senhaUsuarioPadrao, QStringLiteral("9876"));
    QVERIFY(j.segredosIlegiveis.isEmpty());
}

// A master password that does not open here must not turn into "any empty text passes".
void TestInstalacao::segredoIlegivel()
{
    PastaTeste pasta;
    // The value is protected under a separate 32-byte key file; the path is then set back with an
    // empty string, so Le uses the folder's own key and cannot open it.
    GravaBruto(pasta.arquivo("outra.chave"), QByteArray(32, '\x21'));
    DefineArquivoChaveInstalacao(pasta.arquivo("outra.chave"));
    const QString deOutra = ProtegeSegredo("mestre-de-outra");
    DefineArquivoChaveInstalacao(QString());
    GravaBruto(pasta.arquivo("Instalacao.ini"), Latin1("[INSTALACAO]\r\nSENHA_MASTER=" + deOutra + "\r\n"));

    const Instalacao i = Instalacao::Le();
    // The value that cannot be opened leaves senhaMaster empty and is listed as section/key; the
    // empty text, the original password and the built-in default are then all refused.
    QCOMPARE(i.senhaMaster, QString());
    QCOMPARE(i.segredosIlegiveis, QStringList{QStringLiteral("INSTALACAO/SENHA_MASTER")});
    QVERIFY(!i.ConfereSenhaMaster(QString()));
    QVERIFY(!i.ConfereSenhaMaster(QStringLiteral("mestre-de-outra")));
    QVERIFY(!i.ConfereSenhaMaster(QStringLiteral("suporte#master")));
}

void TestInstalacao::senhaMaster_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("digitada");
    QTest::addColumn<bool>("aceita");
    // An empty arquivo column means no ini file, so the built-in master password applies; letter
    // case is ignored, trailing spaces and partial text are not.
    QTest::newRow("padrao exata") << QByteArray() << "suporte#master" << true;
    QTest::newRow("padrao maiusculas") << QByteArray() << "SUPORTE#MASTER" << true;
    QTest::newRow("padrao misturada") << QByteArray() << "Suporte#Master" << true;
    QTest::newRow("padrao incompleta") << QByteArray() << "suporte" << false;
    QTest::newRow("padrao com espaco") << QByteArray() << "suporte#master " << false;
    QTest::newRow("vazia") << QByteArray() << "" << false;
    // Case folding also covers accented letters: "Ação9" accepts "AÇÃO9".
    QTest::newRow("configurada") << QByteArray("SENHA_MASTER=Ação9") << "AÇÃO9" << true;
    // Once SENHA_MASTER is present, the built-in default no longer opens, and an empty configured
    // value accepts nothing, not even empty input.
    QTest::newRow("configurada recusa padrao") << QByteArray("SENHA_MASTER=Ação9") << "suporte#master" << false;
    QTest::newRow("configurada vazia recusa vazia") << QByteArray("SENHA_MASTER=") << "" << false;
}

void TestInstalacao::senhaMaster()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, digitada);
    QFETCH(bool, aceita);
    PastaTeste pasta;
    // Only rows with file content write an ini; the others test the no-file default.
    if (!arquivo.isEmpty())
        GravaBruto(pasta.arquivo("Instalacao.ini"), Latin1("[INSTALACAO]\r\n" + QString::fromUtf8(arquivo) + "\r\n"));
    QCOMPARE(Instalacao::Le().ConfereSenhaMaster(digitada), aceita);
}

QTEST_GUILESS_MAIN(TestInstalacao)
#include "test_config_instalacao.moc"

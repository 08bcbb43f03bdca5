// The INI reader and writer: Windows profile semantics, Latin-1 bytes, bad input.
#include "ApoioConfig.h"
#include "IniArquivo.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <stdexcept>

class TestIniArquivo : public QObject {
    Q_OBJECT

private slots:
    void leituraTipada_data();
    void leituraTipada();
    void realSegueRegiao();
    void gravacaoTipada_data();
    void gravacaoTipada();
    void gravacaoPreservaOResto();
    void valorVoltaComoGravado_data();
    void valorVoltaComoGravado();
    void quebraDeLinhaRecusada();
    void codificacaoDoArquivoMantida();
    void valorLongo();
    void nomeDeArquivoSemCaixa();
    void arquivoBinario();
    void arquivoIlegivel_data();
    void arquivoIlegivel();
    void finsDeLinha_data();
    void finsDeLinha();
    void utf16ComBom_data();
    void utf16ComBom();
    void problemaDoArquivo_data();
    void problemaDoArquivo();
    void lidoUmaVez();
    void gravaSoOQueMudou();
    void arquivoPrivado();
};

// Each row gives the raw file bytes, the reader to call (texto, inteiro, booleano or real), the
// section, the key, the default passed in and the value expected back; a row whose expected value
// is its default checks that the reader fell back.
void TestIniArquivo::leituraTipada_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QVariant>("padrao");
    QTest::addColumn<QVariant>("esperado");

    // The default is text no row can produce, so an empty value read as "" is told apart from a
    // fallback, as the row "valor vazio nao e padrao" requires.
    const QVariant p = QStringLiteral("<padrao>");
    QTest::newRow("texto") << QByteArray("[A]\r\nK=valor\r\n") << "texto" << "A" << "K" << p << QVariant("valor");
    // Section and key names match without regard to case: "DADOS" and "PATH" find "[dados]" and
    // "Path".
    QTest::newRow("secao e chave sem caixa") << QByteArray("[dados]\nPath=x\n") << "texto" << "DADOS" << "PATH" << p << QVariant("x");
    // Blanks and tabs around the key and the value are trimmed, but the blank inside "v w" stays.
    QTest::newRow("brancos em volta") << QByteArray("[A]\n  K \t=   v w \t\n") << "texto" << "A" << "K" << p << QVariant("v w");
    // After trimming, one matching pair of double or single quotes is removed and the spaces
    // inside them are kept; a mismatched pair such as "x' stays as written.
    QTest::newRow("aspas duplas retiradas") << QByteArray("[A]\nK=\"  v  \"\n") << "texto" << "A" << "K" << p << QVariant("  v  ");
    QTest::newRow("aspas simples retiradas") << QByteArray("[A]\nK='x'\n") << "texto" << "A" << "K" << p << QVariant("x");
    QTest::newRow("aspas desiguais ficam") << QByteArray("[A]\nK=\"x'\n") << "texto" << "A" << "K" << p << QVariant("\"x'");
    // Only the first '=' splits key from value, so "a=b" is the whole value.
    QTest::newRow("igual dentro do valor") << QByteArray("[A]\nK=a=b\n") << "texto" << "A" << "K" << p << QVariant("a=b");
    QTest::newRow("valor vazio nao e padrao") << QByteArray("[A]\nK=\n") << "texto" << "A" << "K" << p << QVariant("");
    QTest::newRow("chave ausente") << QByteArray("[A]\nX=1\n") << "texto" << "A" << "K" << p << p;
    QTest::newRow("secao ausente") << QByteArray("[B]\nK=1\n") << "texto" << "A" << "K" << p << p;
    QTest::newRow("chave de outra secao") << QByteArray("[A]\nX=1\n[B]\nK=2\n") << "texto" << "A" << "K" << p << p;
    // When a section name repeats, the first occurrence answers.
    QTest::newRow("primeira secao repetida vale") << QByteArray("[A]\nK=1\n[A]\nK=2\n") << "texto" << "A" << "K" << p << QVariant("1");
    QTest::newRow("comentario nao e chave") << QByteArray("[A]\n;K=1\n") << "texto" << "A" << "K" << p << p;
    // Without a byte-order mark each byte is one Latin-1 character, giving "café nº".
    QTest::newRow("latin-1") << QByteArray("[A]\nK=caf\xe9 n\xba\n") << "texto" << "A" << "K" << p << QVariant(QStringLiteral("café nº"));
    // A UTF-8 byte-order mark switches decoding to UTF-8, and the mark itself is not part of the
    // section name.
    QTest::newRow("utf-8 com bom") << QByteArray("\xEF\xBB\xBF[A]\nK=caf\xc3\xa9\n") << "texto" << "A" << "K" << p << QVariant(QStringLiteral("café"));
    QTest::newRow("vazio") << QByteArray() << "texto" << "A" << "K" << p << p;

    const QVariant i = 77;
    // Integers accept an optional sign and surrounding blanks; trailing letters, hex notation, a
    // value past the int range, an empty value or a bare sign all give the default 77.
    QTest::newRow("inteiro") << QByteArray("[A]\nK=42\n") << "inteiro" << "A" << "K" << i << QVariant(42);
    QTest::newRow("inteiro negativo") << QByteArray("[A]\nK=-7\n") << "inteiro" << "A" << "K" << i << QVariant(-7);
    QTest::newRow("inteiro com brancos") << QByteArray("[A]\nK= 5 \n") << "inteiro" << "A" << "K" << i << QVariant(5);
    QTest::newRow("inteiro com letras") << QByteArray("[A]\nK=12abc\n") << "inteiro" << "A" << "K" << i << i;
    QTest::newRow("inteiro hexadecimal") << QByteArray("[A]\nK=0x1F\n") << "inteiro" << "A" << "K" << i << i;
    QTest::newRow("inteiro estourado") << QByteArray("[A]\nK=99999999999\n") << "inteiro" << "A" << "K" << i << i;
    QTest::newRow("inteiro vazio") << QByteArray("[A]\nK=\n") << "inteiro" << "A" << "K" << i << i;
    QTest::newRow("inteiro so sinal") << QByteArray("[A]\nK=-\n") << "inteiro" << "A" << "K" << i << i;

    // Booleans are read as integers: any non-zero number is true and 0 is false; text that is not
    // a number gives the default, so "True" with default false reads false.
    QTest::newRow("booleano 1") << QByteArray("[A]\nK=1\n") << "booleano" << "A" << "K" << QVariant(false) << QVariant(true);
    QTest::newRow("booleano 0") << QByteArray("[A]\nK=0\n") << "booleano" << "A" << "K" << QVariant(true) << QVariant(false);
    QTest::newRow("booleano 2") << QByteArray("[A]\nK=2\n") << "booleano" << "A" << "K" << QVariant(false) << QVariant(true);
    QTest::newRow("booleano -1") << QByteArray("[A]\nK=-1\n") << "booleano" << "A" << "K" << QVariant(false) << QVariant(true);
    QTest::newRow("booleano texto") << QByteArray("[A]\nK=True\n") << "booleano" << "A" << "K" << QVariant(false) << QVariant(false);
    QTest::newRow("booleano texto padrao verdadeiro") << QByteArray("[A]\nK=sim\n") << "booleano" << "A" << "K" << QVariant(true) << QVariant(true);

    const QVariant r = 9.25;
    // Reals take a comma as the decimal separator under the locale these rows run in; a point, a
    // thousands separator, plain text or "inf" all give the default 9.25.
    QTest::newRow("real com virgula") << QByteArray("[A]\nK=150,5\n") << "real" << "A" << "K" << r << QVariant(150.5);
    QTest::newRow("real negativo") << QByteArray("[A]\nK=-0,25\n") << "real" << "A" << "K" << r << QVariant(-0.25);
    QTest::newRow("real inteiro") << QByteArray("[A]\nK=7\n") << "real" << "A" << "K" << r << QVariant(7.0);
    QTest::newRow("real com ponto") << QByteArray("[A]\nK=150.5\n") << "real" << "A" << "K" << r << r;
    QTest::newRow("real com milhar") << QByteArray("[A]\nK=1.500,5\n") << "real" << "A" << "K" << r << r;
    QTest::newRow("real texto") << QByteArray("[A]\nK=abc\n") << "real" << "A" << "K" << r << r;
    QTest::newRow("real infinito") << QByteArray("[A]\nK=inf\n") << "real" << "A" << "K" << r << r;
}

// The QVariant columns are converted to the type of the chosen reader, so each row's padrao and
// esperado must convert cleanly to that type.
void TestIniArquivo::leituraTipada()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, tipo);
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QVariant, padrao);
    QFETCH(QVariant, esperado);

    // GravaBruto writes the exact bytes before IniArquivo is built, so the reader sees the file
    // just as the row gives it, line ends included.
    PastaTeste pasta;
    GravaBruto(pasta.arquivo("t.ini"), conteudo);
    const IniArquivo ini(pasta.arquivo("t.ini"));
    if (tipo == "texto")
        QCOMPARE(ini.LeTexto(secao, chave, padrao.toString()), esperado.toString());
    else if (tipo == "inteiro")
        QCOMPARE(ini.LeInteiro(secao, chave, padrao.toInt()), esperado.toInt());
    else if (tipo == "booleano")
        QCOMPARE(ini.LeBooleano(secao, chave, padrao.toBool()), esperado.toBool());
    else
        QCOMPARE(ini.LeReal(secao, chave, padrao.toDouble()), esperado.toDouble());
}

// Reals follow the workstation's regional settings, both ways.
void TestIniArquivo::realSegueRegiao()
{
    PastaTeste pasta;
    IniArquivo ini(pasta.arquivo("t.ini"));
    // This write runs under the locale in effect when the case starts, which gives "1234,75".
    ini.GravaReal("A", "BR", 1234.75);
    QCOMPARE(ValorBruto(ini.caminho(), "A", "BR"), QStringLiteral("1234,75"));

    // From here on the C locale applies to both writing and reading.
    DefineLocalRegional(QLocale::c());
    ini.GravaReal("A", "C", 1234.75);
    QCOMPARE(ValorBruto(ini.caminho(), "A", "C"), QStringLiteral("1234.75"));
    // Written and read under the same locale, the value comes back exactly.
    QCOMPARE(ini.LeReal("A", "C", 0), 1234.75);
    // "1234,75" is not a valid real under the C locale, so the default -1 comes back: a stored
    // real is parsed by the current locale, not by the one it was written under.
    QCOMPARE(ini.LeReal("A", "BR", -1), -1.0);
}

// Each row gives the exact text one typed write must leave in the file; reals use a comma, no
// thousands separator and no trailing zeros, so 1234567.0 gives "1234567" and 0.0 gives "0".
void TestIniArquivo::gravacaoTipada_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("bruto");

    QTest::newRow("verdadeiro") << "booleano" << QVariant(true) << "1";
    QTest::newRow("falso") << "booleano" << QVariant(false) << "0";
    QTest::newRow("inteiro") << "inteiro" << QVariant(-3) << "-3";
    // The largest int value must be written in full.
    QTest::newRow("inteiro grande") << "inteiro" << QVariant(2147483647) << "2147483647";
    QTest::newRow("real") << "real" << QVariant(150.5) << "150,5";
    QTest::newRow("real sem milhar") << "real" << QVariant(1234567.0) << "1234567";
    QTest::newRow("real pequeno") << "real" << QVariant(0.1) << "0,1";
    QTest::newRow("real zero") << "real" << QVariant(0.0) << "0";
}

void TestIniArquivo::gravacaoTipada()
{
    QFETCH(QString, tipo);
    QFETCH(QVariant, valor);
    QFETCH(QString, bruto);

    PastaTeste pasta;
    // The file does not exist yet; the first write creates it.
    IniArquivo ini(pasta.arquivo("novo.ini"));
    if (tipo == "booleano")
        ini.GravaBooleano("SEC", "K", valor.toBool());
    else if (tipo == "inteiro")
        ini.GravaInteiro("SEC", "K", valor.toInt());
    else
        ini.GravaReal("SEC", "K", valor.toDouble());

    // A write to a new file yields exactly one header line and one key line, each ended by CRLF,
    // with no byte-order mark and no blank line.
    QCOMPARE(LeBruto(pasta.arquivo("novo.ini")), "[SEC]\r\nK=" + bruto.toLatin1() + "\r\n");
    // The read back uses lower-case names, and for booleans a default opposite to the value, so a
    // fallback would fail the comparison.
    if (tipo == "booleano")
        QCOMPARE(ini.LeBooleano("sec", "k", !valor.toBool()), valor.toBool());
    else if (tipo == "inteiro")
        QCOMPARE(ini.LeInteiro("sec", "k", 0), valor.toInt());
    else
        QCOMPARE(ini.LeReal("sec", "k", -1), valor.toDouble());
}

// Only the key written changes: comments, other sections and the case of names found stay.
void TestIniArquivo::gravacaoPreservaOResto()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("t.ini");
    // The source has LF ends, a comment before the first section, a blank line and a line with no
    // '='.
    GravaBruto(arquivo, "; cabecalho\n[Dados]\npath=velho\n; nota\n\n[OUTRA]\nX=1\nlinha solta\n");
    IniArquivo ini(arquivo);
    // The existing key keeps its spelling "path"; only its value changes.
    ini.GravaTexto("DADOS", "PATH", "novo");
    // A new key in an existing section goes right after that section's last key, before the ";
    // nota" comment and the blank line.
    ini.GravaTexto("DADOS", "USUARIO", "u");
    // A section not found is appended at the end of the file, after one blank line.
    ini.GravaTexto("Nova", "Chave", "v");
    // "outra" finds "[OUTRA]" and replaces X in place.
    ini.GravaTexto("outra", "x", "2");

    // Once rewritten, every line ends in CRLF, and the line without '=' is kept as it was.
    QCOMPARE(LeBruto(arquivo), QByteArray("; cabecalho\r\n[Dados]\r\npath=novo\r\nUSUARIO=u\r\n; nota\r\n\r\n"
                                          "[OUTRA]\r\nX=2\r\nlinha solta\r\n\r\n[Nova]\r\nChave=v\r\n"));
}

// The values test what the reader would otherwise change: blanks at the ends, quotes, a leading
// '=', brackets and ';'. Since reading trims blanks and strips one pair of quotes, the writer has
// to store these in a form the reader turns back into the same string.
void TestIniArquivo::valorVoltaComoGravado_data()
{
    QTest::addColumn<QString>("valor");

    QString todos;
    // Code 0 is left out, and CR and LF are too, since writing either throws (see
    // quebraDeLinhaRecusada).
    for (int c = 1; c < 256; ++c)
        if (c != '\r' && c != '\n')
            todos += QChar(c);
    QTest::newRow("codigos 1 a 255") << todos;
    QTest::newRow("brancos nas pontas") << QStringLiteral("  dois espaços \t");
    QTest::newRow("entre aspas") << QStringLiteral("\"citado\"");
    QTest::newRow("entre apostrofos") << QStringLiteral("'x'");
    QTest::newRow("so aspas") << QStringLiteral("\"\"");
    QTest::newRow("comeca com igual") << QStringLiteral("=a=b");
    QTest::newRow("parece secao") << QStringLiteral("[NOVA]");
    QTest::newRow("ponto e virgula") << QStringLiteral(";nao e comentario");
    QTest::newRow("vazio") << QString();
    QTest::newRow("acentos") << QStringLiteral("Configuração Ç ã õ é");
}

void TestIniArquivo::valorVoltaComoGravado()
{
    QFETCH(QString, valor);
    PastaTeste pasta;
    IniArquivo ini(pasta.arquivo("t.ini"));
    // The neighbouring keys ANTES and DEPOIS show the value did not spill into or swallow the
    // lines around it.
    ini.GravaTexto("A", "ANTES", "1");
    ini.GravaTexto("A", "K", valor);
    ini.GravaTexto("A", "DEPOIS", "2");
    QCOMPARE(ini.LeTexto("A", "K", "<padrao>"), valor);
    QCOMPARE(ini.LeTexto("A", "ANTES"), QStringLiteral("1"));
    QCOMPARE(ini.LeTexto("A", "DEPOIS"), QStringLiteral("2"));
}

// A line break would end the line and smuggle the rest in as another key.
void TestIniArquivo::quebraDeLinhaRecusada()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("t.ini");
    IniArquivo ini(arquivo);
    ini.GravaTexto("A", "K", "original");
    const QByteArray antes = LeBruto(arquivo);

    // A lone CR is refused as well as LF, because the reader also ends a line at a lone CR (see
    // finsDeLinha).
    for (const QString& valor : {QStringLiteral("x\nY=injetado"), QStringLiteral("x\rY=injetado")}) {
        try {
            ini.GravaTexto("A", "K", valor);
            QFAIL("gravou valor com quebra de linha");
        } catch (const std::runtime_error& e) {
            // The message must name the cause but must not echo the refused value.
            const QString msg = QString::fromUtf8(e.what());
            QVERIFY2(msg.contains(QStringLiteral("quebra de linha")), qPrintable(msg));
            QVERIFY(!msg.contains(QStringLiteral("injetado")));
        }
    }
    // The refused write leaves the file byte for byte as it was, and no key Y appears.
    QCOMPARE(LeBruto(arquivo), antes);
    QVERIFY(!ini.ExisteChave("A", "Y"));
}

// A file saved as UTF-8 with a byte-order mark stays so; a Latin-1 file stays one byte per char.
void TestIniArquivo::codificacaoDoArquivoMantida()
{
    PastaTeste pasta;
    const QString utf8 = pasta.arquivo("utf8.ini");
    // The file starts with a UTF-8 byte-order mark.
    GravaBruto(utf8, "\xEF\xBB\xBF[A]\r\nK=caf\xC3\xA9\r\n");
    // The new value is written as UTF-8, and the mark and the existing line stay unchanged.
    IniArquivo(utf8).GravaTexto("A", "N", QStringLiteral("ação €"));
    QCOMPARE(LeBruto(utf8), QByteArray("\xEF\xBB\xBF[A]\r\nK=caf\xC3\xA9\r\nN=a\xC3\xA7\xC3\xA3o \xE2\x82\xAC\r\n"));
    QCOMPARE(IniArquivo(utf8).LeTexto("A", "N"), QStringLiteral("ação €"));

    const QString latin1 = pasta.arquivo("latin1.ini");
    // A new file has no mark and is written as Latin-1: ç and ã take one byte each, and €, which
    // Latin-1 lacks, becomes '?'.
    IniArquivo(latin1).GravaTexto("A", "N", QStringLiteral("ação €"));
    QCOMPARE(LeBruto(latin1), QByteArray("[A]\r\nN=a\xE7\xE3o ?\r\n"));
}

void TestIniArquivo::valorLongo()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("t.ini");
    QString longo;
    // This builds 5000 characters cycling through a to z.
    for (int i = 0; i < 5000; ++i)
        longo += QChar(u'a' + i % 26);

    IniArquivo ini(arquivo);
    ini.GravaTexto("A", "K", longo);
    // The writer stores all 5000 characters.
    QCOMPARE(ValorBruto(arquivo, "A", "K"), longo);   // written whole, as Windows does
    // A read returns at most 2047 characters.
    QCOMPARE(ini.LeTexto("A", "K"), longo.left(2047));

    // The file is rewritten by hand with a 5000-character value, a 5000-character section name and
    // a 5000-character key.
    GravaBruto(arquivo, "[A]\r\nK=" + longo.toLatin1() + "\r\nDEPOIS=ok\r\n[" + longo.toLatin1() + "]\r\n"
                            + longo.toLatin1() + "=" + longo.toLatin1() + "\r\n");
    QCOMPARE(ini.LeTexto("A", "K"), longo.left(2047));
    // The key after the long line is still found, so the overlong line does not spill into the
    // next one.
    QCOMPARE(ini.LeTexto("A", "DEPOIS"), QStringLiteral("ok"));
    // Lookup by a 5000-character section and key still finds the entry, and its value is cut to
    // 2047 characters.
    QCOMPARE(ini.LeTexto(longo, longo).size(), 2047);
    // A write under the 5000-character section name works and reads back.
    ini.GravaTexto(longo, "NOVA", "1");
    QCOMPARE(ini.LeInteiro(longo, "NOVA", 0), 1);
}

// The folder holds "configcx.ini"; asking for "ConfigCx.ini" finds it and writes to it.
void TestIniArquivo::nomeDeArquivoSemCaixa()
{
    PastaTeste pasta;
    // Only the lower-case file exists in the folder.
    GravaBruto(pasta.arquivo("configcx.ini"), "[DADOS]\r\nPATH=c:\\dados\\x.fdb\r\n");
    IniArquivo ini(pasta.arquivo("ConfigCx.ini"));
    QVERIFY(ini.existe());
    // caminho() gives the name as found on disk, not as it was asked for.
    QCOMPARE(QFileInfo(ini.caminho()).fileName(), QStringLiteral("configcx.ini"));
    QCOMPARE(ini.LeTexto("DADOS", "PATH"), QStringLiteral("c:\\dados\\x.fdb"));

    ini.GravaTexto("DADOS", "USUARIO", "SYSDBA");
    // After the write the folder still holds one file, so no second file in the requested case was
    // created.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("configcx.ini")});
    QCOMPARE(ValorBruto(pasta.arquivo("configcx.ini"), "DADOS", "USUARIO"), QStringLiteral("SYSDBA"));
}

void TestIniArquivo::arquivoBinario()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("lixo.ini");
    // A fixed seed gives the same bytes on every run.
    QRandomGenerator gerador(20240611);
    QByteArray lixo(64 * 1024, '\0');
    for (char& b : lixo)
        b = static_cast<char>(gerador.bounded(256));
    // Byte 100 is forced to zero, so the data always holds a NUL byte.
    lixo[100] = '\0';
    GravaBruto(arquivo, lixo);

    IniArquivo ini(arquivo);
    // Every read gives its default and no section is found in the random data.
    QCOMPARE(ini.LeTexto("DADOS", "PATH", "padrao"), QStringLiteral("padrao"));
    QCOMPARE(ini.LeInteiro("GERAL", "DECIMAIS", 2), 2);
    QCOMPARE(ini.LeReal("GERAL", "RETIRADA", 1.5), 1.5);
    QVERIFY(!ini.ExisteSecao("DADOS"));

    // The write still succeeds on this file and reads back.
    ini.GravaTexto("DADOS", "PATH", "depois");
    QCOMPARE(ini.LeTexto("DADOS", "PATH"), QStringLiteral("depois"));
}

// A file that cannot be read gives defaults and is never overwritten.
void TestIniArquivo::arquivoIlegivel_data()
{
    // The cases are a folder in the file's place, a path whose parent folders do not exist, and a
    // 17 MiB file.
    QTest::addColumn<QString>("caso");
    QTest::newRow("pasta no lugar do arquivo") << "pasta";
    QTest::newRow("pasta inexistente") << "semPasta";
    QTest::newRow("arquivo enorme") << "enorme";
}

void TestIniArquivo::arquivoIlegivel()
{
    QFETCH(QString, caso);
    PastaTeste pasta;
    QString arquivo = pasta.arquivo("ArqVerifica.ini");
    if (caso == "pasta") {
        QVERIFY(QDir(pasta.path()).mkdir("ArqVerifica.ini"));
    } else if (caso == "semPasta") {
        arquivo = pasta.arquivo("nao/existe/ArqVerifica.ini");
    } else {
        GravaBruto(arquivo, "[GERAL]\r\nDECIMAIS=3\r\n");
        QFile f(arquivo);
        // The file grows to 17 MiB behind its two real lines; the reads below still expect
        // defaults, so DECIMAIS=3 at its start is not used.
        QVERIFY(f.resize(17 * 1024 * 1024));
    }
    // The size is taken before any IniArquivo call, so the final check shows the failed write
    // changed nothing.
    const qint64 tamanho = QFileInfo(arquivo).size();

    IniArquivo ini(arquivo);
    QCOMPARE(ini.LeInteiro("GERAL", "DECIMAIS", 2), 2);
    QCOMPARE(ini.LeTexto("GERAL", "X", "p"), QStringLiteral("p"));
    try {
        // The write must throw; the message names the section and key but never holds the value.
        ini.GravaTexto("RSA", "CHAVEPRIV", "valor-secreto-123");
        QFAIL("gravou num arquivo ilegivel");
    } catch (const std::runtime_error& e) {
        const QString msg = QString::fromUtf8(e.what());
        QVERIFY2(msg.startsWith(QStringLiteral("Não foi possível gravar a chave [RSA] CHAVEPRIV")), qPrintable(msg));
        QVERIFY(!msg.contains(QStringLiteral("valor-secreto-123")));
    }
    QCOMPARE(QFileInfo(arquivo).size(), tamanho);
}

// Windows ends a line at CRLF, LF or a lone CR; the line ends found stay as they were until a write.
void TestIniArquivo::finsDeLinha_data()
{
    QTest::addColumn<QByteArray>("fim");
    QTest::newRow("crlf") << QByteArray("\r\n");
    QTest::newRow("lf") << QByteArray("\n");
    QTest::newRow("so cr") << QByteArray("\r");
    // LF followed by CR is also tried; the doubled end between the sections adds blank lines the
    // reader must skip.
    QTest::newRow("lf cr") << QByteArray("\n\r");
}

void TestIniArquivo::finsDeLinha()
{
    QFETCH(QByteArray, fim);
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ConfigCx.ini");
    GravaBruto(arquivo, "[DADOS]" + fim + "PATH=srv:/dados/x.fdb" + fim + "USUARIO=SYSDBA" + fim + fim + "[RETAGUARDA]" + fim
                            + "PATH=y" + fim);
    IniArquivo ini(arquivo);
    QCOMPARE(ini.LeTexto("DADOS", "PATH", "p"), QStringLiteral("srv:/dados/x.fdb"));
    QCOMPARE(ini.LeTexto("DADOS", "USUARIO", "p"), QStringLiteral("SYSDBA"));
    QCOMPARE(ini.LeTexto("RETAGUARDA", "PATH", "p"), QStringLiteral("y"));
    // "[RETAGUARDA]" must be seen as a new section after every kind of line end, not as a key of
    // DADOS.
    QVERIFY(!ini.ExisteChave("DADOS", "RETAGUARDA"));

    ini.GravaTexto("DADOS", "SENHA", "s");
    // A fresh IniArquivo reads the rewritten file from disk, so these checks go by the bytes on
    // disk, not by memory.
    QCOMPARE(IniArquivo(arquivo).LeTexto("DADOS", "SENHA"), QStringLiteral("s"));
    QCOMPARE(IniArquivo(arquivo).LeTexto("RETAGUARDA", "PATH"), QStringLiteral("y"));
    // ValorBruto reads the raw file: PATH survives the rewrite intact.
    QCOMPARE(ValorBruto(arquivo, "DADOS", "PATH"), QStringLiteral("srv:/dados/x.fdb"));
}

// Notepad's "Unicode": UTF-16 with a byte-order mark, read and written back in it.
void TestIniArquivo::utf16ComBom_data()
{
    QTest::addColumn<bool>("littleEndian");
    QTest::newRow("utf-16 le") << true;
    QTest::newRow("utf-16 be") << false;
}

void TestIniArquivo::utf16ComBom()
{
    QFETCH(bool, littleEndian);
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ConfigCx.ini");
    // Each QChar becomes two bytes after the mark, the low byte first for little-endian, and the
    // high byte first otherwise.
    const auto codifica = [littleEndian](const QString& texto) {
        QByteArray r = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : texto) {
            const char alto = static_cast<char>(c.unicode() >> 8);
            const char baixo = static_cast<char>(c.unicode() & 0xFF);
            r.append(littleEndian ? baixo : alto).append(littleEndian ? alto : baixo);
        }
        return r;
    };
    GravaBruto(arquivo, codifica(QStringLiteral("[DADOS]\r\nPATH=C:\\Ação\\x.fdb\r\nNOME=€\r\n")));

    IniArquivo ini(arquivo);
    // A UTF-16 file with a mark is not a problem.
    QCOMPARE(ini.problema(), IniArquivo::Problema::Nenhum);
    QCOMPARE(ini.LeTexto("DADOS", "PATH"), QStringLiteral("C:\\Ação\\x.fdb"));
    QCOMPARE(ini.LeTexto("DADOS", "NOME"), QStringLiteral("€"));
    ini.GravaTexto("DADOS", "USUARIO", QStringLiteral("joão"));
    // The whole file is written back in the same byte order, with the mark and CRLF ends.
    QCOMPARE(LeBruto(arquivo), codifica(QStringLiteral("[DADOS]\r\nPATH=C:\\Ação\\x.fdb\r\nNOME=€\r\nUSUARIO=joão\r\n")));
}

// A missing or empty file is not a problem; content that is not text, a folder and an oversized
// file each map to their own Problema value.
void TestIniArquivo::problemaDoArquivo_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("problema");
    using P = IniArquivo::Problema;
    QTest::newRow("texto") << "texto" << int(P::Nenhum);
    QTest::newRow("ausente") << "ausente" << int(P::Nenhum);
    QTest::newRow("vazio") << "vazio" << int(P::Nenhum);
    QTest::newRow("binario") << "binario" << int(P::NaoTexto);
    QTest::newRow("utf-16 sem bom") << "utf16SemBom" << int(P::NaoTexto);
    QTest::newRow("utf-8 invalido com bom") << "utf8Invalido" << int(P::NaoTexto);
    QTest::newRow("pasta") << "pasta" << int(P::Pasta);
    QTest::newRow("enorme") << "enorme" << int(P::Grande);
}

void TestIniArquivo::problemaDoArquivo()
{
    QFETCH(QString, caso);
    QFETCH(int, problema);
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("t.ini");
    if (caso == "texto")
        GravaBruto(arquivo, "[A]\r\nK=1\r\n");
    else if (caso == "vazio")
        GravaBruto(arquivo, "");
    else if (caso == "binario")
        GravaBruto(arquivo, QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00[A]\nK=1\n", 20));
    else if (caso == "utf16SemBom")
        GravaBruto(arquivo, QByteArray("[\0A\0]\0\r\0\n\0", 10));
    else if (caso == "utf8Invalido")
        GravaBruto(arquivo, "\xEF\xBB\xBF[A]\r\nK=\xC3\x28\r\n");
    else if (caso == "pasta")
        QVERIFY(QDir(pasta.path()).mkdir("t.ini"));
    else if (caso == "enorme") {
        GravaBruto(arquivo, "[A]\r\nK=1\r\n");
        // One byte past TamanhoMaximoArquivo is enough to be Grande.
        QVERIFY(QFile(arquivo).resize(IniArquivo::TamanhoMaximoArquivo + 1));
    }
    const IniArquivo ini(arquivo);
    QCOMPARE(int(ini.problema()), problema);
    // descricaoProblema() is empty exactly when there is no problem.
    QCOMPARE(ini.descricaoProblema().isEmpty(), problema == int(IniArquivo::Problema::Nenhum));
}

// The file is read into memory once; a later read is served from there while the file on disk
// keeps its size and time, and a change on disk is seen at the next read.
void TestIniArquivo::lidoUmaVez()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ArqVerifica.ini");
    GravaBruto(arquivo, "[GERAL]\r\nDECIMAIS=3\r\nCAIXA=001\r\n");
    const QDateTime hora = QFileInfo(arquivo).lastModified();
    const IniArquivo ini(arquivo);
    // This first read loads the file into memory.
    QCOMPARE(ini.LeInteiro("GERAL", "DECIMAIS", 2), 3);

    // Same size, same time: not read again.
    GravaBruto(arquivo, "[GERAL]\r\nDECIMAIS=4\r\nCAIXA=002\r\n");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(hora, QFileDevice::FileModificationTime));
    f.close();
    // The value still comes from memory.
    QCOMPARE(ini.LeTexto("GERAL", "CAIXA"), QStringLiteral("001"));

    // "0003" makes the file one byte longer, so the next read sees the change and loads the file
    // again.
    GravaBruto(arquivo, "[GERAL]\r\nDECIMAIS=5\r\nCAIXA=0003\r\n");
    QCOMPARE(ini.LeTexto("GERAL", "CAIXA"), QStringLiteral("0003"));
    QCOMPARE(ini.LeInteiro("GERAL", "DECIMAIS", 2), 5);
}

// A write that leaves the value as it is does not touch the file; a real change rewrites it.
void TestIniArquivo::gravaSoOQueMudou()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("t.ini");
    // The file uses LF ends and a quoted value.
    const QByteArray original("[A]\nK=\"valor\"\nN=5\n");
    GravaBruto(arquivo, original);
    IniArquivo ini(arquivo);
    // Quoted "valor" already reads as valor, and "a"/"n" match "A"/"N" with 5 stored, so neither
    // write is a change and the bytes stay identical, LF ends included.
    ini.GravaTexto("A", "K", "valor");
    ini.GravaInteiro("a", "n", 5);
    QCOMPARE(LeBruto(arquivo), original);

    ini.GravaInteiro("A", "N", 6);
    // A real change rewrites the whole file with CRLF ends; the quotes around K's value stay.
    QCOMPARE(LeBruto(arquivo), QByteArray("[A]\r\nK=\"valor\"\r\nN=6\r\n"));
}

// Files that hold protected secrets are closed to other accounts, whatever mode they had.
void TestIniArquivo::arquivoPrivado()
{
    PastaTeste pasta;
    // Owner, group and others (the "user" bits repeat the owner's for the running account).
    const auto modo = [](const QString& a) { return QFileInfo(a).permissions() & 0x7077; };
    const QFileDevice::Permissions soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    const QString novo = pasta.arquivo("novo.ini");
    IniArquivo ini(novo);
    // This is set before the write that creates the file.
    ini.defineArquivoPrivado();
    ini.GravaTexto("DADOS", "SENHA", "PROT1:x");
    // The new file allows only owner read and write.
    QCOMPARE(modo(novo), soDono);

    const QString aberto = pasta.arquivo("aberto.ini");
    GravaBruto(aberto, "[DADOS]\r\nSENHA=PROT1:x\r\n");
    // Group and others are given read access before the private write.
    QVERIFY(QFile::setPermissions(aberto, soDono | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    IniArquivo outro(aberto);
    outro.defineArquivoPrivado();
    outro.GravaTexto("DADOS", "SENHA", "PROT1:x");   // same value: only the mode changes
    QCOMPARE(modo(aberto), soDono);
    // The content is unchanged; only the mode was narrowed.
    QCOMPARE(LeBruto(aberto), QByteArray("[DADOS]\r\nSENHA=PROT1:x\r\n"));
}

// QTEST_GUILESS_MAIN provides main without a GUI, and the moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestIniArquivo)
#include "test_config_ini.moc"

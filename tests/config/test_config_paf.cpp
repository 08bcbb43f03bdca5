// The station object: ArqVerifica.ini and config.ini into its fields, and back.
#include "ApoioConfig.h"
#include "IniArquivo.h"
#include "TFuncoesPAF.h"

#include <QFileInfo>

#include <stdexcept>

namespace {
// Checks TFuncoesPAF. LeArquivoINI reads the station keys of ArqVerifica.ini and the [TEF_DLL]
// keys of config.ini into public fields. GravaArqINI writes them back, the CER counter is updated
// in place, and one shared instance can be created and destroyed. Each test works in its own
// PastaTeste folder. EstacaoCompleta gives every key a value unlike its default, with the serial
// and grand total scrambled by the default fiscal key. Failed writes throw std::runtime_error. The
// private RSA key is stored in the PROT1: form, and keys the writer does not own are left in the
// file as found.
constexpr quint8 ChaveFiscal = 0xA5;   // the installation default

// Every key of the station file, with values unlike the defaults, some names in other case.
QByteArray EstacaoCompleta()
{
    // Serial and GTECF have extra characters around their scrambled text, which leArquivoCompleto
    // uses to check how each value is trimmed; decimal values here use a comma.
    return Latin1(QStringLiteral("[PAFECF]\r\nSerial=") + Xor("  BE0912SC5 ", ChaveFiscal) + "\r\nGTECF= \x01"
                  + Xor(" 1234,56", ChaveFiscal) + " \r\n"
                  "Porta=COM3\r\nBaudRate=115200\r\nCAIXA=007\r\nPATHMENUFISCAL=C:\\Menu Fiscal\\\r\nModelo=4\r\n"
                  "[balanca]\r\nmodelo=12\r\nHANDSHAKE=2\r\nPARITY=1\r\nSTOPBITS=2\r\nDATABITIS=7\r\nBAUDRATE=4800\r\n"
                  "PORTASERIAL=COM2\r\nDIGITOVERIFICADOR=2\r\nNUMDIGITOSCODIGO=6\r\n"
                  "[FORMAPAGTO]\r\nDINHEIRO=Dinheiro\r\nCARTAO=Cartão\r\nCHEQUE=Cheque\r\nNP=Promissoria\r\n"
                  "CARNE=Carne\r\nBOLETO=Boleto\r\nOUTROS=Outros\r\n"
                  "[TEF]\r\nTEF=1\r\nPathTEFDial=D:\\dial\\\r\nPathTECBAN=D:\\disk\\\r\nPathHiperTEF=D:\\hiper\\\r\n"
                  "NumCartoes=3\r\nCER=41\r\nVIAS=0\r\nCARTAOQUALI=0\r\nUSAR_POS=2\r\nTIPOTEF=1\r\nVERESTADOECF=0\r\n"
                  "NumTerminal=T01\r\nArqLOG=tef.log\r\nModeloTEF=3\r\nExibicaoQRCode=2\r\nNumeroMaximoCartoes=4\r\n"
                  "TrocoMaximo=50\r\nImprimirViaClienteReduzida=1\r\nMultiplosCartoes=1\r\nSuportaDesconto=1\r\n"
                  "SuportaNSUEstendido=1\r\nSuportaReajusteValor=1\r\nSuportaSaque=1\r\nSuportaViasDiferenciadas=1\r\n"
                  "[RSA]\r\nCHAVEPUB=publica\r\nCHAVEPRIV=privada-antiga\r\n"
                  "[GERAL]\r\nDAVPV=1\r\nPOSTO=1\r\nRESTAURANTE=1\r\nDECIMAIS=3\r\nMFDDLL=1\r\nRETIRADA=150,5\r\n"
                  "SINCCOMANDA=1\r\nVERECFITEM=1\r\nCUPOM_PROMOCIONAL=1\r\nMENSAGEMPROMO=Volte logo\r\nMINPROMO=20,25\r\n"
                  "CONSULTACLI=2\r\nIMPRESSORA=Cozinha\r\nIMPRESSORA_MODEL=1\r\nMENSAGEMCONTINGENCIA=1\r\n"
                  "CONEXAO_IMPRESSORA=192.168.0.9:9100\r\nMOTIVORETIRADA=1\r\nCANCNFCEEMITIDA=1\r\n"
                  "IMPRIMIRNFCEAUTOMATICA=0\r\nTELAPADRAO=1\r\nIPSRV_TRIB=http://10.1.1.1:9000\r\n");
}
} // namespace

class TestFuncoesPAF : public QObject {
    Q_OBJECT

private slots:
    void leArquivoCompleto();
    void padroesDeChavesAusentes();
    void semArquivoDeEstacao();
    void decimais_data();
    void decimais();
    void reais_data();
    void reais();
    void configIniPrevalece();
    void gravaIdaEVolta();
    void gravaPreservaOQueNaoEscreve();
    void chavePrivadaLegadaProtegida();
    void chavePrivadaDeOutraInstalacaoMantida();
    void contadorCER();
    void esperasDoGerenciador_data();
    void esperasDoGerenciador();
    void arquivoIlegivel();
    void instancia();
};

void TestFuncoesPAF::leArquivoCompleto()
{
    PastaTeste pasta;
    GravaBruto(pasta.arquivo("arqverifica.ini"), EstacaoCompleta());
    TFuncoesPAF p;
    // One read fills every field; with no config.ini in the folder, the TEF_DLL fields come from
    // this file's [TEF] section.
    p.LeArquivoINI();

    QCOMPARE(p.gSerial, QStringLiteral("BE0912SC5"));
    // The serial is trimmed once in clear, the grand total only as stored.
    QCOMPARE(p.gGT, QStringLiteral(" 1234,56"));
    QCOMPARE(p.gPortaECF, QStringLiteral("COM3"));
    QCOMPARE(p.gBaudRateECF, 115200);
    QCOMPARE(p.gCaixa, QStringLiteral("007"));
    QCOMPARE(p.gPathArqMenu, QStringLiteral("C:\\Menu Fiscal\\"));
    QCOMPARE(p.gModeloECF, 4);
    QCOMPARE(p.gModeloBal, 12);
    QCOMPARE(p.gHandShake, 2);
    QCOMPARE(p.gParity, 1);
    QCOMPARE(p.gStopBits, 2);
    QCOMPARE(p.gDataBits, 7);
    QCOMPARE(p.gBaudRate, 4800);
    QCOMPARE(p.gPortaBal, QStringLiteral("COM2"));
    QCOMPARE(p.gDigito, QStringLiteral("2"));
    QCOMPARE(p.gNumDigito, 6);
    QCOMPARE(QStringList({p.gDINHEIRO, p.gCARTAO, p.gCHEQUE, p.gNP, p.gCARNE, p.gBOLETO, p.gOUTROS}),
             QStringList({"Dinheiro", QStringLiteral("Cartão"), "Cheque", "Promissoria", "Carne", "Boleto", "Outros"}));
    QVERIFY(p.gTEF);
    QCOMPARE(p.gPathTEFDial, QStringLiteral("D:\\dial\\"));
    QCOMPARE(p.gPathTECBAN, QStringLiteral("D:\\disk\\"));
    QCOMPARE(p.gPathHiperTEF, QStringLiteral("D:\\hiper\\"));
    QCOMPARE(p.gCartoes, 3);
    QCOMPARE(p.sContaCER, 41);
    QVERIFY(!p.sTEFViaUnica);
    QVERIFY(!p.sCartaoQuali);
    QCOMPARE(p.gUsarPOS, 2);
    QCOMPARE(p.sTipoTef, 1);
    QVERIFY(!p.gVerEstadoECF);
    QCOMPARE(p.gTEFNumTerm, QStringLiteral("T01"));
    QCOMPARE(p.vArqLOG, QStringLiteral("tef.log"));
    QCOMPARE(p.vModeloTEF, 3);
    QCOMPARE(p.vExibicaoQRCode, 2);
    QCOMPARE(p.vNumeroMaximoCartoes, 4);
    QCOMPARE(p.vTrocoMaximo, 50);
    QVERIFY(p.vImprimirViaClienteReduzida && p.vMultiplosCartoes && p.vSuportaDesconto && p.vSuportaNSUEstendido
            && p.vSuportaReajusteValor && p.vSuportaSaque && p.vSuportaViasDiferenciadas);
    QCOMPARE(p.gChavePub, QStringLiteral("publica"));
    // A private key stored in clear is accepted as is and not flagged as unreadable.
    QCOMPARE(p.gChavePriv, QStringLiteral("privada-antiga"));
    QVERIFY(!p.chavePrivIlegivel);
    QVERIFY(p.gDAVPV && p.gPosto && p.gRestaurante && p.gMFDDLL && p.gSincComanda && p.gVerECFItem && p.gCupomPromo);
    QCOMPARE(p.gDecimais, 3);
    // The mask is "###,###,###," followed by one # per decimal, then "0." and one zero per
    // decimal, so DECIMAIS=3 gives ###0.000.
    QCOMPARE(p.gFormatoDec, QStringLiteral("0.000"));
    QCOMPARE(p.gMascaraDec, QStringLiteral("###,###,###,###0.000"));
    // RETIRADA=150,5 is parsed with the comma as the decimal separator.
    QCOMPARE(p.Retirada, 150.5);
    QCOMPARE(p.gMensPromocional, QStringLiteral("Volte logo"));
    QCOMPARE(p.gMinPromocional, 20.25);
    QCOMPARE(p.gConsultaCli, 2);
    QCOMPARE(p.gImpressora, QStringLiteral("Cozinha"));
    QCOMPARE(p.gModelImpTer, 1);
    QVERIFY(p.gMensContigencia && p.gMotRetirada && p.gCancNFCeEmitida);
    QCOMPARE(p.gConexaoImp, QStringLiteral("192.168.0.9:9100"));
    QVERIFY(!p.gImprimirNFCe);
    QCOMPARE(p.gTelaPadrao, 1);
    QCOMPARE(p.gIPSrvTrib, QStringLiteral("http://10.1.1.1:9000"));
}

void TestFuncoesPAF::padroesDeChavesAusentes()
{
    PastaTeste pasta;
    GravaBruto(pasta.arquivo("ArqVerifica.ini"), "[GERAL]\r\nRESTAURANTE=1\r\n");
    TFuncoesPAF p;
    // Fields preset before the read show that, once a station file exists, a missing key takes its
    // default instead of keeping the old value: gNumDigito goes from 9 to 5, and gSerial is
    // emptied.
    p.gNumDigito = 9;
    p.gSerial = "anterior";
    p.LeArquivoINI();

    QVERIFY(p.gRestaurante);
    QCOMPARE(p.gNumDigito, 5);
    QCOMPARE(p.gSerial, QString());
    QCOMPARE(p.gBaudRateECF, 9600);
    QCOMPARE(p.gPathTEFDial, QStringLiteral("C:\\Tef_Dial\\"));
    QCOMPARE(p.gPathTECBAN, QStringLiteral("C:\\Tef_Disk\\"));
    // When absent, some flags default to true and others to false.
    QVERIFY(p.sTEFViaUnica && p.sCartaoQuali && p.gVerEstadoECF && p.gImprimirNFCe);
    QVERIFY(!p.gTEF && !p.gSincComanda);
    QCOMPARE(p.gDecimais, 2);
    QCOMPARE(p.gFormatoDec, QStringLiteral("0.00"));
    QCOMPARE(p.gMascaraDec, QStringLiteral("###,###,###,##0.00"));
    QCOMPARE(p.gMensPromocional, QStringLiteral("Obrigado pela compra e Volte sempre!"));
    QCOMPARE(p.gIPSrvTrib, TFuncoesPAF::IPSrvTribPadrao);
    QCOMPARE(p.gTelaPadrao, 0);
    QCOMPARE(p.Retirada, 0.0);
}

// No station file: the fields keep what they had (initially zeros, false and empty) and
// config.ini is still read.
void TestFuncoesPAF::semArquivoDeEstacao()
{
    PastaTeste pasta;
    TFuncoesPAF p;
    p.gCaixa = "12";
    // Without ArqVerifica.ini nothing is reset: gCaixa keeps "12", and the format strings stay
    // empty, unlike the defaults that a sparse file produces.
    p.LeArquivoINI();
    QCOMPARE(p.gCaixa, QStringLiteral("12"));
    QCOMPARE(p.gMascaraDec, QString());
    QCOMPARE(p.gFormatoDec, QString());
    QCOMPARE(p.gDecimais, 0);
    QCOMPARE(p.gNumDigito, 0);
    QCOMPARE(p.gBaudRateECF, 0);
    QVERIFY(!p.sTEFViaUnica && !p.gImprimirNFCe);
    QCOMPARE(p.vModeloTEF, 0);

    // config.ini alone still fills the TEF_DLL fields; the station fields stay as they were, and
    // reading does not create ArqVerifica.ini.
    GravaBruto(pasta.arquivo("config.ini"), "[TEF_DLL]\r\nModeloTEF=8\r\nSuportaSaque=1\r\n");
    p.LeArquivoINI();
    QCOMPARE(p.vModeloTEF, 8);
    QVERIFY(p.vSuportaSaque);
    QCOMPARE(p.gDecimais, 0);
    QVERIFY(!QFileInfo::exists(pasta.arquivo("ArqVerifica.ini")));
}

void TestFuncoesPAF::decimais_data()
{
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("formato");
    const QString anterior = QStringLiteral("###,###,###,####0.0000");   // from DECIMAIS=4 read first
    // Only 2 to 5 decimals have a mask of their own; any other count keeps the mask from the
    // earlier read, while the format is always "0." followed by that many zeros.
    QTest::newRow("2") << QByteArray("2") << "###,###,###,##0.00" << "0.00";
    QTest::newRow("3") << QByteArray("3") << "###,###,###,###0.000" << "0.000";
    QTest::newRow("4") << QByteArray("4") << anterior << "0.0000";
    QTest::newRow("5") << QByteArray("5") << "###,###,###,#####0.00000" << "0.00000";
    QTest::newRow("7 mantem a mascara") << QByteArray("7") << anterior << "0.0000000";
    QTest::newRow("1 mantem a mascara") << QByteArray("1") << anterior << "0.0";
    QTest::newRow("0 mantem a mascara") << QByteArray("0") << anterior << "0.";
    // A negative count gives no zeros, the same as 0.
    QTest::newRow("negativo") << QByteArray("-3") << anterior << "0.";
    // A count of two billion produces exactly 30 zeros, so the zero count is bounded rather than
    // taken as given.
    QTest::newRow("enorme") << QByteArray("2000000000") << anterior << "0." + QString(30, u'0');
    // Non-numeric text behaves like a missing key: the default of 2 decimals, with both mask and
    // format set for it.
    QTest::newRow("texto vale o padrao 2") << QByteArray("tres") << "###,###,###,##0.00" << "0.00";
}

void TestFuncoesPAF::decimais()
{
    QFETCH(QByteArray, valor);
    QFETCH(QString, mascara);
    QFETCH(QString, formato);
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ArqVerifica.ini");
    TFuncoesPAF p;
    // Reading DECIMAIS=4 first leaves a known mask, so each row shows whether the second read
    // replaces it or keeps it.
    GravaBruto(arquivo, "[GERAL]\r\nDECIMAIS=4\r\n");
    p.LeArquivoINI();
    GravaBruto(arquivo, "[GERAL]\r\nDECIMAIS=" + valor + "\r\n");
    p.LeArquivoINI();
    QCOMPARE(p.gMascaraDec, mascara);
    QCOMPARE(p.gFormatoDec, formato);
}

void TestFuncoesPAF::reais_data()
{
    QTest::addColumn<QByteArray>("bruto");
    QTest::addColumn<double>("esperado");
    QTest::newRow("virgula") << QByteArray("150,5") << 150.5;
    QTest::newRow("centavos") << QByteArray("0,05") << 0.05;
    // Only a comma is a decimal separator: "150.5" fails to parse and gives 0, as do text and
    // empty values.
    QTest::newRow("ponto nao e decimal aqui") << QByteArray("150.5") << 0.0;
    QTest::newRow("texto") << QByteArray("cem") << 0.0;
    QTest::newRow("vazio") << QByteArray("") << 0.0;
}

void TestFuncoesPAF::reais()
{
    QFETCH(QByteArray, bruto);
    QFETCH(double, esperado);
    PastaTeste pasta;
    GravaBruto(pasta.arquivo("ArqVerifica.ini"), "[GERAL]\r\nRETIRADA=" + bruto + "\r\nMINPROMO=" + bruto + "\r\n");
    TFuncoesPAF p;
    // Presetting 99 shows that a failed parse yields 0 and does not keep the previous value.
    p.Retirada = 99;
    p.LeArquivoINI();
    QCOMPARE(p.Retirada, esperado);
    QCOMPARE(p.gMinPromocional, esperado);
}

// config.ini replaces the library settings key by key: a key it lacks becomes the default.
void TestFuncoesPAF::configIniPrevalece()
{
    PastaTeste pasta;
    GravaBruto(pasta.arquivo("ArqVerifica.ini"), EstacaoCompleta());
    // The [tef_dll] section is matched in any case. TrocoMaximo=x cannot be parsed and becomes 0.
    // Keys missing from config.ini return to their defaults even though the station file set them.
    GravaBruto(pasta.arquivo("Config.INI"), "[tef_dll]\r\nModeloTEF=7\r\nSuportaSaque=0\r\nTrocoMaximo=x\r\n");
    TFuncoesPAF p;
    p.LeArquivoINI();
    QCOMPARE(p.vModeloTEF, 7);
    QVERIFY(!p.vSuportaSaque);
    QCOMPARE(p.vTrocoMaximo, 0);
    QCOMPARE(p.vArqLOG, QString());
    QCOMPARE(p.vExibicaoQRCode, 0);
    QVERIFY(!p.vMultiplosCartoes);
    QCOMPARE(p.gTEFNumTerm, QStringLiteral("T01"));   // the station's own TEF keys stay
    QCOMPARE(p.gCartoes, 3);
}

void TestFuncoesPAF::gravaIdaEVolta()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ArqVerifica.ini");
    GravaBruto(arquivo, EstacaoCompleta());
    TFuncoesPAF a;
    a.LeArquivoINI();
    a.gChavePriv = "nova-privada";
    a.Retirada = 1234.75;
    a.gDecimais = 5;
    QVERIFY(QFile::remove(arquivo));   // what follows comes from the writer alone

    // Serial, grand total and ECF model come from the arguments, not the fields; the fourth
    // argument appears nowhere in the file.
    a.GravaArqINI("  SER-99 ", "987,65", 9, "md5-nao-gravado");
    const QByteArray bruto = LeBruto(arquivo);
    // Serial and grand total are written scrambled exactly as passed, spaces included, and
    // Retirada is written with a comma.
    QCOMPARE(ValorBruto(arquivo, "PAFECF", "Serial"), Xor("  SER-99 ", ChaveFiscal));
    QCOMPARE(ValorBruto(arquivo, "PAFECF", "GTECF"), Xor("987,65", ChaveFiscal));
    QCOMPARE(ValorBruto(arquivo, "PAFECF", "Modelo"), QStringLiteral("9"));
    QCOMPARE(ValorBruto(arquivo, "GERAL", "RETIRADA"), QStringLiteral("1234,75"));
    QCOMPARE(ValorBruto(arquivo, "TEF", "VIAS"), QStringLiteral("0"));
    // The changed private key is written only in the PROT1: form, never in clear.
    QVERIFY(ValorBruto(arquivo, "RSA", "CHAVEPRIV").startsWith(QStringLiteral("PROT1:")));
    QVERIFY(!bruto.contains("nova-privada"));
    QVERIFY(!bruto.contains("md5"));
    // TELAPADRAO and the TEF_DLL keys are never written, so with the file deleted first they are
    // absent.
    QVERIFY(!bruto.contains("TELAPADRAO"));
    QVERIFY(!bruto.contains("ModeloTEF"));
    // The sections in the order they are written.
    const QList<QByteArray> ordem = {"[PAFECF]", "[FORMAPAGTO]", "[BALANCA]", "[TEF]", "[RSA]", "[GERAL]"};
    for (qsizetype i = 1; i < ordem.size(); ++i)
        QVERIFY2(bruto.indexOf(ordem[i - 1]) < bruto.indexOf(ordem[i]), ordem[i].constData());

    TFuncoesPAF b;
    b.LeArquivoINI();
    // Reading back trims the serial, opens the protected private key, and gives 0 for the missing
    // TELAPADRAO and ModeloTEF.
    QCOMPARE(b.gSerial, QStringLiteral("SER-99"));
    QCOMPARE(b.gGT, QStringLiteral("987,65"));
    QCOMPARE(b.gModeloECF, 9);
    QCOMPARE(b.gChavePriv, QStringLiteral("nova-privada"));
    QCOMPARE(b.Retirada, 1234.75);
    QCOMPARE(b.gMinPromocional, a.gMinPromocional);
    QCOMPARE(b.gDecimais, 5);
    // Five decimals written and read back give the five-decimal mask, so gDecimais goes through
    // the file.
    QCOMPARE(b.gMascaraDec, QStringLiteral("###,###,###,#####0.00000"));
    QCOMPARE(b.gTelaPadrao, 0);
    QCOMPARE(b.vModeloTEF, 0);
    // Every other field as it was written.
    QCOMPARE(b.gPortaECF, a.gPortaECF);
    QCOMPARE(b.gBaudRateECF, a.gBaudRateECF);
    QCOMPARE(b.gCaixa, a.gCaixa);
    QCOMPARE(b.gPathArqMenu, a.gPathArqMenu);
    QCOMPARE(QList<int>({b.gModeloBal, b.gHandShake, b.gParity, b.gStopBits, b.gDataBits, b.gBaudRate, b.gNumDigito}),
             QList<int>({a.gModeloBal, a.gHandShake, a.gParity, a.gStopBits, a.gDataBits, a.gBaudRate, a.gNumDigito}));
    QCOMPARE(QStringList({b.gPortaBal, b.gDigito, b.gDINHEIRO, b.gCARTAO, b.gCHEQUE, b.gNP, b.gCARNE, b.gBOLETO, b.gOUTROS}),
             QStringList({a.gPortaBal, a.gDigito, a.gDINHEIRO, a.gCARTAO, a.gCHEQUE, a.gNP, a.gCARNE, a.gBOLETO, a.gOUTROS}));
    QCOMPARE(QStringList({b.gPathTEFDial, b.gPathTECBAN, b.gPathHiperTEF, b.gTEFNumTerm, b.gChavePub}),
             QStringList({a.gPathTEFDial, a.gPathTECBAN, a.gPathHiperTEF, a.gTEFNumTerm, a.gChavePub}));
    QCOMPARE(QList<int>({b.gCartoes, b.sContaCER, b.gUsarPOS, b.sTipoTef, b.gConsultaCli, b.gModelImpTer}),
             QList<int>({a.gCartoes, a.sContaCER, a.gUsarPOS, a.sTipoTef, a.gConsultaCli, a.gModelImpTer}));
    QCOMPARE(QList<bool>({b.gTEF, b.sTEFViaUnica, b.sCartaoQuali, b.gVerEstadoECF, b.gDAVPV, b.gPosto, b.gRestaurante,
                          b.gMFDDLL, b.gSincComanda, b.gVerECFItem, b.gCupomPromo, b.gMensContigencia, b.gMotRetirada,
                          b.gCancNFCeEmitida, b.gImprimirNFCe}),
             QList<bool>({a.gTEF, a.sTEFViaUnica, a.sCartaoQuali, a.gVerEstadoECF, a.gDAVPV, a.gPosto, a.gRestaurante,
                          a.gMFDDLL, a.gSincComanda, a.gVerECFItem, a.gCupomPromo, a.gMensContigencia, a.gMotRetirada,
                          a.gCancNFCeEmitida, a.gImprimirNFCe}));
    QCOMPARE(QStringList({b.gMensPromocional, b.gImpressora, b.gConexaoImp, b.gIPSrvTrib}),
             QStringList({a.gMensPromocional, a.gImpressora, a.gConexaoImp, a.gIPSrvTrib}));
}

// TELAPADRAO, the library settings, unknown keys and comments are not the writer's business.
void TestFuncoesPAF::gravaPreservaOQueNaoEscreve()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ArqVerifica.ini");
    GravaBruto(arquivo, "; estacao 3\r\n[GERAL]\r\nTELAPADRAO=1\r\nIPSRV_TRIB=http://fisco:81\r\nOUTRA=x\r\n"
                        "[TEF]\r\nModeloTEF=3\r\nArqLOG=a.log\r\n[EXTRA]\r\nK=v\r\n");
    TFuncoesPAF p;
    p.LeArquivoINI();
    // Fields the writer does not own are changed here, to prove their new values never reach the
    // file.
    p.gTelaPadrao = 0;
    p.vModeloTEF = 9;
    p.vArqLOG = "outro.log";
    p.GravaArqINI("S", "0,00", 1, QString());

    // The leading comment, and TELAPADRAO in its original place, survive the rewrite, as do
    // unknown keys and sections.
    QVERIFY(LeBruto(arquivo).startsWith("; estacao 3\r\n[GERAL]\r\nTELAPADRAO=1\r\n"));
    QCOMPARE(ValorBruto(arquivo, "GERAL", "IPSRV_TRIB"), QStringLiteral("http://fisco:81"));
    QCOMPARE(ValorBruto(arquivo, "GERAL", "OUTRA"), QStringLiteral("x"));
    QCOMPARE(ValorBruto(arquivo, "TEF", "ModeloTEF"), QStringLiteral("3"));
    QCOMPARE(ValorBruto(arquivo, "TEF", "ArqLOG"), QStringLiteral("a.log"));
    QCOMPARE(ValorBruto(arquivo, "EXTRA", "K"), QStringLiteral("v"));

    TFuncoesPAF q;
    q.LeArquivoINI();
    // The kept TELAPADRAO is read again by a new object.
    QCOMPARE(q.gTelaPadrao, 1);
}

void TestFuncoesPAF::chavePrivadaLegadaProtegida()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ArqVerifica.ini");
    GravaBruto(arquivo, EstacaoCompleta());
    TFuncoesPAF p;
    p.LeArquivoINI();
    QCOMPARE(p.gChavePriv, QStringLiteral("privada-antiga"));
    // Rewriting with the values just read turns a clear private key into the PROT1: form, and it
    // still reads back the same.
    p.GravaArqINI(p.gSerial, p.gGT, p.gModeloECF, QString());
    QVERIFY(ValorBruto(arquivo, "RSA", "CHAVEPRIV").startsWith(QStringLiteral("PROT1:")));
    QVERIFY(!LeBruto(arquivo).contains("privada-antiga"));
    TFuncoesPAF q;
    q.LeArquivoINI();
    QCOMPARE(q.gChavePriv, QStringLiteral("privada-antiga"));
}

void TestFuncoesPAF::chavePrivadaDeOutraInstalacaoMantida()
{
    PastaTeste pasta;
    GravaBruto(pasta.arquivo("outra.chave"), QByteArray(32, '\x44'));
    DefineArquivoChaveInstalacao(pasta.arquivo("outra.chave"));
    const QString deOutra = ProtegeSegredo("privada-de-outra");
    DefineArquivoChaveInstalacao(QString());
    const QString arquivo = pasta.arquivo("ArqVerifica.ini");
    GravaBruto(arquivo, Latin1("[RSA]\r\nCHAVEPRIV=" + deOutra + "\r\n"));

    TFuncoesPAF p;
    p.LeArquivoINI();
    // A key protected under another installation key cannot be opened: the field is empty and
    // chavePrivIlegivel is set.
    QCOMPARE(p.gChavePriv, QString());
    QVERIFY(p.chavePrivIlegivel);
    // Writing keeps the stored protected text exactly as it was, instead of protecting the empty
    // field, so the key is not lost.
    p.GravaArqINI("S", "0,00", 0, QString());
    QCOMPARE(ValorBruto(arquivo, "RSA", "CHAVEPRIV"), deOutra);
}

void TestFuncoesPAF::contadorCER()
{
    PastaTeste pasta;
    const QString arquivo = pasta.arquivo("ArqVerifica.ini");
    GravaBruto(arquivo, "[TEF]\r\nCER=4\r\nNumTerminal=T9\r\n[GERAL]\r\nTELAPADRAO=1\r\n");
    TFuncoesPAF p;
    p.LeArquivoINI();
    // Each increment writes straight to the file: CER=4 becomes 6 after two calls, while the other
    // keys and their order stay byte for byte.
    p.IncrementaContadorCER();
    p.IncrementaContadorCER();
    QCOMPARE(p.sContaCER, 6);
    QCOMPARE(LeBruto(arquivo), QByteArray("[TEF]\r\nCER=6\r\nNumTerminal=T9\r\n[GERAL]\r\nTELAPADRAO=1\r\n"));
    // Resetting sets both the field and the file value to 0.
    p.ZeraContadorCER();
    QCOMPARE(p.sContaCER, 0);
    QCOMPARE(ValorBruto(arquivo, "TEF", "CER"), QStringLiteral("0"));
}

// The bounds of the waits for the card-payment manager: at least one second each.
void TestFuncoesPAF::esperasDoGerenciador_data()
{
    QTest::addColumn<QByteArray>("tef");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<int>("status");
    // Without the keys, the waits are 120 and 15 seconds.
    QTest::newRow("padrões") << QByteArray("TEF=1\r\n") << 120 << 15;
    QTest::newRow("da estação") << QByteArray("ESPERARESPOSTA=45\r\nESPERASTATUS=7\r\n") << 45 << 7;
    // Values below one, including 0 and negatives, become 1; text that is not a number keeps the
    // default.
    QTest::newRow("zero vira um segundo") << QByteArray("ESPERARESPOSTA=0\r\nESPERASTATUS=-3\r\n") << 1 << 1;
    QTest::newRow("texto fica no padrão") << QByteArray("ESPERARESPOSTA=muito\r\n") << 120 << 15;
}

void TestFuncoesPAF::esperasDoGerenciador()
{
    QFETCH(QByteArray, tef);
    PastaTeste pasta;
    GravaBruto(pasta.arquivo("ArqVerifica.ini"), "[TEF]\r\n" + tef);
    TFuncoesPAF p;
    // Presetting 999 shows that the read replaces both waits in every row.
    p.gEsperaRespostaTEF = 999;
    p.gEsperaStatusTEF = 999;
    p.LeArquivoINI();
    QTEST(p.gEsperaRespostaTEF, "resposta");
    QTEST(p.gEsperaStatusTEF, "status");
}

void TestFuncoesPAF::arquivoIlegivel()
{
    PastaTeste pasta;
    // A directory with the station file's name makes reading and writing fail.
    QVERIFY(QDir(pasta.path()).mkdir("ArqVerifica.ini"));
    TFuncoesPAF p;
    // A failed read still gives each key its default, as gNumDigito 5 shows.
    p.LeArquivoINI();   // the defaults of every key, no crash
    QCOMPARE(p.gNumDigito, 5);
    p.gChavePriv = "segredo-da-chave";
    // Both writers throw std::runtime_error rather than failing silently.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, p.GravaArqINI("S", "0,00", 0, QString()));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, p.IncrementaContadorCER());
}

void TestFuncoesPAF::instancia()
{
    // No instance exists before CrieInstancia; later calls return the same object until
    // DestruaInstancia clears it.
    QCOMPARE(TFuncoesPAF::Instancia(), nullptr);
    TFuncoesPAF* a = TFuncoesPAF::CrieInstancia();
    QVERIFY(a);
    QCOMPARE(TFuncoesPAF::CrieInstancia(), a);
    QCOMPARE(TFuncoesPAF::Instancia(), a);
    TFuncoesPAF::DestruaInstancia();
    QCOMPARE(TFuncoesPAF::Instancia(), nullptr);
}

QTEST_GUILESS_MAIN(TestFuncoesPAF)
#include "test_config_paf.moc"

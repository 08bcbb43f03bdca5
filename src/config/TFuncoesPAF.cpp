/*
 * Loads the station settings from ArqVerifica.ini into the public fields of one process-wide
 * TFuncoesPAF, writes them back, and fills the card-payment library settings. LeArquivoINI reads
 * the file section by section, derives the number formats from DECIMAIS, then reads the library
 * keys twice: station file first, config.ini last, so the later file wins. GravaArqINI writes the
 * same sections back. The flag chavePrivIlegivel, set only by a read, decides whether the private
 * key is rewritten, so a read should come before a write. The CER counter skips the full write and
 * updates its one key at once.
 */
#include "TFuncoesPAF.h"

#include "Ambiente.h"
#include "IniArquivo.h"
#include "Instalacao.h"
#include "Segredo.h"
#include "uLibrary.h"

#include <QDir>

#include <QtGlobal>

#include <memory>

namespace {

// Section names shared by the read and the write, so a key is always looked up in the section it
// was written to.
const QString Pafecf = QStringLiteral("PAFECF");
const QString Balanca = QStringLiteral("BALANCA");
const QString FormaPagto = QStringLiteral("FORMAPAGTO");
const QString Tef = QStringLiteral("TEF");
const QString Rsa = QStringLiteral("RSA");
const QString Geral = QStringLiteral("GERAL");

// Holds the single station object; empty until CrieInstancia and again after DestruaInstancia.
std::unique_ptr<TFuncoesPAF> g_pafecf;

// Trim of the fiscal values: every control character and blank at both ends.
QString Apara(const QString& texto)
{
    qsizetype ini = 0;
    qsizetype fim = texto.size();
    while (ini < fim && texto[ini].unicode() <= u' ')
        ++ini;
    // The `fim > ini` test stops the second scan at the first kept character, so an all-blank text
    // ends with ini == fim and mid returns empty.
    while (fim > ini && texto[fim - 1].unicode() <= u' ')
        --fim;
    return texto.mid(ini, fim - ini);
}

} // namespace

// Used both as the member default of gIPSrvTrib and as the read fallback below, so a missing
// IPSRV_TRIB and a fresh object agree.
const QString TFuncoesPAF::IPSrvTribPadrao = QStringLiteral("http://127.0.0.1:8080");

QString TFuncoesPAF::ArquivoEstacao() { return ArquivoPrograma(QStringLiteral("ArqVerifica.ini")); }

QString TFuncoesPAF::ArquivoBibliotecaTEF() { return ArquivoPrograma(QStringLiteral("config.ini")); }

void TFuncoesPAF::LeArquivoINI()
{
    const IniArquivo ini(ArquivoEstacao());
    // When the station file is absent, every field keeps its current value, so a second call does
    // not reset anything.
    if (ini.existe()) {
        const Instalacao inst = Instalacao::Le();
        // The lambdas only shorten the calls; the key text is Latin-1, and the fallback applies
        // when the key is missing.
        const auto texto = [&ini](const QString& s, const char* k, const QString& p = {}) {
            return ini.LeTexto(s, QString::fromLatin1(k), p);
        };
        const auto inteiro = [&ini](const QString& s, const char* k, int p) {
            return ini.LeInteiro(s, QString::fromLatin1(k), p);
        };
        const auto booleano = [&ini](const QString& s, const char* k, bool p) {
            return ini.LeBooleano(s, QString::fromLatin1(k), p);
        };

        // The serial is trimmed after unscrambling, the grand total before.
        gSerial = Apara(inst.EmbaralhaFiscal(texto(Pafecf, "Serial")));
        gGT = inst.EmbaralhaFiscal(Apara(texto(Pafecf, "GTECF")));
        gPortaECF = texto(Pafecf, "Porta");
        gBaudRateECF = inteiro(Pafecf, "BaudRate", 9600);
        gCaixa = texto(Pafecf, "CAIXA");
        gPathArqMenu = texto(Pafecf, "PATHMENUFISCAL");
        gModeloECF = inteiro(Pafecf, "Modelo", 0);

        gModeloBal = inteiro(Balanca, "MODELO", 0);
        gHandShake = inteiro(Balanca, "HANDSHAKE", 0);
        gParity = inteiro(Balanca, "PARITY", 0);
        gStopBits = inteiro(Balanca, "STOPBITS", 0);
        gDataBits = inteiro(Balanca, "DATABITIS", 0);
        gBaudRate = inteiro(Balanca, "BAUDRATE", 0);
        gPortaBal = texto(Balanca, "PORTASERIAL");
        gDigito = texto(Balanca, "DIGITOVERIFICADOR");
        gNumDigito = inteiro(Balanca, "NUMDIGITOSCODIGO", 5);

        gDINHEIRO = texto(FormaPagto, "DINHEIRO");
        gCARTAO = texto(FormaPagto, "CARTAO");
        gCHEQUE = texto(FormaPagto, "CHEQUE");
        gNP = texto(FormaPagto, "NP");
        gCARNE = texto(FormaPagto, "CARNE");
        gBOLETO = texto(FormaPagto, "BOLETO");
        gOUTROS = texto(FormaPagto, "OUTROS");

        gTEF = booleano(Tef, "TEF", false);
        gPathTEFDial = texto(Tef, "PathTEFDial", QStringLiteral("C:\\Tef_Dial\\"));
        gPathTECBAN = texto(Tef, "PathTECBAN", QStringLiteral("C:\\Tef_Disk\\"));
        gPathHiperTEF = texto(Tef, "PathHiperTEF");
        gCartoes = inteiro(Tef, "NumCartoes", 0);
        sContaCER = inteiro(Tef, "CER", 0);
        sTEFViaUnica = booleano(Tef, "VIAS", true);
        sCartaoQuali = booleano(Tef, "CARTAOQUALI", true);
        gUsarPOS = inteiro(Tef, "USAR_POS", 0);
        sTipoTef = inteiro(Tef, "TIPOTEF", 0);
        gVerEstadoECF = booleano(Tef, "VERESTADOECF", true);
        gTEFNumTerm = texto(Tef, "NumTerminal");
        // A zero or negative setting would make the bounded wait useless, so it is raised to one
        // second; for example ESPERARESPOSTA=0 gives 1, and a missing key gives 120.
        gEsperaRespostaTEF = qMax(1, inteiro(Tef, "ESPERARESPOSTA", 120));
        gEsperaStatusTEF = qMax(1, inteiro(Tef, "ESPERASTATUS", 15));

        gChavePub = texto(Rsa, "CHAVEPUB");
        bool ok = true;
        // An unprotected value comes back as stored with ok true, so only a sealed value that will
        // not open on this station clears ok.
        gChavePriv = AbreSegredo(texto(Rsa, "CHAVEPRIV"), &ok);
        if (!ok && !chavePrivIlegivel)   // once per run: the file is read again and again
            GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("ArqVerifica.ini"),
                         QStringLiteral("A chave privada [RSA] CHAVEPRIV de %1 está protegida, mas não pôde ser decifrada "
                                        "nesta estação (o arquivo veio de outro computador ou a chave da instalação mudou).")
                             .arg(QDir::toNativeSeparators(ini.caminho())));
        // Set on every read. A key that opens again clears the flag, so a later failure is logged
        // once more.
        chavePrivIlegivel = !ok;

        gDAVPV = booleano(Geral, "DAVPV", false);
        gPosto = booleano(Geral, "POSTO", false);
        gRestaurante = booleano(Geral, "RESTAURANTE", false);
        gDecimais = inteiro(Geral, "DECIMAIS", 2);
        gMFDDLL = booleano(Geral, "MFDDLL", false);
        Retirada = ini.LeReal(Geral, QStringLiteral("RETIRADA"), 0.0);
        gSincComanda = booleano(Geral, "SINCCOMANDA", false);
        gVerECFItem = booleano(Geral, "VERECFITEM", false);
        gCupomPromo = booleano(Geral, "CUPOM_PROMOCIONAL", false);
        gMensPromocional = texto(Geral, "MENSAGEMPROMO", QStringLiteral("Obrigado pela compra e Volte sempre!"));
        gMinPromocional = ini.LeReal(Geral, QStringLiteral("MINPROMO"), 0.0);
        gConsultaCli = inteiro(Geral, "CONSULTACLI", 0);
        gImpressora = texto(Geral, "IMPRESSORA");
        gModelImpTer = inteiro(Geral, "IMPRESSORA_MODEL", 0);
        gMensContigencia = booleano(Geral, "MENSAGEMCONTINGENCIA", false);
        gConexaoImp = texto(Geral, "CONEXAO_IMPRESSORA");
        gMotRetirada = booleano(Geral, "MOTIVORETIRADA", false);
        gCancNFCeEmitida = booleano(Geral, "CANCNFCEEMITIDA", false);
        gImprimirNFCe = booleano(Geral, "IMPRIMIRNFCEAUTOMATICA", true);
        gTelaPadrao = inteiro(Geral, "TELAPADRAO", 0);
        gIPSrvTrib = texto(Geral, "IPSRV_TRIB", IPSrvTribPadrao);

        // Must follow the read of DECIMAIS, because it derives both formats from gDecimais.
        CalculaFormatos();
        // Reads the library keys from the station file's TEF section first. Every v field is
        // assigned, with the fallbacks of LeBibliotecaTEF for missing keys.
        LeBibliotecaTEF(ini, Tef);
    }

    // config.ini takes precedence for the library settings, even without a station file.
    const IniArquivo biblioteca(ArquivoBibliotecaTEF());
    if (biblioteca.existe())
        LeBibliotecaTEF(biblioteca, QStringLiteral("TEF_DLL"));
}

void TFuncoesPAF::LeBibliotecaTEF(const IniArquivo& ini, const QString& secao)
{
    // Fallbacks here are 0, false and empty. Any key missing from the file being read resets its
    // field, even if an earlier file had set it.
    const auto inteiro = [&](const char* k) { return ini.LeInteiro(secao, QString::fromLatin1(k), 0); };
    const auto booleano = [&](const char* k) { return ini.LeBooleano(secao, QString::fromLatin1(k), false); };
    vArqLOG = ini.LeTexto(secao, QStringLiteral("ArqLOG"));
    vModeloTEF = inteiro("ModeloTEF");
    vExibicaoQRCode = inteiro("ExibicaoQRCode");
    vNumeroMaximoCartoes = inteiro("NumeroMaximoCartoes");
    vTrocoMaximo = inteiro("TrocoMaximo");
    vImprimirViaClienteReduzida = booleano("ImprimirViaClienteReduzida");
    vMultiplosCartoes = booleano("MultiplosCartoes");
    vSuportaDesconto = booleano("SuportaDesconto");
    vSuportaNSUEstendido = booleano("SuportaNSUEstendido");
    vSuportaReajusteValor = booleano("SuportaReajusteValor");
    vSuportaSaque = booleano("SuportaSaque");
    vSuportaViasDiferenciadas = booleano("SuportaViasDiferenciadas");
}

// Example: gDecimais 3 gives "0.000" and "###,###,###,###0.000". A negative value gives "0.", and
// 40 gives thirty zeros.
void TFuncoesPAF::CalculaFormatos()
{
    // Bounded so that a nonsense DECIMAIS cannot ask for a huge text.
    gFormatoDec = QStringLiteral("0.") + QString(qBound(0, gDecimais, 30), u'0');
    switch (gDecimais) {
    case 2: gMascaraDec = QStringLiteral("###,###,###,##0.00"); break;
    case 3: gMascaraDec = QStringLiteral("###,###,###,###0.000"); break;
    case 4: gMascaraDec = QStringLiteral("###,###,###,####0.0000"); break;
    case 5: gMascaraDec = QStringLiteral("###,###,###,#####0.00000"); break;
    // On the first call with an unlisted value such as 0, gMascaraDec stays the empty text it
    // started as.
    default: break;   // other values keep the mask in use
    }
}

void TFuncoesPAF::GravaArqINI(const QString& pSerial, const QString& pTotalizador, int pModeloECF, const QString& pMD5)
{
    Q_UNUSED(pMD5);
    const Instalacao inst = Instalacao::Le();
    // A key that cannot be opened here is kept as stored instead of being replaced by nothing.
    const bool gravaChavePriv = !(chavePrivIlegivel && gChavePriv.isEmpty());
    // Sealed before the file is opened, so when ProtegeSegredo throws, none of the station file's
    // keys are changed.
    const QString chavePriv = gravaChavePriv ? ProtegeSegredo(gChavePriv) : QString();

    IniArquivo ini(ArquivoEstacao());
    ini.defineArquivoPrivado();   // holds the private key
    const auto texto = [&ini](const QString& s, const char* k, const QString& v) { ini.GravaTexto(s, QString::fromLatin1(k), v); };
    const auto inteiro = [&ini](const QString& s, const char* k, int v) { ini.GravaInteiro(s, QString::fromLatin1(k), v); };
    const auto booleano = [&ini](const QString& s, const char* k, bool v) { ini.GravaBooleano(s, QString::fromLatin1(k), v); };

    // Scrambled from the arguments, not from gSerial and gGT; those fields keep their old values
    // until the next LeArquivoINI.
    texto(Pafecf, "Serial", inst.EmbaralhaFiscal(pSerial));
    texto(Pafecf, "GTECF", inst.EmbaralhaFiscal(pTotalizador));
    inteiro(Pafecf, "Modelo", pModeloECF);
    texto(Pafecf, "Porta", gPortaECF);
    inteiro(Pafecf, "BaudRate", gBaudRateECF);
    texto(Pafecf, "CAIXA", gCaixa);
    texto(Pafecf, "PATHMENUFISCAL", gPathArqMenu);

    texto(FormaPagto, "DINHEIRO", gDINHEIRO);
    texto(FormaPagto, "CARTAO", gCARTAO);
    texto(FormaPagto, "CHEQUE", gCHEQUE);
    texto(FormaPagto, "NP", gNP);
    texto(FormaPagto, "CARNE", gCARNE);
    texto(FormaPagto, "BOLETO", gBOLETO);
    texto(FormaPagto, "OUTROS", gOUTROS);

    inteiro(Balanca, "MODELO", gModeloBal);
    inteiro(Balanca, "HANDSHAKE", gHandShake);
    inteiro(Balanca, "PARITY", gParity);
    inteiro(Balanca, "STOPBITS", gStopBits);
    inteiro(Balanca, "DATABITIS", gDataBits);
    inteiro(Balanca, "BAUDRATE", gBaudRate);
    texto(Balanca, "PORTASERIAL", gPortaBal);
    texto(Balanca, "DIGITOVERIFICADOR", gDigito);
    inteiro(Balanca, "NUMDIGITOSCODIGO", gNumDigito);

    booleano(Tef, "TEF", gTEF);
    texto(Tef, "PathTEFDial", gPathTEFDial);
    texto(Tef, "PathTECBAN", gPathTECBAN);
    texto(Tef, "PathHiperTEF", gPathHiperTEF);
    inteiro(Tef, "NumCartoes", gCartoes);
    inteiro(Tef, "CER", sContaCER);
    booleano(Tef, "VIAS", sTEFViaUnica);
    booleano(Tef, "CARTAOQUALI", sCartaoQuali);
    inteiro(Tef, "USAR_POS", gUsarPOS);
    inteiro(Tef, "TIPOTEF", sTipoTef);
    booleano(Tef, "VERESTADOECF", gVerEstadoECF);
    // ESPERARESPOSTA and ESPERASTATUS are read but not written, so the file keeps whatever it
    // holds for them.
    texto(Tef, "NumTerminal", gTEFNumTerm);

    texto(Rsa, "CHAVEPUB", gChavePub);
    // When the key is skipped, CHAVEPRIV is not touched, and the sealed value from the other
    // station stays in the file.
    if (gravaChavePriv)
        texto(Rsa, "CHAVEPRIV", chavePriv);

    booleano(Geral, "DAVPV", gDAVPV);
    booleano(Geral, "POSTO", gPosto);
    booleano(Geral, "RESTAURANTE", gRestaurante);
    inteiro(Geral, "DECIMAIS", gDecimais);
    booleano(Geral, "MFDDLL", gMFDDLL);
    ini.GravaReal(Geral, QStringLiteral("RETIRADA"), Retirada);
    booleano(Geral, "SINCCOMANDA", gSincComanda);
    booleano(Geral, "VERECFITEM", gVerECFItem);
    booleano(Geral, "CUPOM_PROMOCIONAL", gCupomPromo);
    texto(Geral, "MENSAGEMPROMO", gMensPromocional);
    ini.GravaReal(Geral, QStringLiteral("MINPROMO"), gMinPromocional);
    inteiro(Geral, "CONSULTACLI", gConsultaCli);
    texto(Geral, "IMPRESSORA", gImpressora);
    inteiro(Geral, "IMPRESSORA_MODEL", gModelImpTer);
    booleano(Geral, "MENSAGEMCONTINGENCIA", gMensContigencia);
    texto(Geral, "CONEXAO_IMPRESSORA", gConexaoImp);
    booleano(Geral, "MOTIVORETIRADA", gMotRetirada);
    booleano(Geral, "CANCNFCEEMITIDA", gCancNFCeEmitida);
    booleano(Geral, "IMPRIMIRNFCEAUTOMATICA", gImprimirNFCe);
    texto(Geral, "IPSRV_TRIB", gIPSrvTrib);
}

void TFuncoesPAF::IncrementaContadorCER()
{
    // Only TEF/CER is written, through a freshly opened file, so the counter survives a crash
    // without a full GravaArqINI.
    ++sContaCER;
    IniArquivo(ArquivoEstacao()).GravaInteiro(Tef, QStringLiteral("CER"), sContaCER);
}

void TFuncoesPAF::ZeraContadorCER()
{
    sContaCER = 0;
    IniArquivo(ArquivoEstacao()).GravaInteiro(Tef, QStringLiteral("CER"), sContaCER);
}

TFuncoesPAF* TFuncoesPAF::CrieInstancia()
{
    // Repeated calls return the same object; only the first creates it.
    if (!g_pafecf)
        g_pafecf = std::make_unique<TFuncoesPAF>();
    return g_pafecf.get();
}

// Pointers obtained from Instancia or CrieInstancia must not be used after this; Instancia returns
// nullptr until the next CrieInstancia.
void TFuncoesPAF::DestruaInstancia() { g_pafecf.reset(); }

TFuncoesPAF* TFuncoesPAF::Instancia() { return g_pafecf.get(); }

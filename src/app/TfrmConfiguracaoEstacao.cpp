// The station pages ("Grava Inicialização"): device lists, the station object shown and saved.
#include "TfrmConfiguracao.h"

#include "Ambiente.h"
#include "Impressoras.h"
#include "ModelosBalanca.h"
#include "ModelosECF.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>

#include <stdexcept>

namespace {

// Title of the station pages' save message.
const QString TituloPrograma = QStringLiteral("Controle de Mesas");

// Serial ports present on this machine, at most `maximo`.
QStringList PortasSeriais(int maximo)
{
    QStringList portas;
#ifdef Q_OS_WIN
    // Each value of this registry key is a port name such as "COM1".
    const QSettings registro(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM"), QSettings::NativeFormat);
    for (const QString& chave : registro.childKeys())
        portas << registro.value(chave).toString();
#else
    // A tty backed by a device is a port; the legacy UART slots the kernel always creates
    // report type 0 (no chip behind them) and are left out.
    const QDir classe(QStringLiteral("/sys/class/tty"));
    for (const QString& nome : classe.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString pasta = classe.filePath(nome);
        if (!QFile::exists(pasta + QStringLiteral("/device")))
            continue;
        QFile tipo(pasta + QStringLiteral("/type"));
        if (tipo.open(QIODevice::ReadOnly) && tipo.readAll().trimmed() == "0")
            continue;
        portas << QStringLiteral("/dev/") + nome;
    }
#endif
    // The sort is alphabetical, so "COM10" comes before "COM2". The cut to maximo follows that
    // order, and with fewer ports all of them are kept.
    portas.sort();
    return portas.mid(0, maximo);
}

// The text is trimmed before conversion, so " 9600 " gives 9600. An empty or non-numeric text
// throws, quoting the text as typed.
int Inteiro(const QString& texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto).toStdString());
    return valor;
}

// Formatting omits group separators and parsing rejects them. In a comma-decimal locale "1234,50"
// parses to 1234.5, but "1.234,50" is refused.
QLocale LocalSemGrupos()
{
    QLocale local = LocalRegional();
    local.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return local;
}

double Real(const QString& texto)
{
    bool ok = false;
    const double valor = LocalSemGrupos().toDouble(texto.trimmed(), &ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto).toStdString());
    return valor;
}

// Two decimals in the regional format, for example 1234.5 becomes "1234,50" in a comma-decimal
// locale, which Real reads back unchanged.
QString FormataReal(double valor) { return LocalSemGrupos().toString(valor, 'f', 2); }

// An index outside the list clears the selection (-1).
void MostraIndice(QComboBox* c, int i) { c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1); }

// A list of numbers selects the entry equal to the value; with none equal, nothing is selected
// and the value stays written in it, so a save writes it back unchanged.
void MostraNumero(QComboBox* c, int valor)
{
    const QString texto = QString::number(valor);
    // For example, 9600 in a list holding "9600" selects it. 14400 with no such entry gives index
    // -1, and setEditText writes "14400", which currentText then returns to Inteiro on save.
    const int i = c->findText(texto);
    c->setCurrentIndex(i);
    if (i < 0)
        c->setEditText(texto);
}

} // namespace

void TfrmConfiguracao::FormCreate()
{
    // The list's first entry is renamed "Procurar". An empty list is added as it is.
    QStringList modelos = ModelosECF();
    if (!modelos.isEmpty())
        modelos[0] = QStringLiteral("Procurar");
    cmbModeloECF->addItems(modelos);
    // Index 0 is only a starting value; FormShow selects the stored model afterwards.
    cmbModeloECF->setCurrentIndex(0);

    cmbModeloBal->addItems(ModelosBalanca());
    cmbModeloBal->setCurrentIndex(0);

    cmbPortaECF->addItem(QStringLiteral("Procurar"));
    // The list is "Procurar", then up to 64 detected ports, then the fixed entries. A detected
    // port that is also fixed, such as /dev/ttyS0, appears twice.
    cmbPortaECF->addItems(PortasSeriais(64));
    cmbPortaECF->addItems({QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("/dev/ttyS0"),
                           QStringLiteral("/dev/ttyS1"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1"),
                           QStringLiteral("c:\\temp\\ecf.txt"), QStringLiteral("/tmp/ecf.txt")});

    ListaImpressoras();
}

void TfrmConfiguracao::ListaImpressoras()
{
    // Cleared first, so a repeat call does not add the printers twice.
    cmbImpressora->clear();
    cmbImpressora->addItems(ImpressorasInstaladas());
}

void TfrmConfiguracao::CarregaDadosEstacao()
{
    const TFuncoesPAF& p = *m_paf;
    // Dados ECF
    cmbPortaECF->setCurrentText(p.gPortaECF);
    MostraNumero(cmbBaudRateECF, p.gBaudRateECF);
    edtGTECF->setText(p.gGT);
    edtCaixaECF->setText(p.gCaixa);
    edtSerialECF->setText(p.gSerial);
    edtDinheiro->setText(p.gDINHEIRO);
    edtCartao->setText(p.gCARTAO);
    edtCheque->setText(p.gCHEQUE);
    edtPromissoria->setText(p.gNP);
    edtCarnet->setText(p.gCARNE);
    edtBoleto->setText(p.gBOLETO);
    edtOutros->setText(p.gOUTROS);
    // TEF
    edtNumTerminal->setText(p.gTEFNumTerm);
    MostraIndice(cmbTipoTEF, p.sTipoTef);
    edtPathTEFDial->setText(p.gPathTEFDial);
    edtPathTECBAN->setText(p.gPathTECBAN);
    edtPathHiperTEF->setText(p.gPathHiperTEF);
    chkPossuiTEF->setChecked(p.gTEF);
    chkViaUnica->setChecked(p.sTEFViaUnica);
    chkCartaoQuali->setChecked(p.sCartaoQuali);
    chkVerEstadoECF->setChecked(p.gVerEstadoECF);
    MostraIndice(cmbUsarPOS, p.gUsarPOS);
    // Balança
    MostraIndice(cmbModeloBal, p.gModeloBal);
    cmbPortaBal->setCurrentText(p.gPortaBal);
    MostraNumero(cmbBaudRateBal, p.gBaudRate);
    MostraNumero(cmbDataBits, p.gDataBits);
    MostraIndice(cmbParity, p.gParity);
    MostraIndice(cmbStopBits, p.gStopBits);
    MostraIndice(cmbHandshake, p.gHandShake);
    edtDigitoBal->setText(p.gDigito);
    MostraNumero(cmbNumDigitos, p.gNumDigito);
    // Geral
    cmbImpressora->setCurrentIndex(cmbImpressora->findText(p.gImpressora));
    MostraIndice(cmbModeloImpressora, p.gModelImpTer);
    edtConexaoImpressora->setText(p.gConexaoImp);
    chkDAVPV->setChecked(p.gDAVPV);
    chkPosto->setChecked(p.gPosto);
    chkRestaurante->setChecked(p.gRestaurante);
    MostraNumero(cmbDecimais, p.gDecimais);
    chkMFDDLL->setChecked(p.gMFDDLL);
    edtCER->setText(QString::number(p.sContaCER));
    edtRetirada->setText(FormataReal(p.Retirada));
    edtMensagemPromo->setText(p.gMensPromocional);
    chkSincComanda->setChecked(p.gSincComanda);
    chkVerECFItem->setChecked(p.gVerECFItem);
    chkCupomPromo->setChecked(p.gCupomPromo);
    edtMinPromo->setText(FormataReal(p.gMinPromocional));
    MostraIndice(cmbConsultaCli, p.gConsultaCli);
    chkMensContingencia->setChecked(p.gMensContigencia);
    chkMotivoRetirada->setChecked(p.gMotRetirada);
    chkCancNFCe->setChecked(p.gCancNFCeEmitida);
    chkImprimirNFCe->setChecked(p.gImprimirNFCe);
}

void TfrmConfiguracao::GravaDadosEstacao()
{
    TFuncoesPAF& p = *m_paf;
    const QString menu = QStringLiteral("Menu Fiscal");
    QDir(PastaPrograma()).mkpath(menu);
    // The folder is created if missing, and the path is stored with a trailing separator. For
    // example, a program folder "C:/App" gives "C:\App\Menu Fiscal\" on Windows.
    p.gPathArqMenu = QDir::toNativeSeparators(QDir(PastaPrograma()).filePath(menu) + u'/');

    // Dados ECF
    p.gPortaECF = cmbPortaECF->currentText();
    // Inteiro and Real throw on bad text. The fields assigned before the failing one are already
    // changed in the station object, while the later ones keep their old values.
    p.gBaudRateECF = Inteiro(cmbBaudRateECF->currentText());
    p.gCaixa = edtCaixaECF->text();
    p.gModeloECF = cmbModeloECF->currentIndex();
    p.gDINHEIRO = edtDinheiro->text();
    p.gCARTAO = edtCartao->text();
    p.gCHEQUE = edtCheque->text();
    p.gNP = edtPromissoria->text();
    p.gCARNE = edtCarnet->text();
    p.gBOLETO = edtBoleto->text();
    p.gOUTROS = edtOutros->text();
    // TEF
    p.gTEFNumTerm = edtNumTerminal->text();
    p.sTipoTef = cmbTipoTEF->currentIndex();
    p.gPathTEFDial = edtPathTEFDial->text();
    p.gPathTECBAN = edtPathTECBAN->text();
    p.gPathHiperTEF = edtPathHiperTEF->text();
    p.gTEF = chkPossuiTEF->isChecked();
    // With TEF off, gCartoes becomes 0. With TEF on, a 0 becomes 1 and any other count, for
    // example 3, is kept.
    if (!p.gTEF)
        p.gCartoes = 0;
    else if (p.gCartoes == 0)
        p.gCartoes = 1;
    p.sTEFViaUnica = chkViaUnica->isChecked();
    p.sCartaoQuali = chkCartaoQuali->isChecked();
    p.gVerEstadoECF = chkVerEstadoECF->isChecked();
    p.gUsarPOS = cmbUsarPOS->currentIndex();
    // Balança
    p.gModeloBal = cmbModeloBal->currentIndex();
    p.gPortaBal = cmbPortaBal->currentText();
    p.gBaudRate = Inteiro(cmbBaudRateBal->currentText());
    p.gDataBits = Inteiro(cmbDataBits->currentText());
    p.gParity = cmbParity->currentIndex();
    p.gStopBits = cmbStopBits->currentIndex();
    p.gHandShake = cmbHandshake->currentIndex();
    p.gDigito = edtDigitoBal->text();
    p.gNumDigito = Inteiro(cmbNumDigitos->currentText());
    // Geral
    p.gImpressora = cmbImpressora->currentIndex() >= 0 ? cmbImpressora->currentText() : QString();
    p.gModelImpTer = cmbModeloImpressora->currentIndex();
    p.gConexaoImp = edtConexaoImpressora->text();
    p.gDAVPV = chkDAVPV->isChecked();
    p.gPosto = chkPosto->isChecked();
    p.gRestaurante = chkRestaurante->isChecked();
    p.gDecimais = Inteiro(cmbDecimais->currentText());
    p.gMFDDLL = chkMFDDLL->isChecked();
    p.sContaCER = Inteiro(edtCER->text());
    p.Retirada = Real(edtRetirada->text());
    p.gMensPromocional = edtMensagemPromo->text();
    p.gSincComanda = chkSincComanda->isChecked();
    p.gVerECFItem = chkVerECFItem->isChecked();
    p.gCupomPromo = chkCupomPromo->isChecked();
    p.gMinPromocional = Real(edtMinPromo->text());
    p.gConsultaCli = cmbConsultaCli->currentIndex();
    p.gMensContigencia = chkMensContingencia->isChecked();
    p.gMotRetirada = chkMotivoRetirada->isChecked();
    p.gCancNFCeEmitida = chkCancNFCe->isChecked();
    p.gImprimirNFCe = chkImprimirNFCe->isChecked();
}

void TfrmConfiguracao::SpeedButton4Click()
{
    try {
        // Runs first, so a value that fails to convert stops the save before GravaArqINI writes
        // anything. The serial and GT fields are set here, because GravaDadosEstacao does not
        // assign them.
        GravaDadosEstacao();
        m_paf->gSerial = edtSerialECF->text();
        m_paf->gGT = edtGTECF->text();
        m_paf->GravaArqINI(edtSerialECF->text(), edtGTECF->text(), cmbModeloECF->currentIndex(), QString());
        Informacao(TituloPrograma, QStringLiteral("Arquivo gravado com sucesso!"));
    } catch (const std::exception& e) {
        relataErro(e);
    }
}
